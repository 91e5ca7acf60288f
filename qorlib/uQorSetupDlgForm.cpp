/*
 * Shows a modal message or question box for the setup program. The free functions create it
 * through CreateDialog, fill in Kind, FocusButton and DlgText, then run exec(). Showing the window
 * runs FormShow, which takes those fields to set the text, window size, button positions and
 * visibility, focus and placement. Every button and the Esc shortcut go through an action that
 * ends the dialog with done(), and WA_DeleteOnClose frees the window afterwards.
 */
#include "uQorSetupDlgForm.h"

#include "QorPanel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// A guarded pointer, so it turns null if the main window is destroyed; then dialogs get no parent
// and FormShow places them on the screen's available area instead.
QPointer<QWidget> g_main;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// The button strip's height; buttons sit (34 - 25) / 2 = 4 pixels from its top.
constexpr int kEndHeight = 34;
} // namespace

TQorSetupDlgForm::TQorSetupDlgForm(QWidget* mainWindow, QWidget* parent)
    : QDialog(parent)
    , m_main(mainWindow)
{
    setObjectName(QStringLiteral("QorSetupDlgForm"));
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(11);
    setFont(f);
    resize(465, 98);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pDlgOk = new TQorPanel(this);
    pDlgOk->setObjectName(QStringLiteral("pDlgOk"));
    pDlgOk->SetHeaderVisible(false);
    auto* inner = new QVBoxLayout(pDlgOk);
    inner->setContentsMargins(10, 10, 10, 10);
    lDlgOk = new QLabel(pDlgOk);
    lDlgOk->setObjectName(QStringLiteral("lDlgOk"));
    lDlgOk->setAlignment(Qt::AlignCenter);
    lDlgOk->setWordWrap(true);
    inner->addWidget(lDlgOk);
    layout->addWidget(pDlgOk, 1);

    pEnd = new TQorPanel(this);
    pEnd->setObjectName(QStringLiteral("pEnd"));
    pEnd->SetHeaderVisible(false);
    pEnd->SetCheckedVisible(false);
    pEnd->setFixedHeight(kEndHeight);
    layout->addWidget(pEnd);

    // Each action is added to the window itself, so its shortcut (Esc for aCancel) works while the
    // window is active, and button clicks reach done() through the same action.
    auto makeAction
        = [this](const char* name, const QString& text, void (TQorSetupDlgForm::*slot)()) {
              auto* a = new QAction(text, this);
              a->setObjectName(QString::fromLatin1(name));
              connect(a, &QAction::triggered, this, slot);
              addAction(a);
              return a;
          };
    aYes = makeAction("aYes", QStringLiteral("Да"), &TQorSetupDlgForm::aYesExecute);
    aNo = makeAction("aNo", QStringLiteral("Нет"), &TQorSetupDlgForm::aNoExecute);
    aOk = makeAction("aOk", QStringLiteral("Ок"), &TQorSetupDlgForm::aOkExecute);
    aCancel = makeAction("aCancel", QStringLiteral("Отмена"), &TQorSetupDlgForm::aCancelExecute);
    aCancel->setShortcut(QKeySequence(Qt::Key_Escape));

    auto makeButton = [this](const char* name, QAction* action) {
        auto* b = new QPushButton(action->text(), pEnd);
        b->setObjectName(QString::fromLatin1(name));
        // Every button starts at x 0; FormShow moves them across according to Kind.
        b->setGeometry(0, (kEndHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight);
        b->setAutoDefault(true);
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        return b;
    };
    // Tab order: Yes, No, Ok, Cancel (the order of creation).
    bYes = makeButton("bYes", aYes);
    bNo = makeButton("bNo", aNo);
    bOk = makeButton("bOk", aOk);
    bCancel = makeButton("bCancel", aCancel);
    setAttribute(Qt::WA_DeleteOnClose);
}

QSize TQorSetupDlgForm::SizeFor(int length, quint8 kind)
{
    // Seven pixels per character, capped at 400 with a taller window. For example, 40 characters
    // give 280 x 120, and 80 characters give 400 x 140.
    int width = 7 * length;
    int height = 120;
    if (width > 400) {
        width = 400;
        height = 140;
    }
    // Indexed by Kind. A kYesNoCancel text of 40 characters widens from 280 to 300; a Kind of 4 or
    // more keeps the text's width.
    static constexpr int kMinimum[] = { 150, 225, 400, 300 };
    if (kind < 4)
        width = std::max(width, kMinimum[kind]);
    return { width, height };
}

void TQorSetupDlgForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TQorSetupDlgForm::FormShow()
{
    lDlgOk->setText(DlgText);
    const QSize size = SizeFor(static_cast<int>(DlgText.size()), Kind);
    // The sizes are those of the whole window, its frame included.
    const QSize frame = frameGeometry().size() - this->size();
    resize(size - frame);
    const int w = size.width();
    // Buttons are placed around half the outer width. For kOkCancel at width 225, half is 112: Ok
    // goes to 112 - 75 - 5 = 32 and Cancel to 117.
    const int half = w / 2;
    switch (Kind) {
    case kOk:
        bOk->move(half - bOk->width() / 2, bOk->y());
        break;
    case kOkCancel:
        bOk->move(half - bOk->width() - 5, bOk->y());
        bCancel->move(half + 5, bCancel->y());
        break;
    case kYesNo:
        bYes->move(half - bOk->width() - 5, bYes->y());
        bNo->move(half + 5, bNo->y());
        break;
    case kYesNoCancel:
        bYes->move(half - bYes->width() - 10 - bNo->width() / 2, bYes->y());
        bNo->move(half - bNo->width() / 2, bNo->y());
        bCancel->move(half + bNo->width() / 2 + 10, bCancel->y());
        break;
    default:
        break;
    }
    if (Kind < 4) {
        bYes->setVisible(Kind == kYesNo || Kind == kYesNoCancel);
        bNo->setVisible(Kind == kYesNo || Kind == kYesNoCancel);
        bOk->setVisible(Kind == kOk || Kind == kOkCancel);
        bCancel->setVisible(Kind == kOkCancel || Kind == kYesNoCancel);
    }
    QPushButton* const buttons[] = { bYes, bNo, bOk, bCancel };
    // FocusButton indexes this array in the fb order; an out-of-range value or a hidden button
    // leaves the focus and the default button unchanged.
    if (FocusButton < 4 && buttons[FocusButton]->isVisible()) {
        buttons[FocusButton]->setDefault(true);
        buttons[FocusButton]->setFocus();
    }
    if (Placement <= 1) {
        // Vertically the window is centred in a band that starts 93 pixels below the main window's
        // top and is its height minus 82. Horizontally it is either centred or flush with the
        // right edge.
        QRect main = m_main ? m_main->frameGeometry() : screen()->availableGeometry();
        const int top = main.top() + 93;
        const int h = (m_main ? m_main->height() : main.height()) - 82;
        const int y = top + (h - size.height()) / 2;
        const int x = Placement == 0 ? main.left() + (main.width() - w) / 2
                                     : main.left() + main.width() - w;
        move(x, y);
    }
}

void TQorSetupDlgForm::aYesExecute()
{
    done(1);
}
void TQorSetupDlgForm::aOkExecute()
{
    done(1);
}
void TQorSetupDlgForm::aNoExecute()
{
    done(2);
}
void TQorSetupDlgForm::aCancelExecute()
{
    done(-1);
}
void TQorSetupDlgForm::reject()
{
    done(-1);
}

void SetSetupMainWindow(QWidget* mainWindow)
{
    g_main = mainWindow;
}

TQorSetupDlgForm* CreateDialog(quint8 placement)
{
    // The main window is both the placement reference and the parent; when none was set, both are
    // null.
    auto* dlg = new TQorSetupDlgForm(g_main, g_main);
    dlg->Placement = placement;
    return dlg;
}

namespace {
int run(TQorSetupDlgForm* dlg)
{
    // Freed on close (WA_DeleteOnClose), so the result is taken from exec() itself.
    return dlg->exec();
}
} // namespace

bool ShowOkDialog(const QString& text)
{
    TQorSetupDlgForm* dlg = CreateDialog(0);
    dlg->Kind = TQorSetupDlgForm::kOk;
    dlg->FocusButton = TQorSetupDlgForm::fbOk;
    dlg->DlgText = text;
    dlg->setWindowTitle(QApplication::applicationDisplayName());
    return run(dlg) == 1;
}

bool AskYesNoDialog(const QString& text, const QString& caption, quint8 focus, quint8 placement)
{
    TQorSetupDlgForm* dlg = CreateDialog(placement);
    dlg->Kind = TQorSetupDlgForm::kYesNo;
    dlg->FocusButton = focus;
    dlg->DlgText = text;
    dlg->setWindowTitle(caption);
    return run(dlg) == 1;
}

bool ShowErrorDialog(const QString& text)
{
    return ShowOkDialog(TextAfterMarker(QStringLiteral("Exception 1."), text));
}

QString TextAfterMarker(const QString& marker, const QString& text)
{
    // Only the first marker counts, and the text right after it is kept as is. For example,
    // "Error: Exception 1. Disk full" gives " Disk full" with its leading space.
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? text : text.mid(at + marker.size());
}

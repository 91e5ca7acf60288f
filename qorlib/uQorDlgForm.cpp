#include "uQorDlgForm.h"

#include "qorFuncsWnd.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

namespace {

// The window's design, in pixels of a 96-dpi desktop: client 388 x 108, a frame of 3 plus a
// padding of 3 around the two panels, the button strip 34 high at the bottom.
constexpr int kClientWidth = 388;
constexpr int kClientHeight = 108;
constexpr int kInset = 3 + 3;
constexpr int kEndHeight = 34;
constexpr int kButtonTop = 6;
constexpr int kButtonWidth = 81;
constexpr int kButtonHeight = 25;
constexpr int kLineWidth = 370;
constexpr int kLineHeight = 13;
constexpr int kLineTops[3] = { 8, 27, 46 };

QLabel* MakeLine(QWidget* parent, const char* name, int top)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry((parent->width() - kLineWidth) / 2, top, kLineWidth, kLineHeight);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, int left, QAction* action)
{
    return MakeActionButton(
        parent, name, QRect(left, kButtonTop, kButtonWidth, kButtonHeight), action);
}

QAction* MakeAction(QWidget* owner, const char* name, const QString& caption)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(caption);
    owner->addAction(action);
    return action;
}

} // namespace

QPushButton* MakeActionButton(
    QWidget* parent, const char* name, const QRect& bounds, QAction* action)
{
    auto* button = new QPushButton(action->text(), parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(bounds);
    button->setToolTip(action->toolTip());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

TQorDlgForm::TQorDlgForm(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("QorDlgForm"));
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(kClientWidth, kClientHeight);

    // Action list alOkCancel. The actions live on the window, so Esc answers No even while
    // the No button is hidden.
    aYes = MakeAction(this, "aYes", QString::fromUtf8("Да"));
    aNo = MakeAction(this, "aNo", QString::fromUtf8("Нет"));
    aNo->setShortcut(QKeySequence(Qt::Key_Escape));
    aReady = MakeAction(this, "aReady", QString::fromUtf8("Отмена"));
    connect(aYes, &QAction::triggered, this, &TQorDlgForm::aYesExecute);
    connect(aNo, &QAction::triggered, this, &TQorDlgForm::aNoExecute);
    connect(aReady, &QAction::triggered, this, &TQorDlgForm::aReadyExecute);

    const int innerWidth = kClientWidth - 2 * kInset;
    const int textHeight = kClientHeight - 2 * kInset - kEndHeight;

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(kInset, kInset, innerWidth, textHeight);
    lText1 = MakeLine(Panel1, "lText1", kLineTops[0]);
    lText2 = MakeLine(Panel1, "lText2", kLineTops[1]);
    lText3 = MakeLine(Panel1, "lText3", kLineTops[2]);

    pEnd = new QWidget(this);
    pEnd->setObjectName(QStringLiteral("pEnd"));
    pEnd->setGeometry(kInset, kInset + textHeight, innerWidth, kEndHeight);
    // Created in this order, the buttons are also visited in this order by Tab.
    bYes = MakeButton(pEnd, "bYes", 105, aYes);
    bReady = MakeButton(pEnd, "bReady", 150, aReady);
    bNo = MakeButton(pEnd, "bNo", 206, aNo);
}

void TQorDlgForm::FormShow()
{
    lText1->setText(Text1);
    lText2->setText(Text2);
    lText3->setText(Text3);
    if (Text1.isEmpty() && Text3.isEmpty()) {
        // A message of several sentences makes the window taller rather than being cut off.
        const int textHeight = kClientHeight - 2 * kInset - kEndHeight;
        const int extra = qMax(0, lText2->heightForWidth(Panel1->width()) - textHeight);
        setFixedSize(kClientWidth, kClientHeight + extra);
        Panel1->resize(Panel1->width(), textHeight + extra);
        pEnd->move(pEnd->x(), kInset + textHeight + extra);
        lText2->setGeometry(Panel1->rect());
    } else {
        // A line too long for the width wraps: it gets the height it needs, the lines below
        // move down and the window grows, so that no line is cut.
        int extra = 0;
        QLabel* const lines[3] = { lText1, lText2, lText3 };
        for (int i = 0; i < 3; ++i) {
            const int height = lines[i]->text().isEmpty()
                ? kLineHeight
                : qMax(kLineHeight, lines[i]->heightForWidth(kLineWidth));
            lines[i]->setGeometry(lText1->x(), kLineTops[i] + extra, kLineWidth, height);
            extra += height - kLineHeight;
        }
        const int textHeight = kClientHeight - 2 * kInset - kEndHeight;
        setFixedSize(kClientWidth, kClientHeight + extra);
        Panel1->resize(Panel1->width(), textHeight + extra);
        pEnd->move(pEnd->x(), kInset + textHeight + extra);
    }

    switch (Kind) {
    case kQuestion:
        bYes->setVisible(true);
        bNo->setVisible(true);
        bReady->setVisible(false);
        break;
    case kMessage:
        bYes->setVisible(false);
        bNo->setVisible(false);
        bReady->setVisible(true);
        break;
    case kInformation: {
        bYes->setVisible(false);
        bNo->setVisible(false);
        bReady->setVisible(true);
        const QString caption = QString::fromUtf8("Закрыть");
        bReady->setText(caption);
        bReady->setToolTip(caption);
        break;
    }
    default:
        break;
    }

    QPushButton* focus = nullptr;
    switch (FocusButton) {
    case fbYes:
        focus = bYes;
        break;
    case fbNo:
        focus = bNo;
        break;
    case fbReady:
        focus = bReady;
        break;
    default:
        break;
    }
    if (focus && focus->isHidden()) {
        qWarning(
            "TQorDlgForm: FocusButton %d names a button that Kind %d hides", FocusButton, Kind);
        focus = nullptr;
    }
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
    } else {
        // No button is focused: the window itself holds the focus, and Enter does nothing.
        for (QPushButton* button : { bYes, bReady, bNo })
            button->setDefault(false);
        setFocus(Qt::OtherFocusReason);
    }
}

void TQorDlgForm::FormClose()
{
    m_freeOnClose = true;
}

void TQorDlgForm::aYesExecute()
{
    done(mrYes);
}

void TQorDlgForm::aNoExecute()
{
    done(mrNo);
}

void TQorDlgForm::aReadyExecute()
{
    done(mrOk);
}

void TQorDlgForm::reject()
{
    done(mrCancel);
}

void TQorDlgForm::done(int result)
{
    FormClose();
    QDialog::done(result);
    // Inside exec() the window must live until the loop has handed back the result: exec()
    // frees it then. Qt's WA_DeleteOnClose is not used for the same reason: a deferred
    // delete posted inside the modal loop could run before the loop ends.
    if (m_freeOnClose && !m_inExec)
        deleteLater();
}

int TQorDlgForm::exec()
{
    QPointer<TQorDlgForm> guard(this);
    const QPointer<QWidget> before = ActiveOrModalWindow();
    m_inExec = true;
    const int result = QDialog::exec();
    ReturnKeyboard(before);
    if (guard) {
        m_inExec = false;
        if (m_freeOnClose)
            delete this;
    }
    return result;
}

void TQorDlgForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TQorDlgForm::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        // Reached only when the shortcut of aNo did not fire (the window was not active).
        aNo->trigger();
        break;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // A focused button presses itself; with none focused Enter answers nothing.
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

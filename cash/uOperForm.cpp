#include "uOperForm.h"

#include "qorlib/qorForms.h"
#include "qorlib/qorFuncsWnd.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 192;
constexpr int kClientHeight = 282;
constexpr int kRowHeight = 18;

} // namespace

TOperForm::TOperForm(QWidget* parent)
    : QDialog(parent)
    , tb(new QToolBar(this))
    , g(new QTableWidget(this))
    , lEnt(new QLabel(QStringLiteral("  Ent"), this))
    , aEsc(new QAction(this))
    , aEnt(new QAction(this))
{
    setObjectName(QStringLiteral("OperForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(kClientWidth, kClientHeight);

    tb->setObjectName(QStringLiteral("tb"));
    tb->setFixedHeight(26);
    tb->setFocusPolicy(Qt::NoFocus);

    g->setObjectName(QStringLiteral("g"));
    g->setColumnCount(1);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setDefaultSectionSize(kRowHeight);
    g->setColumnWidth(0, 188);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setShowGrid(false);
    g->setTabKeyNavigation(false);
    connect(g, &QTableWidget::cellDoubleClicked, this, [this] { gDblClick(); });

    lEnt->setObjectName(QStringLiteral("lEnt"));
    lEnt->setFixedHeight(25);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tb);
    layout->addWidget(g, 1);
    layout->addWidget(lEnt);

    aEsc->setObjectName(QStringLiteral("aEsc"));
    aEnt->setObjectName(QStringLiteral("aEnt"));
}

void TOperForm::showEvent(QShowEvent* event)
{
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

int TOperForm::exec()
{
    const int result = QDialog::exec();
    ReturnKeyboard(parentWidget() ? parentWidget()->window() : nullptr);
    return result;
}

void TOperForm::PlaceWindow()
{
    if (QWidget* main = MainWindowOf(parentWidget()))
        PlaceAtControl(this, main, 0);
    else
        CenterOnScreen(this);
}

void TOperForm::FormShow()
{
    SetupAction(nullptr, Qt::Key_Escape, aEsc, QString(), nullptr, [this] { aEscExecute(); });
    SetupAction(nullptr, Qt::Key_Return, aEnt, QString(), nullptr, [this] { aEntExecute(); });
    aEnt->setShortcuts({ Qt::Key_Return, Qt::Key_Enter });
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setColumnCount(1);
    if (Mode == QLatin1String("RIVER")) {
        setWindowTitle(QStringLiteral(" "));
        g->setRowCount(2);
        g->setItem(0, 0, new QTableWidgetItem(QStringLiteral("   Приходный ордер")));
        g->setItem(1, 0, new QTableWidgetItem(QStringLiteral("   Расходный ордер")));
        g->setCurrentCell(0, 0);
        Choice.clear();
    }
    PlaceWindow();
    g->setFocus();
}

void TOperForm::aEntExecute()
{
    if (Mode == QLatin1String("RIVER")) {
        const int row = g->currentRow();
        if (row == 0)
            Choice = QStringLiteral("d");
        else if (row == 1)
            Choice = QStringLiteral("k");
    }
    accept();
}

void TOperForm::aEscExecute()
{
    reject();
}

void TOperForm::gDblClick()
{
    if (aEnt->isEnabled())
        aEntExecute();
}

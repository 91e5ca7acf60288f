/*
 * Builds the program's small list dialog: a fixed-size window with a tool bar, a one-column
 * read-only table and a legend strip, stacked with no margins or spacing. The first
 * non-spontaneous show runs FormShow through RunWindowStep, which binds Esc, places the window and
 * focuses the list; if that step fails, a queued reject closes the dialog. exec wraps the modal
 * run and afterwards calls ReturnKeyboard on the parent's window. Callers put texts in with
 * FillList and read the chosen one back with CurrentName.
 */
#include "QorListForm.h"

#include "qorForms.h"
#include "qorFuncsWnd.h"
#include "qorPlacement.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Each row is this many pixels high: it is the vertical header's default section size, and the
// Fixed resize mode keeps it from changing.
constexpr int kRowHeight = 18;

} // namespace

TQorListForm::TQorListForm(int width, int height, QWidget* parent)
    : QDialog(parent)
    , tb1(new QToolBar(this))
    , g(new QTableWidget(this))
    , p2(new QWidget(this))
    , pmGrid(new QMenu(this))
    , alGrid(new TActionList(this))
    , aEsc(alGrid->NewAction(QStringLiteral("aEsc")))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(width, height);

    tb1->setObjectName(QStringLiteral("tb1"));
    tb1->setFixedHeight(26);
    tb1->setIconSize(QSize(16, 16));
    tb1->setFocusPolicy(Qt::NoFocus);

    g->setObjectName(QStringLiteral("g"));
    g->setColumnCount(1);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // The one column takes the window's width less 4; with both scroll bars off, a longer text is
    // cut rather than scrolled.
    g->setColumnWidth(0, width - 4);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setShowGrid(false);
    g->setTabKeyNavigation(false);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the click point in the viewport's coordinates, so it is mapped from the
    // viewport to the screen before the menu opens.
    connect(g, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { pmGrid->popup(g->viewport()->mapToGlobal(at)); });

    p2->setObjectName(QStringLiteral("p2"));
    p2->setFixedHeight(25);
    auto* legend = new QHBoxLayout(p2);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(0);

    pmGrid->setObjectName(QStringLiteral("pmGrid"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tb1);
    layout->addWidget(g, 1);
    layout->addWidget(p2);
}

void TQorListForm::showEvent(QShowEvent* event)
{
    // m_shown limits FormShow to the first show, and show events that come from the window system
    // are skipped.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        // What FormShow raises is shown once; the half set-up window then closes.
        if (!RunWindowStep(this, [this] { FormShow(); }))
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
    QDialog::showEvent(event);
}

int TQorListForm::exec()
{
    const int result = QDialog::exec();
    // With no parent, ReturnKeyboard gets null.
    ReturnKeyboard(parentWidget() ? parentWidget()->window() : nullptr);
    return result;
}

void TQorListForm::FormShow()
{
    // Esc gets no menu item and no tool button (null arguments); its handler rejects, so exec
    // returns Rejected.
    SetupAction(nullptr, Qt::Key_Escape, aEsc, QString(), nullptr, [this] { aEscExecute(); });
    // When a main window is found from the parent, the dialog is placed against it; otherwise it
    // is centred on the screen.
    if (QWidget* main = MainWindowOf(parentWidget()))
        PlaceAtControl(this, main, 0);
    else
        CenterOnScreen(this);
    // The list takes the focus so the arrow keys move through its rows as soon as the window
    // opens.
    g->setFocus();
}

void TQorListForm::aEscExecute()
{
    reject();
}

QString TQorListForm::CurrentName() const
{
    // currentRow is -1 when there is no current row; a row can also exist without an item, like
    // the single empty row FillList keeps for an empty list.
    const QTableWidgetItem* item = g->currentRow() < 0 ? nullptr : g->item(g->currentRow(), 0);
    return item ? item->text() : QString();
}

void TQorListForm::FillList(const QStringList& names)
{
    // clearContents deletes the items but keeps the row count, which setRowCount then sets to the
    // new size.
    g->clearContents();
    g->setRowCount(qMax(1, int(names.size())));
    for (int i = 0; i < names.size(); ++i)
        g->setItem(i, 0, new QTableWidgetItem(names.at(i)));
    // For three names the rows are 0 to 2 and row 2 becomes current; for none, row 0 is current
    // with no item, so CurrentName returns an empty string.
    g->setCurrentCell(qMax(0, int(names.size()) - 1), 0);
}

/*
 * Base list window shared by the reference books: a dialog over one dataset, with a toolbar, a
 * data grid, a strip of key legends and an action list. The first show that the window system did
 * not raise runs FormShow. FormShow places the window, builds the grid through the subclass's
 * AddColumns, opens the dataset with parameters from m_prms, positions on the requested code and
 * clears the hand-back fields. Enter copies the current row's hand-back fields into m_prms and
 * accepts. Ins and Bs edit through the subclass's card, Del deletes rows, and Tab steps STS
 * through NextStatus. done closes the dataset however the window ends.
 */
#include "uS_RefersForm.h"

#include "core/uQorDm.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "dbaware/DbGrid.h"
#include "qorlib/QorErrors.h"
#include "qorlib/QorImages.h"
#include "qorlib/QorListWindow.h"
#include "qorlib/qorColumnWidths.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorPlacement.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using qor::db::Dataset;

namespace {

// The least height of a picker put below or above its form: the strips and a few rows.
constexpr int kPickerMinHeight = 160;

} // namespace

QString TS_RefersForm::NextStatus(const QString& status) const
{
    // The default cycle runs '' → '+' → '-' → '#' → ''. Any unknown status also goes back to ''.
    if (status.isEmpty())
        return QStringLiteral("+");
    if (status == QLatin1String("+"))
        return QStringLiteral("-");
    if (status == QLatin1String("-"))
        return QStringLiteral("#");
    return QString();
}

// The initializers use tb1 and alGrid to build the buttons and actions; that holds only while the
// members are declared in this order.
TS_RefersForm::TS_RefersForm(Dataset& dataset, QWidget* parent)
    : QDialog(parent)
    , p1(new QWidget(this))
    , tb1(new QToolBar(p1))
    , tbIns(AddToolButton(tb1, "tbIns"))
    , tbOpe(AddToolButton(tb1, "tbOpe"))
    , tbDel(AddToolButton(tb1, "tbDel"))
    , tb2(new QToolBar(p1))
    , g(new qor::dbaware::DbGrid(this))
    , p2(new QWidget(this))
    , lEnt(nullptr)
    , lIns(nullptr)
    , lOpe(nullptr)
    , lDel(nullptr)
    , lTab(nullptr)
    , pmGrid(new QMenu(this))
    , alGrid(new TActionList(this))
    , aEsc(alGrid->NewAction(QStringLiteral("aEsc")))
    , aEnt(alGrid->NewAction(QStringLiteral("aEnt")))
    , aIns(alGrid->NewAction(QStringLiteral("aIns")))
    , aOpe(alGrid->NewAction(QStringLiteral("aOpe")))
    , aDel(alGrid->NewAction(QStringLiteral("aDel")))
    , aTab(alGrid->NewAction(QStringLiteral("aTab")))
    , aAll(alGrid->NewAction(QStringLiteral("aAll")))
    , m_ds(dataset)
{
    setWindowFlags(
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    LayOutListWindow(this, nullptr);
    lEnt = AddLegend(p2, "lEnt", QStringLiteral("  Ent"));
    lIns = AddLegend(p2, "lIns", QStringLiteral(" Ins"));
    lOpe = AddLegend(p2, "lOpe", QStringLiteral(" Bs"));
    lDel = AddLegend(p2, "lDel", QStringLiteral(" Del"));
    lTab = AddLegend(p2, "lTab", QStringLiteral(" Tb"));
    // The cast relies on p2 having a horizontal layout. The stretch keeps the five legends packed
    // on the left.
    static_cast<QHBoxLayout*>(p2->layout())->addStretch(1);
}

TS_RefersForm::~TS_RefersForm() = default;

void TS_RefersForm::showEvent(QShowEvent* event)
{
    // Set-up runs only once; later shows, and shows raised by the window system, skip it.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        // What FormShow raises is shown once; the half set-up list then closes.
        if (!RunWindowStep(this, [this] { FormShow(); }))
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
    QDialog::showEvent(event);
}

int TS_RefersForm::exec()
{
    const int result = QDialog::exec();
    // The keyboard goes back to the opener's window whatever exec returned.
    ReturnKeyboard(parentWidget() ? parentWidget()->window() : nullptr);
    return result;
}

void TS_RefersForm::done(int result)
{
    // accept and reject both end in done, so the dataset is closed on every way out.
    FormClose();
    QDialog::done(result);
}

void TS_RefersForm::PlaceWindow()
{
    QWidget* main = MainWindowOf(parentWidget());
    if (!main) {
        // With no main window, the list keeps its height, takes m_width and is centered on the
        // screen.
        resize(m_width, height());
        CenterOnScreen(this);
        return;
    }
    // Outer sizes: the frame the window system adds is part of the width and height.
    const QSize frame = frameGeometry().size() - size();
    const QRect outer = main->frameGeometry();
    const int w = m_width;
    // The list takes the main window's height less 45, centered vertically on its frame, with its
    // right edge 11 pixels in from the main frame's right edge. For example, a frame at x 0 and
    // 1000 wide with m_width 188 gives a left edge of 1000 − 188 − 11 = 801.
    const int h = main->geometry().height() - 45;
    QRect place(
        outer.left() + outer.width() - w - 11, outer.top() + (outer.height() - h) / 2, w, h);
    // A picker leaves the form that opened it readable: its fields and its buttons stay in view.
    QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr;
    // Only a visible opener that is not the main window is a form to keep clear of.
    if (opener && opener != main && opener->isVisible()) {
        const QScreen* screen = opener->screen();
        if (screen)
            place = PlaceClearOf(
                opener->frameGeometry(), place, screen->availableGeometry(), kPickerMinHeight);
    }
    // place is an outer rectangle, so the frame is taken off before resizing, with at least 1
    // pixel each way.
    resize(
        std::max(place.width() - frame.width(), 1), std::max(place.height() - frame.height(), 1));
    move(place.topLeft());
}

void TS_RefersForm::FormShow()
{
    setWindowTitle(m_caption);
    PlaceWindow();

    g->setDataset(&m_ds);
    g->setMultiSelect(true);
    g->setTag(1);
    // Columns are cleared first so each show holds only the subclass's columns.
    g->clearColumns();
    AddColumns();
    // The code and the name are what the user types to find an entry; the status is no text.
    QStringList searched;
    // Every column except STS is searched; for the VAT book that means STAVKA_G, D_BEG, D_END and
    // NAMEV.
    for (int i = 0; i < g->columnCount(); ++i)
        if (g->column(i).fieldName != QLatin1String("STS"))
            searched << g->column(i).fieldName;
    g->setSearchFields(searched);
    (new TColumnWidths(g, QString::fromLatin1(metaObject()->className())))->Restore();

    SetupRecordActions(this, QStringLiteral("Статус"));
    SetupSelectAllAction(this);

    // In maintenance mode nothing is chosen, so Enter is locked; in picking mode Tab is locked
    // instead.
    m_maintenance = m_prms.GetPrm(QStringLiteral("_spr")).toString() == QLatin1String("true");
    if (m_maintenance)
        LockAction(aEnt, lEnt, nullptr);
    else
        LockAction(aTab, lTab, nullptr);

    // The dataset is reopened on every show so that the current parameters apply.
    m_ds.close();
    for (const QString& name : m_params)
        m_ds.setParam(name, m_prms.GetPrm(name));
    m_ds.open();

    QVariant code = m_prms.GetPrm(m_codeField);
    bool found = false;
    // A Null code leaves the row where open put it; a code that is not found moves to the first
    // row. The code is trimmed only when m_trimCode is set.
    if (!code.isNull()) {
        if (m_trimCode)
            code = code.toString().trimmed();
        found = m_ds.locate(m_codeField, code, Dataset::CaseInsensitive);
        if (!found)
            m_ds.first();
    }
    // When no code was found, a current row whose code equals "_skip" in any letter case is
    // stepped past. This happens only while recNo() + 1 is below recordCount().
    const QString avoided = m_prms.GetPrm(QStringLiteral("_skip")).toString();
    if (!found && !avoided.isEmpty() && !m_ds.isEmpty()
        && m_ds.field(m_codeField).asString().compare(avoided, Qt::CaseInsensitive) == 0
        && m_ds.recNo() + 1 < m_ds.recordCount())
        m_ds.next();
    // The hand-back fields stay Null unless Enter chooses a row, so a cancelled list hands back
    // nothing.
    for (const QString& name : m_handBack)
        m_prms.SetPrm(name, QVariant());
    g->setFocus();
}

void TS_RefersForm::FormClose()
{
    m_ds.close();
}

void TS_RefersForm::aEscExecute()
{
    reject();
}

void TS_RefersForm::aEntExecute()
{
    // On an empty list Enter does nothing and the window stays open.
    if (m_ds.isEmpty())
        return;
    g->selectCurrentRow();
    for (const QString& name : m_handBack)
        m_prms.SetPrm(name, m_ds.field(name).value());
    accept();
}

void TS_RefersForm::EditInCard(bool newEntry)
{
    g->selectCurrentRow();
    // The guard lives until EditInCard returns, covering both the card and the refresh.
    const TCommandsOff off(alGrid, p2);
    if (newEntry) {
        // A new row gets cleared fields and a fresh NMR from the database. NewEntry then lets the
        // subclass adjust it before the card opens on that inserted row.
        m_ds.insert();
        ClearFields(&m_ds);
        m_ds.field(QStringLiteral("NMR")).setValue(NewId(m_ds.database()));
        NewEntry();
    }
    ShowCard();
    // The whole dataset is refreshed after the card, whatever its result, so that saved changes
    // show in the list.
    m_ds.fullRefresh();
}

void TS_RefersForm::aInsExecute()
{
    EditInCard(true);
}

void TS_RefersForm::aOpeExecute()
{
    // Bs on an empty list opens no card.
    if (!m_ds.isEmpty())
        EditInCard(false);
}

void TS_RefersForm::aDelExecute()
{
    if (m_ds.isEmpty())
        return;
    const TCommandsOff off(alGrid, p2);
    DeleteGridRows(g, 1);
}

void TS_RefersForm::aTabExecute()
{
    if (m_ds.isEmpty())
        return;
    g->selectCurrentRow();
    // The next status is posted at once, without opening a card.
    PostFieldValue(
        &m_ds, QStringLiteral("STS"), NextStatus(m_ds.field(QStringLiteral("STS")).asString()));
}

void TS_RefersForm::aAllExecute()
{
    g->selectAll();
}

void TS_RefersForm::gDblClick()
{
    // A double click chooses a row only while Enter is enabled, so never in maintenance mode.
    if (aEnt->isEnabled())
        aEntExecute();
}

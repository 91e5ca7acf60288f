/*
 * Shows the cash journal, the orders of qRIVER of the data module, in a grid with a line of totals
 * under it, a filter label and a key legend, and runs the journal's commands from keys, toolbar
 * buttons and menus. JournalOpen builds the grid, binds the actions of alGrid, restores the filter
 * kept in the session, opens the dataset and switches the commands on; JournalClose switches them
 * off and closes it. Most commands work on the current row and hold what CommandsOff returns until
 * they end. After any change in the database they call fullRefresh, so that the balances in OSTAT
 * and the totals, redrawn from the dataset's signals, follow.
 */
#include "uKASSAFrame.h"

#include "CashBalance.h"
#include "CashRules.h"
#include "RiverProcs.h"
#include "RuleBreachDlg.h"
#include "core/KnigaSheets.h"
#include "core/uDm.h"
#include "core/uQorDm.h"
#include "db/Dataset.h"
#include "qorlib/QorErrors.h"
#include "qorlib/QorImages.h"
#include "qorlib/QorListWindow.h"
#include "qorlib/qorColumnWidths.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorParams.h"
#include "uBankImportForm.h"
#include "uKASSABlank.h"
#include "uKASSAExport.h"
#include "uKASSAFilter.h"
#include "uKASSASum.h"
#include "uOperForm.h"
#include "uRiverLogForm.h"
#include "uUnsealBlank.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

using qor::db::Dataset;

namespace {

// The five selection parameters of qRIVER, as TKASSAFilter edits them; JournalOpen restores them
// from the session, aFltExecute stores them there, and FilterText shows its text only when one of
// them is set.
const char* const kParams[] = { "DF_", "DT_", "KLIEN_", "SCHET_", "STS_" };

/// The arrows up and down of the legend's "Ctrl+arrows" hint.
QPixmap CtrlUpPicture()
{
    // A 9×14 transparent picture with two dark triangles, the up one over rows 0.5–5.5 and the
    // down one over 8.5–13.5, so a gap of three pixels lies between them.
    QPixmap picture(9, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    QPainterPath up;
    up.moveTo(4.5, 0.5);
    up.lineTo(8.5, 5.5);
    up.lineTo(0.5, 5.5);
    up.closeSubpath();
    painter.drawPath(up);
    QPainterPath down;
    down.moveTo(0.5, 8.5);
    down.lineTo(8.5, 8.5);
    down.lineTo(4.5, 13.5);
    down.closeSubpath();
    painter.drawPath(down);
    return picture;
}

/// The current order as a question names it: «расходный ордер № 12 от 14.12.2026».
QString OrderTitle(Dataset& ds)
{
    // OPER "d" names a receipt and "k" a disbursement; any other value gives the plain word
    // "ордер". DOKU is trimmed because it may carry padding, and DATA is written as dd.MM.yyyy.
    const QString kind = ds.field(QStringLiteral("OPER")).asString();
    const QString title = kind == QLatin1String("d") ? QStringLiteral("приходный ордер")
        : kind == QLatin1String("k") ? QStringLiteral("расходный ордер")
                                     : QStringLiteral("ордер");
    return QStringLiteral("%1 № %2 от %3")
        .arg(title, ds.field(QStringLiteral("DOKU")).asString().trimmed(),
            ds.field(QStringLiteral("DATA")).asDate().toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace

// `folders` is a function, not a value: the exchange folder is asked for each time the import or
// the export runs, so a change made after the frame was built is seen. m_ds is the data module's
// qRIVER itself, so the filter and the export forms, which take `dm`, work on the same rows as the
// grid.
TKASSAFrame::TKASSAFrame(TDm& dm, TMainForm& main, std::function<TInstallationFolders()> folders,
    TShowReport showReport, QWidget* parent)
    : TMainFrame(parent)
    , p1(new QWidget(this))
    , tb1(new QToolBar(p1))
    , tbIns(AddToolButton(tb1, "tbIns"))
    , tbOpe(AddToolButton(tb1, "tbOpe"))
    , tbDel(AddToolButton(tb1, "tbDel"))
    , tbCpy(AddToolButton(tb1, "tbCpy"))
    , tbVig(AddToolButton(tb1, "tbVig"))
    , tbSum(AddToolButton(tb1, "tbSum"))
    , tbPrn(AddToolButton(tb1, "tbPrn"))
    , tbFlt(AddToolButton(tb1, "tbFlt"))
    , lFlt(new QLabel(p1))
    , tb2(new QToolBar(p1))
    , tbLeft(AddToolButton(tb2, "tbLeft"))
    , tbRight(AddToolButton(tb2, "tbRight"))
    , g(new qor::dbaware::DbGrid(this))
    , lItog(new QLabel(this))
    , p2(new QWidget(this))
    , pmGrid(new QMenu(this))
    , pmPrn(new QMenu(this))
    , alGrid(new TActionList(this))
    , aEsc(alGrid->NewAction(QStringLiteral("aEsc")))
    , aEnt(alGrid->NewAction(QStringLiteral("aEnt")))
    , aIns(alGrid->NewAction(QStringLiteral("aIns")))
    , aOpe(alGrid->NewAction(QStringLiteral("aOpe")))
    , aDel(alGrid->NewAction(QStringLiteral("aDel")))
    , aTab(alGrid->NewAction(QStringLiteral("aTab")))
    , aLeft(alGrid->NewAction(QStringLiteral("aLeft")))
    , aRight(alGrid->NewAction(QStringLiteral("aRight")))
    , aCpy(alGrid->NewAction(QStringLiteral("aCpy")))
    , aVig(alGrid->NewAction(QStringLiteral("aVig")))
    , aSum(alGrid->NewAction(QStringLiteral("aSum")))
    , aPrn(alGrid->NewAction(QStringLiteral("aPrn")))
    , aFlt(alGrid->NewAction(QStringLiteral("aFlt")))
    , aUp(alGrid->NewAction(QStringLiteral("aUp")))
    , aDown(alGrid->NewAction(QStringLiteral("aDown")))
    , aAll(alGrid->NewAction(QStringLiteral("aAll")))
    , aIspor(alGrid->NewAction(QStringLiteral("aIspor")))
    , aLog(alGrid->NewAction(QStringLiteral("aLog")))
    , aLogDay(alGrid->NewAction(QStringLiteral("aLogDay")))
    , aUnseal(alGrid->NewAction(QStringLiteral("aUnseal")))
    , aBank(alGrid->NewAction(QStringLiteral("aBank")))
    , m_dm(dm)
    , m_main(main)
    , m_folders(std::move(folders))
    , m_showReport(std::move(showReport))
    , m_ds(dm.qRIVER)
{
    setObjectName(QStringLiteral("RIVERFrame"));
    lFlt->setObjectName(QStringLiteral("lFlt"));
    lFlt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette blue = lFlt->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lFlt->setPalette(blue);
    // The totals line goes at index 2 of the frame's layout, which must be the QVBoxLayout that
    // LayOutListWindow leaves; the cast is not checked.
    LayOutListWindow(this, lFlt);
    lItog->setObjectName(QStringLiteral("lItog"));
    lItog->setTextFormat(Qt::RichText);
    lItog->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lItog->setContentsMargins(4, 0, 24, 0);
    lItog->setFixedHeight(20);
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, lItog);
    // Every change of the rows: opened, read again, a row posted, deleted or added.
    for (const auto signal : { &Dataset::reset, &Dataset::closed })
        connect(&m_ds, signal, this, &TKASSAFrame::ShowTotals);
    // Posting, deleting or adding a row redraws the totals, and so does opening or closing the
    // dataset; ShowTotals itself skips the changes made while a row is being edited.
    for (const auto signal : { &Dataset::rowChanged, &Dataset::rowRemoved, &Dataset::rowInserted })
        connect(&m_ds, signal, this, &TKASSAFrame::ShowTotals);
    // Errors the grid reports, such as a failing post of the mark check box, go to the program's
    // error dialog.
    connect(g, &qor::dbaware::DbGrid::errorOccurred, this,
        [](const QString& message) { ShowErrorDlg(message); });
    // BuildLegend relies on p2 already having a QHBoxLayout, which it casts to without a check.
    BuildLegend();
    pmPrn->setObjectName(QStringLiteral("pmPrn"));
    // Every command is off until the journal opens.
    gOf();
}

TKASSAFrame::~TKASSAFrame() = default;

void TKASSAFrame::BuildLegend()
{
    auto* legend = static_cast<QHBoxLayout*>(p2->layout());
    // An 11-pixel font for the "^" and "~" signs only; the other legend texts keep the font
    // AddLegend gives them.
    QFont sign(QStringLiteral("MS Sans Serif"));
    sign.setPixelSize(11);
    // "^" stands for Ctrl, "~" for Alt.
    const auto add = [this, &sign](const char* name, const char* text) {
        QLabel* label = AddLegend(p2, name, QString::fromUtf8(text));
        const QString t = label->text().trimmed();
        // The test is on the trimmed text, so "   ^ " and "  ~" count as signs, while "^" inside a
        // longer text such as "s-сумма" does not.
        if (t == QLatin1String("^") || t == QLatin1String("~"))
            label->setFont(sign);
    };
    add("lIns", "  Ins");
    add("lEnt", "  Ent:Bs");
    add("lDel", "  Del");
    add("lTab", "  Tb");
    add("lCtrl", "   ^ ");
    // The arrows picture sits between "^" and "-п/п", so the legend reads Ctrl, the arrows, then
    // "-п/п".
    auto* arrows = new QLabel(p2);
    arrows->setObjectName(QStringLiteral("imCtrlUp"));
    arrows->setPixmap(CtrlUpPicture());
    legend->addWidget(arrows);
    add("lMove", "-п/п");
    add("lAltC", "   ~");
    add("lCpy", "c-копия");
    add("lAltF", "   ~");
    add("lFlt2", "f-фильтр");
    add("lAltS", "   ~");
    add("lSum", "s-сумма");
    // The stretch pushes the export and print hints to the right end of the legend.
    legend->addStretch(1);
    add("lAltV", "  ~");
    add("lVig", "v-выгрузить");
    add("lCtrlP", "  ^");
    add("lPrn", "p  ");
}

void TKASSAFrame::ShowTotals()
{
    // Each field written in the entry form is a change of the row: the totals wait for the post
    // (or the cancel), when the journal holds stored rows only.
    if (m_ds.state() == Dataset::State::Edit || m_ds.state() == Dataset::State::Insert)
        return;
    // With the journal closed or holding no rows the totals line is emptied rather than showing
    // zeros.
    if (!m_ds.isOpen() || m_ds.isEmpty()) {
        lItog->clear();
        return;
    }
    // Read from the rows without moving the cursor.
    const int oper = m_ds.field(QStringLiteral("OPER")).index();
    const int summa = m_ds.field(QStringLiteral("SUMMA")).index();
    const int ostat = m_ds.field(QStringLiteral("OSTAT")).index();
    const int ispor = m_ds.field(QStringLiteral("ISPOR")).index();
    qor::Money in;
    qor::Money out;
    for (int row = 0; row < m_ds.recordCount(); ++row) {
        if (m_ds.value(row, ispor).toInt() == 1)
            continue; // a spoiled order counts in no sum
        // An amount that cannot be read as money counts as zero. For example, rows d 100, k 30 and
        // a spoiled d 50 give "Приход: 100" and "Расход: 30".
        const qor::Money amount = qor::moneyOf(m_ds.value(row, summa)).value_or(qor::Money());
        const QString kind = m_ds.value(row, oper).toString();
        if (kind == QLatin1String("d"))
            in += amount;
        else if (kind == QLatin1String("k"))
            out += amount;
    }
    // The closing balance is the OSTAT of the last row in the dataset's order; a null OSTAT leaves
    // that figure empty.
    const QVariant last = m_ds.value(m_ds.recordCount() - 1, ostat);
    lItog->setText(
        QStringLiteral("Приход: %1&nbsp;&nbsp;&nbsp;Расход: %2&nbsp;&nbsp;&nbsp;Остаток "
                       "на конец: %3")
            .arg(BalanceFigureHtml(in), BalanceFigureHtml(out),
                last.isNull() ? QString()
                              : BalanceFigureHtml(qor::moneyOf(last).value_or(qor::Money()))));
}

void TKASSAFrame::JournalOpen()
{
    g->setDataset(&m_ds);
    g->setMultiSelect(true);
    g->setTag(1);

    g->clearColumns();
    // The second argument of AddGridColumn is the column's group: group 0 holds the columns always
    // shown, groups 1 and 2 hold one text column each.
    AddGridColumn(g, 0, QStringLiteral("DOK_G"), QString(), QStringLiteral("Документ"), 0, 116);
    AddGridColumn(g, 0, QStringLiteral("KLIEN"), QString(), QStringLiteral("Клиент"), 0, 158);
    AddGridColumn(g, 0, QStringLiteral("DT_G"), QString(), QStringLiteral("Дебет"), 2, 80);
    AddGridColumn(g, 0, QStringLiteral("KT_G"), QString(), QStringLiteral("Кредит"), 2, 80);
    // Wide enough for an account such as 50.01 in the font this desktop gives.
    const int schetWidth
        = std::max(38, g->fontMetrics().horizontalAdvance(QStringLiteral("00.00")) + 10);
    AddGridColumn(g, 0, QStringLiteral("SCHET"), QString(), QStringLiteral("к/сч"), 1, schetWidth);
    AddGridColumn(g, 0, QStringLiteral("STS"), QString(), QStringLiteral("_"), 1, 16);
    // The right end of the columns always shown: within the window, before the text group.
    const int ostatWidth
        = std::max(90, g->fontMetrics().horizontalAdvance(QStringLiteral("-99 999 999,99")) + 10);
    AddGridColumn(
        g, 0, QStringLiteral("OSTAT"), QString(), QStringLiteral("Остаток"), 2, ostatWidth);
    AddGridColumn(g, 1, QStringLiteral("OSNOV"), QString(), QStringLiteral("Основание"), 0, 285);
    AddGridColumn(g, 2, QStringLiteral("PRM"), QString(), QStringLiteral("Примечание"), 0, 285);
    // The mark is the one column that can change in the grid: a check box.
    QList<qor::dbaware::GridColumn> columns;
    for (int i = 0; i < g->columnCount(); ++i)
        columns << g->column(i);
    // Index 5 is STS, the sixth column added above (DOK_G, KLIEN, DT_G, KT_G, SCHET, STS); adding
    // or reordering columns before it must move this index.
    qor::dbaware::GridColumn& mark = columns[5];
    mark.readOnly = false;
    mark.checkBox = true;
    // "1" and "0" are the values aTabExecute switches between, so the check box and Tab agree.
    mark.checkedValues = QStringLiteral("1");
    mark.uncheckedValues = QStringLiteral("0");
    g->setColumns(columns);
    // Rows whose ISPOR marks them as spoiled are drawn struck out; ShowTotals leaves the same rows
    // out of the sums.
    g->datasetModel()->setStrikeOutField(QStringLiteral("ISPOR"));

    SetupRecordActions(this, QStringLiteral("Метка"));
    SetupAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_Up), aUp, QStringLiteral("Вверх  [п/п]"),
        nullptr, [this] { aUpExecute(); });
    SetupAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_Down), aDown, QStringLiteral("Вниз  [п/п]"),
        nullptr, [this] { aDownExecute(); });
    SetupAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_C), aCpy, QStringLiteral("Копия"), tbCpy,
        [this] { aCpyExecute(); });
    SetupAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_V), aVig,
        QStringLiteral("Выгрузить [kniga.dbf]"), tbVig, [this] { aVigExecute(); });
    SetupAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_S), aSum, QStringLiteral("Сумма"), tbSum,
        [this] { aSumExecute(); });
    SetupAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_P), aPrn, QStringLiteral("Печать"), tbPrn,
        [this] { aPrnExecute(); });
    SetupAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_F), aFlt, QStringLiteral("Фильтр"), tbFlt,
        [this] { aFltExecute(); });
    SetupAction(pmGrid, Qt::Key_Left, aLeft, QStringLiteral("Сдвиг влево"), tbLeft,
        [this] { aLeftExecute(); });
    SetupAction(pmGrid, Qt::Key_Right, aRight, QStringLiteral("Сдвиг вправо"), tbRight,
        [this] { aRightExecute(); });
    SetupSelectAllAction(this);
    SetupAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_I), aIspor, QStringLiteral("Испортить"),
        nullptr, [this] { aIsporExecute(); });
    SetupAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_L), aLog,
        QStringLiteral("Журнал изменений ордера"), nullptr, [this] { aLogExecute(); });
    SetupAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_D), aLogDay,
        QStringLiteral("Журнал изменений дня"), nullptr, [this] { aLogDayExecute(); });
    SetupAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_R), aUnseal,
        QStringLiteral("Распечатать день"), nullptr, [this] { aUnsealExecute(); });
    SetupAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_B), aBank,
        QStringLiteral("Загрузить выписку банка…"), nullptr, [this] { aBankExecute(); });
    // The keys are the journal's only while it has the keyboard: with the menu bar taken by
    // Alt, Left, Right and the others move in the menu.
    for (QAction* action : alGrid->Actions())
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Indexes into the program's enabled-image list; aPrn takes picture 0.
    const QList<QPair<QAction*, int>> pictures { { aCpy, 14 }, { aSum, 15 }, { aFlt, 16 },
        { aLeft, 17 }, { aRight, 18 }, { aVig, 19 }, { aPrn, 0 } };
    for (const auto& [action, index] : pictures)
        action->setIcon(ilEnableQor(index));

    // The print button's menu: Ctrl+P (or the button) drops it down.
    tbPrn->setMenu(pmPrn);
    // A plain click on the button runs its action, aPrn, which drops the menu down itself; holding
    // the button opens the menu too.
    tbPrn->setPopupMode(QToolButton::DelayedPopup);
    // The menu is emptied first so that opening the journal again does not add its items twice.
    // The order of the items, 0, 1 and 2, is the order PrintFromMenu relies on to highlight them
    // again.
    pmPrn->clear();
    SetupAction(pmPrn, QKeySequence(), new QAction(pmPrn), QStringLiteral("Список документов"),
        nullptr, [this] { p_river(); });
    SetupAction(pmPrn, QKeySequence(), new QAction(pmPrn), QStringLiteral("Ордер"), nullptr,
        [this] { p_order(); });
    SetupAction(pmPrn, QKeySequence(), new QAction(pmPrn), QStringLiteral("Отмеченные ордера"),
        nullptr, [this] { p_marked(); });

    // The code and the client's name are what a cashier types to find an order.
    g->setSearchFields({ QStringLiteral("DOKU"), QStringLiteral("KLIEN") });
    // The width keeper is made once per frame and restores the saved widths on every open, after
    // the columns have been rebuilt.
    if (!m_widths)
        m_widths = new TColumnWidths(g, QStringLiteral("TKASSAFrame"));
    m_widths->Restore();

    // The parameters are set while the dataset is closed, so that open reads the rows with them. A
    // parameter never stored in the session gives a null value, that is no restriction, as on the
    // first open of a run.
    m_ds.close();
    // The filter last applied in this run stays.
    for (const char* name : kParams)
        m_ds.setParam(
            QLatin1String(name), m_main.Session().JournalFilter.value(QLatin1String(name)));
    m_ds.open();
    lFlt->setText(FilterText(m_ds));
    // The cursor starts on the last row of the journal.
    m_ds.last();
    g->setFocus();
    gOn();
}

void TKASSAFrame::JournalClose()
{
    gOf();
    m_ds.close();
}

void TKASSAFrame::gOn()
{
    EnableActions(alGrid, p2);
}

void TKASSAFrame::gOf()
{
    DisableActions(alGrid, p2);
}

void TKASSAFrame::aEscExecute()
{
    // Leaves the journal for no frame and puts the journal's menu item back into the main menu.
    m_main.ShowFrame(nullptr, 0);
    m_main.ReselectMenu(TMainForm::Journal, Tag(this));
}

void TKASSAFrame::aEntExecute()
{
    aOpeExecute();
}

void TKASSAFrame::ShowBlank(TPrms* prms)
{
    TKASSABlank* form = nullptr;
    // The entry form works on the dataset's current row, the one just appended for a new order or
    // a copy. The full read afterwards runs whether the form saved or not, so new balances and any
    // added order appear.
    ShowFormAt(form, 0, g, prms, m_dm, m_showReport);
    m_ds.fullRefresh();
}

void TKASSAFrame::aInsExecute()
{
    g->selectCurrentRow();
    const auto on = CommandsOff();
    QString choice;
    {
        // The kind is chosen in its own form, destroyed before the row is appended; closing it
        // without a choice adds nothing.
        const std::unique_ptr<TOperForm> oper(new TOperForm(window()));
        oper->Mode = QStringLiteral("RIVER");
        oper->exec();
        choice = oper->Choice;
    }
    if (choice.isEmpty())
        return;
    // A new order gets a fresh NMR from the database, the chosen kind and the session's work date;
    // the rest of its fields are cleared first.
    m_ds.append();
    ClearFields(&m_ds);
    m_ds.field(QStringLiteral("NMR")).setValue(NewId(m_ds.database()));
    m_ds.field(QStringLiteral("OPER")).setValue(choice);
    m_ds.field(QStringLiteral("DATA")).setValue(m_main.Session().WorkDate);
    ShowBlank(nullptr);
}

void TKASSAFrame::aOpeExecute()
{
    if (m_ds.isEmpty())
        return;
    g->selectCurrentRow();
    const auto on = CommandsOff();
    ShowBlank(nullptr);
}

void TKASSAFrame::aCpyExecute()
{
    if (m_ds.isEmpty())
        return;
    g->selectCurrentRow();
    const auto on = CommandsOff();
    if (!AskYesNo(
            QString(), QStringLiteral("Копировать %1?").arg(OrderTitle(m_ds)), QString(), g, 0, 1))
        return;
    TPrms prms;
    // "Ins" set to "Cpy" is handed to the entry form with the copied row.
    prms.SetPrm(QStringLiteral("Ins"), QStringLiteral("Cpy"));

    // Values of the stored fields are collected before append, because append moves the cursor to
    // the new empty row; calculated fields are left to be computed again.
    QList<QPair<int, QVariant>> values;
    for (int i = 0; i < m_ds.fieldCount(); ++i) {
        const qor::db::Field& f = m_ds.field(i);
        if (!f.isCalculated())
            values << qMakePair(i, f.value());
    }
    m_ds.append();
    for (const auto& [index, value] : values)
        m_ds.field(index).setValue(value);
    // The copy gets its own NMR, today's work date and no mark, whatever the original had.
    m_ds.field(QStringLiteral("NMR")).setValue(NewId(m_ds.database()));
    m_ds.field(QStringLiteral("DATA")).setValue(m_main.Session().WorkDate);
    m_ds.field(QStringLiteral("STS")).setValue(0);
    // Without a proposed number the copy keeps its original's; the user may correct it.
    const QVariant number = ProposedNumber(m_ds.database(),
        m_ds.field(QStringLiteral("OPER")).asString(), m_ds.field(QStringLiteral("DATA")).value());
    if (!number.isNull())
        m_ds.field(QStringLiteral("DOKU")).setValue(number);
    ShowBlank(&prms);
}

void TKASSAFrame::aDelExecute()
{
    if (m_ds.isEmpty())
        return;
    const auto on = CommandsOff();
    // The row count tells afterwards whether any order was actually deleted; the journal is read
    // again only then.
    const int before = m_ds.recordCount();
    // A deleted receipt can sink a later day below zero, a deleted disbursement lift one above
    // the cash limit.
    DeleteGridRows(
        g, 0,
        [this] {
            // A printed order stays: it may only be spoiled.
            if (m_ds.field(QStringLiteral("PECH")).asInteger() == 1) {
                // The check runs on whichever order is current when DeleteGridRows calls it: a
                // printed order (PECH 1) is refused with its DOK_G named, otherwise the cash
                // rules' verdict on its deletion decides, and the user may accept reported
                // breaches.
                ShowErrorDlg(QStringLiteral("Ордер %1 распечатан: удалить его нельзя, его можно "
                                            "только испортить (Alt+I).")
                                 .arg(m_ds.field(QStringLiteral("DOK_G")).asString().simplified()));
                return false;
            }
            return BreachesAccepted(TCashRules(m_ds.database())
                                        .CheckDeletion(m_ds.field(QStringLiteral("NMR")).value()),
                QStringLiteral("Ордер не удалён."), QStringLiteral("Удалить ордер?"), g);
        },
        OrderTitle(m_ds));
    // The balances after a deleted order change.
    if (m_ds.recordCount() != before)
        m_ds.fullRefresh();
}

void TKASSAFrame::aTabExecute()
{
    if (m_ds.isEmpty())
        return;
    g->selectCurrentRow();
    // The mark flips between 0 and 1 and is posted at once.
    const int mark = m_ds.field(QStringLiteral("STS")).asInteger();
    PostFieldValue(&m_ds, QStringLiteral("STS"), 1 - mark);
}

void TKASSAFrame::MoveWithinDay(int step)
{
    if (m_ds.isEmpty())
        return;
    g->selectCurrentRow();
    // The order's date and NMR are noted before the cursor moves, so that the step can be checked.
    // For example, with orders A and B of the same day and the cursor on B, Ctrl+Up lands on A,
    // and the two orders exchange places in the day.
    const QVariant date = m_ds.field(QStringLiteral("DATA")).value();
    const QVariant nmr = m_ds.field(QStringLiteral("NMR")).value();
    const auto go = [this](int s) { s < 0 ? m_ds.prior() : m_ds.next(); };
    go(step);
    const QVariant neighbour = m_ds.field(QStringLiteral("NMR")).value();
    // An unchanged NMR means the cursor could not move, at the first or the last row; nothing is
    // changed.
    if (neighbour == nmr)
        return; // the first (or last) row
    if (m_ds.field(QStringLiteral("DATA")).value() != date) {
        go(-step); // an order never leaves its day
        return;
    }
    // Only orders of the same day are moved; the database change is done by RiverChangeNumbers
    // with the neighbour's and the order's NMR, in that order.
    RiverChangeNumbers(m_ds.database(), neighbour, nmr);
    // Read again, the balances follow the new order within the day (orders the filter hides
    // may lie between the two); the cursor stays on the neighbour's record, which holds the
    // moved order now.
    m_ds.fullRefresh();
}

void TKASSAFrame::aBankExecute()
{
    // The import works on no selection; the journal is read again only when the import reports
    // that it loaded something.
    g->clearSelection();
    const auto on = CommandsOff();
    if (ImportBankStatement(m_dm, m_showReport, m_folders().Exchange, g))
        m_ds.fullRefresh();
}

void TKASSAFrame::aUnsealExecute()
{
    if (m_ds.isEmpty())
        return;
    g->selectCurrentRow();
    const QDate day = m_ds.field(QStringLiteral("DATA")).value().toDate();
    const auto printed = TKnigaSheets::PrintedDay(m_ds.database(), day);
    // Only a day whose cash-book sheet is printed and sealed can be opened again; otherwise the
    // user is told that its orders can still be changed, and no form opens.
    if (!printed || !printed->sealed) {
        ShowInfo(
            QStringLiteral("День %1 не закрыт:").arg(day.toString(QStringLiteral("dd.MM.yyyy"))),
            QStringLiteral("его лист кассовой книги не напечатан,"),
            QStringLiteral("ордера дня можно изменять."), g);
        return;
    }
    const auto on = CommandsOff();
    TPrms prms;
    // The form gets the day as DATA_ and works on the database, not on the journal's rows.
    prms.SetPrm(QStringLiteral("DATA_"), day);
    TUnsealBlank* form = nullptr;
    ShowFormAt(form, 0, g, &prms, m_ds.database());
}

void TKASSAFrame::aUpExecute()
{
    MoveWithinDay(-1);
}

void TKASSAFrame::aDownExecute()
{
    MoveWithinDay(1);
}

void TKASSAFrame::aLeftExecute()
{
    GridLevelDown(g);
}

void TKASSAFrame::aRightExecute()
{
    GridLevelUp(g);
}

void TKASSAFrame::aAllExecute()
{
    g->selectAll();
}

void TKASSAFrame::aIsporExecute()
{
    if (m_ds.isEmpty())
        return;
    g->selectCurrentRow();
    const auto on = CommandsOff();
    // A spoiled order is reported, not spoiled a second time.
    if (m_ds.field(QStringLiteral("ISPOR")).asInteger() == 1) {
        ShowInfo(QString(), QStringLiteral("Ордер уже испорчен."), QString(), g);
        return;
    }
    if (!AskYesNo(QString(),
            QStringLiteral("Испортить ордер %1?\nОн сохранит номер, останется в журнале "
                           "зачёркнутым и не войдёт ни в одну сумму.")
                .arg(m_ds.field(QStringLiteral("DOK_G")).asString().simplified()),
            QString(), g, 0, 1))
        return;
    // The order keeps its number and row; the full read redraws it struck out and moves the
    // balances after it.
    RiverSpoil(m_ds.database(), m_ds.field(QStringLiteral("NMR")).value());
    // The balances after the order change.
    m_ds.fullRefresh();
}

void TKASSAFrame::aLogExecute()
{
    if (m_ds.isEmpty())
        return;
    g->selectCurrentRow();
    const auto on = CommandsOff();
    const qor::db::KeptRow kept(m_ds);
    // The log form gets either an order's NMR with no date, or, in aLogDayExecute, no NMR with a
    // day; its caption names the order or the day.
    TRiverLogForm form(m_ds.database(), m_ds.field(QStringLiteral("NMR")).value(), QDate(),
        QStringLiteral("Ордер %1").arg(m_ds.field(QStringLiteral("DOK_G")).asString().simplified()),
        window());
    form.exec();
    // The keyboard goes back to the grid after the modal log window closes.
    ReturnKeyboard(g);
}

void TKASSAFrame::aLogDayExecute()
{
    if (m_ds.isEmpty())
        return;
    g->selectCurrentRow();
    const auto on = CommandsOff();
    const qor::db::KeptRow kept(m_ds);
    const QDate day = m_ds.field(QStringLiteral("DATA")).asDate();
    TRiverLogForm form(m_ds.database(), QVariant(), day,
        QStringLiteral("День %1").arg(day.toString(QStringLiteral("dd.MM.yyyy"))), window());
    form.exec();
    ReturnKeyboard(g);
}

void TKASSAFrame::aVigExecute()
{
    if (m_ds.isEmpty())
        return;
    g->selectCurrentRow();
    const auto on = CommandsOff();
    const qor::db::KeptRow kept(m_ds);
    TKASSAExport* form = nullptr;
    // The export form reads every row of qRIVER under the current filter; the folders are asked
    // for at this moment.
    ShowFormAt(form, 0, g, nullptr, m_dm, m_folders());
}

void TKASSAFrame::aSumExecute()
{
    g->selectCurrentRow();
    const auto on = CommandsOff();
    TKASSASum* form = nullptr;
    ShowFormAt(form, 0, g, nullptr, m_dm);
}

// Builds the filter label, for example " [ 01.03.26-,,,]" when only DF_ is set; STS_ 0 adds "без
// метки ", 1 adds "с меткой ". When no parameter is set, the label is empty.
QString TKASSAFrame::FilterText(const Dataset& ds)
{
    const auto param = [&ds](const char* name) { return ds.param(QLatin1String(name)); };
    const auto date = [](const QVariant& v) {
        return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd.MM.yy"));
    };
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    QString result = QStringLiteral(" [ ");
    result += date(param("DF_")) + QLatin1Char('-');
    result += date(param("DT_")) + QLatin1Char(',');
    result += text(param("KLIEN_")) + QLatin1Char(',');
    result += text(param("SCHET_")) + QLatin1Char(',');
    const QVariant sts = param("STS_");
    if (!sts.isNull())
        result += sts.toInt() == 1 ? QStringLiteral("с меткой ") : QStringLiteral("без метки ");
    result += QLatin1Char(']');
    for (const char* name : kParams)
        if (!param(name).isNull())
            return result;
    return QString();
}

void TKASSAFrame::aFltExecute()
{
    const auto on = CommandsOff();
    TKASSAFilter* form = nullptr;
    // The filter form has already written its editors into the dataset's parameters; only after
    // mrOk are they copied into the session, so that the next JournalOpen restores them, and the
    // rows are read with them.
    if (ShowFormAt(form, 0, g, nullptr, m_dm) != mrOk)
        return;
    lFlt->clear();
    QVariantMap& kept = m_main.Session().JournalFilter;
    for (const char* name : kParams)
        kept.insert(QLatin1String(name), m_ds.param(QLatin1String(name)));
    m_ds.fullRefresh();
    lFlt->setText(FilterText(m_ds));
}

void TKASSAFrame::aPrnExecute()
{
    // Drops the print button's menu down at the top-left corner of the toolbar, in screen
    // coordinates.
    DropDownToolButton(tb1->mapToGlobal(QPoint(0, 0)), tbPrn);
}

void TKASSAFrame::p_river()
{
    PrintFromMenu(0, [this] { m_showReport(QStringLiteral("p_river"), nullptr); });
}

void TKASSAFrame::p_order()
{
    // The order's report is chosen by the kind of the current row.
    if (m_ds.isEmpty())
        return;
    PrintFromMenu(1, [this] {
        m_showReport(
            TPreviewForm::OrderReportCode(m_ds.field(QStringLiteral("OPER")).asString()), nullptr);
    });
}

void TKASSAFrame::p_marked()
{
    QVariantList orders;
    QString first;
    {
        const qor::db::KeptRow kept(m_ds);
        // Every row of the journal is scanned for STS 1. The report code is taken from the first
        // marked order, and all marked orders, whatever their kind, are printed with it.
        for (m_ds.first(); !m_ds.eof(); m_ds.next())
            if (m_ds.field(QStringLiteral("STS")).asInteger() == 1) {
                if (orders.isEmpty())
                    first = TPreviewForm::OrderReportCode(
                        m_ds.field(QStringLiteral("OPER")).asString());
                orders << m_ds.field(QStringLiteral("NMR")).value();
            }
    }
    if (orders.isEmpty()) {
        ShowInfo(
            QString(), QStringLiteral("Отмеченных ордеров нет: Tab отмечает ордер."), QString(), g);
        return;
    }
    // `orders` and `first` are captured by reference; PrintFromMenu calls `show` before it
    // returns, while they still exist.
    PrintFromMenu(2, [this, &orders, &first] {
        TPrms prms;
        prms.SetPrm(QStringLiteral("ORDERS_"), orders);
        m_showReport(first, &prms);
    });
}

// `item` is the position of the chosen entry in pmPrn: 0 for the list, 1 for the order, 2 for the
// marked orders.
void TKASSAFrame::PrintFromMenu(int item, const std::function<void()>& show)
{
    const auto on = CommandsOff();
    {
        const qor::db::KeptRow kept(m_ds);
        show();
    }
    // The orders printed are read again: from now on they are spoiled rather than deleted.
    m_ds.fullRefresh();
    // The print menu opens again with the item that printed highlighted, as the keys that
    // chose it would leave it, once the preview's loop has ended. The highlight is posted
    // before the menu's own loop starts, so that loop delivers it to the open menu.
    QTimer::singleShot(0, this, [this, item] {
        QTimer::singleShot(
            0, pmPrn, [this, item] { pmPrn->setActiveAction(pmPrn->actions().value(item)); });
        // Triggering aPrn runs aPrnExecute, which drops the menu down again.
        aPrn->trigger();
    });
}

void TKASSAFrame::gDblClick()
{
    // A double click opens the order only while the commands are on, after JournalOpen and not
    // while another command holds them off.
    if (aEnt->isEnabled())
        aEntExecute();
}

#pragma once

#include "core/uMainForm.h"
#include "dbaware/DbGrid.h"
#include "qorlib/qorFuncsWnd.h"
#include "reporting/uPreviewForm.h"
#include "service/qorFolders.h"

#include <QString>
#include <functional>

class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TColumnWidths;
class TDm;

namespace qor::db {
class Dataset;
} // namespace qor::db

/// The cash journal: every cash order of qRIVER of `dm`, one row each, on the main window's
/// panel. Each showing starts afresh (JournalOpen): the orders of the filter last applied in
/// this run (kept in the session; all orders before the first), the cursor on the last one,
/// the column widths the user dragged on this workstation. From the keyboard:
/// - Ins a new order (its kind chosen first), Enter or Backspace opens the current one, Alt+C
///   copies it with today's numbering, Del deletes it or the selected ones (each under the
///   balance rules of cash handling, TCashRules), Tab switches its
///   mark, Ctrl+Up and Ctrl+Down move it within its day;
/// - Left and Right change the column group (basis or note), Ctrl+A selects all;
/// - Alt+F filters (the filter is described in lFlt), Alt+S shows the totals, Alt+V exports
///   to kniga.dbf, Ctrl+P opens the print menu, Alt+R unseals the order's day of the cash book
///   ("Распечатать день") for a correction, Alt+B loads a bank statement's cash orders;
/// - Alt+I spoils the current order once printed (it stays, struck through, and counts in no
///   sum; an order never printed is deleted instead), Alt+L shows the change log of the
///   current order, Alt+D that of its day;
/// - typing finds an order by its number or its client's name (the grid's type-ahead);
/// - Esc leaves the journal and puts the keyboard back on the menu item that opened it.
/// While a window opened by a command is up, the journal's commands and legend are off.
///
/// The column "Остаток" at the right is the cash desk's balance after each order (RIVER_SEL's
/// OSTAT), counting the orders the filter hides; after a save, copy, delete or move the
/// journal is read again so that it stays right. lItog under the grid totals what is shown:
/// «Приход: … Расход: … Остаток на конец: …», the last the balance after the last row shown.
class TKASSAFrame : public TMainFrame
{
    Q_OBJECT
public:
    /// `folders` gives the installation's folders (the export's exchange folder among them)
    /// at the time of the export;
    /// `showReport` shows the journal's and the orders' printed forms. New orders get the work
    /// date of `main`'s session.
    TKASSAFrame(TDm& dm, TMainForm& main, std::function<TInstallationFolders()> folders,
        TShowReport showReport, QWidget* parent = nullptr);
    ~TKASSAFrame() override;

    void JournalOpen() override;
    void JournalClose() override;

    // Components, named as in the frame's design.
    QWidget* p1; ///< the top strip: tb1, lFlt, tb2
    QToolBar* tb1;
    QToolButton* tbIns;
    QToolButton* tbOpe;
    QToolButton* tbDel;
    QToolButton* tbCpy;
    QToolButton* tbVig;
    QToolButton* tbSum;
    QToolButton* tbPrn;
    QToolButton* tbFlt;
    QLabel* lFlt; ///< the active filter, empty for none
    QToolBar* tb2;
    QToolButton* tbLeft;
    QToolButton* tbRight;
    qor::dbaware::DbGrid* g;
    QLabel* lItog; ///< the totals of the rows shown, empty for none
    QWidget* p2; ///< the keyboard legend
    QMenu* pmGrid;
    QMenu* pmPrn;
    TActionList* alGrid;
    QAction* aEsc;
    QAction* aEnt;
    QAction* aIns;
    QAction* aOpe;
    QAction* aDel;
    QAction* aTab;
    QAction* aLeft;
    QAction* aRight;
    QAction* aCpy;
    QAction* aVig;
    QAction* aSum;
    QAction* aPrn;
    QAction* aFlt;
    QAction* aUp;
    QAction* aDown;
    QAction* aAll;
    QAction* aIspor;
    QAction* aLog;
    QAction* aLogDay;
    QAction* aUnseal;
    QAction* aBank;

    /// The description of the selection parameters of `ds` as lFlt shows it, for example
    /// « [ 01.01.11-31.01.11,,,с меткой ]»; empty when none is set.
    static QString FilterText(const qor::db::Dataset& ds);

public slots:
    /// The commands on (gOn) and off (gOf): the actions of alGrid and the labels of p2 whose
    /// Tag is 0.
    void gOn();
    void gOf();

    void aEscExecute();
    void aEntExecute();
    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aTabExecute();
    void aCpyExecute();
    void aVigExecute();
    void aSumExecute();
    void aPrnExecute();
    void aFltExecute();
    void aUpExecute();
    void aDownExecute();
    void aLeftExecute();
    void aRightExecute();
    void aAllExecute();
    /// "Испортить": asks, then spoils the current order (RIVER_ISPOR); the database refuses an
    /// order never printed, and the refusal is shown.
    void aIsporExecute();
    /// "Журнал изменений ордера" and "Журнал изменений дня": TRiverLogForm of the current order
    /// or of its date.
    void aLogExecute();
    void aLogDayExecute();
    /// "Распечатать день" (Alt+R): a day whose cash book sheets were printed is sealed (its
    /// orders cannot change); this asks, with the reason, to unseal the day of the current
    /// order for a correction (TUnsealBlank). A day not sealed is only told so.
    void aUnsealExecute();
    /// "Загрузить выписку банка…" (Alt+B): the cash orders a bank statement proposes
    /// (ImportBankStatement, starting in the exchange folder), then the journal read again.
    void aBankExecute();
    /// "Список документов": the journal report of the orders shown, then the print menu again.
    void p_river();
    /// "Ордер": the order under the cursor by the template of its kind, then the menu again.
    void p_order();
    /// "Отмеченные ордера": every marked order shown, in the journal's order, one after
    /// another in one preview, each on sheets of its own; then the menu again.
    void p_marked();
    void gDblClick();

private:
    /// Turns the commands off until the returned guard goes: a window is about to open.
    TCommandsOff CommandsOff() { return TCommandsOff(alGrid, p2); }
    /// The entry form on the current row (new, copied or existing), then the journal read
    /// again; `prms` marks a copy.
    void ShowBlank(TPrms* prms);
    /// Ctrl+Up (`step` -1) and Ctrl+Down (+1): exchanges the current order with its
    /// neighbour of the same day.
    void MoveWithinDay(int step);
    void BuildLegend();
    /// Shows a report with `show`, the commands off meanwhile and the journal's row kept, then
    /// opens the print menu again on its item `item`.
    void PrintFromMenu(int item, const std::function<void()>& show);
    /// Sums the rows of the journal into lItog.
    void ShowTotals();

    TDm& m_dm;
    TMainForm& m_main;
    std::function<TInstallationFolders()> m_folders;
    TShowReport m_showReport;
    qor::db::Dataset& m_ds;
    TColumnWidths* m_widths = nullptr; // made with the grid's columns, owned by the grid
};

#pragma once

#include "uSession.h"

#include <QMainWindow>
#include <QVariant>
#include <functional>

class QAction;
class QMenu;
class TDm;
class TPrms;
class TQorDm;
namespace qor::db {
class Database;
} // namespace qor::db

/// A frame that the main window hosts (the cash journal): opened when shown, closed
/// before it is hidden.
class TMainFrame : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void JournalOpen() = 0;
    virtual void JournalClose() = 0;
};

/// The only top-level window of the program: the menu built in code, the journal frame, and
/// the session (the work date and the report period). After each command the keyboard goes back to
/// the menu item that was used: the bar has it with that item highlighted, the lists down to the
/// item open.
class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    /// `qorDm` and `dm`, the program's data modules (not owned; `dm`'s requisites are opened),
    /// may be null: a window without data (no backup or archive folder, no latest order).
    explicit TMainForm(TQorDm* qorDm = nullptr, TDm* dm = nullptr, QWidget* parent = nullptr);
    ~TMainForm() override;

    QWidget* Panel1;
    TMainFrame* RIVERFrame = nullptr;

    /// The work date and the report period, for the windows that use them.
    TSession& Session() { return m_session; }

    /// Hides the visible frame (closing its journal), then shows `frame` with `code`.
    void ShowFrame(TMainFrame* frame, int code);
    /// True while the journal frame is shown: it has the keyboard, not the menu.
    bool FrameShown() const;
    /// Makes `frame` the journal frame, filling the panel when shown; hidden until then.
    void SetJournalFrame(TMainFrame* frame);
    /// The journal frame made by `make` when the journal is first shown (SetJournalFrame then),
    /// so that the start does not build what it does not show.
    void SetJournalFrameMaker(std::function<TMainFrame*()> make) { m_makeFrame = std::move(make); }

    /// The top-level groups of ReselectMenu.
    enum Group { Journal = 1, Reports = 2, Refs = 3, Service = 4, Help = 5 };
    /// Puts the keyboard back on the menu item of `code` in `group` once control is back in
    /// the event loop (after the command's windows have closed).
    void ReselectMenu(int group, int code);
    /// The menu items from the bar down to the command item of `code` in `group` (for the
    /// journal group, the bar's own item of that code); empty when there is none.
    QList<QAction*> MenuPath(int group, int code) const;

    /// The window's font, which its controls inherit.
    static QFont WindowFont();

    /// The report code of a report command's menu code (10 → "pr_kniga_1"); empty if none.
    static QString ReportCode(int code);

    /// The text of the year's numbering audit of the cash database on `db` (RIVER_AUDIT): per
    /// kind, the numbers that more than one order carries, with how many (the first three, and
    /// how many more: the lines fit the message window); or that none does.
    static QString NumberingAudit(qor::db::Database& db, int year);

    /// The check of a backup or archive folder before its window opens: false to stop.
    bool CheckDirectory(const QString& dir);

    /// Sets the session's work date and shows it as the caption of the last menu item.
    void SetWorkDate(const QDate& date);

    QMenuBar* Menu() const;
    /// True while the keyboard is on the menu (the bar highlighted or a list open).
    bool MenuActive() const;
    QAction* WorkDateItem() const { return m_workDateItem; }

    // Windows of commands that the program wires as they are built: each gets the menu
    // code (and for reports the parameter set with REP_). Unset: the command opens nothing.
    std::function<void(TPrms&, int)> OnReportCommand;
    std::function<void(int)> OnRefsCommand;
    std::function<void()> OnBackup, OnArchive, OnClear;
    std::function<void()> OnOffic, OnProgr, OnAbout, OnWorkDate;
    /// "Закрытие года", once the archive folder passed CheckDirectory.
    std::function<void()> OnYearEnd;

public slots:
    void aEscExecute();
    void aRIVERExecute();
    void aPRBlankExecute(int code);
    void aS_RefersExecute(int code);
    void aS_OFFICExecute();
    void aZZ_BackupExecute();
    void aZZ_ArchiveExecute();
    void aZZ_ClearExecute();
    /// The numbering audit of the work date's year: the numbers that several orders of one
    /// kind carry (orders an older database held before it refused such twins).
    void aZZ_AuditExecute();
    /// "Проверка журнала изменений": the change log's chain checked with progress, then the
    /// first broken entry named, or the entries counted.
    void aZZ_LogCheckExecute();
    void aZZ_ProgrExecute();
    void aZZ_YearEndExecute();
    void aZZ_AboutExecute();
    void aZZ_WorkDateExecute();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void BuildMenu();
    void PlaceWindow();
    /// The bar takes the keyboard with path's first item highlighted and opens the lists of
    /// the path down to its last item, which is highlighted.
    void SelectMenuPath(const QList<QAction*>& path);
    /// SelectMenuPath of the path `path` gives once control is back in the event loop.
    void PostMenuPath(std::function<QList<QAction*>()> path);
    TQorDm* m_qorDm;
    std::function<TMainFrame*()> m_makeFrame;
    TSession m_session;
    QAction* m_workDateItem = nullptr;
    QAction* m_aEsc = nullptr;
    bool m_closing = false;
};

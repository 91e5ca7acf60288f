/*
 * The program's main window. It builds its menu bar from a fixed tree of MenuItem, and each
 * command leaf stores its code as action data. A command calls the matching On… handler that the
 * program has set, or does nothing when it is unset. It then posts a lookup through MenuPath, so
 * that SelectMenuPath puts the keyboard back on the same item once the event loop resumes. The
 * journal frame is built by m_makeFrame the first time it is shown, and ShowFrame swaps it in and
 * out. changeEvent and closeEvent hand the keyboard to the menu bar when the window is activated,
 * or when closing is refused.
 */
#include "uMainForm.h"

#include "ChangeLog.h"
#include "qorlib/QorJob.h"
#include "qorlib/QorMenuBarStyle.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorFuncsWnd.h"
#include "qorlib/qorParams.h"
#include "uDm.h"
#include "uQorDm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

// One item of the main menu: its caption, position code (-1 for a separator, a list of
// its own when it has children) and the command it runs.
struct MenuItem
{
    QString caption;
    int code = -1;
    // Called with the window and the item's own code. It is empty for groups and separators.
    std::function<void(TMainForm*, int)> command;
    // A non-empty list makes the item a submenu, and BuildMenu then ignores its code and command.
    QList<MenuItem> children;
};

// BuildMenu recognises a separator by its caption "-", not by its code.
MenuItem Separator()
{
    return { QStringLiteral("-"), -1, {}, {} };
}

// Every report item runs aPRBlankExecute with its own code, and ReportCode turns that code into
// the report's name.
MenuItem Report(const QString& caption, int code)
{
    return { caption, code, [](TMainForm* f, int c) { f->aPRBlankExecute(c); }, {} };
}

} // namespace

TMainForm::TMainForm(TQorDm* qorDm, TDm* dm, QWidget* parent)
    : QMainWindow(parent)
    , m_qorDm(qorDm)
    , m_session([qorDm]() -> QVariant {
        if (!qorDm)
            return {};
        // A query of its own: the shared one may be in use by whoever asked.
        qor::db::Dataset last(qorDm->db);
        last.setSelectSql(QStringLiteral("select max(DATA) from RIVER"));
        last.open();
        // An aggregate with no alias is read back under the column name MAX.
        return last.field(QStringLiteral("MAX")).value();
    })
{
    FormCreate();
    // Without dm the requisites dataset is never opened.
    if (dm)
        dm->qS_OFFIC.open();
}

TMainForm::~TMainForm() = default;

QMenuBar* TMainForm::Menu() const
{
    return menuBar();
}

bool TMainForm::MenuActive() const
{
    // Either a list is open as a popup, or the bar has an item highlighted without any list open.
    return QApplication::activePopupWidget() != nullptr || menuBar()->activeAction() != nullptr;
}

void TMainForm::SelectMenuPath(const QList<QAction*>& path)
{
    // A modal window opened meanwhile keeps the keyboard; the menu is not taken from it.
    if (path.isEmpty() || QApplication::activeModalWidget())
        return;
    // Lists left open by whatever ran before go first; each close drops one.
    for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    if (!isActiveWindow())
        activateWindow();
    // The bar takes the keyboard with the first item of the path highlighted (its list open),
    // and each list opens the next one down to the item itself.
    QMenuBar* bar = menuBar();
    bar->setFocus(Qt::MenuBarFocusReason);
    bar->setActiveAction(path.first());
    for (qsizetype i = 1; i < path.size(); ++i) {
        // Only the last item of a path can be a command. A middle item without a list ends the
        // walk there.
        QMenu* list = path[i - 1]->menu();
        if (!list)
            break;
        list->setActiveAction(path[i]);
    }
}

// The zero timeout runs the lambda after the current event handling returns. The path is computed
// only then, against the menu as it is at that moment.
void TMainForm::PostMenuPath(std::function<QList<QAction*>()> path)
{
    // After the handler that ran the command has returned and the window it opened is gone.
    QTimer::singleShot(0, this, [this, path = std::move(path)] { SelectMenuPath(path()); });
}

QFont TMainForm::WindowFont()
{
    QFont f(QStringLiteral("Verdana"));
    // A size in pixels keeps the text the same size whatever the screen's font scaling.
    f.setPixelSize(11);
    return f;
}

void TMainForm::FormCreate()
{
    setFont(WindowFont());
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 24); // the strip at the bottom
    setCentralWidget(Panel1);

    m_aEsc = new QAction(this);
    m_aEsc->setShortcut(Qt::Key_Escape);
    // Esc works anywhere in the window. ShowFrame disables it while the journal frame is shown.
    m_aEsc->setShortcutContext(Qt::WindowShortcut);
    connect(m_aEsc, &QAction::triggered, this, &TMainForm::aEscExecute);
    addAction(m_aEsc);

    BuildMenu();
    HighlightMenuBarCurrentItem(menuBar());
    // The window is placed after the menu exists, so the bar is part of the layout being sized.
    PlaceWindow();
    setWindowTitle(TQorDm::AppTitle());
}

void TMainForm::BuildMenu()
{
    // refs passes the item's code on. cmd wraps a slot that takes no arguments and drops the code.
    // For example, cmd(&TMainForm::aRIVERExecute) yields a lambda that calls f->aRIVERExecute().
    const auto refs = [](TMainForm* f, int c) { f->aS_RefersExecute(c); };
    const auto cmd
        = [](void (TMainForm::*slot)()) { return [slot](TMainForm* f, int) { (f->*slot)(); }; };
    // The order of the top-level groups is significant. MenuPath finds a group at bar position
    // group-1, so Движение is Journal (1), Отчеты is Reports (2), and so on. Codes must be unique
    // within a group, because lookups return the first match; the two "  -  Ведомость сводная"
    // items are told apart only by code.
    const QList<MenuItem> menu = {
        { QStringLiteral("Движение"), 0, cmd(&TMainForm::aRIVERExecute), {} },
        { QStringLiteral("Отчеты"), -1, {},
            { Report(QStringLiteral("Вкладной лист"), 10),
                Report(QStringLiteral("Отчет кассира"), 20), Separator(),
                Report(QStringLiteral("Ведомость операций"), 30),
                Report(QStringLiteral("Оборотная ведомость"), 40), Separator(),
                { QStringLiteral("Ведомость по дням"), -1, {},
                    { Report(QStringLiteral("Ведомость по дням  [Дт]"), 51),
                        Report(QStringLiteral("Ведомость по дням  [Кт]"), 52) } },
                { QStringLiteral("Ведомость по клиентам"), -1, {},
                    { Report(QStringLiteral("Ведомость по клиентам  [Дт]"), 61),
                        Report(QStringLiteral("  -  Ведомость сводная"), 62),
                        Report(QStringLiteral("Ведомость по клиентам  [Кт]"), 63),
                        Report(QStringLiteral("  -  Ведомость сводная"), 64) } },
                { QStringLiteral("Ведомость по основаниям"), -1, {},
                    { Report(QStringLiteral("Ведомость по основаниям  [Дт]"), 71),
                        Report(QStringLiteral("  -  Ведомость сводная"), 72),
                        Report(QStringLiteral("Ведомость по основаниям  [Кт]"), 73),
                        Report(QStringLiteral("  -  Ведомость сводная"), 74) } },
                { QStringLiteral("Ведомость по к/сч"), -1, {},
                    { Report(QStringLiteral("Ведомость по к/сч"), 81),
                        Report(QStringLiteral("  -  Ведомость сводная"), 82) } },
                Separator(), Report(QStringLiteral("Журнал регистрации"), 90), Separator(),
                Report(QStringLiteral("Журнал регистрации [обложка]"), 100),
                Report(QStringLiteral("Кассовая книга          [обложка]"), 110) } },
        { QStringLiteral("Справочники"), -1, {},
            { { QStringLiteral("Основания"), 10, refs, {} },
                { QStringLiteral("Приложения"), 20, refs, {} },
                { QStringLiteral("Корр/счета"), 30, refs, {} },
                { QStringLiteral("Клиенты"), 40, refs, {} },
                { QStringLiteral("Ставки НДС"), 45, refs, {} }, Separator(),
                { QStringLiteral("Реквизиты"), 50, cmd(&TMainForm::aS_OFFICExecute), {} } } },
        { QStringLiteral("Сервис"), -1, {},
            { { QStringLiteral("Резерв"), 10, cmd(&TMainForm::aZZ_BackupExecute), {} },
                { QStringLiteral("Архивы"), 20, cmd(&TMainForm::aZZ_ArchiveExecute), {} },
                { QStringLiteral("Проверка нумерации"), 25, cmd(&TMainForm::aZZ_AuditExecute), {} },
                { QStringLiteral("Проверка журнала изменений"), 27,
                    cmd(&TMainForm::aZZ_LogCheckExecute), {} },
                Separator(),
                { QStringLiteral("Удалить данные"), 30, cmd(&TMainForm::aZZ_ClearExecute), {} },
                Separator(),
                { QStringLiteral("Программа"), 40, cmd(&TMainForm::aZZ_ProgrExecute), {} },
                Separator(),
                { QStringLiteral("Закрытие года"), 50, cmd(&TMainForm::aZZ_YearEndExecute),
                    {} } } },
        { QStringLiteral("Помощь"), -1, {},
            { { QStringLiteral("О программе"), 0, cmd(&TMainForm::aZZ_AboutExecute), {} } } },
    };

    QMenuBar* bar = menuBar();
    // Emptying the bar first means a second build does not duplicate the items.
    bar->clear();
    // Items are added in order; a command item carries its code in its data (its tag).
    std::function<void(QWidget*, const MenuItem&)> add = [&](QWidget* into, const MenuItem& item) {
        if (item.caption == QLatin1String("-")) {
            qobject_cast<QMenu*>(into)->addSeparator();
            return;
        }
        if (!item.children.isEmpty()) {
            // The list is parented to the widget it goes into, which then owns it.
            QMenu* sub = new QMenu(item.caption, into);
            for (const MenuItem& child : item.children)
                add(sub, child);
            // into is the bar at the top level and a QMenu below it.
            if (auto* m = qobject_cast<QMenu*>(into))
                m->addMenu(sub);
            else
                qobject_cast<QMenuBar*>(into)->addMenu(sub);
            return;
        }
        auto* action = new QAction(item.caption, into);
        // MenuPath's isCode matches this data. Lists and separators carry none.
        action->setData(item.code);
        // Copies are taken because the item belongs to the local tree, which is gone once
        // BuildMenu returns.
        const auto command = item.command;
        const int code = item.code;
        ConnectCommand(action, this, [this, command, code] { command(this, code); });
        into->addAction(action);
    };
    for (const MenuItem& item : menu)
        add(bar, item);
    // The work date item sits last on the bar and has no data, so MenuPath never finds it.
    // aZZ_WorkDateExecute posts its path directly.
    m_workDateItem = new QAction(m_session.WorkDate.toString(QStringLiteral("dd.MM.yyyy")), bar);
    ConnectCommand(m_workDateItem, this, [this] { aZZ_WorkDateExecute(); });
    bar->addAction(m_workDateItem);
}

void TMainForm::PlaceWindow()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024×768 area is assumed.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Screens 800 pixels wide or less get a maximised window.
    if (screen && screen->geometry().width() <= 800) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    resize(808, 600);
    // The window is centred as if it were 800×600. For a 1920×1040 area at origin 0,0 it lands at
    // (560, 220).
    move(area.left() + (area.width() - 800) / 2, area.top() + (area.height() - 600) / 2);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Passing nullptr hides any visible frame and turns the window's Esc back on.
    ShowFrame(nullptr, 0); // the journal stays hidden
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Whenever the window becomes active, the keyboard goes to the menu bar, unless the
    // journal has it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_closing
        && !FrameShown())
        QTimer::singleShot(0, this, [this] {
            // Checked again when the timer fires, because a list may have opened or the journal
            // may have been shown in between. The target is the bar's "Движение" item, code 0.
            if (!MenuActive() && !FrameShown())
                SelectMenuPath(MenuPath(Journal, 0));
        });
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // While the question is open, the activation changes it causes must not send the keyboard to
    // the menu bar. changeEvent tests this flag.
    m_closing = true;
    const bool yes
        = AskYesNo(QString(), QStringLiteral("Завершить работу"), QString(), Panel1, 0, 1);
    m_closing = false;
    if (yes) {
        event->accept();
        return;
    }
    event->ignore();
    // If the user declines, the keyboard returns to "Движение".
    PostMenuPath([this] { return MenuPath(Journal, 0); });
}

void TMainForm::aEscExecute()
{
    // Goes through closeEvent, which asks for confirmation.
    close();
}

void TMainForm::ShowFrame(TMainFrame* frame, int code)
{
    // Only RIVERFrame is hidden here. A different frame passed earlier would stay visible.
    if (RIVERFrame && RIVERFrame->isVisible()) {
        RIVERFrame->JournalClose();
        RIVERFrame->hide();
    }
    // While a frame is shown its own Esc leaves it; the window's Esc (close) waits.
    m_aEsc->setEnabled(!frame);
    if (frame) {
        // The code is stored as the frame's "Tag" property, where the frame can read it.
        frame->setProperty("Tag", code);
        frame->show();
        // The journal is opened only after the frame is visible.
        frame->JournalOpen();
    }
}

bool TMainForm::FrameShown() const
{
    return RIVERFrame && RIVERFrame->isVisible();
}

QList<QAction*> TMainForm::MenuPath(int group, int code) const
{
    const auto isCode = [code](const QAction* a) {
        // Items with no data (separators, the work date item) and list items are never matched.
        return !a->menu() && a->data().isValid() && a->data().toInt() == code;
    };
    const QList<QAction*> top = menuBar()->actions();
    if (group == Journal) {
        // The journal group searches only the bar's own items, not any list.
        for (QAction* a : top) {
            if (isCode(a))
                return { a };
        }
        return {};
    }
    // value() returns nullptr for a group outside 1..5, so the result is an empty path.
    QAction* groupItem = top.value(group - 1);
    if (!groupItem || !groupItem->menu())
        return {};
    // Depth first through the group's list and its sublists.
    std::function<QList<QAction*>(QAction*)> find = [&](QAction* item) -> QList<QAction*> {
        if (isCode(item))
            return { item };
        if (!item->menu())
            return {};
        for (QAction* child : item->menu()->actions()) {
            QList<QAction*> rest = find(child);
            if (!rest.isEmpty())
                return QList<QAction*> { item } + rest;
        }
        return {};
    };
    return find(groupItem);
}

void TMainForm::ReselectMenu(int group, int code)
{
    PostMenuPath([this, group, code] { return MenuPath(group, code); });
}

QString TMainForm::ReportCode(int code)
{
    static const QHash<int, QString> codes {
        { 10, QStringLiteral("pr_kniga_1") },
        { 20, QStringLiteral("pr_kniga_2") },
        { 30, QStringLiteral("pr_opera") },
        { 40, QStringLiteral("pr_oboro") },
        { 51, QStringLiteral("pr_dat_d") },
        { 52, QStringLiteral("pr_dat_k") },
        { 61, QStringLiteral("pr_klien_d") },
        { 62, QStringLiteral("pr_klien_d_sv") },
        { 63, QStringLiteral("pr_klien_k") },
        { 64, QStringLiteral("pr_klien_k_sv") },
        { 71, QStringLiteral("pr_osnov_d") },
        { 72, QStringLiteral("pr_osnov_d_sv") },
        { 73, QStringLiteral("pr_osnov_k") },
        { 74, QStringLiteral("pr_osnov_k_sv") },
        { 81, QStringLiteral("pr_schet") },
        { 82, QStringLiteral("pr_schet_sv") },
        { 90, QStringLiteral("pr_regis") },
        { 100, QStringLiteral("pr_regis_o") },
        { 110, QStringLiteral("pr_kniga_o") },
    };
    // A code that is not in the table gives an empty report name.
    return codes.value(code);
}

void TMainForm::aRIVERExecute()
{
    // std::exchange empties the maker, so it runs at most once. With neither a frame nor a maker,
    // ShowFrame only hides and re-enables Esc.
    if (!RIVERFrame && m_makeFrame)
        SetJournalFrame(std::exchange(m_makeFrame, {})());
    ShowFrame(RIVERFrame, 0);
}

void TMainForm::aPRBlankExecute(int code)
{
    TPrms prms;
    // The report name goes to the handler under the parameter REP_.
    prms.SetPrm(QStringLiteral("REP_"), ReportCode(code));
    if (OnReportCommand)
        OnReportCommand(prms, code);
    // Runs even when no handler is set.
    ReselectMenu(Reports, code);
}

void TMainForm::aS_RefersExecute(int code)
{
    if (OnRefsCommand)
        OnRefsCommand(code);
    ReselectMenu(Refs, code);
}

void TMainForm::aS_OFFICExecute()
{
    if (OnOffic)
        OnOffic();
    ReselectMenu(Refs, 50);
}

bool TMainForm::CheckDirectory(const QString& dir)
{
    // Paths of three characters or fewer are refused, including the empty path passed when there
    // is no data module.
    if (dir.size() <= 3) {
        ShowInfo(QString(), QStringLiteral("Неправильно указан каталог"), QString(), Panel1);
        return false;
    }
    if (QDir(dir).exists())
        return true;
    if (!AskYesNo(QStringLiteral("Каталог ") + dir + QStringLiteral(" не существует"),
            QStringLiteral("Создать"), QString(), Panel1, 0, 0))
        return false;
    // mkpath also creates any missing parent folders.
    if (QDir().mkpath(dir)) {
        ShowInfo(QString(), QStringLiteral("Каталог создан"), QString(), Panel1);
        return true;
    }
    ShowInfo(QString(), QStringLiteral("Каталог НЕ создан"), QString(), Panel1);
    return false;
}

void TMainForm::aZZ_BackupExecute()
{
    // Short-circuiting means OnBackup runs only when the folder check passes. The menu is
    // reselected either way.
    if (CheckDirectory(m_qorDm ? m_qorDm->BackupDir : QString()) && OnBackup)
        OnBackup();
    ReselectMenu(Service, 10);
}

void TMainForm::aZZ_ArchiveExecute()
{
    if (CheckDirectory(m_qorDm ? m_qorDm->ArchiveDir : QString()) && OnArchive)
        OnArchive();
    ReselectMenu(Service, 20);
}

void TMainForm::aZZ_ClearExecute()
{
    if (OnClear)
        OnClear();
    ReselectMenu(Service, 30);
}

QString TMainForm::NumberingAudit(qor::db::Database& db, int year)
{
    qor::db::Dataset audit(db);
    audit.setSelectSql(QStringLiteral("select OPER, DOKU, NUM from RIVER_AUDIT(:GOD_)"));
    audit.setParam(QStringLiteral("GOD_"), year);
    audit.open();
    QStringList receipts, disbursements;
    // Each row goes to receipts when OPER is "d" and to disbursements otherwise. It is written as
    // "DOKU (NUM)".
    for (; !audit.eof(); audit.next())
        (audit.field(QStringLiteral("OPER")).asString() == QLatin1String("d") ? receipts
                                                                              : disbursements)
            << QStringLiteral("%1 (%2)").arg(audit.field(QStringLiteral("DOKU")).asString(),
                   audit.field(QStringLiteral("NUM")).asString());
    if (receipts.isEmpty() && disbursements.isEmpty())
        return QStringLiteral("Номера ордеров за %1 год не повторяются").arg(year);
    // The message window has room for a line per kind: the first numbers, and how many more.
    constexpr qsizetype kShown = 3;
    const auto line = [](const QString& kind, const QStringList& numbers) {
        // Five receipt entries give the first three joined by ", " followed by " и ещё 2".
        QString text = kind + numbers.mid(0, kShown).join(QStringLiteral(", "));
        if (numbers.size() > kShown)
            text += QStringLiteral(" и ещё %1").arg(numbers.size() - kShown);
        return text;
    };
    QString text = QStringLiteral("Повторы номеров за %1 год (сколько ордеров):").arg(year);
    if (!receipts.isEmpty())
        text += line(QStringLiteral("\nприходные: "), receipts);
    if (!disbursements.isEmpty())
        text += line(QStringLiteral("\nрасходные: "), disbursements);
    return text;
}

void TMainForm::aZZ_AuditExecute()
{
    // The audit covers the work date's year. Without a data module nothing is shown.
    if (m_qorDm)
        ShowInfo(
            QString(), NumberingAudit(m_qorDm->db, m_session.WorkDate.year()), QString(), Panel1);
    ReselectMenu(Service, 25);
}

void TMainForm::aZZ_YearEndExecute()
{
    if (CheckDirectory(m_qorDm ? m_qorDm->ArchiveDir : QString()) && OnYearEnd)
        OnYearEnd();
    ReselectMenu(Service, 50);
}

void TMainForm::aZZ_LogCheckExecute()
{
    if (m_qorDm) {
        TChangeLogCheck check;
        RunJob(Panel1, QStringLiteral("Проверка журнала изменений ..."),
            [this, &check](
                TJobProgress& progress) { check = CheckChangeLog(m_qorDm->db, progress.Bar()); });
        // The text is built from whatever the job wrote into check, which was captured by
        // reference.
        ShowInfo(QString(), ChangeLogCheckText(check), QString(), Panel1);
    }
    ReselectMenu(Service, 27);
}

void TMainForm::aZZ_ProgrExecute()
{
    if (OnProgr)
        OnProgr();
    ReselectMenu(Service, 40);
}

void TMainForm::aZZ_AboutExecute()
{
    if (OnAbout)
        OnAbout();
    ReselectMenu(Help, 0);
}

void TMainForm::aZZ_WorkDateExecute()
{
    if (OnWorkDate)
        OnWorkDate();
    // MenuPath cannot reach this item, so its path is given directly.
    PostMenuPath([this] { return QList<QAction*> { m_workDateItem }; });
}

void TMainForm::SetWorkDate(const QDate& date)
{
    m_session.WorkDate = date;
    // m_workDateItem is created in BuildMenu, so the constructor must have run first.
    m_workDateItem->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
}

void TMainForm::SetJournalFrame(TMainFrame* frame)
{
    // The frame joins Panel1's vertical layout hidden and appears only through ShowFrame. A
    // previous RIVERFrame is replaced without being hidden.
    frame->setParent(Panel1);
    frame->hide();
    Panel1->layout()->addWidget(frame);
    RIVERFrame = frame;
}

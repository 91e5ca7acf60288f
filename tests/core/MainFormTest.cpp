/*
 * Tests the main window TMainForm: the menu's captions and command codes, where the keyboard lands
 * after each command, the journal frame made on first use, the report name handed on per code, the
 * close question, the folder check before backup, the work date, menu paths, window size and the
 * bar's highlight drawing. The fixture shows a fresh window per test, waits until it is active and
 * lets its posted calls run; TearDown closes any open menu. A command must be followed by settle
 * before the menu state is read, and leaveMenu must run between commands so each one starts from
 * the bar.
 */
#include "core/uMainForm.h"
#include "qorlib/qorParams.h"
#include "support/DialogWatcher.h"
#include "support/GuiApp.h"

#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qor::test;

namespace {

class MainFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        guiApp();
        form = std::make_unique<TMainForm>();
        form->show();
        form->activateWindow();
        // Key clicks below go to the active window, so the test stops here if the window never
        // becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        settle();
    }
    void TearDown() override { leaveMenu(); }

    // Esc while the menu is active; an Esc on the window itself would ask to close it,
    // and should the menu close on its own meanwhile, that question is answered "Нет".
    void leaveMenu()
    {
        // Alive for the whole method, so a close question raised by any Esc below is answered
        // before the next press.
        DialogWatcher no(Qt::Key_Escape);
        settle();
        // At most four presses: each closes one open list or leaves the bar, and the bound stops
        // the loop if the menu stays active.
        for (int i = 0; i < 4 && form->MenuActive(); ++i) {
            QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
            QApplication::processEvents();
        }
    }

    // Lets the calls the window posted for itself run.
    static void settle()
    {
        // A second pass also runs calls posted while the first pass ran.
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // What the keyboard is on: the highlighted item of the open list, or of the bar.
    static QString highlighted(const TMainForm& f)
    {
        // An open list takes precedence over the bar; with no active action in either, the result
        // is empty.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            return menu->activeAction() ? menu->activeAction()->text() : QString();
        return f.Menu()->activeAction() ? f.Menu()->activeAction()->text() : QString();
    }

    static int highlightedCode()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The command code is the action's data; -1, which no item uses, means no list is open or
        // nothing in it is highlighted.
        return menu && menu->activeAction() ? menu->activeAction()->data().toInt() : -1;
    }

    std::unique_ptr<TMainForm> form;
};

// The whole menu, depth first: indentation by level, "code caption" for commands.
QStringList MenuLines(const QList<QAction*>& actions, int level)
{
    QStringList out;
    for (QAction* a : actions) {
        // Two dots per level: an item of a submenu inside "Отчеты" gets four, as in "....51
        // Ведомость по дням  [Дт]".
        const QString indent(level * 2, QLatin1Char('.'));
        if (a->isSeparator())
            out << indent + QStringLiteral("-");
        else if (a->menu())
            out << indent + QLatin1Char('[') + a->text() + QLatin1Char(']')
                << MenuLines(a->menu()->actions(), level + 1);
        else
            out << indent + a->data().toString() + QLatin1Char(' ') + a->text();
    }
    return out;
}

} // namespace

TEST_F(MainFormTest, MenuHasItsCaptionsAndCodes)
{
    // Separators come out as "-" and submenus as "[caption]" followed by their items one level
    // deeper; captions keep their inner spaces, and the comparison checks them exactly.
    const QStringList expected = {
        QStringLiteral("0 Движение"),
        QStringLiteral("[Отчеты]"),
        QStringLiteral("..10 Вкладной лист"),
        QStringLiteral("..20 Отчет кассира"),
        QStringLiteral("..-"),
        QStringLiteral("..30 Ведомость операций"),
        QStringLiteral("..40 Оборотная ведомость"),
        QStringLiteral("..-"),
        QStringLiteral("..[Ведомость по дням]"),
        QStringLiteral("....51 Ведомость по дням  [Дт]"),
        QStringLiteral("....52 Ведомость по дням  [Кт]"),
        QStringLiteral("..[Ведомость по клиентам]"),
        QStringLiteral("....61 Ведомость по клиентам  [Дт]"),
        QStringLiteral("....62   -  Ведомость сводная"),
        QStringLiteral("....63 Ведомость по клиентам  [Кт]"),
        QStringLiteral("....64   -  Ведомость сводная"),
        QStringLiteral("..[Ведомость по основаниям]"),
        QStringLiteral("....71 Ведомость по основаниям  [Дт]"),
        QStringLiteral("....72   -  Ведомость сводная"),
        QStringLiteral("....73 Ведомость по основаниям  [Кт]"),
        QStringLiteral("....74   -  Ведомость сводная"),
        QStringLiteral("..[Ведомость по к/сч]"),
        QStringLiteral("....81 Ведомость по к/сч"),
        QStringLiteral("....82   -  Ведомость сводная"),
        QStringLiteral("..-"),
        QStringLiteral("..90 Журнал регистрации"),
        QStringLiteral("..-"),
        QStringLiteral("..100 Журнал регистрации [обложка]"),
        QStringLiteral("..110 Кассовая книга          [обложка]"),
        QStringLiteral("[Справочники]"),
        QStringLiteral("..10 Основания"),
        QStringLiteral("..20 Приложения"),
        QStringLiteral("..30 Корр/счета"),
        QStringLiteral("..40 Клиенты"),
        QStringLiteral("..45 Ставки НДС"),
        QStringLiteral("..-"),
        QStringLiteral("..50 Реквизиты"),
        QStringLiteral("[Сервис]"),
        QStringLiteral("..10 Резерв"),
        QStringLiteral("..20 Архивы"),
        QStringLiteral("..25 Проверка нумерации"),
        QStringLiteral("..27 Проверка журнала изменений"),
        QStringLiteral("..-"),
        QStringLiteral("..30 Удалить данные"),
        QStringLiteral("..-"),
        QStringLiteral("..40 Программа"),
        QStringLiteral("..-"),
        QStringLiteral("..50 Закрытие года"),
        QStringLiteral("[Помощь]"),
        QStringLiteral("..0 О программе"),
    };
    QStringList have = MenuLines(form->Menu()->actions(), 0);
    // The date item's data is empty, so MenuLines gives "" + " " + date, such as " 27.09.2011";
    // takeLast removes it before the fixed list is compared.
    ASSERT_FALSE(have.isEmpty());
    // The last item is the work date, today at start.
    EXPECT_EQ(have.takeLast(),
        QStringLiteral(" ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(have, expected);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("  Qor · Durov 2.00"));
    EXPECT_EQ(form->Session().WorkDate, QDate::currentDate());
}

TEST_F(MainFormTest, CommandsPutTheKeyboardBackOnTheirItem)
{
    struct Case
    {
        std::function<void(TMainForm&)> command;
        const char* item;
        int code;
    };
    // Codes 64 and 82 share the caption "  -  Ведомость сводная", so highlightedCode tells their
    // items apart; commands taking no code still land on the item of their own code.
    const Case cases[] = {
        { [](TMainForm& f) { f.aPRBlankExecute(64); }, "  -  Ведомость сводная", 64 },
        { [](TMainForm& f) { f.aPRBlankExecute(10); }, "Вкладной лист", 10 },
        { [](TMainForm& f) { f.aPRBlankExecute(110); }, "Кассовая книга          [обложка]", 110 },
        { [](TMainForm& f) { f.aPRBlankExecute(82); }, "  -  Ведомость сводная", 82 },
        { [](TMainForm& f) { f.aS_RefersExecute(40); }, "Клиенты", 40 },
        { [](TMainForm& f) { f.aS_OFFICExecute(); }, "Реквизиты", 50 },
        { [](TMainForm& f) { f.aZZ_ClearExecute(); }, "Удалить данные", 30 },
        { [](TMainForm& f) { f.aZZ_ProgrExecute(); }, "Программа", 40 },
        { [](TMainForm& f) { f.aZZ_AuditExecute(); }, "Проверка нумерации", 25 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        c.command(*form);
        settle();
        EXPECT_EQ(highlighted(*form), QString::fromUtf8(c.item));
        EXPECT_EQ(highlightedCode(), c.code);
        // Closing the menu between cases makes each command start from the bar, not from the item
        // the previous one left.
        leaveMenu();
    }
    // "О программе" opens "Помощь" on its item; the work date command highlights the date.
    form->aZZ_AboutExecute();
    settle();
    EXPECT_EQ(highlighted(*form), QStringLiteral("О программе"));
    // The bar's active action shows that the highlighted "О программе" lies in the opened "Помощь"
    // list.
    EXPECT_EQ(form->Menu()->activeAction()->text(), QStringLiteral("Помощь"));
    leaveMenu();
    form->aZZ_WorkDateExecute();
    settle();
    // The date item is on the bar itself, so with no list open, highlighted reads the bar's active
    // action.
    EXPECT_EQ(highlighted(*form), form->WorkDateItem()->text());
}

// The journal's frame is made when "Движение" is first chosen, once, and shown filling the
// panel with its journal open; the start makes none.
TEST_F(MainFormTest, JournalFrameIsMadeWhenFirstShown)
{
    // Counts JournalOpen calls and does nothing on close, so the test sees how often the journal
    // is opened.
    struct Frame : TMainFrame
    {
        int opened = 0;
        void JournalOpen() override { ++opened; }
        void JournalClose() override { }
    };
    int made = 0;
    Frame* frame = nullptr;
    // The maker counts its calls and keeps the last frame made, to compare with RIVERFrame.
    form->SetJournalFrameMaker([&] {
        ++made;
        return frame = new Frame;
    });
    settle();
    // After the window's own startup calls have run, still no frame has been made.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(form->RIVERFrame, nullptr);
    // Two passes: the second must reuse the first frame, so made stays 1 while opened reaches 2.
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        // The keyboard is on "Движение" in the bar.
        ASSERT_EQ(highlighted(*form), QStringLiteral("Движение"));
        // Return on the highlighted "Движение" runs the journal command.
        QTest::keyClick(form->windowHandle(), Qt::Key_Return);
        settle();
        EXPECT_EQ(made, 1);
        ASSERT_EQ(form->RIVERFrame, frame);
        EXPECT_TRUE(form->FrameShown());
        EXPECT_EQ(frame->parentWidget(), form->Panel1);
        EXPECT_EQ(frame->opened, time);
        form->ShowFrame(nullptr, 0); // as the frame's own Esc leaves it
        // Putting the keyboard back on "Движение" lets the next pass press Return again.
        form->ReselectMenu(TMainForm::Journal, 0);
        settle();
    }
}

TEST_F(MainFormTest, ReportCommandsHandTheirCodeOn)
{
    QStringList seen;
    // Each report command calls the hook with its parameters; REP_ holds the report name,
    // collected as "code=name", such as 62=pr_klien_d_sv.
    form->OnReportCommand = [&](TPrms& p, int code) {
        seen << QString::number(code) + QLatin1Char('=')
                + p.GetPrm(QStringLiteral("REP_")).toString();
    };
    for (int code :
        { 10, 20, 30, 40, 51, 52, 61, 62, 63, 64, 71, 72, 73, 74, 81, 82, 90, 100, 110 })
        form->aPRBlankExecute(code);
    settle();
    EXPECT_EQ(seen.join(QLatin1Char(' ')),
        QStringLiteral("10=pr_kniga_1 20=pr_kniga_2 30=pr_opera 40=pr_oboro 51=pr_dat_d "
                       "52=pr_dat_k 61=pr_klien_d "
                       "62=pr_klien_d_sv 63=pr_klien_k 64=pr_klien_k_sv 71=pr_osnov_d "
                       "72=pr_osnov_d_sv 73=pr_osnov_k "
                       "74=pr_osnov_k_sv 81=pr_schet 82=pr_schet_sv 90=pr_regis 100=pr_regis_o "
                       "110=pr_kniga_o"));
}

TEST_F(MainFormTest, ClosingAsksAndNoOrEscKeepsTheProgram)
{
    for (Qt::Key answer : { Qt::Key_Escape, Qt::Key_Return }) { // the focus is on "Нет"
        leaveMenu();
        DialogWatcher w(answer);
        // close() returns false when the close event is refused, and the window stays on screen.
        EXPECT_FALSE(form->close());
        EXPECT_TRUE(form->isVisible());
        ASSERT_EQ(w.lines.size(), 1);
        EXPECT_EQ(
            w.lines[0], QStringList({ QString(), QStringLiteral("Завершить работу"), QString() }));
        // Settling lets the window's posted calls finish before the next round's leaveMenu.
        settle();
    }
    leaveMenu();
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    EXPECT_TRUE(form->close());
    // Once the answer is yes, close returns true and the window is hidden.
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, DirectoryCheckBeforeBackupAndArchive)
{
    QTemporaryDir dir;
    {
        DialogWatcher w;
        // A path like "C:\\" is refused with a message, not a question.
        EXPECT_FALSE(form->CheckDirectory(QStringLiteral("C:\\")));
        EXPECT_EQ(w.messages, QStringList { QStringLiteral("Неправильно указан каталог") });
    }
    const QString missing = dir.filePath(QStringLiteral("a/b"));
    {
        DialogWatcher no(Qt::Key_Escape);
        // Esc answers the create question "no": the check fails and nothing is made.
        EXPECT_FALSE(form->CheckDirectory(missing));
        ASSERT_EQ(no.lines.size(), 1);
        EXPECT_EQ(no.lines[0],
            QStringList({ QStringLiteral("Каталог ") + missing + QStringLiteral(" не существует"),
                QStringLiteral("Создать"), QString() }));
        EXPECT_FALSE(QDir(missing).exists());
    }
    {
        DialogWatcher yes(Qt::Key_Return); // the focus is on "Да"
        // Return accepts: the folder is made together with its missing parent "a", and a
        // confirmation message follows.
        EXPECT_TRUE(form->CheckDirectory(missing));
        EXPECT_EQ(yes.messages.last(), QStringLiteral("Каталог создан"));
        EXPECT_TRUE(QDir(missing).exists());
    }
    EXPECT_TRUE(form->CheckDirectory(QStringLiteral("/tmp")))
        << "four characters pass the length check";
    // A refused folder opens no window.
    int opened = 0;
    // Counts openings of the backup window; it must stay 0 when the folder check refuses.
    form->OnBackup = [&] { ++opened; };
    {
        DialogWatcher w;
        form->aZZ_BackupExecute(); // no data module: an empty folder name
        EXPECT_EQ(w.messages, QStringList { QStringLiteral("Неправильно указан каталог") });
    }
    settle();
    // Settling first means anything the command posted has run, so 0 shows the window never
    // opened.
    EXPECT_EQ(opened, 0);
}

TEST_F(MainFormTest, WorkDateAndPeriod)
{
    form->SetWorkDate(QDate(2011, 9, 27));
    // The item shows the date as dd.MM.yyyy, the same form as at start.
    EXPECT_EQ(form->WorkDateItem()->text(), QStringLiteral("27.09.2011"));
    EXPECT_EQ(form->Session().WorkDate, QDate(2011, 9, 27));
    // PeriodFrom stays an invalid variant until set, since the window has no database to read a
    // latest order from.
    EXPECT_FALSE(form->Session().PeriodFrom().isValid()) << "no data: no latest order";
    form->Session().SetPeriodFrom(QDate(2011, 1, 1));
    EXPECT_EQ(form->Session().PeriodFrom().toDate(), QDate(2011, 1, 1));
}

TEST_F(MainFormTest, MenuPathsLeadFromTheBarToTheItemOfTheCode)
{
    // Joins the captions from the bar item down to the command's item with '/', giving "" for an
    // empty path.
    const auto text = [this](int group, int code) {
        QStringList out;
        for (const QAction* a : form->MenuPath(group, code))
            out << a->text();
        return out.join(QLatin1Char('/'));
    };
    struct Case
    {
        int group;
        int code;
        const char* path;
    };
    // Group and code pick the item: Reports 64 goes down two levels, Help 0 one, and Reports 55
    // matches no item, so its path is empty.
    const Case cases[] = {
        { TMainForm::Journal, 0, "Движение" }, // leaving the journal highlights "Движение"
        { TMainForm::Reports, 64, "Отчеты/Ведомость по клиентам/  -  Ведомость сводная" },
        { TMainForm::Reports, 51, "Отчеты/Ведомость по дням/Ведомость по дням  [Дт]" },
        { TMainForm::Reports, 90, "Отчеты/Журнал регистрации" },
        { TMainForm::Refs, 50, "Справочники/Реквизиты" },
        { TMainForm::Service, 10, "Сервис/Резерв" }, { TMainForm::Help, 0, "Помощь/О программе" },
        { TMainForm::Reports, 55, "" }, // no such item
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.group, c.code), QString::fromUtf8(c.path)) << c.group << " " << c.code;
}

TEST_F(MainFormTest, SizeFollowsTheScreen)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Screens 800 wide or less get a maximized window; wider ones get a fixed size centred on the
    // free area, so a 1920×1040 area at (0,0) gives (560, 220).
    if (screen->geometry().width() <= 800) {
        EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    } else {
        EXPECT_EQ(form->size(), QSize(808, 600));
        const QRect area = screen->availableGeometry();
        EXPECT_EQ(form->pos(),
            QPoint(area.left() + (area.width() - 800) / 2, area.top() + (area.height() - 600) / 2));
    }
}

// Walking the bar with the arrows (no list open), the item the keyboard is on is drawn
// highlighted: its background differs from that of an item the keyboard is not on.
TEST_F(MainFormTest, MenuBarShowsTheItemTheKeyboardIsOn)
{
    // The window makes the menu active on its own after start; the test waits for that.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->MenuActive(); }));
    // Right opens the next item's list; Esc closes it and leaves the keyboard on the bar, where
    // the arrows then walk from item to item.
    QTest::keyClick(form->windowHandle(), Qt::Key_Right);
    settle();
    // The Esc goes to the open list, not the window, so it closes only that list and leaves the
    // bar active.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    settle();
    QMenuBar* bar = form->Menu();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << "no list is open";
    const QList<QAction*> items = bar->actions();
    // Right from "Движение", item 0, left the keyboard on item 1.
    ASSERT_EQ(bar->activeAction(), items.at(1));
    const QImage picture = bar->grab().toImage();
    const auto background = [&](QAction* item) {
        // Beside the caption, inside the item.
        const QRect r = bar->actionGeometry(item);
        // Two pixels in from the left edge, at mid-height, the pixel is the item's background, not
        // part of its caption.
        return picture.pixelColor(r.left() + 2, r.center().y()).rgb();
    };
    EXPECT_NE(background(items.at(1)), background(items.at(2)));
    // Item 0 is a second item without the highlight: it matching item 2 shows that the difference
    // comes from the highlight, not from the item.
    EXPECT_EQ(background(items.at(0)), background(items.at(2)));
}

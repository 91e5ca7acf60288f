#include "SetupFixture.h"
#include "os/DesktopLink.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/uQorSetupDlgForm.h"
#include "setup/uMainForm.h"
#include "support/GuiApp.h"
#include "support/Keyboard.h"
#include "support/PermissionsApply.h"
#include "support/ReadyProcess.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <optional>

namespace qor::test {
namespace {

/// Answers each setup dialog that comes up with the next list of keys, and keeps its text.
class SetupDialogWatcher : public QObject
{
public:
    explicit SetupDialogWatcher(QList<QList<Qt::Key>> answers)
        : m_answers(std::move(answers))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dlg = qobject_cast<TQorSetupDlgForm*>(QApplication::activeModalWidget());
            if (!dlg || dlg == m_last || QApplication::activeWindow() != dlg || m_answers.isEmpty())
                return;
            m_last = dlg;
            texts << dlg->lDlgOk->text();
            focused << FocusedName();
            const QPointer<TQorSetupDlgForm> alive(dlg);
            for (Qt::Key k : m_answers.takeFirst())
                if (alive)
                    QTest::keyClick(alive->windowHandle(), k);
        });
        m_timer.start(10);
    }
    QStringList texts;
    QStringList focused;

private:
    QList<QList<Qt::Key>> m_answers;
    QTimer m_timer;
    QPointer<TQorSetupDlgForm> m_last;
};

class SetupWizard : public SetupFixture
{
protected:
    /// Opens the window; with `serverReady`, waits until it has made sure of the server.
    void Open(bool serverReady = true)
    {
        guiApp();
        form = std::make_unique<setup::TMainForm>(dist, [this](TSetupJob& j) {
            // At home the window finds the desktop and the menu the way it does for a user.
            if (!m_home) {
                j.DesktopDir = job.DesktopDir;
                j.MenuDir = job.MenuDir;
            }
            j.Machine = job.Machine;
        });
        SetSetupMainWindow(form.get());
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        if (serverReady)
            WaitForWork();
    }
    /// Waits until the work on the worker thread has ended.
    void WaitForWork()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->Busy(); }, 120000));
    }
    void TearDown() override
    {
        SetSetupMainWindow(nullptr);
        form.reset();
        for (auto it = m_savedEnv.cbegin(); it != m_savedEnv.cend(); ++it) {
            if (it.value())
                qputenv(it.key(), *it.value());
            else
                qunsetenv(it.key());
        }
    }
    /// A private home for the rest of the test, with a desktop that the user's folder
    /// settings name (as xdg-user-dir reads them) and a menu folder of its own; the
    /// programs started from here live in it too.
    void MoveHome()
    {
        // Without a blank in its path: xdg-user-dir reads the folder settings through an
        // unquoted path and, given a blank, names $HOME/Desktop instead.
        const QString home = m_tmp.path() + QStringLiteral("/дом");
        job.DesktopDir = home + QStringLiteral("/Рабочий стол");
        job.MenuDir = home + QStringLiteral("/.local/share/applications");
        WriteFile(home + QStringLiteral("/.config/user-dirs.dirs"),
            "XDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n");
        QDir().mkpath(job.DesktopDir);
        const QList<std::pair<const char*, QString>> env
            = { { "HOME", home }, { "XDG_CONFIG_HOME", home + QStringLiteral("/.config") },
                  { "XDG_DATA_HOME", home + QStringLiteral("/.local/share") } };
        for (const auto& [name, value] : env) {
            m_savedEnv.insert(name,
                qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qputenv(name, value.toUtf8());
        }
        m_home = true;
    }
    /// Runs the operation the window offers for `folder`, as a user does with the keyboard:
    /// the folder typed, the terms accepted, "Установить" and Yes to `question`, then
    /// "Готово". The progress lines.
    QStringList RunWizard(const QString& folder, const QString& question)
    {
        Open();
        TypeFolder(folder);
        Key(Qt::Key_Tab);
        Key(Qt::Key_Space);
        Key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form->bNext);
        {
            SetupDialogWatcher watcher(
                QList<QList<Qt::Key>> { { Qt::Key_Backtab, Qt::Key_Return } });
            Key(Qt::Key_Return);
            EXPECT_EQ(watcher.texts, QStringList { question });
        }
        EXPECT_EQ(form->pcWizard->currentWidget(), form->tsFinishUpd);
        WaitForWork();
        const QStringList progress = ProgressLines();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Key(Qt::Key_Return);
        EXPECT_FALSE(form->isVisible()) << "\"Готово\" left the window open";
        return progress;
    }
    /// Starts the program installed in `folder` as the desktop would, waits until its window
    /// takes keys, checks that it works on the installation's database, and ends it by TERM.
    static void RunInstalledProgram(const QString& folder)
    {
        ReadyProcess river(folder + QStringLiteral("/river"));
        ASSERT_TRUE(river.process.waitForStarted(10000));
        ASSERT_TRUE(river.waitReady(30000)) << "the installed program never became ready";
        EXPECT_EQ(river.attachments(folder + QStringLiteral("/data/river.fdb")), 1);
        ::kill(pid_t(river.process.processId()), SIGTERM);
        ASSERT_TRUE(river.process.waitForFinished(10000)) << "still running after TERM";
        EXPECT_EQ(river.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(river.process.exitCode(), 0);
    }
    /// Types into the window that has the keyboard, as a user would.
    static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { Press(key, mods); }
    void TypeFolder(const QString& folder)
    {
        form->ePath->setFocus();
        Retype(folder);
    }
    QStringList ProgressLines() const
    {
        return form->mProgress->toPlainText().split(QLatin1Char('\n'));
    }

    std::unique_ptr<setup::TMainForm> form;

private:
    bool m_home = false;
    QMap<const char*, std::optional<QByteArray>> m_savedEnv; ///< the values before MoveHome
};

TEST_F(SetupWizard, InstallsByTheKeyboard)
{
    Open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("  Касса от 15.12.2026"));
    EXPECT_EQ(form->ePath->text(), QStringLiteral("/opt/Программы/River"));
    EXPECT_FALSE(form->bNext->isEnabled());

    const QString folder = base + QStringLiteral("/Программы/Касса");
    TypeFolder(folder);
    EXPECT_EQ(form->lExistingDBVersion->text(), QString());
    Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->cLicense);
    Key(Qt::Key_Space);
    EXPECT_TRUE(form->bNext->isEnabled());
    Key(Qt::Key_Space); // unchecked again: nothing can be started
    EXPECT_FALSE(form->bNext->isEnabled());
    Key(Qt::Key_Space);
    Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->bNext);
    {
        // No (the focused answer) first: the start page stays as it was.
        SetupDialogWatcher watcher(QList<QList<Qt::Key>> { { Qt::Key_Return } });
        Key(Qt::Key_Return);
        EXPECT_EQ(watcher.texts, QStringList { QStringLiteral("Продолжить установку") });
        EXPECT_EQ(watcher.focused, QStringList { QStringLiteral("bNo") });
    }
    EXPECT_EQ(form->pcWizard->currentWidget(), form->tsStart);
    EXPECT_FALSE(QFileInfo::exists(folder));
    form->activateWindow(); // no window manager hands the keyboard back offscreen
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    {
        SetupDialogWatcher watcher(QList<QList<Qt::Key>> { { Qt::Key_Backtab, Qt::Key_Return } });
        form->bNext->setFocus();
        Key(Qt::Key_Return);
        EXPECT_EQ(watcher.texts.size(), 1);
    }
    EXPECT_EQ(form->pcWizard->currentWidget(), form->tsFinishUpd);
    WaitForWork();
    EXPECT_EQ(ProgressLines().last(), QStringLiteral(" · Касса.desktop"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/river.ini")));
    EXPECT_EQ(form->bNext->text(), QStringLiteral("Готово"));
    EXPECT_FALSE(form->bCancel->isEnabled());
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(QApplication::focusWidget(), form->bNext);
    // "Готово" ends the program without a question.
    SetupDialogWatcher none(QList<QList<Qt::Key>> {});
    Key(Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(none.texts.isEmpty());
}

// A new installation into an empty folder, and the program then runs from it on the
// installed database. A second installation into another folder keeps the first shortcut
// and makes a numbered one of its own.
TEST_F(SetupWizard, InstallsAndTheInstalledProgramRuns)
{
    MoveHome();
    DeliverRealProgram();
    // The first folder exists and is empty; the second is made by the installation.
    const QString first = base + QStringLiteral("/Программы/Касса");
    ASSERT_TRUE(QDir().mkpath(first));
    QStringList progress = RunWizard(first, QStringLiteral("Продолжить установку"));
    EXPECT_EQ(progress.last(), QStringLiteral(" · Касса.desktop"));
    const QString desktop = job.DesktopDir + QStringLiteral("/Касса.desktop");
    EXPECT_EQ(os::GetLinkTarget(desktop), first + QStringLiteral("/river"));
    EXPECT_EQ(QDir(job.MenuDir).entryList(QDir::Files).size(), 1);
    RunInstalledProgram(first);

    const QString second = base + QStringLiteral("/Вторая касса");
    progress = RunWizard(second, QStringLiteral("Продолжить установку"));
    EXPECT_EQ(progress.last(), QStringLiteral(" · Касса (2).desktop"));
    EXPECT_EQ(os::GetLinkTarget(job.DesktopDir + QStringLiteral("/Касса (2).desktop")),
        second + QStringLiteral("/river"));
    EXPECT_EQ(os::GetLinkTarget(desktop), first + QStringLiteral("/river"));
    EXPECT_EQ(QDir(job.DesktopDir).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(QDir(job.MenuDir).entryList(QDir::Files).size(), 2);
}

// The update of an older installation: its scripts run, the old installation goes into an
// archive copy whose database opens as it was, and the updated program runs.
TEST_F(SetupWizard, UpdatesAndTheUpdatedProgramRuns)
{
    MoveHome();
    DeliverRealProgram();
    const QString inst = base + QStringLiteral("/Установка");
    LayOlderInstallation(inst, false, QStringLiteral("01.12.2009"));
    const QString dbFile = inst + QStringLiteral("/data/river.fdb");
    const QString before = Fingerprint(dbFile);
    const QStringList progress = RunWizard(inst, QStringLiteral("Продолжить обновление"));
    EXPECT_EQ(progress.last(), QStringLiteral(" · Касса.desktop"))
        << progress.join(QLatin1Char('\n')).toStdString();
    // Every script after 01.12.2009 ran: the index, the guard of the one-row table, the
    // numbering rule and the version.
    EXPECT_EQ(Fingerprint(dbFile).section(QLatin1Char('\n'), 0, 4),
        Fingerprint(dist + QStringLiteral("/river/data/river.fdb"))
            .section(QLatin1Char('\n'), 0, 4));
    EXPECT_EQ(ServerValue(dbFile, QStringLiteral("select VER from S_OFFIC")),
        QStringLiteral("2026-12-15"));

    const QStringList copies = QDir(inst + QStringLiteral("/archive"))
                                   .entryList({ QStringLiteral("river_*_upd") }, QDir::Dirs);
    ASSERT_EQ(copies.size(), 1);
    const QString archived = inst + QStringLiteral("/archive/") + copies[0];
    EXPECT_EQ(ReadFile(archived + QStringLiteral("/river")), QByteArray("the old program\n"));
    EXPECT_EQ(Fingerprint(archived + QStringLiteral("/data/river.fdb")), before);
    RunInstalledProgram(inst);
}

TEST_F(SetupWizard, RefusesANetworkPath)
{
    Open();
    TypeFolder(QStringLiteral("\\\\server\\River"));
    EXPECT_EQ(form->lExistingDBVersion->text(), QStringLiteral("Укажите корректный путь."));
    EXPECT_FALSE(form->cLicense->isEnabled());
    EXPECT_FALSE(form->bNext->isEnabled());
    // Esc presses "Отмена", which closes the window.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SetupWizard, AFailedUpdateSaysSo)
{
    WriteFile(dist + QStringLiteral("/river/update/20110927_river.sql"),
        "INSERT INTO T_MISSING VALUES (1);\n");
    const QString inst = base + QStringLiteral("/Установка");
    LayOlderInstallation(inst, false, QStringLiteral("01.01.2010"));
    const QString before = Fingerprint(inst + QStringLiteral("/data/river.fdb"));
    Open();
    TypeFolder(inst);
    EXPECT_EQ(form->lExistingDBVersion->text(),
        QStringLiteral("содержит программу версии от 01.01.2010 для обновления."));
    Key(Qt::Key_Tab);
    Key(Qt::Key_Space);
    Key(Qt::Key_Tab);
    // Right and Left move between the two buttons.
    Key(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), form->bCancel);
    Key(Qt::Key_Left);
    ASSERT_EQ(QApplication::focusWidget(), form->bNext);
    {
        SetupDialogWatcher watcher(QList<QList<Qt::Key>> { { Qt::Key_Backtab, Qt::Key_Return } });
        Key(Qt::Key_Return);
        EXPECT_EQ(watcher.texts, QStringList { QStringLiteral("Продолжить обновление") });
    }
    WaitForWork();
    const QStringList lines = ProgressLines();
    EXPECT_EQ(lines.last(), QStringLiteral(" · Не обновлено"));
    EXPECT_TRUE(lines.contains(QStringLiteral(" · line 2: INSERT INTO T_MISSING VALUES (1)")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Fingerprint(inst + QStringLiteral("/data/river.fdb")), before);
}

// An installation into a folder nobody may write into: the list says why before «Не
// установлено», and nothing was made.
TEST_F(SetupWizard, AFailedInstallationSaysWhy)
{
    const QString locked = base + QStringLiteral("/Только чтение");
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    PermissionsApply permissions;
    ASSERT_TRUE(permissions.ok());
    const QStringList progress
        = RunWizard(locked + QStringLiteral("/Касса"), QStringLiteral("Продолжить установку"));
    ASSERT_GE(progress.size(), 3);
    EXPECT_EQ(progress.mid(progress.size() - 3),
        (QStringList {
            QStringLiteral(" · Нет прав на запись в каталог ") + locked + QLatin1Char('.'),
            QString(), QStringLiteral(" · Не установлено") }));
    EXPECT_TRUE(QDir(locked).isEmpty());
}

// An update that waits for the requisites' row another workstation holds: "Отмена" (Esc)
// stops the wait, and the installation is as it was.
TEST_F(SetupWizard, CancelsTheWaitForTheRequisites)
{
    const QString inst = base + QStringLiteral("/Установка");
    LayOlderInstallation(inst, false, QStringLiteral("01.01.2010"));
    const QString dbFile = inst + QStringLiteral("/data/river.fdb");
    const QString before = Fingerprint(dbFile);
    auto holder = ConnectFile(dbFile);
    db::Query hold(*holder, holder->writeTransaction());
    hold.setSql(QStringLiteral("update S_OFFIC set VER = VER"));
    hold.execute();

    Open();
    form->Job.LockWaitSeconds = 600; // only the cancel ends this wait
    TypeFolder(inst);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Space);
    Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->bNext);
    {
        SetupDialogWatcher watcher(QList<QList<Qt::Key>> { { Qt::Key_Backtab, Qt::Key_Return } });
        Key(Qt::Key_Return);
        EXPECT_EQ(watcher.texts, QStringList { QStringLiteral("Продолжить обновление") });
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->bCancel->isEnabled(); }, 60000))
        << "\"Отмена\" never became usable during the wait";
    EXPECT_TRUE(form->Busy());
    EXPECT_TRUE(ProgressLines().contains(
        QStringLiteral(" · Ожидание освобождения реквизитов организации ...")));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Key(Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible()) << "the window closed while the update ran";
    WaitForWork();
    const QStringList lines = ProgressLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(lines.size() - 3),
        (QStringList { QStringLiteral(" · Обновление отменено."), QString(),
            QStringLiteral(" · Не обновлено") }));
    EXPECT_FALSE(form->bCancel->isEnabled());
    EXPECT_TRUE(QDir(inst + QStringLiteral("/archive")).isEmpty());
    EXPECT_EQ(ReadFile(inst + QStringLiteral("/river")), QByteArray("the old program\n"));
    holder->writeTransaction().commit();
    EXPECT_EQ(Fingerprint(dbFile), before);
}

// The database server is made sure of once the window is up, on a worker thread: while a
// slow package installation runs, the window takes keys, refuses its buttons and cannot be
// closed; then it looks into the folder typed meanwhile, and the server's note comes into
// the list.
TEST_F(SetupWizard, AnswersWhileTheServerIsInstalled)
{
    QSemaphore started, finish;
    job.Machine.isRunning = [] { return false; };
    job.Machine.isInstalled = [] { return false; };
    job.Machine.isAdmin = [] { return true; };
    job.Machine.run = [&](const QString&, const QStringList&) {
        started.release();
        finish.acquire();
        return 100; // the package tool failed
    };
    Open(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.available() > 0; }, 10000));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Busy());
    EXPECT_FALSE(form->bNext->isEnabled());
    EXPECT_FALSE(form->bCancel->isEnabled());
    const QString folder = base + QStringLiteral("/Программы/Касса");
    TypeFolder(folder);
    EXPECT_EQ(form->ePath->text(), folder);
    Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->cLicense);
    Key(Qt::Key_Space);
    EXPECT_FALSE(form->bNext->isEnabled()) << "\"Установить\" before the server was made sure of";
    Key(Qt::Key_Escape);
    form->close();
    EXPECT_TRUE(form->isVisible()) << "closed while the server was being installed";
    EXPECT_TRUE(form->Busy());

    finish.release();
    WaitForWork();
    EXPECT_TRUE(form->bCancel->isEnabled());
    EXPECT_TRUE(form->cLicense->isEnabled()); // the folder typed meanwhile can be installed into
    EXPECT_TRUE(form->bNext->isEnabled());
    // The empty line before the note leaves no trace at the top of the list.
    EXPECT_EQ(ProgressLines(),
        (QStringList {
            QStringLiteral(" · Не удалось установить сервер баз данных Firebird 3 (пакеты "
                           "firebird3.0-server firebird3.0-utils).") }));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST(SetupDialogs, SizeByTextAndKind)
{
    guiApp();
    EXPECT_EQ(TQorSetupDlgForm::SizeFor(30, TQorSetupDlgForm::kOk), QSize(210, 120));
    EXPECT_EQ(TQorSetupDlgForm::SizeFor(30, TQorSetupDlgForm::kYesNo), QSize(400, 120));
    EXPECT_EQ(TQorSetupDlgForm::SizeFor(10, TQorSetupDlgForm::kOk), QSize(150, 120));
    EXPECT_EQ(TQorSetupDlgForm::SizeFor(10, TQorSetupDlgForm::kOkCancel), QSize(225, 120));
    EXPECT_EQ(TQorSetupDlgForm::SizeFor(10, TQorSetupDlgForm::kYesNoCancel), QSize(300, 120));
    EXPECT_EQ(TQorSetupDlgForm::SizeFor(80, TQorSetupDlgForm::kOk), QSize(400, 140));
}

TEST(SetupDialogs, TextAfterMarker)
{
    const QString m = QStringLiteral("Exception 1.");
    EXPECT_EQ(TextAfterMarker(m, QStringLiteral("Error: Exception 1. Нет файла Exception 1. x")),
        QStringLiteral(" Нет файла Exception 1. x"));
    EXPECT_EQ(TextAfterMarker(m, QStringLiteral("Нет файла")), QStringLiteral("Нет файла"));
}

TEST_F(SetupWizard, OkDialogCentresOnTheWindowAndAnswers)
{
    Open();
    const QString text = QStringLiteral("Ошибка при копировании файла river.");
    QRect shown;
    QTimer::singleShot(0, [&] {
        QTimer* t = new QTimer;
        QObject::connect(t, &QTimer::timeout, [&, t] {
            auto* dlg = qobject_cast<TQorSetupDlgForm*>(QApplication::activeModalWidget());
            if (!dlg || QApplication::activeWindow() != dlg)
                return;
            shown = dlg->frameGeometry();
            t->deleteLater();
            QTest::keyClick(dlg->windowHandle(), Qt::Key_Return);
        });
        t->start(10);
    });
    EXPECT_TRUE(ShowErrorDialog(QStringLiteral("Exception 1.") + text));
    EXPECT_EQ(shown.size(), QSize(7 * static_cast<int>(text.size()), 120));
    const QRect main = form->frameGeometry();
    EXPECT_EQ(shown.x(), main.left() + (main.width() - shown.width()) / 2);
    EXPECT_EQ(shown.y(), main.top() + 93 + (form->height() - 82 - shown.height()) / 2);
}

} // namespace
} // namespace qor::test

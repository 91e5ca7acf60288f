// The export window driven from the keyboard: its questions about the folder and the file,
// its message, and what a refused or failed export leaves behind.

#include "Journal.h"
#include "cash/uKASSAExport.h"
#include "qorlib/qorForms.h"
#include "support/DialogWatcher.h"
#include "support/FileSizeLimit.h"
#include "support/Keyboard.h"
#include "support/ProgramFolder.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace qor;
using namespace qor::test;

namespace {

class KASSAExportTest : public Journal
{
protected:
    void SetUp() override
    {
        Journal::SetUp();
        opener = ShowOpener();
        ASSERT_TRUE(QTest::qWaitForWindowActive(opener.get()));
    }

    int Show(const QString& bufferDir, TInstallationFolders folders = {})
    {
        folders.Exchange = bufferDir;
        TKASSAExport* form = nullptr;
        return ShowFormAt(form, 0, opener.get(), nullptr, *dm, folders);
    }
    /// Shows the window, presses Ctrl+Enter in it and expects it still open after whatever
    /// was asked or shown; then leaves it with Esc.
    int SaveAndStay(const QString& bufferDir, const TInstallationFolders& folders = {})
    {
        WhenShown<TKASSAExport>([](TKASSAExport* form) {
            Press(Qt::Key_Return, Qt::ControlModifier);
            EXPECT_TRUE(form->isVisible());
            Press(Qt::Key_Escape);
        });
        return Show(bufferDir, folders);
    }
    int SaveAndClose(const QString& bufferDir)
    {
        WhenShown<TKASSAExport>([](TKASSAExport*) { Press(Qt::Key_Return, Qt::ControlModifier); });
        return Show(bufferDir);
    }

    std::unique_ptr<QWidget> opener;
};

} // namespace

TEST_F(KASSAExportTest, ShowsTheFileAndLeavesWithEscWithoutWriting)
{
    AddOrders(2);
    OpenJournal();
    WhenShown<TKASSAExport>([](TKASSAExport* form) {
        EXPECT_EQ(form->windowTitle(), QString());
        EXPECT_EQ(form->lCaption->text(), U("Выгрузить данные по фильтру во внешний файл"));
        EXPECT_EQ(form->FileName, QStringLiteral("kniga.dbf"));
        EXPECT_EQ(form->lText->text(), QStringLiteral("kniga.dbf"));
        EXPECT_EQ(form->bSave->text(), U("Выгрузить"));
        EXPECT_TRUE(form->bSave->isVisible());
        EXPECT_TRUE(form->bCancel->isVisible());
        EXPECT_FALSE(form->bPreview->isVisible());
        EXPECT_FALSE(form->bNastr->isVisible());
        EXPECT_EQ(FocusedName(), QStringLiteral("bCancel"));
        Press(Qt::Key_Escape);
    });
    EXPECT_EQ(Show(out.path()), mrCancel);
    EXPECT_TRUE(Entries(out.path()).isEmpty());
}

TEST_F(KASSAExportTest, AMissingFolderIsCreatedOnlyOnYes)
{
    AddOrders(2);
    OpenJournal();
    const QString dir = out.filePath(U("обмен/касса"));
    {
        DialogWatcher no(Qt::Key_Escape);
        EXPECT_EQ(SaveAndStay(dir), mrCancel);
        ASSERT_EQ(no.lines.size(), 1);
        EXPECT_EQ(no.lines[0],
            QStringList({ U("Каталог ") + dir + U(" не существует"), U("Создать"), QString() }));
    }
    EXPECT_TRUE(Entries(out.path()).isEmpty());

    const QDate before = QDate::currentDate();
    {
        DialogWatcher yes(Qt::Key_Return); // Yes has the focus; then "Закрыть"
        EXPECT_EQ(SaveAndClose(dir), mrOk);
        EXPECT_EQ(yes.messages, QStringList({ U("Создать"), U("Данные выгружены: 2 ордера") }));
        // Where the file went, whole however long the folder's path.
        EXPECT_EQ(yes.lines.at(1).at(2),
            U("в файл ") + QDir::toNativeSeparators(QDir(dir).filePath(U("kniga.dbf"))));
        EXPECT_TRUE(yes.whole.at(1));
    }
    const QDate after = QDate::currentDate();
    const QByteArray file = ReadFile(QDir(dir).filePath(QStringLiteral("kniga.dbf")));
    ASSERT_EQ(file.size(), 225 + 2 * 292 + 1);
    // Today's date, as the computer has it.
    const auto dated = [&](const QDate& d) {
        const char ymd[] = { char(d.year() % 100), char(d.month()), char(d.day()) };
        return file.mid(1, 3) == QByteArray(ymd, 3);
    };
    EXPECT_TRUE(dated(before) || dated(after)) << file.mid(1, 3).toHex(' ').constData();
}

TEST_F(KASSAExportTest, AnExistingFileIsReplacedOnlyOnYes)
{
    AddOrders(3);
    OpenJournal();
    const QString path = out.filePath(QStringLiteral("kniga.dbf"));
    WriteFile(path, "old");
    {
        DialogWatcher no(Qt::Key_Return); // No has the focus
        EXPECT_EQ(SaveAndStay(out.path()), mrCancel);
        EXPECT_EQ(no.messages, QStringList { U("Заменить файл kniga.dbf") });
    }
    EXPECT_EQ(ReadFile(path), QByteArray("old"));
    {
        DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
        EXPECT_EQ(SaveAndClose(out.path()), mrOk);
        EXPECT_EQ(yes.messages,
            QStringList({ U("Заменить файл kniga.dbf"), U("Данные выгружены: 3 ордера") }));
    }
    const QByteArray file = ReadFile(path);
    EXPECT_EQ(file.size(), 225 + 3 * 292 + 1);
    EXPECT_EQ(file.front(), char(3));
    EXPECT_EQ(Entries(out.path()), QStringList { QStringLiteral("kniga.dbf") });
}

// Refused before anything is asked: the missing folder is neither asked about nor created.
TEST_F(KASSAExportTest, AnAmountTooLongForTheFileIsRefusedWithTheOrderNamed)
{
    AddOrders(2);
    AddOrder("k", "'ABC'", "2011-03-06", "'7'", "12345678", "null");
    OpenJournal();
    const QString dir = out.filePath(QStringLiteral("exchange"));
    DialogWatcher watcher(Qt::Key_Return);
    EXPECT_EQ(SaveAndStay(dir), mrCancel);
    ASSERT_EQ(watcher.messages.size(), 1);
    EXPECT_EQ(watcher.messages[0],
        U("Сумма 12345678.00 ордера № 7 от 06.03.2011 не помещается в поле SUMMA файла "
          "kniga.dbf (10 знаков). Данные не выгружены."));
    EXPECT_FALSE(QFileInfo::exists(dir));
}

// A write that fails half-way (the file may not grow) reaches the error handling with the
// file's name; the earlier file stays whole and no temporary file is left beside it.
TEST_F(KASSAExportTest, AFailedWriteLeavesTheEarlierFileIntact)
{
    AddOrders(10);
    OpenJournal();
    const QString path = out.filePath(QStringLiteral("kniga.dbf"));
    const QByteArray old = QByteArray("earlier export ").repeated(20);
    WriteFile(path, old);

    DialogWatcher watcher({ Qt::Key_Left, Qt::Key_Return });
    {
        FileSizeLimit limit(2000); // the new file needs 3146 bytes
        EXPECT_EQ(SaveAndStay(out.path()), mrCancel);
    }
    ASSERT_EQ(watcher.messages.size(), 2);
    EXPECT_EQ(watcher.messages[0], U("Заменить файл kniga.dbf"));
    EXPECT_TRUE(watcher.messages[1].startsWith(U("Не удалось записать файл ") + path + U(": ")))
        << watcher.messages[1].toStdString();
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(Entries(out.path()), QStringList { QStringLiteral("kniga.dbf") });
}

// With the program's data module up, an exchange folder that is its data folder is refused
// before anything is asked or written: the database's folder gets no kniga.dbf.
TEST_F(KASSAExportTest, AnExchangeFolderThatIsTheDataFolderIsRefused)
{
    AddOrders(2);
    OpenJournal();
    const QTemporaryDir program(QStringLiteral("/tmp/river-export-XXXXXX"));
    LayProgramFolder(program.path());
    const TQorDm qorDm(program.path());
    ASSERT_TRUE(qorDm.Ready) << qorDm.StartResult.Message.toStdString();
    const QString data = program.filePath(QStringLiteral("data"));
    DialogWatcher watcher(Qt::Key_Return);
    EXPECT_EQ(SaveAndStay(data, qorDm.Folders()), mrCancel);
    EXPECT_EQ(watcher.messages,
        QStringList { U("Каталог импорта/экспорта данных «") + data
            + U("» совпадает с каталогом базы данных «") + data + U("».") });
    EXPECT_EQ(Entries(data), QStringList { QStringLiteral("river.fdb") });
}

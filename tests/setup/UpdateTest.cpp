#include "SetupFixture.h"
#include "db/DbError.h"
#include "os/DesktopLink.h"
#include "os/IniFile.h"
#include "service/qorDbCopy.h"
#include "service/qorFileUtils.h"
#include "service/qorRecovery.h"
#include "support/FileSizeLimit.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace qor::test {
namespace {

class SetupUpdate : public SetupFixture
{
protected:
    /// Lays the older installation and checks that it is offered for update.
    void Prepare(bool olderForm, const QString& version)
    {
        inst = base + QStringLiteral("/Установка");
        LayOlderInstallation(inst, olderForm, version);
        dbFile = inst + QStringLiteral("/data/river.fdb");
        before = Fingerprint(dbFile);
        job.CheckFolder(inst);
        ASSERT_TRUE(job.CanUpdate) << job.DetectText.toStdString();
    }
    /// The archive copy the update made.
    QString ArchiveCopy() const
    {
        const QStringList copies = QDir(inst + QStringLiteral("/archive"))
                                       .entryList({ QStringLiteral("river_*_upd") }, QDir::Dirs);
        return copies.size() == 1 ? inst + QStringLiteral("/archive/") + copies[0] : QString();
    }
    /// The entries of the archive folder, hidden ones too.
    QStringList ArchiveEntries() const
    {
        return QDir(inst + QStringLiteral("/archive"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    void ExpectPasswordNowhere() const
    {
        // A password too short could be part of any text.
        EXPECT_FALSE(job.Password.size() > 3 && Progress().contains(job.Password));
    }

    /// The page size a database file's header page records (a 16-bit number after the
    /// 16 bytes that every page begins with).
    static int PageSize(const QByteArray& file)
    {
        return file.size() < 18 ? 0 : uchar(file[16]) | uchar(file[17]) << 8;
    }

    // Page types of a database file (its first byte), and the relation id of RDB$FILES.
    static constexpr int kHeaderPage = 1, kPageInventory = 2, kTransactionInventory = 3,
                         kScnInventory = 10;
    static constexpr int kFilesRelation = 10;

    QString inst;
    QString dbFile;
    QString before;
};

// Data of 01.01.2010: only the script dated after it runs. The one dated 01.01.2010 would
// fail (its index is there already), so the update's success shows that it was left out.
TEST_F(SetupUpdate, CurrentFormRunsOnlyTheNewerScripts)
{
    Prepare(false, QStringLiteral("01.01.2010"));
    ASSERT_TRUE(job.UpdateProgram()) << Progress().toStdString();
    ExpectPasswordNowhere();
    EXPECT_EQ(job.Scripts,
        (QStringList { QStringLiteral("20100101_river.sql"), QStringLiteral("20110927_river.sql"),
            QStringLiteral("20261213_river.sql"), QStringLiteral("20261214_river.sql"),
            QStringLiteral("20261215_river.sql") }));
    // The database is the delivered one now, with the installation's own data.
    const QString delivered = Fingerprint(dist + QStringLiteral("/river/data/river.fdb"));
    const QString updated = Fingerprint(dbFile);
    EXPECT_EQ(updated.section(QLatin1Char('\n'), 0, 4), delivered.section(QLatin1Char('\n'), 0, 4));
    EXPECT_EQ(updated.section(QLatin1Char('\n'), 5, 5), QStringLiteral("Иванов"));
    EXPECT_EQ(updated.section(QLatin1Char('\n'), 6, 8), delivered.section(QLatin1Char('\n'), 6, 8));
    EXPECT_EQ(ReadFile(inst + QStringLiteral("/river")), QByteArray("the new program\n"));
    EXPECT_TRUE(QFileInfo::exists(inst + QStringLiteral("/reports/p_d.fr3")));

    // The archive copy: the old program, the moved backups, the data as they were, and a
    // configuration that refers to the copy itself; the backups left the installation.
    const QString u = ArchiveCopy();
    ASSERT_FALSE(u.isEmpty());
    EXPECT_EQ(ReadFile(u + QStringLiteral("/river")), QByteArray("the old program\n"));
    EXPECT_TRUE(QFileInfo::exists(u + QStringLiteral("/backup/2010010112.fdb")));
    EXPECT_FALSE(QFileInfo::exists(inst + QStringLiteral("/backup/2010010112.fdb")));
    EXPECT_TRUE(QFileInfo::exists(u + QStringLiteral("/data/admin.pwd")));
    EXPECT_TRUE(QFileInfo::exists(inst + QStringLiteral("/data/admin.pwd")));
    EXPECT_EQ(Fingerprint(u + QStringLiteral("/data/river.fdb")), before);
    os::IniFile archived(u + QStringLiteral("/river.ini"));
    EXPECT_EQ(archived.value(QStringLiteral("db"), QStringLiteral("path")),
        QStringLiteral("\\data\\river.fdb"));
    EXPECT_EQ(archived.value(QStringLiteral("backup"), QStringLiteral("name")),
        QStringLiteral("yyyymmddhh"));
    EXPECT_EQ(archived.value(QStringLiteral("e-otch"), QStringLiteral("dir")),
        QStringLiteral("\\e-otch"));
    EXPECT_EQ(archived.value(QStringLiteral("own"), QStringLiteral("key")), QStringLiteral("kept"));

    // The installation's configuration: empty keys get their defaults, the others are kept.
    os::IniFile cfg(inst + QStringLiteral("/river.ini"));
    EXPECT_EQ(
        cfg.value(QStringLiteral("db"), QStringLiteral("server")), QStringLiteral("localhost"));
    EXPECT_EQ(
        cfg.value(QStringLiteral("backup"), QStringLiteral("name")), QStringLiteral("yyyymmddhh"));
    EXPECT_EQ(cfg.value(QStringLiteral("sprav"), QStringLiteral("dir")), QStringLiteral("\\sprav"));
    EXPECT_EQ(lines.last(), QStringLiteral(" · Касса.desktop"));
    EXPECT_EQ(os::GetLinkTarget(job.DesktopDir + QStringLiteral("/Касса.desktop")),
        inst + QStringLiteral("/river"));

    job.CheckFolder(inst);
    EXPECT_EQ(job.DetectText,
        QStringLiteral("содержит программу версии от 15.12.2026. Обновление не требуется."));
}

// An older installation with "config.ini": every script after 01.04.2009 runs, and the
// configuration takes the current name.
TEST_F(SetupUpdate, OlderFormRunsEveryScriptAndRenamesTheConfiguration)
{
    Prepare(true, QStringLiteral("01.03.2009"));
    EXPECT_EQ(job.DataVersion, QStringLiteral("01.04.2009"));
    ASSERT_TRUE(job.UpdateProgram()) << Progress().toStdString();
    EXPECT_EQ(ServerValue(dbFile,
                  QStringLiteral(
                      "select count(*) from rdb$indices where rdb$index_name = 'RIVER_OPER_DATA'")),
        QStringLiteral("1"));
    EXPECT_EQ(ServerValue(dbFile, QStringLiteral("select VER from S_OFFIC")),
        QStringLiteral("2026-12-15"));
    EXPECT_FALSE(QFileInfo::exists(inst + QStringLiteral("/config.ini")));
    os::IniFile cfg(inst + QStringLiteral("/river.ini"));
    EXPECT_EQ(cfg.value(QStringLiteral("db"), QStringLiteral("path")),
        QStringLiteral("\\data\\river.fdb"));
    EXPECT_EQ(
        cfg.value(QStringLiteral("backup"), QStringLiteral("dir")), QStringLiteral("\\backup"));
    EXPECT_EQ(
        cfg.value(QStringLiteral("archive"), QStringLiteral("dir")), QStringLiteral("\\archive"));

    const QString u = ArchiveCopy();
    os::IniFile archived(u + QStringLiteral("/config.ini"));
    EXPECT_EQ(archived.value(QStringLiteral("db"), QStringLiteral("path")),
        u + QStringLiteral("/data/river.fdb"));
    EXPECT_EQ(archived.value(QStringLiteral("backup"), QStringLiteral("dir")),
        u + QStringLiteral("/backup"));
    EXPECT_EQ(Fingerprint(u + QStringLiteral("/data/river.fdb")), before);
}

// A script that fails half-way: the database is as before the update, also what an earlier
// script had committed, and the program files are untouched.
TEST_F(SetupUpdate, FailingScriptLeavesTheDatabaseAsBefore)
{
    WriteFile(dist + QStringLiteral("/river/update/20110927_river.sql"),
        "CREATE TABLE T_HALF (A INTEGER);\nINSERT INTO T_HALF VALUES (1);\nCOMMIT;\n"
        "UPDATE S_OFFIC SET VER = DATE '2011-09-27';\nINSERT INTO T_MISSING VALUES (2);\n");
    Prepare(false, QStringLiteral("01.12.2009"));
    const QByteArray bytesBefore = ReadFile(dbFile); // nobody is attached now
    EXPECT_FALSE(job.UpdateProgram());
    const QByteArray bytesAfter = ReadFile(dbFile); // before anybody attaches again
    ExpectPasswordNowhere();
    // The restored file is the archive copy, and that cannot equal the file before the
    // update byte for byte: it was taken under the server's backup lock after the update had
    // attached, and holds what the server wrote up to the lock.
    // - The header page: the attachment id and the oldest, oldest active, oldest snapshot and
    //   next transaction numbers moved on; the page's generation and backup SCN; and the
    //   backup's identifier (a 16-byte GUID entry that lengthens the variable part). The copy's
    //   backup state was set back to normal by the fix-up, so the flags are as they were.
    // - The transaction inventory: the update's own transactions before the lock.
    // - RDB$FILES: the record version that the lock's own transaction wrote, on a new data
    //   page (and in the relation's pointer page and the page inventory). That transaction
    //   committed after the lock, so in the copy the version is dead and nobody reads it.
    // - The SCN inventory: the copy is checked (validated and read) before it is put back, and
    //   the pages those attachments wrote have new change numbers.
    // Every other page, all data, indexes and metadata of the cash database, is as it was.
    ASSERT_EQ(bytesAfter.size(), bytesBefore.size());
    const int pageSize = PageSize(bytesBefore);
    ASSERT_GE(pageSize, 4096);
    EXPECT_EQ(ServerValue(dbFile, QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")),
        QString::number(pageSize));
    QStringList unexplained;
    for (qsizetype at = 0; at < bytesBefore.size(); at += pageSize) {
        const QByteArray was = bytesBefore.mid(at, pageSize), is = bytesAfter.mid(at, pageSize);
        if (was == is)
            continue;
        const int type = uchar(is[0]);
        // The relation a pointer page (type 4) or a data page (type 5) belongs to.
        const int relationAt = type == 4 ? 26 : 20;
        const int relation = uchar(is[relationAt]) | uchar(is[relationAt + 1]) << 8;
        const bool explained = type == kHeaderPage || type == kPageInventory
            || type == kTransactionInventory || type == kScnInventory
            || ((type == 4 || type == 5) && relation == kFilesRelation);
        if (!explained)
            unexplained << QStringLiteral("page %1 (type %2)").arg(at / pageSize).arg(type);
    }
    EXPECT_TRUE(unexplained.isEmpty()) << unexplained.join(QStringLiteral(", ")).toStdString();
    const QString progress = Progress();
    EXPECT_TRUE(progress.contains(QStringLiteral("INSERT INTO T_MISSING VALUES (2)")))
        << progress.toStdString();
    EXPECT_TRUE(progress.contains(QStringLiteral("T_MISSING"))) << progress.toStdString();
    EXPECT_EQ(Fingerprint(dbFile), before);
    EXPECT_EQ(ReadFile(inst + QStringLiteral("/river")), QByteArray("the old program\n"));
    EXPECT_FALSE(QFileInfo::exists(dbFile + QStringLiteral(".part")));
    // The restored database is in use again.
    EXPECT_EQ(
        ServerValue(dbFile, QStringLiteral("select count(*) from S_KLIEN")), QStringLiteral("1"));
}

// Without the script library, or with a library that lacks its functions, the update fails
// with a line that says so, and the database is as before.
TEST_F(SetupUpdate, MissingScriptLibrary)
{
    Prepare(false, QStringLiteral("01.12.2009"));
    QFile::remove(dist + QStringLiteral("/libqorscript.so"));
    job.ScriptLibrary = QStringLiteral("qorscript-missing");
    EXPECT_FALSE(job.UpdateProgram());
    EXPECT_TRUE(lines.last().startsWith(
        QStringLiteral(" · Не найдена библиотека выполнения скриптов qorscript-missing")))
        << Progress().toStdString();
    EXPECT_EQ(Fingerprint(dbFile), before);

    // A library of that name without the two functions.
    job.ScriptLibrary = QStringLiteral("qorscript");
    QFile::copy(QStringLiteral(QORSCRIPT_LIBRARY), dist + QStringLiteral("/libqorscript.so.real"));
    QFile libm(QStringLiteral("/lib/x86_64-linux-gnu/libm.so.6"));
    if (!libm.exists())
        GTEST_SKIP() << "no libm to stand in for a wrong library";
    libm.copy(dist + QStringLiteral("/libqorscript.so"));
    EXPECT_FALSE(job.UpdateProgram());
    EXPECT_TRUE(
        lines.last().contains(QStringLiteral("не содержит функций ConnectCtx и ExecScriptTextCtx")))
        << Progress().toStdString();
    EXPECT_EQ(Fingerprint(dbFile), before);
}

// Data newer than every script: nothing to run, the update fails and says so.
TEST_F(SetupUpdate, NoScriptNewerThanTheData)
{
    Prepare(false, QStringLiteral("01.01.2010"));
    job.Version = QStringLiteral("01.01.2027");
    job.DataVersion = QStringLiteral("15.12.2026");
    EXPECT_FALSE(job.UpdateProgram());
    EXPECT_EQ(
        lines.last(), QStringLiteral(" · Нет скриптов обновления новее данных от 15.12.2026."));
    EXPECT_EQ(Fingerprint(dbFile), before);
}

// A copy that fails while the installation is archived (a full disk, which stops root too):
// every backup stays where it was, the user is told by a line and the error dialog, nothing
// says "Готово", and the installation is as it was.
TEST_F(SetupUpdate, AFailedCopyKeepsEveryBackupAndSaysSo)
{
    Prepare(false, QStringLiteral("01.01.2010"));
    const QString big = inst + QStringLiteral("/backup/2010010213.fdb");
    WriteFile(big, QByteArray(256 * 1024, 'x'));
    QStringList dialogs;
    SetFileErrorReporter([&dialogs](const QString& m) { dialogs << m; });
    bool updated = true;
    {
        FileSizeLimit limit(64 * 1024);
        updated = job.UpdateProgram();
    }
    SetFileErrorReporter({});
    EXPECT_FALSE(updated);
    EXPECT_EQ(ReadFile(inst + QStringLiteral("/backup/2010010112.fdb")), QByteArray("a backup\n"));
    EXPECT_EQ(ReadFile(big), QByteArray(256 * 1024, 'x'));
    EXPECT_EQ(dialogs,
        QStringList { QStringLiteral(
            "Ошибка при копировании файла 2010010213.fdb: превышен допустимый размер файла.") });
    EXPECT_EQ(lines.last(),
        QStringLiteral(" · Ошибка при копировании каталога ") + inst
            + QStringLiteral("/backup в архивную копию."));
    EXPECT_FALSE(Progress().contains(QStringLiteral("Готово"))) << Progress().toStdString();
    EXPECT_EQ(ArchiveEntries(), QStringList());
    EXPECT_EQ(ReadFile(inst + QStringLiteral("/river")), QByteArray("the old program\n"));
    EXPECT_EQ(Fingerprint(dbFile), before);
}

// A backup folder that is the program's own folder: moving the backups would take the
// installation along, so the update is refused before anything is copied or deleted.
TEST_F(SetupUpdate, RefusesBackupsInTheProgramFolder)
{
    Prepare(false, QStringLiteral("01.01.2010"));
    os::IniFile ini(inst + QStringLiteral("/river.ini"));
    ini.setValue(QStringLiteral("backup"), QStringLiteral("dir"), QStringLiteral("\\"));
    ASSERT_TRUE(ini.save(inst + QStringLiteral("/river.ini")));
    const QByteArray config = ReadFile(inst + QStringLiteral("/river.ini"));
    QStringList dialogs;
    SetFileErrorReporter([&dialogs](const QString& m) { dialogs << m; });
    EXPECT_FALSE(job.UpdateProgram());
    SetFileErrorReporter({});
    const QString line = lines.last();
    EXPECT_EQ(line,
        QStringLiteral(" · Каталог резервных копий данных «") + inst
            + QStringLiteral("» совпадает с каталогом программы «") + inst + QStringLiteral("»."));
    EXPECT_EQ(dialogs, QStringList { line.mid(3) });
    EXPECT_FALSE(Progress().contains(QStringLiteral("Готово")));
    EXPECT_EQ(ArchiveEntries(), QStringList());
    EXPECT_EQ(ReadFile(inst + QStringLiteral("/river")), QByteArray("the old program\n"));
    EXPECT_EQ(ReadFile(inst + QStringLiteral("/backup/2010010112.fdb")), QByteArray("a backup\n"));
    EXPECT_EQ(ReadFile(inst + QStringLiteral("/river.ini")), config);
    EXPECT_EQ(Fingerprint(dbFile), before);
}

// The previous version let orders share a kind, year and number. They survive the update
// that brings the numbering rule, the year's audit lists them, and no new twin joins them.
TEST_F(SetupUpdate, TwinnedOrdersOfThePreviousVersionStayAndAreListed)
{
    Prepare(false, QStringLiteral("27.09.2011"));
    const QStringList orders { QStringLiteral("d 2026-03-02 22"), QStringLiteral("k 2026-03-02 22"),
        QStringLiteral("d 2026-03-05 22"), QStringLiteral("d 2026-04-01  22"),
        QStringLiteral("d 2025-01-01 22"), QStringLiteral("d 2026-03-06 23"),
        QStringLiteral("k 2026-05-05 7"), QStringLiteral("k 2026-05-06 7") };
    {
        auto c = ConnectFile(dbFile);
        for (const QString& o : orders)
            Exec(*c,
                QStringLiteral("INSERT INTO RIVER (NMR, OPER, DATA, DOKU, SUMMA) VALUES "
                               "(GEN_ID(ENTITY_ID, 1), '%1', '%2', '%3', 1)")
                    .arg(o.section(QLatin1Char(' '), 0, 0), o.section(QLatin1Char(' '), 1, 1),
                        o.section(QLatin1Char(' '), 2)));
    }
    ASSERT_TRUE(job.UpdateProgram()) << Progress().toStdString();
    EXPECT_EQ(ServerValue(dbFile, QStringLiteral("select VER from S_OFFIC")),
        QStringLiteral("2026-12-15"));

    auto c = ConnectFile(dbFile);
    EXPECT_EQ(Texts(*c,
                  QStringLiteral("SELECT OPER || ' ' || DATA || ' ' || DOKU FROM RIVER ORDER BY "
                                 "NMR")),
        orders);
    // The orders the update found are totalled by month for the balances.
    EXPECT_EQ(Texts(*c,
                  QStringLiteral("SELECT MON || ' ' || SUM(NET) FROM CASH_TOTAL GROUP BY MON "
                                 "ORDER BY MON")),
        (QStringList { QStringLiteral("2025-01-01 1.00"), QStringLiteral("2026-03-01 2.00"),
            QStringLiteral("2026-04-01 1.00"), QStringLiteral("2026-05-01 -2.00") }));
    EXPECT_EQ(
        Texts(
            *c, QStringLiteral("SELECT OPER || ' ' || DOKU || ' ' || NUM FROM RIVER_AUDIT(2026)")),
        (QStringList { QStringLiteral("d 22 3"), QStringLiteral("k 7 2") }));
    for (const char* refused : { "INSERT INTO RIVER (NMR, OPER, DATA, DOKU, SUMMA) VALUES "
                                 "(GEN_ID(ENTITY_ID, 1), 'd', '2026-12-01', '22', 1)",
             "INSERT INTO RIVER (NMR, OPER, DATA, DOKU, SUMMA) VALUES "
             "(GEN_ID(ENTITY_ID, 1), 'k', '2026-12-01', '7', 1)",
             "UPDATE RIVER SET DOKU = '22' WHERE DOKU = '23'" }) {
        SCOPED_TRACE(refused);
        try {
            Exec(*c, QString::fromLatin1(refused));
            ADD_FAILURE() << "not refused";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.hasCode(db::gds::no_dup)) << e.message().toStdString();
        }
    }
    // The update's own RIVER_CHNMR: the twin of the day and the disbursement change places.
    const QStringList first
        = Texts(*c, QStringLiteral("SELECT FIRST 2 NMR FROM RIVER ORDER BY NMR"));
    ASSERT_EQ(first.size(), 2);
    Exec(*c, QStringLiteral("EXECUTE PROCEDURE RIVER_CHNMR (%1, %2)").arg(first[0], first[1]));
    EXPECT_EQ(
        Texts(*c, QStringLiteral("SELECT FIRST 2 OPER || ' ' || DOKU FROM RIVER ORDER BY NMR")),
        (QStringList { QStringLiteral("k 22"), QStringLiteral("d 22") }));
}

// Another workstation holds the requisites' row in an open transaction (a change not yet
// committed, or a row locked for one): the update waits a bounded time, is refused before
// anything is changed with a line that names the holder, and goes through once it commits.
TEST_F(SetupUpdate, RefusedWhileAnotherHoldsTheRequisites)
{
    Prepare(false, QStringLiteral("01.01.2010"));
    job.LockWaitSeconds = 2;
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString pid = QString::number(::getpid());
    auto bystander = ConnectFile(dbFile); // attached, holding nothing: not named
    auto holder = ConnectFile(dbFile);
    const struct
    {
        const char* name;
        const char* sql;
    } cases[] = {
        { "a change not yet committed", "update S_OFFIC set VER = VER" },
        { "a row locked for a change", "select PROGR from S_OFFIC with lock" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::Query hold(*holder, holder->writeTransaction());
        hold.setSql(QString::fromLatin1(c.sql));
        if (hold.sql().startsWith(QStringLiteral("select"))) {
            hold.open();
            ASSERT_TRUE(hold.next()); // the row is locked as it is fetched
            hold.close();
        } else {
            hold.execute();
        }
        EXPECT_FALSE(job.UpdateProgram());
        const QString said = lines.last();
        EXPECT_TRUE(said.startsWith(
            QStringLiteral(" · Реквизиты организации заняты другим пользователем: SYSDBA, ")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral(", программа ") + program)) << said.toStdString();
        EXPECT_EQ(said.count(QStringLiteral(", процесс ") + pid), 1) << said.toStdString();
        EXPECT_TRUE(
            lines.contains(QStringLiteral(" · Ожидание освобождения реквизитов организации ...")));
        EXPECT_FALSE(Progress().contains(QStringLiteral("Готово"))) << Progress().toStdString();
        // Nothing of the installation changed.
        EXPECT_EQ(ArchiveEntries(), QStringList());
        EXPECT_EQ(ReadFile(inst + QStringLiteral("/river")), QByteArray("the old program\n"));
        EXPECT_EQ(
            ReadFile(inst + QStringLiteral("/backup/2010010112.fdb")), QByteArray("a backup\n"));
        EXPECT_EQ(Fingerprint(dbFile), before);
        // The holder was not disturbed: its work is still its own to commit.
        holder->writeTransaction().commit();
    }
    ASSERT_TRUE(job.UpdateProgram()) << Progress().toStdString();
    EXPECT_EQ(ServerValue(dbFile, QStringLiteral("select VER from S_OFFIC")),
        QStringLiteral("2026-12-15"));
    EXPECT_FALSE(ArchiveCopy().isEmpty());
}

// An update killed while its scripts ran left data that are neither version; the next look
// into the folder puts the copy taken before the update back, says so, and the update can
// be run again.
TEST_F(SetupUpdate, AnUpdateKilledHalfWayIsUndoneWhenTheFolderIsLookedAt)
{
    Prepare(false, QStringLiteral("01.01.2010"));
    QDir().mkpath(inst + QStringLiteral("/archive"));
    const QString copy = inst + QStringLiteral("/archive/before.fdb");
    CopyLiveDatabase(*test::ConnectFile(dbFile), dbFile, copy);
    {
        TUndoableChange change(dbFile, copy);
        test::Exec(*test::ConnectFile(dbFile),
            QStringLiteral("update S_OFFIC set VER = DATE '2026-12-15'"));
    } // killed: the marker stays, nobody holds it
    job.CheckFolder(inst);
    EXPECT_TRUE(job.CanUpdate);
    EXPECT_TRUE(job.DetectText.startsWith(
        QStringLiteral("Обновление базы данных было прервано. Данные возвращены к состоянию до "
                       "обновления из копии «")
        + copy))
        << job.DetectText.toStdString();
    EXPECT_TRUE(job.DetectText.endsWith(
        QStringLiteral("»; запустите обновление ещё раз.\nсодержит программу версии от "
                       "01.01.2010 для обновления.")))
        << job.DetectText.toStdString();
    EXPECT_EQ(Fingerprint(dbFile), before);
    EXPECT_FALSE(QFileInfo::exists(UndoMarkerFile(dbFile)));
    ASSERT_TRUE(job.UpdateProgram()) << Progress().toStdString();
    EXPECT_EQ(ServerValue(dbFile, QStringLiteral("select VER from S_OFFIC")),
        QStringLiteral("2026-12-15"));
}

} // namespace

} // namespace qor::test

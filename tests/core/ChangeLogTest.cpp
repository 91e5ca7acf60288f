// The change log: every change of an order written by the database itself, whatever tool makes
// it, chained by SHA-256; and the check that finds an entry removed or edited.

#include "core/ChangeLog.h"

#include "db/Database.h"
#include "db/Query.h"
#include "support/TestDb.h"
#include "support/Text.h"

#include <QDate>
#include <QProcess>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace {

/// Five entries: order A written (1), its amount changed (2), order B written (3), B marked
/// (4), A deleted (5). A's record number is 101, B's 102.
void WriteFiveEntries(db::Database& db)
{
    Exec(db,
        QStringLiteral("insert into RIVER (NMR, OPER, DATA, DOKU, SUMMA, NAMEP) values "
                       "(101, 'd', '2026-03-02', '1', 100, 'Иванов')"));
    Exec(db, QStringLiteral("update RIVER set SUMMA = 150 where NMR = 101"));
    Exec(db,
        QStringLiteral("insert into RIVER (NMR, OPER, DATA, DOKU, SUMMA) values "
                       "(102, 'k', '2026-03-03', '1', 20)"));
    Exec(db, QStringLiteral("update RIVER set STS = 1 where NMR = 102"));
    Exec(db, QStringLiteral("delete from RIVER where NMR = 101"));
}

QStringList LogLines(db::Database& db)
{
    return Texts(db,
        QStringLiteral("select ID || ' ' || KIND || ' ' || coalesce(NMR, '-') || ' ' || "
                       "coalesce(DATA, '-') || ' [' || coalesce(ROW_OLD, '-') || '] [' || "
                       "coalesce(ROW_NEW, '-') || ']' from RIVER_LOG order by ID"));
}

// Inserts, changes and deletions come into the log in their order with the row before and
// after; a change that changes nothing writes nothing; a change made with isql is logged as
// well, with its workstation and user; and the program's check recomputes every hash.
TEST(ChangeLog, EveryChangeOfAnOrderIsLoggedWhoeverMakesIt)
{
    TestDb testDb;
    const auto db = testDb.connect();
    WriteFiveEntries(*db);
    Exec(*db, QStringLiteral("update RIVER set STS = 1 where NMR = 102"));

    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), serverPassword());
    isql.setProcessEnvironment(env);
    isql.start(QStringLiteral("isql-fb"),
        { QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
            testDb.databaseName() });
    isql.write("update RIVER set PRM = 'исправлено в isql' where NMR = 102;\ncommit;\n");
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    ASSERT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();

    const QString a1 = U("NMR=101|OPER=d|DATA=2026-03-02|DOKU=1|SUMMA=100.00|NAMEP=Иванов|STS=0|"
                         "ZARPL=0|PECH=0|ISPOR=0");
    const QString a2 = QString(a1).replace(QStringLiteral("100.00"), QStringLiteral("150.00"));
    const QString b1 = QStringLiteral(
        "NMR=102|OPER=k|DATA=2026-03-03|DOKU=1|SUMMA=20.00|STS=0|ZARPL=0|PECH=0|ISPOR=0");
    const QString b2 = QString(b1).replace(QStringLiteral("STS=0"), QStringLiteral("STS=1"));
    const QString b3
        = QString(b2).replace(QStringLiteral("|STS=1"), U("|PRM=исправлено в isql|STS=1"));
    EXPECT_EQ(LogLines(*db),
        QStringList({ QStringLiteral("1 I 101 2026-03-02 [-] [") + a1 + QLatin1Char(']'),
            QStringLiteral("2 U 101 2026-03-02 [") + a1 + QStringLiteral("] [") + a2
                + QLatin1Char(']'),
            QStringLiteral("3 I 102 2026-03-03 [-] [") + b1 + QLatin1Char(']'),
            QStringLiteral("4 U 102 2026-03-03 [") + b1 + QStringLiteral("] [") + b2
                + QLatin1Char(']'),
            QStringLiteral("5 D 101 2026-03-02 [") + a2 + QStringLiteral("] [-]"),
            QStringLiteral("6 U 102 2026-03-03 [") + b2 + QStringLiteral("] [") + b3
                + QLatin1Char(']') }));
    // Both connections came through the network from this machine, as SYSDBA; the last entry
    // came from isql.
    EXPECT_EQ(Texts(*db,
                  QStringLiteral("select distinct USR || ' ' || iif(HOST starting with "
                                 "'127.0.0.1', 'local', HOST) from RIVER_LOG")),
        QStringList { QStringLiteral("SYSDBA local") });
    EXPECT_EQ(Texts(*db, QStringLiteral("select PROG from RIVER_LOG where ID = 6")),
        QStringList { QStringLiteral("/usr/bin/isql-fb") });

    const TChangeLogCheck check = CheckChangeLog(*db);
    EXPECT_TRUE(check.holds()) << check.reason.toStdString();
    EXPECT_EQ(check.entries, 6);
    // Neither this test nor isql is river: every entry is another program's.
    const QString self
        = Scalar(*db, QStringLiteral("select PROG from RIVER_LOG where ID = 1")).toString();
    EXPECT_TRUE(self.endsWith(QLatin1String("/test_core"))) << self.toStdString();
    EXPECT_EQ(check.otherPrograms, 6);
    EXPECT_EQ(ChangeLogCheckText(check),
        U("Журнал изменений цел: записей 6, цепочка сходится\n"
          "Записей другой программы: 6, первая — запись 1 (")
            + self + QLatin1Char(')'));
}

// A note (a seal, an unseal with its reason) is a link of the same chain; the year's end
// clears orders without an entry per order.
TEST(ChangeLog, NotesJoinTheChainAndTheYearsEndWritesNoEntryPerOrder)
{
    TestDb testDb;
    const auto db = testDb.connect();
    WriteFiveEntries(*db);
    Exec(*db,
        QStringLiteral("execute procedure RIVER_LOG_NOTE('UNSEAL', '2026-03-03', "
                       "'Исправлена сумма ордера 1')"));
    Exec(*db,
        QStringLiteral("execute block as begin "
                       "rdb$set_context('USER_TRANSACTION', 'RIVER_YEAR_END', '1'); "
                       "delete from RIVER; "
                       "rdb$set_context('USER_TRANSACTION', 'RIVER_YEAR_END', null); end"),
        false);
    EXPECT_EQ(Scalar(*db, QStringLiteral("select count(*) from RIVER")).toInt(), 0);
    EXPECT_EQ(LogLines(*db).value(5), U("6 UNSEAL - 2026-03-03 [-] [Исправлена сумма ордера 1]"));
    EXPECT_EQ(LogLines(*db).size(), 6);
    // The log of a day holds its orders' entries and its notes; that of an order its own.
    EXPECT_EQ(Texts(*db, QStringLiteral("select ID from RIVER_LOG_SEL(null, '2026-03-03')")),
        QStringList({ QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("6") }));
    EXPECT_EQ(Texts(*db, QStringLiteral("select ID from RIVER_LOG_SEL(101, null)")),
        QStringList({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5") }));
    const TChangeLogCheck check = CheckChangeLog(*db);
    EXPECT_TRUE(check.holds()) << check.reason.toStdString();
    EXPECT_EQ(check.entries, 6);
}

// Each way of rewriting the log quietly is found, and the first broken entry is named.
TEST(ChangeLog, CheckNamesTheFirstEntryRemovedOrEdited)
{
    struct Case
    {
        const char* name;
        const char* sql; ///< run over the five entries; null: the entry 2 edited and its
                         ///< own hash written anew, as one who knows the scheme would
        qint64 brokenAt;
        const char* reason;
    };
    const Case cases[] = {
        { "untouched", "", 0, "" },
        { "an entry deleted", "delete from RIVER_LOG where ID = 3", 3, "запись 3 удалена" },
        { "two entries deleted", "delete from RIVER_LOG where ID in (2, 3)", 2,
            "записи 2–3 удалены" },
        { "the last entry deleted", "delete from RIVER_LOG where ID = 5", 5, "запись 5 удалена" },
        { "a row edited",
            "update RIVER_LOG set ROW_NEW = replace(ROW_NEW, '150.00', '15.00') where ID = 2", 2,
            "запись 2 изменена" },
        { "the time edited", "update RIVER_LOG set STAMP = dateadd(-1 day to STAMP) where ID = 4",
            4, "запись 4 изменена" },
        { "the workstation edited", "update RIVER_LOG set HOST = 'касса-2' where ID = 1", 1,
            "запись 1 изменена" },
        { "a note passed for an order's entry", "update RIVER_LOG set NMR = null where ID = 5", 5,
            "запись 5 изменена" },
        { "an entry edited and hashed anew", nullptr, 3, "запись 3 изменена" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDb testDb;
        const auto db = testDb.connect();
        WriteFiveEntries(*db);
        if (!c.sql) {
            db::Query q(*db, db->readTransaction());
            q.setSql(QStringLiteral(
                "select CAST(DATEDIFF(MILLISECOND FROM TIMESTAMP '2000-01-01 00:00:00' TO STAMP) "
                "AS VARCHAR(24)), "
                "HOST, USR, PROG, KIND, NMR, DATA, ROW_OLD from RIVER_LOG where ID = 2"));
            q.open();
            ASSERT_TRUE(q.next());
            const QString previous
                = Scalar(*db, QStringLiteral("select HASH from RIVER_LOG where ID = 1")).toString();
            const QString forged = QStringLiteral("NMR=101|SUMMA=15.00");
            const QString hash = ChangeLogEntryHash(previous, 2, q.value(0).toString(),
                q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                q.value(4).toString(), q.value(5).toString(),
                q.value(6).toDate().toString(Qt::ISODate), q.value(7).toString(), forged);
            q.close();
            Exec(*db, QStringLiteral("update RIVER_LOG set ROW_NEW = :R, HASH = :H where ID = 2"),
                { { QStringLiteral("R"), forged }, { QStringLiteral("H"), hash } });
        } else if (*c.sql) {
            Exec(*db, QString::fromUtf8(c.sql));
        }
        const TChangeLogCheck check = CheckChangeLog(*db);
        EXPECT_EQ(check.entries, 5);
        EXPECT_EQ(check.brokenAt, c.brokenAt);
        EXPECT_EQ(check.reason.left(U(c.reason).size()), U(c.reason));
    }
}

// river is known by its file's name wherever it is installed.
TEST(ChangeLog, RiverIsKnownByItsFileName)
{
    for (const char* program : { "/opt/kassa/river", "C:\\Kassa\\RIVER.EXE", "river" })
        EXPECT_TRUE(IsRiverProgram(QString::fromLatin1(program))) << program;
    for (const char* program : { "/usr/bin/isql-fb", "/opt/river/setup", "", "riverbed" })
        EXPECT_FALSE(IsRiverProgram(QString::fromLatin1(program))) << program;
}

// The user's message names the entry and what is wrong.
TEST(ChangeLog, CheckTextNamesTheBrokenEntry)
{
    TChangeLogCheck broken;
    broken.entries = 9;
    broken.brokenAt = 4;
    broken.reason = U("запись 4 удалена");
    EXPECT_EQ(ChangeLogCheckText(broken),
        U("Журнал изменений нарушен, первая нарушенная запись 4: запись 4 удалена"));
    EXPECT_EQ(ChangeLogCheckText(TChangeLogCheck()), U("Журнал изменений пуст"));
}

} // namespace

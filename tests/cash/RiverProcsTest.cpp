// The save routine of orders under the numbering rule, without a window: two workstations
// saving receipts at the same moment, each through a connection of its own.

#include "cash/RiverProcs.h"

#include "core/ChangeLog.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "support/TestDb.h"

#include <QDate>
#include <QProcess>
#include <QSet>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace qor;
using namespace qor::test;

namespace {

const QDate kDay(2026, 6, 1);

// Each workstation takes RIVER_NEXT's number for its receipt and saves it in a transaction of
// its own, the other doing the same at once: every receipt is stored, and no number twice.
// The change log's head, which each save takes in turn, makes neither fail: every receipt has
// its entry, in one unbroken chain.
TEST(SaveNewOrder, TwoWorkstationsAtOnceStoreEveryReceiptUnderANumberOfItsOwn)
{
    TestDb testDb;
    // The race is the point here, not what reaches the disk: each commit without its flush.
    QProcess gfix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), serverPassword());
    gfix.setProcessEnvironment(env);
    gfix.start(QStringLiteral("gfix"),
        { QStringLiteral("-write"), QStringLiteral("async"), testDb.databaseName() });
    ASSERT_TRUE(gfix.waitForFinished(60000));
    ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAllStandardError().toStdString();
    constexpr int kPerStation = 500;
    std::atomic<int> renumbered { 0 };
    std::string failures[2];
    const auto station = [&](int id) {
        try {
            const auto db = testDb.connect();
            for (int i = 0; i < kPerStation; ++i) {
                const QVariant proposed = RiverNext(*db, QStringLiteral("d"), kDay);
                const QVariant stored = SaveNewOrder(*db,
                    { { QStringLiteral("OPER"), QStringLiteral("d") },
                        { QStringLiteral("DATA"), kDay }, { QStringLiteral("DOKU"), proposed },
                        { QStringLiteral("SUMMA"), i + 1 },
                        { QStringLiteral("PRM"), QString::number(id) } });
                if (stored != proposed)
                    ++renumbered;
            }
        } catch (const std::exception& e) {
            failures[id] = e.what();
        }
    };
    std::thread first(station, 0), second(station, 1);
    first.join();
    second.join();
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");

    const auto db = testDb.connect();
    const QStringList numbers = Texts(*db, QStringLiteral("select DOKU from RIVER"));
    const QSet<QString> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers.size(), 2 * kPerStation);
    EXPECT_EQ(distinct.size(), numbers.size()) << "numbers stored twice";
    for (const char* station : { "0", "1" })
        EXPECT_EQ(Scalar(*db, QStringLiteral("select count(*) from RIVER where PRM = :S"),
                      { { QStringLiteral("S"), QLatin1String(station) } })
                      .toInt(),
            kPerStation);
    // No number was skipped: the ones given way to were taken by the other workstation.
    QSet<QString> expected;
    for (int n = 1; n <= 2 * kPerStation; ++n)
        expected.insert(QString::number(n));
    EXPECT_EQ(distinct, expected);
    const TChangeLogCheck log = CheckChangeLog(*db);
    EXPECT_TRUE(log.holds()) << log.reason.toStdString();
    EXPECT_EQ(log.entries, 2 * kPerStation);
    EXPECT_EQ(
        Scalar(*db, QStringLiteral("select count(distinct NMR) from RIVER_LOG where KIND = 'I'"))
            .toInt(),
        2 * kPerStation);
    RecordProperty("renumbered", renumbered.load());
    std::printf("receipts given the next number after a refusal: %d\n", renumbered.load());
}

// A refused number gives way to RIVER_NEXT's or, when that is not higher (the twin is not
// committed yet, or RIVER_NEXT skips numbers that are not plain digits), to the one after it.
// Refusals of other rules are the caller's.
TEST(StoreNumbered, TriesTheNextFreeNumberAndPassesOtherRefusalsOn)
{
    TestDb testDb;
    const auto db = testDb.connect();
    const auto order = [](const char* number) {
        QVariantMap o { { QStringLiteral("OPER"), QStringLiteral("k") },
            { QStringLiteral("DATA"), kDay }, { QStringLiteral("SUMMA"), 1 } };
        if (number)
            o.insert(QStringLiteral("DOKU"), QString::fromUtf8(number));
        return o;
    };
    SaveNewOrder(*db, order("5"));
    SaveNewOrder(*db, order("7"));
    SaveNewOrder(*db, order("7А"));
    struct Case
    {
        const char* asked;
        const char* stored;
    };
    for (const Case& c :
        { Case { "5", "8" }, Case { "7А", "9" }, Case { "6", "6" }, Case { nullptr, "10" } })
        EXPECT_EQ(SaveNewOrder(*db, order(c.asked)).toString(), QLatin1String(c.stored))
            << (c.asked ? c.asked : "none");

    // The number rule is tried again only for its own refusal.
    int tries = 0;
    try {
        StoreNumbered(*db, QStringLiteral("k"), kDay, QStringLiteral("5"), [&](const QVariant&) {
            ++tries;
            throw db::DbError(QStringLiteral("other"), db::gds::check_constraint);
        });
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::gds::check_constraint);
    }
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(NumberChangedText(QStringLiteral("5"), QStringLiteral("8")),
        QStringLiteral("Номер 5 за этот год уже занят другим ордером; ордеру присвоен номер 8"));
}

} // namespace

// The printed totals of money against the database's own sums: thousands of orders with
// random amounts and a run of amounts chosen to make a sum of doubles drift, summed by the
// report engine and compared, text for text, with sum(SUMMA) computed by the server in exact
// decimal arithmetic.

#include "core/uDm.h"
#include "core/uQorDm.h"
#include "db/DisplayFormat.h"
#include "db/Query.h"
#include "report/PreparedReport.h"
#include "report/Report.h"
#include "support/GuiApp.h"
#include "support/ProgramFolder.h"
#include "support/TestDb.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <random>

using namespace qor;
using namespace qor::test;

namespace {

/// A started program whose journal holds:
///  - 2000 orders on the days of January 2024, receipts and disbursements at random, with
///    amounts from 0,01 to 9 999 999,99 whose number of digits is itself random, so that small
///    and large amounts mix (a fixed seed: every run sees the same orders);
///  - on 1 February 2024, 1750 receipts of 9 999 999,99, which lift a running sum past
///    2^34, and then 3000 receipts of 4 000 000,17. Between 2^34 and 2^35 a double holds a
///    sum to a unit of 2^-18; the double nearest to 4 000 000,17 has about 0.48 of that
///    unit beyond it, so each of these additions rounds the sum of doubles down by
///    about 1.8e-6, and the 3000 of them by more than half a kopeck.
class JournalTotals : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        guiApp();
        s_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/river-totals-XXXXXX"));
        LayProgramFolder(s_dir->path());
        s_qorDm = std::make_unique<TQorDm>(s_dir->path());
        ASSERT_TRUE(s_qorDm->Ready);
        s_dm = std::make_unique<TDm>(s_qorDm->db);
        s_qorDm->SetDataModule(s_dm.get());

        db::Database& db = s_qorDm->db;
        db::Query insert(db, db.writeTransaction());
        insert.setSql(QStringLiteral("insert into RIVER (NMR, OPER, DATA, DOKU, SUMMA, STS) "
                                     "values (:NMR, :OPER, :DATA, :DOKU, :SUMMA, 0)"));
        int nmr = 0;
        auto add = [&](const char* oper, const QDate& date, qint64 kopecks) {
            ++nmr;
            insert.setParam(QStringLiteral("NMR"), nmr);
            insert.setParam(QStringLiteral("OPER"), QString::fromLatin1(oper));
            insert.setParam(QStringLiteral("DATA"), date);
            insert.setParam(QStringLiteral("DOKU"), QString::number(nmr));
            // The layer stores the amount as the scaled integer nearest to it: exactly.
            insert.setParam(QStringLiteral("SUMMA"), double(kopecks) / 100);
            insert.execute();
        };
        std::mt19937_64 random(20240131);
        for (int i = 0; i < 2000; ++i) {
            const QDate day(2024, 1, 1 + int(random() % 31));
            const char* oper = random() % 2 ? "d" : "k";
            qint64 limit = 1;
            for (int digits = 1 + int(random() % 9); digits > 0; --digits)
                limit *= 10;
            add(oper, day, 1 + qint64(random() % quint64(limit - 1)));
        }
        const QDate adverse(2024, 2, 1);
        for (int i = 0; i < 1750; ++i)
            add("d", adverse, 999999999);
        for (int i = 0; i < 3000; ++i)
            add("d", adverse, 400000017);
        db.writeTransaction().commit();
    }

    static void TearDownTestSuite()
    {
        s_dm.reset();
        s_qorDm.reset();
        s_dir.reset();
    }

    /// The server's exact text of a sum of NUMERIC(15,2) amounts ("30560001234.50") for
    /// every row of `sql`, keyed by its first column as text.
    static QList<QPair<QString, QString>> exactSums(const QString& sql)
    {
        db::Database& db = s_qorDm->db;
        db::Query q(db, db.readTransaction());
        q.setSql(sql);
        q.open();
        QList<QPair<QString, QString>> out;
        while (q.next())
            out << qMakePair(q.value(0).toString(), q.value(1).toString());
        q.close();
        return out;
    }

    /// An exact decimal text ("1234567.50") as the program writes the number without a
    /// format: «1234567,5».
    static QString plain(const QString& exact)
    {
        QString s = exact;
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        return s.replace(QLatin1Char('.'), db::FormatSettings::global().decimalSeparator);
    }

    /// The same by the journal's pattern "### ### ##0.00": a blank between the last three
    /// groups of three digits, any digits beyond them in front: «1 234 567,50»,
    /// «29500 000 492,50».
    static QString grouped(const QString& exact)
    {
        const qsizetype dot = exact.indexOf(QLatin1Char('.'));
        const QString whole = dot < 0 ? exact : exact.left(dot);
        const QString cents = (dot < 0 ? QString() : exact.mid(dot + 1)) + QStringLiteral("00");
        QString out;
        for (qsizetype i = 0; i < whole.size(); ++i) {
            const qsizetype right = whole.size() - i; // digits from here to the end
            if (i > 0 && (right == 6 || right == 3))
                out += QLatin1Char(' ');
            out += whole[i];
        }
        return out + db::FormatSettings::global().decimalSeparator + cents.left(2);
    }

    /// The texts of the items named `name` on every page, in order.
    static QStringList texts(const report::PreparedReport& r, const QString& name)
    {
        QStringList out;
        for (const report::PreparedPage& page : r.pages())
            for (const report::PreparedItem& it : page.items)
                if (it.name == name)
                    out << it.text;
        return out;
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<TQorDm> s_qorDm;
    static inline std::unique_ptr<TDm> s_dm;
};

} // namespace

// The journal's own template over the journal's dataset: the amount comes from RIVER_SEL as
// DOUBLE PRECISION, the calculated DT and KT carry it, and the report summary sums them.
TEST_F(JournalTotals, TheJournalPrintsTheDatabasesSums)
{
    TDm& dm = *s_dm;
    for (db::Dataset* ds : { &dm.qS_OFFIC, &dm.qRIVER, &dm.qCurrentTime }) {
        ds->close();
        ds->open();
    }
    ASSERT_EQ(dm.qRIVER.recordCount(), 6750);
    report::Report& report = s_qorDm->frxReport;
    ASSERT_TRUE(report.loadFromFile(QStringLiteral(RIVER_REPORTS_DIR "/p_river.fr3")));
    report.setDataset(QStringLiteral("frxRIVER"), &dm.qRIVER);
    report.setDataset(QStringLiteral("frxS_OFFIC"), &dm.qS_OFFIC);
    report.setDataset(QStringLiteral("frxCurrentTime"), &dm.qCurrentTime);
    report.clearVariables();
    for (const char* name : { "DF_", "DT_", "FLT_" })
        report.setVariable(QString::fromLatin1(name), QStringLiteral("''"));
    report.prepare();

    const auto sums = exactSums(QStringLiteral(
        "select OPER, cast(sum(SUMMA) as varchar(24)) from RIVER group by OPER order by OPER"));
    ASSERT_EQ(sums.size(), 2);
    EXPECT_EQ(texts(report.prepared(), QStringLiteral("dtTotal")),
        QStringList { grouped(sums[0].second) });
    EXPECT_EQ(texts(report.prepared(), QStringLiteral("ktTotal")),
        QStringList { grouped(sums[1].second) });
}

// An amount column read as NUMERIC (FieldType::Money), summed by day in group footers and
// over the whole report, printed with and without a display format.
TEST_F(JournalTotals, DayAndReportSumsOfAMoneyColumnAreExact)
{
    db::Dataset orders(s_qorDm->db);
    orders.setSelectSql(QStringLiteral("select DATA, SUMMA from RIVER order by DATA, NMR"));
    orders.open();
    ASSERT_EQ(orders.field(QStringLiteral("SUMMA")).type(), db::FieldType::Money);
    report::Report report;
    report.setDataset(QStringLiteral("frxORDERS"), &orders);
    report.loadFromXml(QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <page paper="A4">
    <band type="groupHeader" height="0" condition="frxORDERS.DATA"/>
    <band type="masterData" name="Rows" dataset="frxORDERS" height="0"/>
    <band type="groupFooter" height="5">
      <text name="day" width="30" height="5">[FormatDateTime('yyyy-mm-dd', frxORDERS.DATA)]</text>
      <text name="plain" left="30" width="50" height="5">[SUM(frxORDERS.SUMMA)]</text>
      <text name="formatted" left="80" width="50" height="5" format="### ### ##0.00">[SUM(frxORDERS.SUMMA)]</text>
    </band>
    <band type="reportSummary" height="5">
      <text name="plain" left="30" width="50" height="5">[SUM(frxORDERS.SUMMA, Rows)]</text>
      <text name="formatted" left="80" width="50" height="5" format="### ### ##0.00">[SUM(frxORDERS.SUMMA, Rows)]</text>
    </band>
  </page>
</report>)"),
        QStringLiteral("totals"));
    report.prepare();

    auto sums = exactSums(QStringLiteral("select cast(DATA as varchar(10)), "
                                         "cast(sum(SUMMA) as varchar(24)) from RIVER "
                                         "group by DATA order by DATA"));
    ASSERT_EQ(sums.size(), 32);
    QStringList days, plains, formatted;
    for (const auto& [day, sum] : sums) {
        days << day;
        plains << plain(sum);
        formatted << grouped(sum);
    }
    const QString total
        = exactSums(QStringLiteral("select '', cast(sum(SUMMA) as varchar(24)) from RIVER"))
              .value(0)
              .second;
    plains << plain(total);
    formatted << grouped(total);

    EXPECT_EQ(texts(report.prepared(), QStringLiteral("day")), days);
    EXPECT_EQ(texts(report.prepared(), QStringLiteral("plain")), plains);
    EXPECT_EQ(texts(report.prepared(), QStringLiteral("formatted")), formatted);
}

/*
 * Tests of the data module's datasets over a test database, each test on the fixture's connection
 * `db`, its module `dm` and `testDb`. `fill` writes one client, one account and three orders
 * through the server's procedures. Tests then open the module's datasets and check their fields in
 * order, the journal's computed labels and amount sides, writes and deletes, the cash book's
 * parameters, a detail that takes its master's parameters, the server's clock, and the refusal of
 * a save over a row another connection changed since it was read.
 */
#include "core/uDm.h"
#include "core/uQorDm.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "support/DataModuleFixture.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;
using db::Dataset;
using db::FieldType;

namespace {

// Adds `fill` to the fixture; the tests that need orders call it first.
class DataModule : public DataModuleFixture
{
protected:
    // Shorthand for one statement on the fixture's connection, so `fill` stays a list of
    // statements.
    void exec(const QString& sql) { Exec(*db, sql); }

    // A few orders over two days; the cash desk starts with 1000.
    void fill()
    {
        // The opening balance of 1000 is what the cash book's SALDO_F builds on: 1000 + 1234.50
        // received − 300 paid = 1 934,50 before the day of order 12.
        exec(QStringLiteral("update S_OFFIC set SALDO = 1000, SCHET = '50.01'"));
        // Client ИВ is the one orders 10 and 11 use, which is why its deletion is refused later.
        exec(QStringLiteral("execute procedure S_KLIEN_INS(1, 'ИВ', 'Иванов И. И.', 'Иванова', "
                            "'Иванову', 'паспорт', '')"));
        exec(QStringLiteral("execute procedure S_SCHET_INS(2, '71.01', 'Подотчёт', '')"));
        exec(QStringLiteral(
            "execute procedure RIVER_INS(10, 'd', 'ИВ', '71.01', '05.10.2011', '12', 1234.5, "
            "'Иванов И. И.', 'Возврат аванса', '', '', '', '', 0)"));
        exec(QStringLiteral(
            "execute procedure RIVER_INS(11, 'k', 'ИВ', '71.01', '05.10.2011', '1', 300, "
            "'Иванову И. И.', 'Под отчёт', '', '', '', '', 1)"));
        // Order 12 has no client, account, name or basis, so the cash book's joined label for it
        // is null.
        exec(QStringLiteral(
            "execute procedure RIVER_INS(12, 'k', null, null, '06.10.2011', '2', 0.01, "
            "null, null, '', '', '', '', 0)"));
    }
};

// Turns a field's type into the letter used in the expected lists; only text carries its size, so
// "S17" is a text field of 17 characters, and a type not listed gives "?", which matches no
// expected entry.
QString typeCode(const db::Field& f)
{
    switch (f.type()) {
    case FieldType::String:
        return QStringLiteral("S%1").arg(f.size());
    case FieldType::Float:
        return QStringLiteral("F");
    case FieldType::Integer:
        return QStringLiteral("I");
    case FieldType::Money:
        return QStringLiteral("M");
    case FieldType::Date:
        return QStringLiteral("D");
    case FieldType::DateTime:
        return QStringLiteral("T");
    case FieldType::Boolean:
        return QStringLiteral("B");
    default:
        return QStringLiteral("?");
    }
}

} // namespace

// Every dataset with its fields in order, types and sizes, as windows and report
// templates rely on them (S = text of n characters, F float, I integer, M money,
// D date, T date and time, B Boolean). Every number of the cash desk is an amount, also
// where a procedure hands it out as DOUBLE PRECISION.
TEST_F(DataModule, EveryDatasetOpensWithItsFields)
{
    fill();
    // Each entry pairs a dataset with its fields in their order; a field moved, renamed, retyped
    // or resized changes the joined string and fails.
    const std::pair<Dataset*, const char*> expected[] = {
        { &dm->qRIVER,
            "DOK_G:S17 DT:M KT:M DT_G:S18 KT_G:S18 _data_:B NMR:I OPER:S1 KLIEN:S20 SCHET:S5 "
            "DATA:D "
            "DOKU:S8 SUMMA:M NAMEP:S90 OSNOV:S90 NDS:S20 PRILO:S90 PASPO:S90 PRM:S90 STS:I "
            "KONTR:S45 ZARPL:I OSTAT:M ISPOR:I PECH:I" },
        { &dm->qS_KLIEN, "NMR:I KLIEN:S20 NAMEP:S90 PRIOT:S90 VIDAT:S90 PASPO:S90 STS:S1 VID:S1" },
        { &dm->qS_SCHET, "NMR:I SCHET:S5 NAMEV:S45 STS:S1" },
        { &dm->qS_SHABL, "NMR:I T:S1 SHABL:S90 STS:S1" },
        { &dm->qS_NDS, "STAVKA_G:S12 NMR:I STAVKA:I D_BEG:D D_END:D NAMEV:S45 STS:S1" },
        { &dm->qS_OFFIC,
            "SCHET:S5 NAMEP:S90 PODRA:S45 KOD_P:S4 OKPO:S11 RUK_DOL:S20 RUK_FIO:S20 GLB_FIO:S20 "
            "BUH_FIO:S20 KAS_FIO:S20 SALDO:M LIST:I L_POLUC:S1 L_OSNOV:S1 PROGR:S5 VER:D "
            "LIMIT_S:M LIMIT_D:D K_OSTAT:I K_LIMIT:I K_DOGOV:I K_PASPO:I K_NOMER:I" },
        { &dm->qPR_SALDO, "SALDO_F:M SALDO_T:M" },
        { &dm->qPR_OPERA,
            "DOK:S17 DT:M KT:M _data_:B OPER:S1 KLIEN_NAMEP:S90 SCHET:S5 DATA:D DOKU:S8 SUMMA:M "
            "OSNOV:S90" },
        { &dm->qPR_OBORO, "SCHET:S5 SCHET_NAMEV:S45 DEBIT:M CREDIT:M" },
        { &dm->qPR_RASH,
            "KLIEN_NAMEP:S90 SCHET:S8 DATA:D DOKU:S8 SUMMA:M OSNOV:S90 KLIEN:S20 KLIEN_GROUP:S90" },
        { &dm->qPR_REGIS,
            "DATA_D:D DOKU_D:S8 SUMMA_D:M PRM_D:S100 DATA_K:D DOKU_K:S8 SUMMA_K:M PRM_K:S100" },
        { &dm->qPR_KNIGA,
            "NAMEP_G:S183 _data_:B LIST:I DATA:D DOKU:S8 NAMEP:S90 OSNOV:S90 SCHET:S5 SALDO_F:M "
            "DEBIT:M CREDIT:M SALDO_T:M NUM_D:I NUM_K:I ZARPL:M" },
        { &dm->qPR_SCHET,
            "KLIEN:S20 SCHET:S5 KLNAP:S90 SLD_D:M SLD_K:M SUM_D:M SUM_K:M ITG_D:M ITG_K:M" },
        { &dm->qPR_SCHET_DET, "DOK_G:S18 _data_:B OPER:S1 DATA:D DOKU:S8 SUM_D:M SUM_K:M" },
        { &dm->qCurrentTime, "CURRENTTIME:T" },
    };
    // Each dataset is opened and closed in turn, so one left open cannot affect the next; the
    // trace names the dataset by its select.
    for (const auto& [ds, fields] : expected) {
        SCOPED_TRACE(ds->selectSql().toStdString());
        ds->open();
        QStringList have;
        for (int i = 0; i < ds->fieldCount(); ++i)
            have << ds->field(i).name() + QLatin1Char(':') + typeCode(ds->field(i));
        EXPECT_EQ(have.join(QLatin1Char(' ')), QString::fromLatin1(fields));
        ds->close();
    }
    // Report templates find the datasets by their report names.
    EXPECT_EQ(dm->ReportDatasets().value(QStringLiteral("frxRIVER")), &dm->qRIVER);
    EXPECT_EQ(dm->ReportDatasets().value(QStringLiteral("frxPR_SCHET_DET")), &dm->qPR_SCHET_DET);
    // Only eleven datasets have report names, fewer than the fifteen checked above.
    EXPECT_EQ(dm->ReportDatasets().size(), 11);
}

TEST_F(DataModule, JournalComputesLabelsAndSides)
{
    // Builds a money value from kopecks: 123450 is 1234.50.
    const auto amount
        = [](qint64 kopecks) { return QVariant::fromValue(Money::fromKopecks(kopecks)); };
    fill();
    // With no number on order 12, its label keeps the date and pads the number column with spaces.
    exec(QStringLiteral("update RIVER set DOKU = null where NMR = 12"));
    Dataset& r = dm->qRIVER;
    r.open();
    ASSERT_EQ(r.recordCount(), 3);
    struct Row
    {
        const char* dok;
        QVariant dt, kt;
        const char* dtText;
        const char* ktText;
    };
    // The amount sits in DT for an order of kind 'd' and in KT for 'k'; the text form writes
    // roubles and kopecks with a hyphen and a trailing space, and the empty side is one space.
    const Row rows[] = {
        { "05.10.11,      12", amount(123450), QVariant(), "1234-50 ", " " },
        { "05.10.11,       1", QVariant(), amount(30000), " ", "300-00 " },
        { "06.10.11,        ", QVariant(), amount(1), " ", "0-01 " },
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        r.setRecNo(i);
        EXPECT_EQ(r.field(QStringLiteral("DOK_G")).asString(), QString::fromUtf8(rows[i].dok));
        EXPECT_EQ(r.field(QStringLiteral("DT")).value(), rows[i].dt);
        EXPECT_EQ(r.field(QStringLiteral("KT")).value(), rows[i].kt);
        EXPECT_EQ(r.field(QStringLiteral("DT_G")).asString(), QString::fromUtf8(rows[i].dtText));
        EXPECT_EQ(r.field(QStringLiteral("KT_G")).asString(), QString::fromUtf8(rows[i].ktText));
        EXPECT_TRUE(r.field(QStringLiteral("_data_")).isNull());
    }
    // The amount of the current row, order 12, shows with a decimal comma.
    EXPECT_EQ(r.field(QStringLiteral("SUMMA")).displayText(), QStringLiteral("0,01"));
    // An order being entered, of no kind yet and without a date: no amount on either side,
    // and the label is the blank date cut to its column.
    r.append();
    const int nmr = r.field(QStringLiteral("NMR")).asInteger();
    // genId advances the generator, so getting nmr + 1 means the appended row already took nmr.
    EXPECT_EQ(db->genId(QStringLiteral("ENTITY_ID")), nmr + 1)
        << "a new order takes its number from the generator";
    r.field(QStringLiteral("SUMMA")).setValue(5.0);
    r.field(QStringLiteral("DOKU")).setValue(QStringLiteral("7"));
    EXPECT_TRUE(r.field(QStringLiteral("DT")).isNull());
    EXPECT_TRUE(r.field(QStringLiteral("KT")).isNull());
    // Without a date the label is the blank date mask, cut to the label's column.
    EXPECT_EQ(r.field(QStringLiteral("DOK_G")).asString(), QStringLiteral("    .   .    ,   "));
    // Cancel discards the appended row, so no order 13 reaches the server.
    r.cancel();
}

TEST_F(DataModule, JournalWritesThroughItsProcedures)
{
    fill();
    Dataset& r = dm->qRIVER;
    // The period DF_..DT_ is only 5 October, so order 12 of the 6th is left out: two rows.
    r.setParam(QStringLiteral("DF_"), QDate(2011, 10, 5));
    r.setParam(QStringLiteral("DT_"), QDate(2011, 10, 5));
    r.open();
    EXPECT_EQ(r.recordCount(), 2);
    r.append();
    const int nmr = r.field(QStringLiteral("NMR")).asInteger();
    const std::pair<const char*, QVariant> values[] = { { "OPER", QStringLiteral("d") },
        { "KLIEN", QStringLiteral("ИВ") }, { "SCHET", QStringLiteral("71.01") },
        { "DATA", QDate(2011, 10, 5) }, { "DOKU", QStringLiteral("13") }, { "SUMMA", 99.99 },
        { "NAMEP", QStringLiteral("Иванов И. И.") }, { "OSNOV", QStringLiteral("Возврат № 5") },
        { "NDS", QString() }, { "PRILO", QString() }, { "PASPO", QString() }, { "PRM", QString() },
        { "STS", 0 } };
    for (const auto& [name, value] : values)
        r.field(QString::fromLatin1(name)).setValue(value);
    r.post();
    // Right after post the computed text already shows 99.99 on the debit side.
    EXPECT_EQ(r.field(QStringLiteral("DT_G")).asString(), QStringLiteral("99-99 "));
    r.fullRefresh();
    EXPECT_EQ(r.field(QStringLiteral("NMR")).asInteger(), nmr)
        << "the refresh keeps the new order current";
    r.edit();
    r.field(QStringLiteral("OPER")).setValue(QStringLiteral("k"));
    r.post();
    // After the kind becomes 'k' and the row is read again, the same amount moves to the credit
    // side.
    r.refreshRow();
    EXPECT_EQ(r.field(QStringLiteral("KT_G")).asString(), QStringLiteral("99-99 "));
    r.remove();
    // Removing the new order brings the count back to the two of the period.
    EXPECT_EQ(r.recordCount(), 2);
    // A client that orders use cannot be deleted.
    dm->qS_KLIEN.open();
    try {
        // The current client is ИВ, the only one `fill` writes, and orders refer to it.
        dm->qS_KLIEN.remove();
        ADD_FAILURE() << "deleted a client that orders use";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::gds::foreign_key);
    }
}

TEST_F(DataModule, CashBookJoinsNameAndBasisOnlyWhenAsked)
{
    fill();
    Dataset& k = dm->qPR_KNIGA;
    for (const char* mode : { "+", "-" }) {
        SCOPED_TRACE(mode);
        // Closed before setting parameters, so each mode's parameters apply on the next open.
        k.close();
        k.setParam(QStringLiteral("DF_"), QDate(2011, 10, 1));
        k.setParam(QStringLiteral("DT_"), QDate(2011, 10, 31));
        k.setParam(QStringLiteral("L_OSNOV_"), QString::fromLatin1(mode));
        k.open();
        ASSERT_EQ(k.recordCount(), 3);
        // With "+" the label joins name and basis with " / "; with "-" it is the name alone.
        const bool joined = QString::fromLatin1(mode) == QLatin1String("+");
        EXPECT_EQ(k.field(QStringLiteral("NAMEP_G")).asString(),
            joined ? QStringLiteral("Иванов И. И. / Возврат аванса")
                   : QStringLiteral("Иванов И. И."));
        // The last row is order 12, which has neither name nor basis.
        k.last(); // no name and no basis
        EXPECT_TRUE(k.field(QStringLiteral("NAMEP_G")).isNull());
        EXPECT_EQ(k.field(QStringLiteral("DATA")).displayText(), QStringLiteral("06.10.11"))
            << "report dates are short";
        EXPECT_EQ(k.field(QStringLiteral("SALDO_F")).displayText(), QStringLiteral("1 934,50"));
    }
}

TEST_F(DataModule, SettlementDetailFollowsItsMasterWithTheMastersPeriod)
{
    fill();
    Dataset& m = dm->qPR_SCHET;
    Dataset& d = dm->qPR_SCHET_DET;
    m.setParam(QStringLiteral("DF_"), QDate(2011, 10, 5));
    m.setParam(QStringLiteral("DT_"), QDate(2011, 10, 5));
    m.open();
    d.open();
    // Moving the master onto client ИВ must hand its key to the detail's MAS_KLIEN parameter.
    ASSERT_TRUE(m.locate(QStringLiteral("KLIEN"), QStringLiteral("ИВ")));
    EXPECT_EQ(d.param(QStringLiteral("MAS_KLIEN")).toString(), QStringLiteral("ИВ"));
    EXPECT_EQ(d.param(QStringLiteral("DF_")).toDate(), QDate(2011, 10, 5))
        << "copied from the master before opening";
    // Within 5 October ИВ has orders 10 and 11, hence two detail rows.
    EXPECT_EQ(d.recordCount(), 2);
    EXPECT_EQ(d.field(QStringLiteral("DOK_G")).asString(), QStringLiteral("05.10.11,      12"));
    // A wider period in the master reaches the detail on its next opening.
    m.close();
    m.setParam(QStringLiteral("DT_"), QDate(2011, 10, 31));
    m.open();
    d.open();
    EXPECT_EQ(d.param(QStringLiteral("DT_")).toDate(), QDate(2011, 10, 31));
}

TEST_F(DataModule, CurrentTimeIsTheServers)
{
    // Shift this process's clock zone 11 hours away from the server's: a time taken
    // from the workstation would move with it, the server's does not.
    const QByteArray oldTz = qgetenv("TZ");
    const int machineOffset = QDateTime::currentDateTime().offsetFromUtc();
    // The shift is in whole hours, so half-hour zones lose their half. For a machine at UTC+3 this
    // gives 14, and TZ becomes "XXX-14", UTC+14.
    const int shifted = machineOffset / 3600 + 11;
    // POSIX zones count west of Greenwich positive.
    qputenv("TZ", QStringLiteral("XXX%1").arg(-shifted).toLatin1());
    // tzset makes the C library read TZ again, so the local clock moves within this process.
    tzset();
    dm->qCurrentTime.open();
    const QDateTime server = dm->qCurrentTime.field(QStringLiteral("CURRENTTIME")).asDateTime();
    const QDateTime local = QDateTime::currentDateTime();
    // TZ is put back before any assertion, so a failure here cannot leave the process shifted for
    // later tests.
    if (oldTz.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
    db::Query q(*db, db->readTransaction());
    q.setSql(QStringLiteral("select current_timestamp from rdb$database"));
    q.execute();
    // The dataset's time must be within 5 seconds of the server's current_timestamp.
    EXPECT_LT(std::abs(server.secsTo(q.value(0).toDateTime())), 5);
    // The shifted local clock differs by at least 11 hours from the server's, so a time taken from
    // the workstation would fail this bound of 10 hours.
    EXPECT_GT(std::abs(server.secsTo(QDateTime(local.date(), local.time()))), 10 * 3600);
}

// Every dataset that writes checks the row as read. A workstation saves change after change
// (amounts the server rounds included), but its save over another workstation's save is
// refused until it reads the row again, and so is its delete.
TEST_F(DataModule, AWriteOverAnotherWorkstationsSaveIsRefusedInEveryBook)
{
    fill();
    exec(QStringLiteral("execute procedure S_SHABL_INS(3, 'O', 'Возврат аванса', '')"));
    // A second connection and a module of its own stand for the other workstation.
    const auto otherDb = testDb.connect();
    TDm other(*otherDb);
    struct Case
    {
        // A pointer to member, so one case table serves both modules.
        Dataset TDm::*dataset;
        const char* field;
        QVariant first, second; // saved one after the other by the workstation `other`
        QVariant late; // typed at this workstation over the row it read before
        bool deletes;
    };
    const Case cases[] = {
        { &TDm::qRIVER, "SUMMA", 0.1 + 0.2, 1234.5678, QVariant::fromValue(Money::fromRoubles(5)),
            true },
        { &TDm::qS_KLIEN, "NAMEP", QStringLiteral("Петров"), QStringLiteral("Петров П."),
            QStringLiteral("Сидоров"), true },
        { &TDm::qS_SCHET, "NAMEV", QStringLiteral("Расчёты"), QStringLiteral("Расчёты с ПЛ"),
            QStringLiteral("Прочее"), true },
        { &TDm::qS_SHABL, "SHABL", QStringLiteral("Аванс"), QStringLiteral("Аванс на расходы"),
            QStringLiteral("Займ"), true },
        { &TDm::qS_NDS, "NAMEV", QStringLiteral("общая"), QStringLiteral("общая по НК"),
            QStringLiteral("прочая"), true },
        { &TDm::qS_OFFIC, "SALDO", 0.1 + 0.2, 2500.555, QVariant::fromValue(Money::fromRoubles(7)),
            false },
    };
    for (const Case& c : cases) {
        Dataset& here = (*dm).*c.dataset;
        Dataset& there = other.*c.dataset;
        SCOPED_TRACE(here.selectSql().toStdString());
        const QString field = QString::fromLatin1(c.field);
        here.open();
        there.open();
        ASSERT_FALSE(here.isEmpty());
        // Two saves one after the other must both pass: the second is checked against the first as
        // the server stored it, with 0.1 + 0.2 and 1234.5678 rounded by the server.
        for (const QVariant& v : { c.first, c.second }) {
            there.edit();
            there.field(field).setValue(v);
            EXPECT_NO_THROW(there.post());
        }

        here.edit();
        here.field(field).setValue(c.late);
        try {
            // This row was read before the other workstation's saves, so its save must be refused
            // as a change.
            here.post();
            ADD_FAILURE() << "saved over the other workstation's save";
        } catch (const db::RowConflict& e) {
            EXPECT_EQ(e.kind(), db::RowConflict::Kind::Changed);
        }
        // The refused row stays in edit with the typed value, so nothing entered is lost until
        // cancel.
        EXPECT_EQ(here.state(), Dataset::State::Edit);
        here.cancel();
        if (c.deletes) {
            // The delete is checked against the row as read as well; the row is still there
            // afterwards. The office settings are never deleted.
            EXPECT_THROW(here.remove(), db::RowConflict);
            EXPECT_FALSE(here.isEmpty());
        }
        // Reading the row again takes the other workstation's value, after which the same late
        // value saves.
        here.refreshRow();
        EXPECT_EQ(here.field(field).value(), there.field(field).value());
        here.edit();
        here.field(field).setValue(c.late);
        EXPECT_NO_THROW(here.post());
        EXPECT_EQ(here.field(field).value(), c.late);
    }
}

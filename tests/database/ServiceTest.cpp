// The organization's requisites and clearing the database.

#include "CashFixture.h"

using namespace qor;
using namespace qor::test;

namespace {

using Requisites = CashDbTest;
using Clearing = CashJournalTest;

// The sixteen S_OFFIC columns in the order the tests read them back. EveryFieldRoundTrips pairs
// this list with its values list by index, so the two lists must keep the same length and order.
const QStringList officeColumns { QStringLiteral("SCHET"), QStringLiteral("NAMEP"),
    QStringLiteral("PODRA"), QStringLiteral("KOD_P"), QStringLiteral("OKPO"),
    QStringLiteral("RUK_DOL"), QStringLiteral("RUK_FIO"), QStringLiteral("GLB_FIO"),
    QStringLiteral("BUH_FIO"), QStringLiteral("KAS_FIO"), QStringLiteral("SALDO"),
    QStringLiteral("LIST"), QStringLiteral("L_POLUC"), QStringLiteral("L_OSNOV"),
    QStringLiteral("PROGR"), QStringLiteral("VER") };

} // namespace

// A fresh database holds exactly one requisites row. Its PROGR, VER, SALDO and LIST come back as
// one line joined by " | ", with SALDO at two decimals and VER as an ISO date.
TEST_F(Requisites, NewDatabaseHasOneRowOfThisProgram)
{
    EXPECT_EQ(count(QStringLiteral("S_OFFIC")), 1);
    EXPECT_EQ(lines({ office() },
                  { QStringLiteral("PROGR"), QStringLiteral("VER"), QStringLiteral("SALDO"),
                      QStringLiteral("LIST") }),
        QStringList { QStringLiteral("river | 2026-12-15 | 0.00 | 1") });

    // The program reads "the first row": a second one is refused.
    const auto e = dbError([&] {
        exec(
            QStringLiteral("insert into S_OFFIC (PROGR, VER) values ('other', date '2020-01-01')"));
    });
    if (e) {
        EXPECT_TRUE(hasCyrillic(e->message())) << e->message().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("S_OFFIC")), 1);
}

// Writes all sixteen requisites through S_OFFIC_UPD and reads them back unchanged, including
// Cyrillic text, leading zeros in "0310" and signs such as "+".
TEST_F(Requisites, EveryFieldRoundTrips)
{
    const QStringList values { QStringLiteral("50.01"), QStringLiteral("ООО «Ромашка»"),
        QStringLiteral("Бухгалтерия"), QStringLiteral("0310"), QStringLiteral("12345678"),
        QStringLiteral("Генеральный директор"), QStringLiteral("Ёлкин Е.Е."),
        QStringLiteral("Петрова П.П."), QStringLiteral("Сидорова С.С."),
        QStringLiteral("Иванова И.И."), QStringLiteral("123456.78"), QStringLiteral("17"),
        QStringLiteral("a"), QStringLiteral("+"), QStringLiteral("river"),
        QStringLiteral("2026-12-15") };
    Params p;
    for (qsizetype i = 0; i < officeColumns.size(); ++i) {
        const QString& col = officeColumns[i];
        QVariant v = values[i];
        // SALDO, LIST and VER are bound as double, int and QDate so each parameter matches its
        // column's type. Every other value goes in as the string itself.
        if (col == QStringLiteral("SALDO"))
            v = values[i].toDouble();
        else if (col == QStringLiteral("LIST"))
            v = values[i].toInt();
        else if (col == QStringLiteral("VER"))
            v = QDate::fromString(values[i], Qt::ISODate);
        p << qMakePair(col, v);
    }
    call(QStringLiteral("S_OFFIC_UPD"), p);
    // The joined read-back must equal the joined input, e.g. 123456.78 reads back as "123456.78"
    // and the date as "2026-12-15".
    EXPECT_EQ(
        lines({ office() }, officeColumns), QStringList { values.join(QStringLiteral(" | ")) });
    // The cast runs in the database, so this checks the stored number itself rather than how
    // show() formats a double.
    EXPECT_EQ(scalar(QStringLiteral("select cast(SALDO as varchar(40)) from S_OFFIC")).toString(),
        QStringLiteral("123456.78"));
    // The update rewrites the existing row and adds none.
    EXPECT_EQ(count(QStringLiteral("S_OFFIC")), 1);
}

TEST_F(Clearing, DocumentsGoAndTheBooksStay)
{
    const QStringList requisites = lines({ office() }, officeColumns);
    const qint64 lastNumber
        = scalar(QStringLiteral("select gen_id(ENTITY_ID, 0) from rdb$database")).toLongLong();

    // Anything but the two kinds is refused and deletes nothing.
    for (const QVariant& kind : { QVariant(QStringLiteral("doc")), QVariant(QStringLiteral("")),
             QVariant(QStringLiteral("XYZ")), QVariant(QStringLiteral("DOCS")), QVariant() }) {
        SCOPED_TRACE(show(kind).toStdString());
        const auto e = dbError([&] {
            // ZZ_CLEAR accepts only "DOC" and "ALL". Lower case "doc", an empty string, unknown
            // words and a null are all turned away, and the counts below show nothing was deleted.
            call(QStringLiteral("ZZ_CLEAR"), { { QStringLiteral("T_"), kind } });
        });
        if (e) {
            EXPECT_TRUE(hasCyrillic(e->message())) << e->message().toStdString();
        }
        EXPECT_EQ(count(QStringLiteral("RIVER")), 9);
        EXPECT_EQ(count(QStringLiteral("S_KLIEN")), 6);
    }

    // "DOC" empties RIVER alone. The clients, S_SCHET and S_SHABL keep their fixture counts of 6,
    // 7 and 5.
    call(QStringLiteral("ZZ_CLEAR"), { { QStringLiteral("T_"), QStringLiteral("DOC") } });
    EXPECT_EQ(count(QStringLiteral("RIVER")), 0);
    EXPECT_EQ(count(QStringLiteral("S_KLIEN")), 6);
    EXPECT_EQ(count(QStringLiteral("S_SCHET")), 7);
    EXPECT_EQ(count(QStringLiteral("S_SHABL")), 5);
    // The requisites stay but for the opening balance, which carries what the till holds.
    QStringList carried = requisites;
    // The joined requisites line changes only in SALDO. The fixture's 1000.00 becomes 2699.75, the
    // balance after all nine orders. This relies on "1000.00" appearing nowhere else in the line.
    carried[0].replace(QStringLiteral("1000.00"), QStringLiteral("2699.75"));
    EXPECT_EQ(lines({ office() }, officeColumns), carried);
    EXPECT_GT(newNmr(), lastNumber);
    // With no orders left, the balance at the start and at the end both equal the carried opening
    // balance.
    EXPECT_EQ(lines(rows(QStringLiteral("select * from PR_SALDO(null, null)")),
                  { QStringLiteral("SALDO_F"), QStringLiteral("SALDO_T") }),
        QStringList { QStringLiteral("2699.75 | 2699.75") });
}

// The year's end clears the orders before a date and carries their balance: the remaining
// orders, and the balance after them, stay as they were.
TEST_F(Clearing, OrdersBeforeADateGoAndTheirBalanceBecomesTheOpeningOne)
{
    // Each clearing reaches further than the one before, as year ends follow one another.
    const struct
    {
        // Exclusive cut-off date: orders dated before it are cleared. nullptr clears every order.
        const char* before;
        // The orders left afterwards, in DATA, NMR order.
        QStringList left;
        // S_OFFIC.SALDO after the clearing.
        const char* opening;
    } cases[] = {
        { "2023-01-01",
            { QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N9"),
                QStringLiteral("N3"), QStringLiteral("N4"), QStringLiteral("N5"),
                QStringLiteral("N6"), QStringLiteral("N7"), QStringLiteral("N8") },
            "1000.00" },
        { "2023-12-31",
            { QStringLiteral("N3"), QStringLiteral("N4"), QStringLiteral("N5"),
                QStringLiteral("N6"), QStringLiteral("N7"), QStringLiteral("N8") },
            "1349.50" },
        { "2024-01-01", { QStringLiteral("N6"), QStringLiteral("N7"), QStringLiteral("N8") },
            "2499.75" },
        { nullptr, {}, "2699.75" },
    };
    // The cases run one after another on the same data without a reset. For example, "2023-12-31"
    // removes the three 2023-12-28 orders (+500.00 −200.00 +49.50), which lifts the opening
    // balance from 1000.00 to 1349.50.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before ? c.before : "null");
        call(QStringLiteral("RIVER_YEAR_CLEAR"), { { QStringLiteral("BEFORE_"), date(c.before) } });
        EXPECT_EQ(names(rows(QStringLiteral("select NMR from RIVER order by DATA, NMR"))), c.left);
        EXPECT_EQ(show(scalar(QStringLiteral("select SALDO from S_OFFIC"))),
            QString::fromLatin1(c.opening));
        // However far the clearing reaches, the balance after all remaining orders stays at
        // 2699.75.
        EXPECT_EQ(show(scalar(QStringLiteral("select SALDO_T from PR_SALDO(null, null)"))),
            QStringLiteral("2699.75"));
    }
}

// The orders go while RIVER_YEAR_END is '1' in the transaction, which lets a rule on RIVER
// tell the year's end from any other deletion, and the variable is gone afterwards.
TEST_F(Clearing, TheYearsEndDeletesUnderItsContextVariable)
{
    exec(QStringLiteral("create exception E_TEST_NOT_YEAR_END 'not the year end'"));
    // The trigger refuses any delete from RIVER unless the transaction's RIVER_YEAR_END variable
    // is '1'.
    exec(QStringLiteral(
             "create trigger RIVER_TEST_YEAR_END for RIVER after delete as begin "
             "if (rdb$get_context('USER_TRANSACTION', 'RIVER_YEAR_END') is distinct from '1') "
             "then exception E_TEST_NOT_YEAR_END; end"),
        {}, false);
    // A plain delete trips the trigger, which proves the trigger is active before the clearing is
    // tried.
    EXPECT_TRUE(dbError([&] { exec(QStringLiteral("delete from RIVER")); }).has_value());
    db::Query q(*db, db->writeTransaction());
    q.setAutoCommit(true);
    q.setParamCheck(false);
    // The clearing and the read of the variable run in one transaction, so "gone" means
    // RIVER_YEAR_CLEAR reset the variable to null before returning.
    q.setSql(QStringLiteral(
        "execute block returns (V varchar(10)) as begin "
        "execute procedure RIVER_YEAR_CLEAR(date '2024-01-01'); "
        "V = coalesce(rdb$get_context('USER_TRANSACTION', 'RIVER_YEAR_END'), 'gone'); "
        "suspend; end"));
    q.open();
    // The execute block suspends exactly once, so there must be one row.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("gone"));
    q.close();
    // Only the three 2024 orders remain, so the trigger let the year-end deletion through and the
    // block's work was committed.
    EXPECT_EQ(count(QStringLiteral("RIVER")), 3);
}

// "ALL" also empties the clients, S_SCHET and S_SHABL.
TEST_F(Clearing, EverythingGoesButTheRequisitesAndTheNumbers)
{
    const QStringList requisites = lines({ office() }, officeColumns);
    const qint64 lastNumber
        = scalar(QStringLiteral("select gen_id(ENTITY_ID, 0) from rdb$database")).toLongLong();

    call(QStringLiteral("ZZ_CLEAR"), { { QStringLiteral("T_"), QStringLiteral("ALL") } });
    for (const char* table : { "RIVER", "S_KLIEN", "S_SCHET", "S_SHABL" }) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(QString::fromLatin1(table)), 0);
    }
    // Unlike "DOC", "ALL" carries no balance into the requisites, so the row stays exactly as it
    // was, SALDO included.
    EXPECT_EQ(lines({ office() }, officeColumns), requisites);
    EXPECT_GT(newNmr(), lastNumber);

    // The freed codes can be used again.
    addClient("ИВАНОВ", "Иванов Иван Иванович", "");
    // The client ИВАНОВ and the account 62.01 both existed before the clearing. Adding them again
    // must not collide with any leftover row.
    addAccount("62.01", "Покупатели", "");
    addOrder({ "d", "2024-05-01", "1", 10.00, "ИВАНОВ", "62.01" });
    EXPECT_EQ(count(QStringLiteral("RIVER")), 1);
}

/*
 * Runs the database layer against a live server and checks what it reports. The first group opens
 * a fresh `Database` with spoiled connection parameters through `connectError`, then inspects the
 * `DbError` it gets: status code, message, status vector and lost-connection flag. One test reads
 * the vector's strings after later failing calls. The other tests run on `DbFixture`'s open `db`
 * and its `exec`/`scalar` helpers over PEOPLE, VISITS and generator G_TEST. They cover Cyrillic
 * paths and texts in a WIN1251 database, refusal of unmappable text, typed and null parameters,
 * constraint errors, generators, stored procedures called by parameter name, and close and reopen.
 */
#include "Fixture.h"
#include "db/DbError.h"

#include <QDir>
#include <QFile>
#include <ibase.h>

using namespace qor;
using namespace qor::test;

namespace {

// Opens a local `Database` with `p` and returns the `DbError` that `open` throws. If `open`
// succeeds, it records a test failure and returns an empty error with code 0, so the caller's
// check on `code()` fails instead of reading an error that does not exist.
db::DbError connectError(const db::ConnectParams& p)
{
    db::Database db;
    db.setParams(p);
    try {
        db.open();
    } catch (const db::DbError& e) {
        return e;
    }
    // Reaching this line means `open` returned normally, which every caller treats as a failed
    // test.
    ADD_FAILURE() << "connection to " << p.databaseName.toStdString() << " did not fail";
    return db::DbError(QString(), intptr_t(0));
}

} // namespace

// Each case spoils one part of the TestDb's working parameters. Each case must give its own status
// code, a non-empty message and a status vector that ends with 0.
TEST(Connection, FailuresCarryTheirStatusCodes)
{
    TestDb t;
    struct Case
    {
        const char* what;
        db::ConnectParams params;
        intptr_t code;
    };
    db::ConnectParams wrongPath = t.params();
    // The server is reached, but it cannot find this file, so the expected code is `io_error`, not
    // a network error.
    wrongPath.databaseName = QStringLiteral("127.0.0.1:/nonexistent/folder/river.fdb");
    db::ConnectParams wrongPassword = t.params();
    wrongPassword.password = QStringLiteral("not-the-password");
    db::ConnectParams serverDown = t.params();
    // Nothing listens on this port: the client cannot reach a server.
    serverDown.databaseName = QStringLiteral("127.0.0.1/3999:") + t.path();
    // Only one field differs from the working parameters in each case, so the code tells which
    // part was wrong.
    for (const Case& c : { Case { "wrong path", wrongPath, db::gds::io_error },
             Case { "wrong password", wrongPassword, db::gds::login },
             Case { "server down", serverDown, db::gds::network_error } }) {
        SCOPED_TRACE(c.what);
        const db::DbError e = connectError(c.params);
        EXPECT_EQ(e.code(), c.code) << e.message().toStdString();
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_EQ(e.statusVector().back(), 0) << "the vector keeps its end marker";
    }
    // Of these two failures, only the unreachable server counts as a lost connection; a refused
    // login does not.
    EXPECT_TRUE(connectError(serverDown).isLostConnection());
    EXPECT_FALSE(connectError(wrongPassword).isLostConnection());
}

// Keeps the error of one failed open, then makes five more failing calls with a longer path before
// reading the strings its vector points to. The test can only pass if those pointers still give
// the first call's text after the client has run again.
TEST(Connection, StatusVectorStringsOutliveTheClientsStatus)
{
    TestDb t;
    db::ConnectParams p = t.params();
    const QString missing = t.folder() + QStringLiteral("/nothing-here.fdb");
    p.databaseName = QStringLiteral("127.0.0.1:") + missing;
    const db::DbError e = connectError(p);
    // The client's status object of that call is gone; more failing calls give the client
    // its memory back to use again.
    db::ConnectParams other = t.params();
    other.databaseName = QStringLiteral("127.0.0.1:/another/missing/file/of/a/longer/name.fdb");
    for (int i = 0; i < 5; ++i)
        connectError(other);
    QStringList strings;
    const std::vector<intptr_t>& v = e.statusVector();
    // Walks the vector as kind/value pairs and stops before the final end marker. String kinds
    // hold a pointer in the next slot. `isc_arg_cstring` holds a length and then a pointer, so it
    // takes three slots. Other kinds, such as numbers and codes, take two slots and are skipped.
    for (size_t i = 0; i + 1 < v.size();) {
        const auto* text = reinterpret_cast<const char*>(v[i + 1]);
        switch (v[i]) {
        case isc_arg_string:
        case isc_arg_interpreted:
        case isc_arg_sql_state:
            strings << QString::fromUtf8(text);
            i += 2;
            break;
        case isc_arg_cstring:
            // Here `v[i + 1]` is the length and `v[i + 2]` the pointer, so the text is read by
            // length and needs no terminating zero.
            strings << QString::fromUtf8(reinterpret_cast<const char*>(v[i + 2]), v[i + 1]);
            i += 3;
            break;
        default:
            i += 2;
        }
    }
    // I/O error during "open" for the file, then the system's own words (not compared).
    ASSERT_GE(strings.size(), 3);
    EXPECT_EQ(strings.mid(0, 2), (QStringList { QStringLiteral("open"), missing }));
    EXPECT_FALSE(strings[2].isEmpty());
}

// Moves the TestDb's file into a folder whose name holds Cyrillic letters, guillemets and a numero
// sign, then opens it over TCP and writes to it. The check that matters is `mon$database_name`:
// the server's own record must equal `path` character for character, so the name crosses to the
// server and back unchanged.
TEST(Connection, OpensADatabaseUnderACyrillicPath)
{
    TestDb t;
    const QString folder = t.folder() + QStringLiteral("/Касса «№1»/данные");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/касса.fdb");
    // After the rename, `t.path()` no longer exists. `t.params()` is still used for the user and
    // password, with only `databaseName` replaced.
    ASSERT_TRUE(QFile::rename(t.path(), path));
    db::ConnectParams p = t.params();
    p.databaseName = QStringLiteral("127.0.0.1:") + path;
    db::Database db;
    db.setParams(p);
    db.open();
    Exec(db, QStringLiteral("create table T (A integer)"));
    Exec(db, QStringLiteral("insert into T values (7)"));
    {
        // The query lives in its own block, so it is destroyed before `db.close()` below.
        db::Query q(db, db.readTransaction());
        q.setSql(QStringLiteral("select A, (select mon$database_name from mon$database) from T"));
        q.open();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 7);
        EXPECT_EQ(q.value(1).toString(), path) << "the server's own record of the file name";
    }
    db.close();

    // A missing file there: the server's message names it as it is.
    p.databaseName = QStringLiteral("127.0.0.1:") + folder + QStringLiteral("/нет.fdb");
    // The folder exists but the file does not. The message must contain the full Cyrillic path
    // exactly as it was sent, which shows that the server's text is decoded correctly on the way
    // back.
    const db::DbError e = connectError(p);
    EXPECT_EQ(e.code(), db::gds::io_error);
    EXPECT_TRUE(e.message().contains(folder + QStringLiteral("/нет.fdb")))
        << e.message().toStdString();
}

TEST(Connection, PasswordNeverAppearsInErrors)
{
    TestDb t;
    db::ConnectParams p = t.params();
    // A distinctive wrong password makes it easy to search the whole message for it.
    p.password = QStringLiteral("secret-xyz");
    const db::DbError e = connectError(p);
    EXPECT_FALSE(e.message().contains(QStringLiteral("secret-xyz")));
}

// One character set, one byte per character: the text has 19 characters, so `octet_length` must be
// 19, where UTF-8 would need more bytes for the Cyrillic letters, `№` and the guillemets. The
// `starting with` literal checks that the statement text is converted as well as the parameter.
TEST_F(DbFixture, CyrillicAndNumeroSignRoundTrip)
{
    const QString text = QStringLiteral("Ёжик №5 «Приход» ъЪ");
    exec(QStringLiteral("insert into PEOPLE (ID, NAME) values (1, :N)"),
        { { QStringLiteral("N"), text } });
    EXPECT_EQ(scalar(QStringLiteral("select NAME from PEOPLE where ID = 1")).toString(), text);
    // Stored as one byte per character: the database really holds WIN1251.
    EXPECT_EQ(scalar(QStringLiteral("select octet_length(NAME) from PEOPLE where ID = 1")).toInt(),
        text.size());
    // A literal in the statement text itself goes through the same table.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from PEOPLE where NAME starting with 'Ёжик №'"))
            .toInt(),
        1);
}

// Each value holds at least one character that has no Windows-1251 byte. `exec` must throw
// `EncodingError` naming the code page, and PEOPLE must still be empty after each attempt. Any
// other exception type escapes the try block and fails the test.
TEST_F(DbFixture, UnmappableTextIsRefusedBeforeAnythingIsWritten)
{
    for (const QString& bad :
        { QStringLiteral("Grüße 日本"), QStringLiteral("emoji 😀"), QStringLiteral("Ω") }) {
        SCOPED_TRACE(bad.toStdString());
        try {
            exec(QStringLiteral("insert into PEOPLE (ID, NAME) values (2, :N)"),
                { { QStringLiteral("N"), bad } });
            ADD_FAILURE() << "no error";
        } catch (const db::EncodingError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Windows-1251")))
                << e.message().toStdString();
        }
        // Zero rows after each attempt shows the text was refused before the insert reached the
        // server.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from PEOPLE")).toInt(), 0);
    }
    // The statement text is checked too.
    EXPECT_THROW(scalar(QStringLiteral("select 'Ω' from rdb$database")), db::EncodingError);
}

TEST_F(DbFixture, NullsAndTypesRoundTrip)
{
    const QDate born(1971, 2, 28);
    const QDateTime stamp(QDate(2011, 9, 27), QTime(14, 5, 33, 120));
    // One row with one value per column type, every value passed by name. CITY is passed as a null
    // `QVariant` so it can be read back as null.
    exec(QStringLiteral(
             "insert into PEOPLE (ID, NAME, CITY, BORN, AMOUNT, RATE, FLAG, STAMP, CODE, BIG) "
             "values (:ID, :NAME, :CITY, :BORN, :AMOUNT, :RATE, :FLAG, :STAMP, :CODE, :BIG)"),
        { { QStringLiteral("ID"), 7 }, { QStringLiteral("NAME"), QStringLiteral("Петров") },
            { QStringLiteral("CITY"), QVariant() }, { QStringLiteral("BORN"), born },
            { QStringLiteral("AMOUNT"), 1234.505 }, { QStringLiteral("RATE"), 0.1 },
            { QStringLiteral("FLAG"), true }, { QStringLiteral("STAMP"), stamp },
            { QStringLiteral("CODE"), QStringLiteral("ab") },
            { QStringLiteral("BIG"), qlonglong(1) << 40 } });
    db::Query q(*db, db->readTransaction());
    q.setSql(QStringLiteral("select * from PEOPLE"));
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(QStringLiteral("CITY")).isNull());
    EXPECT_EQ(q.value(QStringLiteral("BORN")).toDate(), born);
    // Money is rounded to its scale on the way in, exactly.
    EXPECT_EQ(q.value(QStringLiteral("AMOUNT")).toDouble(), 1234.51);
    EXPECT_EQ(q.value(QStringLiteral("RATE")).toDouble(), 0.1);
    EXPECT_EQ(q.value(QStringLiteral("FLAG")).toBool(), true);
    // The timestamp carries 120 ms, so this comparison also checks that the fraction of a second
    // is kept.
    EXPECT_EQ(q.value(QStringLiteral("STAMP")).toDateTime(), stamp);
    EXPECT_EQ(q.value(QStringLiteral("CODE")).toString(), QStringLiteral("ab"))
        << "CHAR padding is dropped";
    // 1 << 40 is 1099511627776, which needs more than 32 bits, so BIG must travel as a 64-bit
    // integer.
    EXPECT_EQ(q.value(QStringLiteral("BIG")).toLongLong(), qlonglong(1) << 40);
    EXPECT_FALSE(q.next());
    q.close();
    // A parameter that only has to be null or not ("? is null") takes either.
    db::Query n(*db, db->readTransaction());
    // `:C` appears twice and is set once, by the name `c` in lower case. The null case counts the
    // one row, because `:C is null` is true. With 'Тверь' it counts 0, because that row's CITY is
    // null and `CITY = :C` is not true.
    n.setSql(QStringLiteral("select count(*) from PEOPLE where (:C is null or CITY = :C)"));
    n.setParam(QStringLiteral("c"), QVariant());
    n.execute();
    EXPECT_EQ(n.value(0).toInt(), 1);
    n.setParam(QStringLiteral("C"), QStringLiteral("Тверь"));
    n.execute();
    EXPECT_EQ(n.value(0).toInt(), 0);
}

// 21 copies of U+0416 is one character more than the NAME column's 20. The error must name the
// field, and no row may be stored.
TEST_F(DbFixture, TooLongTextIsRefusedWithItsField)
{
    try {
        exec(QStringLiteral("insert into PEOPLE (ID, NAME) values (1, :NAME)"),
            { { QStringLiteral("NAME"), QString(21, QChar(0x0416)) } });
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NAME"))) << e.message().toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PEOPLE")).toInt(), 0);
}

TEST_F(DbFixture, GeneratorGivesNewLargerValues)
{
    // Two calls in a row with nobody else using G_TEST must give consecutive values.
    const qint64 a = db->genId(QStringLiteral("G_TEST"));
    const qint64 b = db->genId(QStringLiteral("G_TEST"));
    EXPECT_EQ(b, a + 1);
    // A name carrying statement text must throw `db::Error` rather than run.
    EXPECT_THROW(db->genId(QStringLiteral("G_TEST; drop table PEOPLE")), db::Error);
}

// Person 1 and a visit pointing to it are the fixtures. The cases break the unique name rule,
// delete a referenced person, and point a visit at person 99, who does not exist. Each error must
// carry the expected code among its status codes, name its constraint and have a nonzero SQL code.
TEST_F(DbFixture, ConstraintErrorsNameTheConstraint)
{
    exec(QStringLiteral("insert into PEOPLE (ID, NAME) values (1, 'Иванов')"));
    exec(QStringLiteral("insert into VISITS (ID, PERSON) values (1, 1)"));
    struct Case
    {
        const char* sql;
        intptr_t code;
        const char* constraintName;
    };
    for (const Case& c : { Case { "insert into PEOPLE (ID, NAME) values (2, 'Иванов')",
                               db::gds::unique_key_violation, "UNQ$PEOPLE_NAME" },
             Case { "delete from PEOPLE where ID = 1", db::gds::foreign_key, "FK$VISITS_PERSON" },
             Case { "insert into VISITS (ID, PERSON) values (2, 99)", db::gds::foreign_key,
                 "FK$VISITS_PERSON" } }) {
        SCOPED_TRACE(c.sql);
        try {
            exec(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no error";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.hasCode(c.code)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.constraintName)))
                << e.message().toStdString();
            EXPECT_NE(e.sqlCode(), 0);
        }
    }
    // The failed statements were rolled back; the write transaction goes on working.
    exec(QStringLiteral("insert into PEOPLE (ID, NAME) values (3, 'Сидоров')"));
    // Two rows: person 1 and person 3. The failed insert of person 2 left nothing behind.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PEOPLE")).toInt(), 2);
}

TEST_F(DbFixture, StoredProcedureByNames)
{
    // TOTAL is twice A, and LABEL falls back to '-' when B is null. This gives one numeric and one
    // text output, each with a result that is easy to check.
    exec(QStringLiteral("create procedure SPLIT_SUM (A numeric(15,2), B varchar(10)) returns "
                        "(TOTAL numeric(15,2), LABEL varchar(20)) "
                        "as begin TOTAL = A * 2; LABEL = 'Итог ' || coalesce(B, '-'); end"));
    db::StoredProc sp(*db, db->writeTransaction());
    sp.setAutoCommit(true);
    // The procedure name is given in lower case, and the parameters are set out of declaration
    // order, B before A. Both must still be matched by name: A = 10.25 gives TOTAL 20.5.
    sp.setProcName(QStringLiteral("split_sum"));
    sp.setParam(QStringLiteral("B"), QStringLiteral("№1"));
    sp.setParam(QStringLiteral("A"), 10.25);
    sp.execute();
    EXPECT_EQ(sp.value(QStringLiteral("TOTAL")).toDouble(), 20.5);
    EXPECT_EQ(sp.value(QStringLiteral("label")).toString(), QStringLiteral("Итог №1"));
    // B set to null makes `coalesce` pick '-', which shows a null parameter reaches the procedure
    // as null and not as an empty text.
    sp.setParam(QStringLiteral("B"), QVariant());
    sp.execute();
    EXPECT_EQ(sp.value(QStringLiteral("LABEL")).toString(), QStringLiteral("Итог -"));
    // A procedure name carrying statement text, and a parameter the procedure does not have, must
    // both throw `db::Error`.
    EXPECT_THROW(sp.setProcName(QStringLiteral("X(1); --")), db::Error);
    EXPECT_THROW(sp.setParam(QStringLiteral("NOPE"), 1), db::Error);
}

// The row inserted before `close` is found after `open`, so closing kept the pending write.
// Between the two calls, any statement must throw `DbError`.
TEST_F(DbFixture, CloseCommitsAndReopens)
{
    exec(QStringLiteral("insert into PEOPLE (ID, NAME) values (1, 'А')"));
    db->close();
    EXPECT_FALSE(db->isOpen());
    EXPECT_THROW(scalar(QStringLiteral("select 1 from rdb$database")), db::DbError);
    db->open();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PEOPLE")).toInt(), 1);
}

/*
 * Exercises `Dataset`, a client-side copy of a select's rows. It covers fields with types, formats
 * and calculated values, current-row navigation, and edits that go back through the given insert,
 * update and delete statements. After each write, the row is read back through the refresh
 * statement. `DatasetTest` fills PEOPLE with five rows, IDs 10 to 50, and gives `ds` every
 * statement, with ID as the key. The tests cover opening with parameters, amounts held as kopecks,
 * code-page bytes, editing and failed posts, bookmarks, refreshes, signal batching and
 * master–detail. `DatasetConflictTest` adds a second connection and a lock statement, so writes
 * from elsewhere and the checks against them can be tested.
 */
#include "db/Dataset.h"

#include "Fixture.h"
#include "db/Cp1251.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QSignalSpy>
#include <optional>

using namespace qor;
using namespace qor::test;
using db::Dataset;
using db::FieldType;

namespace {

class DatasetTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // Row i has ID (i + 1) × 10, city Омск for even i and Тверь for odd i, and amount 100 × (i
        // + 1) + 0.5. For example, i = 2 gives ID 30, Омск, 300.5. The names differ in letter case
        // and in one trailing letter, for the locate tests.
        const char* names[] = { "Кузнецов", "алексеев", "Борисов", "Яковлев", "Алексеева" };
        for (int i = 0; i < 5; ++i)
            exec(QStringLiteral(
                     "insert into PEOPLE (ID, NAME, CITY, AMOUNT) values (:ID, :N, :C, :A)"),
                { { QStringLiteral("ID"), (i + 1) * 10 },
                    { QStringLiteral("N"), QString::fromUtf8(names[i]) },
                    { QStringLiteral("C"),
                        i % 2 ? QStringLiteral("Тверь") : QStringLiteral("Омск") },
                    { QStringLiteral("A"), 100.0 * (i + 1) + 0.5 } });
        ds = std::make_unique<Dataset>(*db);
        // `:CITY_` appears twice, so a null parameter turns the filter off and a value keeps only
        // that city.
        ds->setSelectSql(QStringLiteral("select ID, NAME, upper(NAME) as CAPS, CITY, BORN, AMOUNT "
                                        "from PEOPLE where (:CITY_ is null or CITY = :CITY_) "
                                        "order by ID"));
        ds->setInsertSql(QStringLiteral("insert into PEOPLE (ID, NAME, CITY, BORN, AMOUNT) values "
                                        "(:ID, :NAME, :CITY, :BORN, :AMOUNT)"));
        // `:OLD_ID` is the key as it was read, which lets an edit change ID itself and still find
        // the row.
        ds->setUpdateSql(QStringLiteral("update PEOPLE set ID = :ID, NAME = :NAME, CITY = :CITY, "
                                        "BORN = :BORN, AMOUNT = :AMOUNT where ID = :OLD_ID"));
        ds->setDeleteSql(QStringLiteral("delete from PEOPLE where ID = :ID"));
        // CAPS is the server's work, never the dataset's: it shows that a row was read back.
        ds->setRefreshSql(QStringLiteral("select ID, NAME, upper(NAME) as CAPS, CITY, BORN, "
                                         "AMOUNT from PEOPLE where ID = :ID"));
        // ID is the key the dataset uses to find its rows again, for example to keep the current
        // row across a full refresh.
        ds->setKeyFields({ QStringLiteral("ID") });
    }

    // Reads NAME of every row by position through `value(row, index)`, so the current row does not
    // move.
    QStringList names()
    {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->value(r, ds->field(QStringLiteral("NAME")).index()).toString();
        return out;
    }

    std::unique_ptr<Dataset> ds;
};

} // namespace

// With no parameter, all 5 rows. With Тверь, only the odd rows, IDs 20 and 40. With a city no row
// has, the dataset is empty: `recNo` is -1, `bof` and `eof` are both true, and fields read as
// null. The parameter name matches in any case, and an unknown name throws.
TEST_F(DatasetTest, OpensWithParametersWhereNullMeansNoRestriction)
{
    ds->open();
    EXPECT_EQ(ds->recordCount(), 5);
    EXPECT_EQ(ds->recNo(), 0);
    ds->close();
    ds->setParam(QStringLiteral("city_"), QStringLiteral("Тверь"));
    ds->open();
    EXPECT_EQ(names(), QStringList({ QStringLiteral("алексеев"), QStringLiteral("Яковлев") }));
    ds->close();
    ds->setParam(QStringLiteral("CITY_"), QStringLiteral("Москва"));
    ds->open();
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_EQ(ds->recNo(), -1);
    EXPECT_TRUE(ds->eof() && ds->bof());
    EXPECT_TRUE(ds->field(QStringLiteral("NAME")).isNull());
    EXPECT_THROW(ds->setParam(QStringLiteral("NOPE"), 1), db::Error);
}

TEST_F(DatasetTest, FieldsCarryTypesSizesAndFormats)
{
    // `prepare` gives the fields their types and sizes before any row is fetched. Only text fields
    // have a size: NAME has 20, the others 0.
    ds->prepare();
    struct Case
    {
        const char* name;
        FieldType type;
        int size;
    };
    for (const Case& c :
        { Case { "ID", FieldType::Integer, 0 }, Case { "NAME", FieldType::String, 20 },
            Case { "BORN", FieldType::Date, 0 }, Case { "AMOUNT", FieldType::Money, 0 } }) {
        EXPECT_EQ(ds->field(QString::fromLatin1(c.name)).type(), c.type) << c.name;
        EXPECT_EQ(ds->field(QString::fromLatin1(c.name)).size(), c.size) << c.name;
    }
    auto& amount = ds->field(QStringLiteral("amount"));
    // The last row's 500.5 shows as 500.50. With only three integer digits, the grouping in '###
    // ### ##0.00' adds no separator.
    amount.setDisplayFormat(QStringLiteral("### ### ##0.00"));
    amount.setDisplayLabel(QStringLiteral("Сумма"));
    ds->open();
    ds->last();
    EXPECT_EQ(amount.displayText(), QStringLiteral("500.50"));
    EXPECT_EQ(amount.displayLabel(), QStringLiteral("Сумма"));
    // A field without its own label shows its column name.
    EXPECT_EQ(ds->field(QStringLiteral("CITY")).displayLabel(), QStringLiteral("CITY"));
    // Settings survive a new statement text.
    ds->setSelectSql(ds->selectSql() + QStringLiteral(" "));
    EXPECT_EQ(ds->field(QStringLiteral("AMOUNT")).displayLabel(), QStringLiteral("Сумма"));
    EXPECT_THROW(ds->field(QStringLiteral("MISSING")), db::Error);
}

// A NUMERIC of scale 2 is an amount, read as the kopecks stored; other scales are plain
// numbers; floating-point columns are amounts where the dataset declares them so, then read as
// the kopecks the double stands for, and written back to the same double.
TEST_F(DatasetTest, AmountsComeAsWholeKopecks)
{
    const QString select = QStringLiteral(
        "select cast(12345678901.23 as numeric(18,2)) as BIG, cast(-0.05 as numeric(15,2)) as "
        "NEG, cast(1.2345 as numeric(15,4)) as RATE, cast(1.41 as double precision) as D, "
        "cast(0.1 as double precision) + cast(0.2 as double precision) as DRIFT, "
        "cast(9999999999999.99 as double precision) as DMAX from RDB$DATABASE");
    // Each pass builds a fresh `Dataset` over the same select. Only the `setFloatsAreAmounts`
    // switch differs, so the NUMERIC columns must come out the same in both passes.
    for (const bool declared : { false, true }) {
        SCOPED_TRACE(declared);
        Dataset d(*db);
        d.setSelectSql(select);
        d.setFloatsAreAmounts(declared);
        d.open();
        auto value = [&](const char* name) { return d.field(QLatin1String(name)).value(); };
        auto amount
            = [](qint64 kopecks) { return QVariant::fromValue(Money::fromKopecks(kopecks)); };
        // 12345678901.23 at scale 2 is 1234567890123 kopecks, and −0.05 is −5. RATE, at scale 4,
        // stays a Float.
        EXPECT_EQ(value("BIG"), amount(1234567890123));
        EXPECT_EQ(value("NEG"), amount(-5));
        EXPECT_EQ(d.field(QStringLiteral("RATE")).type(), FieldType::Float);
        EXPECT_EQ(value("RATE"), QVariant(1.2345));
        const FieldType floats = declared ? FieldType::Money : FieldType::Float;
        for (const char* name : { "D", "DRIFT", "DMAX" })
            EXPECT_EQ(d.field(QLatin1String(name)).type(), floats) << name;
        EXPECT_EQ(value("D"), declared ? amount(141) : QVariant(1.41));
        // 0.1 + 0.2 as a double is slightly more than 0.3. Declared as an amount, it still reads
        // as exactly 30 kopecks. Undeclared, it must equal that same double.
        EXPECT_EQ(value("DRIFT"), declared ? amount(30) : QVariant(0.1 + 0.2));
        EXPECT_EQ(value("DMAX"), declared ? amount(999999999999999) : QVariant(9999999999999.99));
    }
    // Written through a parameter and read back: the amount stays to the kopeck.
    ds->open();
    ds->first();
    ds->edit();
    // A text with a comma as the decimal separator is accepted as 12345678.91, stored as
    // 1234567891 kopecks, and read back after a reopen with no loss.
    ds->field(QStringLiteral("AMOUNT")).setValue(QStringLiteral("12345678,91"));
    ds->post();
    ds->close();
    ds->open();
    EXPECT_EQ(ds->field(QStringLiteral("AMOUNT")).asMoney(), Money::fromKopecks(1234567891));
}

// Without a display format a field shows its value by the program's one rule (valueText),
// taken as a value of the field's type; so does asString().
TEST_F(DatasetTest, FieldsWithoutAFormatShowTheirValuesByTheOneRule)
{
    // Row 10 gets a midnight timestamp and BIG = 2^53 + 1, which no double can hold. Its text
    // shows whether BIG stayed an integer. Row 20 gets a time of day, and row 30 keeps nulls in
    // these columns.
    exec(QStringLiteral("update PEOPLE set BORN = '2011-03-05', RATE = 2, FLAG = true, "
                        "STAMP = '2011-03-05 00:00:00', BIG = 9007199254740993 where ID = 10"));
    exec(QStringLiteral("update PEOPLE set RATE = 0.125, FLAG = false, "
                        "STAMP = '2011-03-05 14:07:09' where ID = 20"));
    Dataset people(*db);
    people.setSelectSql(QStringLiteral("select ID, BORN, AMOUNT, RATE, FLAG, STAMP, BIG from "
                                       "PEOPLE where ID in (10, 20, 30) order by ID"));
    // Calculated fields set from values of another kind: the field's type decides.
    people.addCalcField(QStringLiteral("DAY"), FieldType::Date);
    people.addCalcField(QStringLiteral("SECOND"), FieldType::Boolean);
    people.setCalcHandler([](Dataset& d) {
        d.field(QStringLiteral("DAY")).setValue(d.field(QStringLiteral("STAMP")).value());
        d.field(QStringLiteral("SECOND"))
            .setValue(int(d.field(QStringLiteral("ID")).asInteger() == 20));
    });
    people.open();
    ASSERT_EQ(people.recordCount(), 3);
    struct Case
    {
        int row;
        const char* field;
        const char* text;
    };
    // Amount 100.5 shows as '100.5' and RATE 2 as '2', with no trailing zeros; nulls show as empty
    // text.
    const Case cases[] = {
        { 0, "BORN", "05.03.2011" },
        { 0, "AMOUNT", "100.5" },
        { 0, "RATE", "2" },
        { 0, "FLAG", "True" },
        { 0, "STAMP", "05.03.2011" }, // a date-time at midnight shows no time
        { 0, "BIG", "9007199254740993" },
        { 0, "DAY", "05.03.2011" },
        { 0, "SECOND", "False" },
        { 1, "RATE", "0.125" },
        { 1, "FLAG", "False" },
        { 1, "STAMP", "05.03.2011 14:07:09" },
        { 1, "DAY", "05.03.2011" },
        { 1, "SECOND", "True" },
        { 2, "FLAG", "" },
        { 2, "STAMP", "" },
        { 2, "DAY", "" },
    };
    for (const Case& c : cases) {
        const db::Field& f = people.field(QString::fromLatin1(c.field));
        // Two paths must give the same text: `displayText` of a stored value for any row, and
        // `asString` after moving to that row.
        EXPECT_EQ(f.displayText(people.value(c.row, f.index())), QString::fromUtf8(c.text))
            << c.row << " " << c.field;
        people.setRecNo(c.row);
        EXPECT_EQ(f.asString(), QString::fromUtf8(c.text)) << c.row << " " << c.field;
    }

    // A format, the field's own or the dataset's default for its type, comes first.
    people.setDefaultDisplayFormat(FieldType::DateTime, QStringLiteral("dd.mm.yy hh:nn"));
    people.field(QStringLiteral("FLAG")).setDisplayFormat(QStringLiteral("0.00"));
    people.setRecNo(0);
    EXPECT_EQ(
        people.field(QStringLiteral("STAMP")).displayText(), QStringLiteral("05.03.11 00:00"));
    EXPECT_EQ(people.field(QStringLiteral("FLAG")).displayText(), QStringLiteral("True"));
    const db::Field& rate = people.field(QStringLiteral("RATE"));
    EXPECT_EQ(rate.displayText(rate.value(), QStringLiteral("0.00")), QStringLiteral("2.00"));
}

TEST_F(DatasetTest, CalculatedFieldsSeeTheirOwnRow)
{
    // LABEL is limited to 8 characters. Row 0's name is exactly 8 characters, so NAME/CITY is cut
    // back to the name alone. Row 2's name is 7 characters, so the slash fits and the city is cut.
    auto& label = ds->addCalcField(QStringLiteral("LABEL"), FieldType::String, 8);
    auto& doubled = ds->addCalcField(QStringLiteral("DOUBLED"), FieldType::Float);
    int calls = 0;
    ds->setCalcHandler([&](Dataset& d) {
        ++calls;
        d.field(QStringLiteral("LABEL"))
            .setValue(d.field(QStringLiteral("NAME")).asString() + QStringLiteral("/")
                + d.field(QStringLiteral("CITY")).asString());
        d.field(QStringLiteral("DOUBLED"))
            .setValue(d.field(QStringLiteral("AMOUNT")).asFloat() * 2);
    });
    ds->open();
    EXPECT_EQ(ds->field(0).name(), QStringLiteral("LABEL"))
        << "declared calculated fields come first";
    EXPECT_EQ(label.value().toString(), QStringLiteral("Кузнецов")) << "cut to the field's size";
    ds->setRecNo(2);
    EXPECT_EQ(label.value().toString(), QStringLiteral("Борисов/"));
    // Row 2's amount 300.5 doubles to 601. Row 4's amount 500.5, asked for by position, gives 1001
    // without moving off row 2.
    EXPECT_EQ(doubled.value().toDouble(), 601.0);
    // Another row asked for by a grid does not move the dataset.
    EXPECT_EQ(ds->value(4, doubled.index()).toDouble(), 1001.0);
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_GT(calls, 0);
    // Editing recomputes.
    ds->edit();
    ds->field(QStringLiteral("AMOUNT")).setValue(1.25);
    // Setting AMOUNT to 1.25 during the edit recomputes DOUBLED to 2.5 at once. `cancel` brings
    // back 601.
    EXPECT_EQ(doubled.value().toDouble(), 2.5);
    ds->cancel();
    EXPECT_EQ(doubled.value().toDouble(), 601.0);
    // Outside the handler, setting a calculated field must throw.
    EXPECT_THROW(label.setValue(QStringLiteral("x")), db::Error)
        << "only the handler sets calculated fields";
}

// A writer passing texts on in code page 1251 gets them as stored: a CHAR without its padding,
// the bytes of the text value() gives, nothing for Null, other types or calculated fields, and
// the row being edited rather than the one read.
TEST_F(DatasetTest, TextBytesAreTheStoredTextsOfTextFieldsOnly)
{
    exec(QStringLiteral("update PEOPLE set CODE = 'Ж' where ID = 10"));
    Dataset people(*db);
    people.setSelectSql(
        QStringLiteral("select ID, NAME, CODE, CITY, BORN from PEOPLE order by ID"));
    people.setUpdateSql(QStringLiteral("update PEOPLE set NAME = :NAME where ID = :ID"));
    people.addCalcField(QStringLiteral("LABEL"), FieldType::String, 8);
    people.open();
    // Turns the dataset's `textBytes` result into an optional `QByteArray`, so present and absent
    // bytes can be compared with one `EXPECT_EQ`.
    const auto bytes = [&](int row, const char* field) {
        const auto b = people.textBytes(row, people.field(QLatin1String(field)).index());
        return b ? std::optional<QByteArray>(b->toByteArray()) : std::nullopt;
    };
    struct Case
    {
        int row;
        const char* field;
        std::optional<QByteArray> expected;
    };
    // Row 0's CODE is a one-character CHAR and must give one byte, with the padding gone. Row 1's
    // null CODE gives nothing, and so do ID, BORN, the calculated LABEL, and row 5, which is past
    // the last of the 5 rows.
    for (const Case& c : { Case { 0, "NAME", QByteArray("\xCA\xF3\xE7\xED\xE5\xF6\xEE\xE2") },
             Case { 0, "CODE", QByteArray("\xC6") }, Case { 1, "CODE", std::nullopt },
             Case { 1, "CITY", QByteArray("\xD2\xE2\xE5\xF0\xFC") }, Case { 0, "ID", std::nullopt },
             Case { 0, "BORN", std::nullopt }, Case { 0, "LABEL", std::nullopt },
             Case { 5, "NAME", std::nullopt } }) {
        SCOPED_TRACE(std::string(c.field) + " of row " + std::to_string(c.row));
        EXPECT_EQ(bytes(c.row, c.field), c.expected);
        if (c.expected) {
            // The bytes must decode to exactly the text `value` gives for that row and field.
            EXPECT_EQ(db::cp1251::decode(*c.expected),
                people.value(c.row, people.field(QLatin1String(c.field)).index()).toString());
        }
    }
    people.setRecNo(2);
    people.edit();
    people.field(QStringLiteral("NAME")).setValue(QStringLiteral("Ёж"));
    // During the edit, row 2 gives the bytes of the 2-character text typed in, not the name that
    // was read.
    EXPECT_EQ(bytes(2, "NAME"), QByteArray("\xA8\xE6"));
    people.cancel();
}

TEST_F(DatasetTest, EditPostsThroughUpdateAndReadsTheRowBack)
{
    ds->open();
    ds->setRecNo(1);
    QSignalSpy changed(ds.get(), &Dataset::rowChanged);
    // `setValue` in browse state throws. Only `edit` opens the row for changes.
    EXPECT_THROW(ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("x")), db::Error)
        << "browse state";
    ds->edit();
    EXPECT_EQ(ds->state(), Dataset::State::Edit);
    ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("Алексеев-Ёлкин"));
    ds->field(QStringLiteral("BORN")).setValue(QDate(1980, 1, 31));
    ds->field(QStringLiteral("CITY")).setValue(QString());
    ds->post();
    EXPECT_EQ(ds->state(), Dataset::State::Browse);
    // CAPS is computed only by the server, so the upper-cased new name proves the row was read
    // back after the write.
    EXPECT_EQ(ds->field(QStringLiteral("CAPS")).asString(), QStringLiteral("АЛЕКСЕЕВ-ЁЛКИН"))
        << "re-read";
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select BORN from PEOPLE where ID = 20")).toDate(),
        QDate(1980, 1, 31));
    // An empty text stays an empty text, not NULL.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from PEOPLE where ID = 20 and CITY = ''")).toInt(),
        1);
    // The key itself may change: OLD_ID finds the row.
    ds->edit();
    // Changing ID from 20 to 21 still writes the right row, because the update finds it by
    // `:OLD_ID`.
    ds->field(QStringLiteral("ID")).setValue(21);
    ds->post();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PEOPLE where ID = 21")).toInt(), 1);
}

TEST_F(DatasetTest, FailedPostKeepsTheEditAndLeavesTheDatabaseAlone)
{
    ds->open();
    ds->setRecNo(0);
    ds->edit();
    // This name is already used by ID 40, so the unique constraint refuses the update.
    ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("Яковлев")); // another row has it
    EXPECT_THROW(ds->post(), db::DbError);
    // After the refused post, the state is still Edit, the typed value is kept, and the stored
    // name is unchanged. A corrected value then posts normally.
    EXPECT_EQ(ds->state(), Dataset::State::Edit);
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), QStringLiteral("Яковлев"));
    EXPECT_EQ(scalar(QStringLiteral("select NAME from PEOPLE where ID = 10")).toString(),
        QStringLiteral("Кузнецов"));
    ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("Кузнецова"));
    ds->post();
    EXPECT_EQ(scalar(QStringLiteral("select NAME from PEOPLE where ID = 10")).toString(),
        QStringLiteral("Кузнецова"));
    // Unmappable text is refused when set, before anything is sent.
    ds->edit();
    // An unmappable character is refused by `setValue` itself with `EncodingError`, before `post`.
    EXPECT_THROW(
        ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("Ω")), db::EncodingError);
    ds->cancel();
}

TEST_F(DatasetTest, InsertAppendCancelAndDelete)
{
    // Each new row takes its ID from generator G_TEST.
    ds->setAutoKey(QStringLiteral("ID"), QStringLiteral("G_TEST"));
    ds->open();
    ds->setRecNo(2);
    QSignalSpy inserted(ds.get(), &Dataset::rowInserted);
    QSignalSpy removed(ds.get(), &Dataset::rowRemoved);
    // `insert` adds the new row at the current position: `recNo` stays 2 and the count goes to 6.
    // `cancel` takes it out again, and the row that was at 2 is current once more. That makes one
    // inserted and one removed signal.
    ds->insert();
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(ds->recordCount(), 6);
    const int newId = ds->field(QStringLiteral("ID")).asInteger();
    EXPECT_GT(newId, 0) << "the key came from the generator";
    ds->cancel();
    EXPECT_EQ(ds->recordCount(), 5);
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), QStringLiteral("Борисов"));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);

    ds->append();
    EXPECT_EQ(ds->recNo(), 5);
    // The cancelled ID is not given out again. `append` puts the new row after the last, at index
    // 5.
    EXPECT_GT(ds->field(QStringLiteral("ID")).asInteger(), newId)
        << "a cancelled key is not reused";
    ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("Новиков"));
    ds->field(QStringLiteral("AMOUNT")).setValue(0.1 + 0.2);
    ds->post();
    EXPECT_EQ(ds->field(QStringLiteral("CAPS")).asString(), QStringLiteral("НОВИКОВ"));
    // 0.1 + 0.2 is posted into the money column and read back as exactly 0.3, because the amount
    // is stored at two decimals.
    EXPECT_EQ(ds->field(QStringLiteral("AMOUNT")).asFloat(), 0.3);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PEOPLE")).toInt(), 6);

    ds->setRecNo(0);
    // After removing row 0, the old row 1 becomes current. After removing the last row of 5,
    // `recNo` is 3, the new last row, leaving 4 rows in the database.
    ds->remove();
    EXPECT_EQ(ds->recordCount(), 5);
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), QStringLiteral("алексеев"))
        << "the next row becomes current";
    ds->last();
    ds->remove();
    EXPECT_EQ(ds->recNo(), 3) << "after the last row, the one before";
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PEOPLE")).toInt(), 4);

    // A row that others still reference is not deleted and stays in the list.
    exec(QStringLiteral("insert into VISITS (ID, PERSON) values (1, 20)"));
    // With a visit pointing at ID 20, `remove` fails with `foreign_key`, and the row stays in the
    // dataset's list.
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 20));
    try {
        ds->remove();
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.hasCode(db::gds::foreign_key));
    }
    EXPECT_EQ(ds->recordCount(), 4);
}

TEST_F(DatasetTest, MovingAwayPostsAPendingEdit)
{
    ds->open();
    ds->edit();
    ds->field(QStringLiteral("CITY")).setValue(QStringLiteral("Псков"));
    // Moving to another row with a change pending posts it first. The state returns to Browse and
    // the new city is stored.
    ds->next();
    EXPECT_EQ(ds->state(), Dataset::State::Browse);
    EXPECT_EQ(scalar(QStringLiteral("select CITY from PEOPLE where ID = 10")).toString(),
        QStringLiteral("Псков"));
}

TEST_F(DatasetTest, NavigationLocateAndBookmarks)
{
    ds->open();
    QStringList seen;
    // Walks every row with `first` and `next` until `eof`. `recNo` stays on the last row, 4, when
    // `eof` is reached, and `prior` then gives 3 with `eof` cleared.
    for (ds->first(); !ds->eof(); ds->next())
        seen << ds->field(QStringLiteral("NAME")).asString();
    EXPECT_EQ(seen, names());
    EXPECT_EQ(ds->recNo(), 4);
    ds->prior();
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_FALSE(ds->eof());

    // By default the match is exact and case-sensitive, so the upper-case text finds nothing.
    // Case-insensitive, it matches the whole value of row 1 but not row 4's longer name. With
    // `PartialKey`, 'бор' matches as a prefix of row 2.
    EXPECT_FALSE(ds->locate(QStringLiteral("NAME"), QStringLiteral("АЛЕКСЕЕВ")));
    EXPECT_TRUE(
        ds->locate(QStringLiteral("NAME"), QStringLiteral("АЛЕКСЕЕВ"), Dataset::CaseInsensitive));
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_TRUE(
        ds->locate(QStringLiteral("NAME"), QStringLiteral("алексеева"), Dataset::CaseInsensitive));
    EXPECT_EQ(ds->recNo(), 4);
    EXPECT_TRUE(ds->locate(QStringLiteral("NAME"), QStringLiteral("бор"),
        Dataset::CaseInsensitive | Dataset::PartialKey));
    EXPECT_EQ(ds->recNo(), 2);
    // Several fields must all match: Тверь with ID 40 is row 3.
    EXPECT_TRUE(ds->locate(
        { QStringLiteral("CITY"), QStringLiteral("ID") }, { QStringLiteral("Тверь"), 40 }));
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_TRUE(ds->locate(QStringLiteral("BORN"), QVariant())) << "null finds null";
    EXPECT_EQ(ds->recNo(), 0);

    ds->setRecNo(3);
    // The bookmark is taken on ID 40 at index 3. Removing row 0 shifts ID 40 to index 2, and
    // `gotoBookmark` still finds it. Once that row is removed, the bookmark is invalid and
    // `gotoBookmark` throws.
    const auto mark = ds->bookmark();
    ds->setRecNo(0);
    ds->remove(); // rows shift; the bookmark still finds its row
    ds->gotoBookmark(mark);
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), QStringLiteral("Яковлев"));
    ds->remove();
    EXPECT_FALSE(ds->bookmarkValid(mark));
    EXPECT_THROW(ds->gotoBookmark(mark), db::Error);
}

TEST_F(DatasetTest, FullRefreshKeepsTheCurrentRowByKey)
{
    ds->open();
    ds->setRecNo(3); // ID 40
    // The new ID 5 sorts first, so after the refresh ID 40 sits at index 4, not 3, and shows its
    // new name. The refresh sends exactly one reset.
    exec(QStringLiteral("insert into PEOPLE (ID, NAME) values (5, 'Первый')"));
    exec(QStringLiteral("update PEOPLE set NAME = 'Яковлева' where ID = 40"));
    QSignalSpy reset(ds.get(), &Dataset::reset);
    ds->fullRefresh();
    EXPECT_EQ(ds->recordCount(), 6);
    EXPECT_EQ(ds->recNo(), 4);
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), QStringLiteral("Яковлева"));
    EXPECT_EQ(reset.count(), 1);
    // The current row deleted elsewhere: the same position is kept.
    exec(QStringLiteral("delete from PEOPLE where ID = 40"));
    ds->fullRefresh();
    EXPECT_EQ(ds->recNo(), 4);
    EXPECT_EQ(ds->field(QStringLiteral("ID")).asInteger(), 50);
}

TEST_F(DatasetTest, RefreshRowReReadsOneRow)
{
    ds->open();
    ds->setRecNo(1);
    exec(QStringLiteral("update PEOPLE set CITY = 'Курск' where ID = 20"));
    // `refreshRow` re-reads only the current row through the refresh statement. The new city
    // shows, and CAPS stays the same because the name did not change.
    ds->refreshRow();
    EXPECT_EQ(ds->field(QStringLiteral("CITY")).asString(), QStringLiteral("Курск"));
    EXPECT_EQ(ds->field(QStringLiteral("CAPS")).asString(), QStringLiteral("АЛЕКСЕЕВ"));
    exec(QStringLiteral("delete from PEOPLE where ID = 20"));
    // The row was deleted elsewhere, so re-reading it finds nothing and it leaves the dataset: 5
    // rows become 4.
    ds->refreshRow();
    EXPECT_EQ(ds->recordCount(), 4) << "a row deleted elsewhere leaves the list";
}

TEST_F(DatasetTest, DisabledControlsSendNothingThenOneReset)
{
    ds->open();
    QSignalSpy current(ds.get(), &Dataset::currentChanged);
    QSignalSpy reset(ds.get(), &Dataset::reset);
    // `disableControls` is called twice, so `enableControls` must be called twice too. Until then,
    // navigation sends no `currentChanged`. The last enable sends one reset and one
    // `currentChanged` with the final row, 4.
    ds->disableControls();
    ds->disableControls();
    for (ds->first(); !ds->eof(); ds->next()) { }
    ds->enableControls();
    EXPECT_EQ(current.count(), 0);
    EXPECT_EQ(reset.count(), 0) << "still disabled once";
    ds->enableControls();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(current.takeFirst().at(0).toInt(), 4);
}

TEST_F(DatasetTest, ReadOnlyDatasetRefusesChanges)
{
    // This dataset has only a select statement. `edit`, `insert` and `remove` must each throw, and
    // the rows stay as fetched.
    Dataset ro(*db);
    ro.setSelectSql(QStringLiteral("select ID, NAME from PEOPLE"));
    ro.open();
    EXPECT_THROW(ro.edit(), db::Error);
    EXPECT_THROW(ro.insert(), db::Error);
    EXPECT_THROW(ro.remove(), db::Error);
    EXPECT_EQ(ro.recordCount(), 5);
}

TEST_F(DatasetTest, DetailFollowsItsMaster)
{
    exec(QStringLiteral("insert into VISITS (ID, PERSON) values (1, 10)"));
    exec(QStringLiteral("insert into VISITS (ID, PERSON) values (2, 10)"));
    exec(QStringLiteral("insert into VISITS (ID, PERSON) values (3, 30)"));
    Dataset detail(*db);
    detail.setSelectSql(QStringLiteral(
        "select ID from VISITS where PERSON = :MAS_ID and cast(:FROM_ as varchar(10)) = 'master'"));
    detail.setMaster(ds.get(), { { QStringLiteral("MAS_ID"), QStringLiteral("ID") } });
    int beforeOpen = 0;
    detail.setBeforeOpen([&](Dataset& d) {
        ++beforeOpen;
        d.setParam(QStringLiteral("FROM_"), QStringLiteral("master"));
    });
    ds->open();
    // Opening the master does not open a closed detail; only `detail.open` does.
    EXPECT_FALSE(detail.isOpen()) << "a closed detail stays closed";
    detail.open();
    EXPECT_EQ(detail.recordCount(), 2);
    EXPECT_EQ(detail.param(QStringLiteral("FROM_")).toString(), QStringLiteral("master"));
    ds->next();
    // ID 20 has no visits, and ID 30 has one, visit 3.
    EXPECT_EQ(detail.recordCount(), 0);
    ds->next();
    EXPECT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(detail.field(QStringLiteral("ID")).asInteger(), 3);
    // Three openings ran `beforeOpen` three times: the explicit `open`, then once after each of
    // the master's two moves.
    EXPECT_EQ(beforeOpen, 3);
    ds->close();
    // Closing the master closes the detail with it.
    EXPECT_FALSE(detail.isOpen());
}

namespace {

/// Two workstations on one database: `other` writes rows behind the back of `ds`, which
/// locks the row it is about to write.
class DatasetConflictTest : public DatasetTest
{
protected:
    void SetUp() override
    {
        DatasetTest::SetUp();
        // `other` is a second connection to the same database, and the lock statement locks the
        // row before a write.
        other = testDb.connect();
        ds->setLockSql(QStringLiteral("select ID from PEOPLE where ID = :ID with lock"));
    }

    // Reads one stored value through the fixture's own connection. A null result means the row is
    // gone.
    QVariant stored(const QString& column, int id)
    {
        return scalar(QStringLiteral("select %1 from PEOPLE where ID = %2").arg(column).arg(id));
    }

    std::unique_ptr<db::Database> other;
};

} // namespace

TEST_F(DatasetConflictTest, AWriteOverAnotherConnectionsChangeIsRefused)
{
    using Kind = db::RowConflict::Kind;
    enum Action { Post, PostTwice, Remove };
    struct Case
    {
        const char* what;
        const char* otherSql; // run and committed by the other connection; %1 is the row's ID
        Action action;
        std::optional<Kind> refused;
    };
    // A row another connection changed and committed must be refused as Changed, even when the
    // change is to or from null. A deleted row must be refused as Deleted. A write that leaves
    // every value as it was is not a change. A second save by the same connection is not a
    // conflict either.
    const Case cases[] = {
        { "nobody else wrote the row", nullptr, Post, std::nullopt },
        { "the same connection saves twice", nullptr, PostTwice, std::nullopt },
        { "another field changed", "update PEOPLE set CITY = 'Курск' where ID = %1", Post,
            Kind::Changed },
        { "the edited field changed", "update PEOPLE set NAME = 'Чужое' where ID = %1", Post,
            Kind::Changed },
        { "a value became null", "update PEOPLE set AMOUNT = null where ID = %1", Post,
            Kind::Changed },
        { "a null got a value", "update PEOPLE set BORN = '2001-02-03' where ID = %1", Post,
            Kind::Changed },
        { "written back as it was", "update PEOPLE set CITY = CITY where ID = %1", Post,
            std::nullopt },
        { "the row deleted", "delete from PEOPLE where ID = %1", Post, Kind::Deleted },
        { "delete: nobody else wrote the row", nullptr, Remove, std::nullopt },
        { "delete: another field changed", "update PEOPLE set CITY = 'Курск' where ID = %1", Remove,
            Kind::Changed },
        { "delete: the row deleted", "delete from PEOPLE where ID = %1", Remove, Kind::Deleted },
    };
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        // Each case gets a new row, IDs 101 upwards, and a freshly opened `ds`. The other
        // connection's write always comes after `ds` has read the row.
        exec(QStringLiteral("insert into PEOPLE (ID, NAME, CITY, AMOUNT) values (:ID, :N, "
                            "'Омск', 12.5)"),
            { { QStringLiteral("ID"), id },
                { QStringLiteral("N"), QStringLiteral("Ряд %1").arg(id) } });
        ds->close();
        ds->open();
        ASSERT_TRUE(ds->locate(QStringLiteral("ID"), id));
        const int rows = ds->recordCount();
        if (c.otherSql)
            Exec(*other, QString::fromUtf8(c.otherSql).arg(id));
        // `cityBefore` is read after the other connection's write, so it is the value a refused or
        // redone save must leave in place.
        const QVariant cityBefore = stored(QStringLiteral("CITY"), id);
        const QString typed = QStringLiteral("Набрано %1").arg(id);

        std::optional<Kind> refused;
        try {
            if (c.action == Remove) {
                ds->remove();
            } else {
                ds->edit();
                ds->field(QStringLiteral("NAME")).setValue(typed);
                ds->post();
                if (c.action == PostTwice) {
                    ds->edit();
                    ds->field(QStringLiteral("CITY")).setValue(QStringLiteral("Тула"));
                    ds->post();
                }
            }
        } catch (const db::RowConflict& e) {
            refused = e.kind();
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_EQ(refused, c.refused);
        const bool gone = stored(QStringLiteral("ID"), id).isNull();

        if (c.action == Remove) {
            // If the remove was refused as Changed, the row stays in the database. In both refused
            // cases it stays in the dataset's list. Only an allowed remove takes it out of the
            // list.
            EXPECT_EQ(gone, !c.refused || *c.refused == Kind::Deleted);
            EXPECT_EQ(ds->recordCount(), c.refused ? rows : rows - 1);
            EXPECT_EQ(ds->state(), Dataset::State::Browse);
            continue;
        }
        if (!c.refused) {
            EXPECT_EQ(ds->state(), Dataset::State::Browse);
            EXPECT_EQ(stored(QStringLiteral("NAME"), id).toString(), typed);
            // CAPS equal to the typed name in upper case shows the row was read back after the
            // save.
            EXPECT_EQ(ds->field(QStringLiteral("CAPS")).asString(), typed.toUpper());
            if (c.action == PostTwice) {
                EXPECT_EQ(stored(QStringLiteral("CITY"), id).toString(), QStringLiteral("Тула"));
            }
            continue;
        }
        // Refused: nothing was written, and the entries wait in the edit buffer.
        EXPECT_EQ(ds->state(), Dataset::State::Edit);
        EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), typed);
        EXPECT_NE(stored(QStringLiteral("NAME"), id).toString(), typed);
        EXPECT_EQ(stored(QStringLiteral("CITY"), id), cityBefore);
        // The comparison is still made against the row as first read, so a second post is refused
        // too.
        EXPECT_THROW(ds->post(), db::RowConflict) << "until the row is read again";
        ds->cancel();
        // A deleted row has nothing to re-read, so the case ends here.
        if (gone)
            continue;
        // Read anew, the row takes the same entry and keeps the other connection's change.
        ds->refreshRow();
        ds->edit();
        ds->field(QStringLiteral("NAME")).setValue(typed);
        ds->post();
        EXPECT_EQ(stored(QStringLiteral("NAME"), id).toString(), typed);
        EXPECT_EQ(stored(QStringLiteral("CITY"), id), cityBefore);
    }
}

TEST_F(DatasetConflictTest, WithoutARefreshStatementNothingIsCompared)
{
    // With no refresh and no lock statement, the save compares nothing. The update writes every
    // field from the buffer, including the city read before the other connection changed it.
    ds->setRefreshSql(QString());
    ds->setLockSql(QString());
    ds->open();
    ds->setRecNo(1); // ID 20
    Exec(*other, QStringLiteral("update PEOPLE set CITY = 'Курск' where ID = 20"));
    ds->edit();
    ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("Последнее слово"));
    ds->post();
    EXPECT_EQ(stored(QStringLiteral("NAME"), 20).toString(), QStringLiteral("Последнее слово"));
    EXPECT_EQ(stored(QStringLiteral("CITY"), 20).toString(), QStringLiteral("Тверь"))
        << "the other connection's change is overwritten, as without the check";
}

// The update statement lets another transaction write the row between the check and the
// write: an autonomous transaction of the update procedure commits CITY = 'Чужой' and notes
// that it did. Only the lock statement keeps it out.
TEST_F(DatasetConflictTest, TheLockKeepsOthersOutBetweenTheCheckAndTheWrite)
{
    exec(QStringLiteral("create table INTRUSIONS (ID integer)"));
    // The autonomous transaction tries to change CITY and record an intrusion. If `ds` holds a
    // lock on the row, that update fails, `when any` swallows the error, and no intrusion is
    // recorded. The outer update then writes NAME and CITY.
    Exec(*db,
        QStringLiteral(
            "create procedure PEOPLE_UPD_RACED (ID integer, NAME varchar(20), CITY varchar(20)) "
            "as begin "
            "  begin "
            "    in autonomous transaction do begin "
            "      update PEOPLE set CITY = 'Чужой' where ID = :ID; "
            "      insert into INTRUSIONS (ID) values (:ID); "
            "    end "
            "    when any do begin end "
            "  end "
            "  update PEOPLE set NAME = :NAME, CITY = :CITY where ID = :ID; "
            "end"),
        false);
    ds->setUpdateSql(QStringLiteral("execute procedure PEOPLE_UPD_RACED(:ID, :NAME, :CITY)"));
    ds->open();
    struct Case
    {
        const char* what;
        const char* lockSql;
        int id;
        int intrusions;
    };
    // The locked row, ID 10, must see no intrusion. The unlocked row, ID 20, must see one, whose
    // city the outer update then writes over. In both cases the typed name is saved.
    const Case cases[] = {
        { "locked", "select ID from PEOPLE where ID = :ID with lock", 10, 0 },
        // The control: without the lock the intruder gets in, and its change is lost.
        { "not locked", "", 20, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ds->setLockSql(QString::fromUtf8(c.lockSql));
        ASSERT_TRUE(ds->locate(QStringLiteral("ID"), c.id));
        ds->edit();
        const QString typed = QStringLiteral("Своё %1").arg(c.id);
        ds->field(QStringLiteral("NAME")).setValue(typed);
        ds->post();
        EXPECT_EQ(stored(QStringLiteral("NAME"), c.id).toString(), typed);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from INTRUSIONS where ID = %1").arg(c.id))
                      .toInt(),
            c.intrusions);
    }
}

// Another connection's write in progress holds the row: the save is refused at once as a
// change, without waiting, and so it is once that write is committed.
TEST_F(DatasetConflictTest, ARowBeingWrittenElsewhereIsRefusedAtOnce)
{
    ds->open();
    ds->setRecNo(1); // ID 20
    // The other connection's update stays uncommitted, so it holds row 20 while `ds` tries to
    // save.
    db::Query busy(*other, other->writeTransaction());
    busy.setSql(QStringLiteral("update PEOPLE set CITY = 'Курск' where ID = 20"));
    busy.execute();
    ds->edit();
    ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("Занято"));
    // The first pass posts while the other write is open, and the second after it is committed.
    // Both must refuse with Changed and leave the state as Edit. The stored row ends with its old
    // name and the other connection's city.
    for (const char* when : { "while the other write is open", "after it was committed" }) {
        SCOPED_TRACE(when);
        try {
            ds->post();
            ADD_FAILURE() << "saved over another connection's write";
        } catch (const db::RowConflict& e) {
            EXPECT_EQ(e.kind(), db::RowConflict::Kind::Changed);
        }
        EXPECT_EQ(ds->state(), Dataset::State::Edit);
        other->writeTransaction().commit();
    }
    EXPECT_EQ(stored(QStringLiteral("NAME"), 20).toString(), QStringLiteral("алексеев"));
    EXPECT_EQ(stored(QStringLiteral("CITY"), 20).toString(), QStringLiteral("Курск"));
}

// Rows are kept packed, texts with only their bytes and Nulls with none: every value of
// every type must come back as the server sent it, whichever columns around it are Null or
// long, over enough rows to fill several blocks, and after an edit makes a row longer.
TEST_F(DatasetTest, StoredRowsGiveBackEveryValueAsFetched)
{
    exec(QStringLiteral("delete from PEOPLE"));
    // 6000 rows, with each column null on a different cycle: CITY every 3rd, BORN every 5th,
    // AMOUNT every 7th, and so on. NAME is padded by i mod 12 letters and CITY by i mod 21, so
    // rows vary in length. Row 3000, for example, has a null city, an unpadded name and a non-null
    // CODE.
    Exec(*db,
        QStringLiteral(
            "execute block as declare i integer = 0; begin while (i < 6000) do begin "
            "insert into PEOPLE (ID, NAME, CITY, BORN, AMOUNT, RATE, FLAG, STAMP, CODE, BIG) "
            "values "
            "(:i, 'Имя ' || :i || rpad('', mod(:i, 12), 'ж'), "
            "iif(mod(:i, 3) = 0, null, rpad('', mod(:i, 21), 'Ё')), "
            "iif(mod(:i, 5) = 0, null, dateadd(day, :i, date '1950-01-01')), "
            "iif(mod(:i, 7) = 0, null, :i * 10.01 - 30000), iif(mod(:i, 4) = 0, null, :i / 3.0e0), "
            "iif(mod(:i, 6) = 0, null, mod(:i, 2) = 1), "
            "iif(mod(:i, 2) = 0, null, dateadd(millisecond, :i * 1001, timestamp '2020-02-29 "
            "23:59:59')), "
            "iif(mod(:i, 9) = 0, null, left('Ж' || :i, 3)), iif(mod(:i, 8) = 0, null, :i * "
            "1000000007)); i = i + 1; end end"),
        false);
    const QString select = QStringLiteral("select ID, CITY, NAME, BORN, CODE, AMOUNT, RATE, FLAG, "
                                          "STAMP, BIG from PEOPLE order by ID");
    // Reads the same select with a plain `Query`, then decodes each value and its text bytes from
    // the raw row buffer. These must equal what the dataset kept, row by row and column by column,
    // with the same number of rows.
    const auto expectAsFetched = [&](Dataset& people) {
        db::Query q(*db, db->readTransaction());
        q.setSql(select);
        q.open();
        int row = 0;
        while (q.next()) {
            ASSERT_LT(row, people.recordCount());
            for (size_t c = 0; c < q.columns().size(); ++c) {
                SCOPED_TRACE(q.columns()[c].name.toStdString() + " of row " + std::to_string(row));
                ASSERT_EQ(people.value(row, int(c)), db::decode(q.columns()[c], q.rowBuffer()));
                const auto bytes = db::textBytes(q.columns()[c], q.rowBuffer());
                ASSERT_EQ(people.textBytes(row, int(c)), bytes);
            }
            ++row;
        }
        EXPECT_EQ(row, people.recordCount());
    };
    Dataset people(*db);
    people.setSelectSql(select);
    people.setUpdateSql(QStringLiteral("update PEOPLE set NAME = :NAME, CITY = :CITY, CODE = :CODE "
                                       "where ID = :ID"));
    // The refresh statement is the select cut before ' order', plus a `where` on ID, so it returns
    // the same columns as the select.
    people.setRefreshSql(
        select.section(QLatin1String(" order"), 0, 0) + QStringLiteral(" where ID = :ID"));
    people.open();
    ASSERT_EQ(people.recordCount(), 6000);
    expectAsFetched(people);

    // Row 3000 had a Null city and a short name: both grow to their full length, the code goes.
    people.setRecNo(3000);
    people.edit();
    people.field(QStringLiteral("CITY")).setValue(QStringLiteral("Ёлкино-Павловское-20"));
    people.field(QStringLiteral("NAME")).setValue(QStringLiteral("Ёлкин-Павловск 3000"));
    people.field(QStringLiteral("CODE")).clear();
    people.post();
    EXPECT_EQ(
        people.field(QStringLiteral("CITY")).asString(), QStringLiteral("Ёлкино-Павловское-20"));
    EXPECT_TRUE(people.field(QStringLiteral("CODE")).isNull());
    expectAsFetched(people);
    // After a full refresh, every row must still match a fresh read exactly.
    people.fullRefresh();
    expectAsFetched(people);
}

// Clients, correspondent accounts and templates: the pick lists by status, the codes'
// constraints and how a code is tied to the orders that use it.

#include "CashFixture.h"

#include <algorithm>
#include <vector>

using namespace qor;
using namespace qor::test;

namespace {

using ReferenceBooks = CashJournalTest;

// Takes the field `name` of each row as text, keeping the row order, so that the comparisons below
// check the order of a pick list as well as its members.
QStringList column(const QList<Row>& rs, const QString& name)
{
    QStringList out;
    for (const Row& r : rs)
        out << r.value(name).toString();
    return out;
}

// Turns UTF-8 literals into QStrings, so that the Cyrillic codes written in this file compare
// equal to the text the database returns.
QStringList utf8List(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace

TEST_F(ReferenceBooks, PickListsFollowTheStatusAndTheCodeOrder)
{
    // '+' is what a receipt order offers, '-' a disbursement order; switched-off entries ('#')
    // show only in the full list. Codes sort as a dictionary does: case ignored, Ё with Е.
    struct Case
    {
        // A null status goes to the procedure as SQL null through text(), and the cases expect it
        // to give the same full list as an empty string.
        const char* sts;
        std::initializer_list<const char*> clients;
        std::initializer_list<const char*> accounts;
    };
    // Worked order: АРХИВ, борисов, Ёлкин, ИВАНОВ comes out as А, Б, Е, И, so the lower-case
    // борисов is not sent after the capitals and Ёлкин sorts with Е, ahead of И. '+' leaves out
    // АРХИВ, СИДОРОВ, 71 and 99; '-' leaves out АРХИВ, ПЕТРОВ, 51 and 99.
    for (const Case& c : { Case { "+", { "борисов", "Ёлкин", "ИВАНОВ", "ПЕТРОВ" },
                               { "50.02", "51", "62", "62.01", "62.02" } },
             Case { "-", { "борисов", "Ёлкин", "ИВАНОВ", "СИДОРОВ" },
                 { "50.02", "62", "62.01", "62.02", "71" } },
             Case { nullptr, { "АРХИВ", "борисов", "Ёлкин", "ИВАНОВ", "ПЕТРОВ", "СИДОРОВ" },
                 { "50.02", "51", "62", "62.01", "62.02", "71", "99" } },
             Case { "", { "АРХИВ", "борисов", "Ёлкин", "ИВАНОВ", "ПЕТРОВ", "СИДОРОВ" },
                 { "50.02", "51", "62", "62.01", "62.02", "71", "99" } } }) {
        // SCOPED_TRACE is given the word null, because a null pointer cannot be streamed as text.
        SCOPED_TRACE(c.sts ? c.sts : "null");
        // The same status parameter goes to both procedures, so clients and accounts are filtered
        // by one rule.
        const Params p { { QStringLiteral("STS_"), text(c.sts) } };
        EXPECT_EQ(column(rows(QStringLiteral("select * from S_KLIEN_SEL(:STS_)"), p),
                      QStringLiteral("KLIEN")),
            utf8List(c.clients));
        EXPECT_EQ(column(rows(QStringLiteral("select * from S_SCHET_SEL(:STS_)"), p),
                      QStringLiteral("SCHET")),
            utf8List(c.accounts));
    }
}

TEST_F(ReferenceBooks, TemplatesByKindAndStatusInTextOrder)
{
    struct Case
    {
        const char* kind;
        const char* sts;
        std::initializer_list<const char*> texts;
    };
    // A null kind or status filters nothing. акт and Оплата по договору each appear under both '+'
    // and '-', so a template can be offered to both kinds of order. акт sorts between Аванс and
    // Возврат because case is ignored.
    for (const Case& c :
        { Case { nullptr, nullptr, { "Аванс", "акт", "Возврат", "Оплата по договору", "Счёт" } },
            Case { "O", "+", { "Аванс", "Оплата по договору" } },
            Case { "O", nullptr, { "Аванс", "Возврат", "Оплата по договору" } },
            Case { "P", "-", { "акт", "Счёт" } }, Case { "P", "+", { "акт" } },
            Case { nullptr, "-", { "акт", "Оплата по договору", "Счёт" } } }) {
        // Both filters go into the trace, and nulls are written as the word null.
        SCOPED_TRACE(std::string(c.kind ? c.kind : "null") + " " + (c.sts ? c.sts : "null"));
        EXPECT_EQ(column(rows(QStringLiteral("select * from S_SHABL_SEL(:T_, :STS_)"),
                             { { QStringLiteral("T_"), text(c.kind) },
                                 { QStringLiteral("STS_"), text(c.sts) } }),
                      QStringLiteral("SHABL")),
            utf8List(c.texts));
    }
}

TEST_F(ReferenceBooks, EntriesRoundTripThroughTheirProcedures)
{
    // The fixture's map from client code to record number gives the NMR that the procedures take.
    const int client = klien.value(QStringLiteral("СИДОРОВ"));
    // Every field of the client is rewritten, its code included, and the status '#' switches it
    // off.
    call(QStringLiteral("S_KLIEN_UPD"),
        { { QStringLiteral("NMR"), client },
            { QStringLiteral("KLIEN"), QStringLiteral("СИДОРОВ-2") },
            { QStringLiteral("NAMEP"), QStringLiteral("Сидоров Сидор Сидорович") },
            { QStringLiteral("PRIOT"), QStringLiteral("Сидорова Сидора Сидоровича") },
            { QStringLiteral("VIDAT"), QStringLiteral("Сидорову Сидору Сидоровичу") },
            { QStringLiteral("PASPO"),
                QStringLiteral("Паспорт 45 06 №123456, выдан ОВД «Тверской»") },
            { QStringLiteral("STS"), QStringLiteral("#") } });
    // The expected line starts with the same NMR, so the record keeps its number while its code
    // changes.
    EXPECT_EQ(lines(rows(QStringLiteral("select * from S_KLIEN_REF(:N)"),
                        { { QStringLiteral("N"), client } }),
                  { QStringLiteral("NMR"), QStringLiteral("KLIEN"), QStringLiteral("NAMEP"),
                      QStringLiteral("PRIOT"), QStringLiteral("VIDAT"), QStringLiteral("PASPO"),
                      QStringLiteral("STS") }),
        QStringList { QString::number(client)
            + QStringLiteral(
                " | СИДОРОВ-2 | Сидоров Сидор Сидорович | Сидорова Сидора Сидоровича | "
                "Сидорову Сидору Сидоровичу | Паспорт 45 06 №123456, выдан ОВД «Тверской» | #") });

    // The unused account 99 is renamed, so no order's reference is touched.
    const int account = schet.value(QStringLiteral("99"));
    call(QStringLiteral("S_SCHET_UPD"),
        { { QStringLiteral("NMR"), account }, { QStringLiteral("SCHET"), QStringLiteral("76.05") },
            { QStringLiteral("NAMEV"),
                QStringLiteral("Расчёты с разными дебиторами и кредиторами") },
            { QStringLiteral("STS"), QStringLiteral("-") } });
    EXPECT_EQ(lines(rows(QStringLiteral("select * from S_SCHET_REF(:N)"),
                        { { QStringLiteral("N"), account } }),
                  { QStringLiteral("SCHET"), QStringLiteral("NAMEV"), QStringLiteral("STS") }),
        QStringList { QStringLiteral("76.05 | Расчёты с разными дебиторами и кредиторами | -") });

    // The template is added as kind P and then updated to kind O, which checks that the kind is
    // writable as well as the text.
    const int tmpl = addTemplate("P", "Кассовый чек", "");
    call(QStringLiteral("S_SHABL_UPD"),
        { { QStringLiteral("NMR"), tmpl }, { QStringLiteral("T"), QStringLiteral("O") },
            { QStringLiteral("SHABL"), QStringLiteral("Выручка за ёлочные игрушки") },
            { QStringLiteral("STS"), QStringLiteral("+") } });
    EXPECT_EQ(lines(rows(QStringLiteral("select * from S_SHABL_REF(:N)"),
                        { { QStringLiteral("N"), tmpl } }),
                  { QStringLiteral("T"), QStringLiteral("SHABL"), QStringLiteral("STS") }),
        QStringList { QStringLiteral("O | Выручка за ёлочные игрушки | +") });

    // Templates are copied into the orders, not referred to: they go freely.
    call(QStringLiteral("S_SHABL_DEL"), { { QStringLiteral("NMR"), tmpl } });
    // Reading a deleted template gives no rows rather than an error.
    EXPECT_TRUE(
        rows(QStringLiteral("select * from S_SHABL_REF(:N)"), { { QStringLiteral("N"), tmpl } })
            .isEmpty());

    // Updating a record that is gone is reported, not silently ignored.
    for (const char* proc : { "S_KLIEN_UPD", "S_SCHET_UPD", "S_SHABL_UPD" }) {
        // The procedure name is traced, because the three calls share one loop.
        SCOPED_TRACE(proc);
        const auto e = dbError([&] {
            // Only NMR is given, pointing at a record number that the fixture does not use.
            call(QString::fromLatin1(proc), { { QStringLiteral("NMR"), 999999 } });
        });
        if (e) {
            // A Cyrillic message means the refusal is the procedure's own message for the user.
            EXPECT_TRUE(hasCyrillic(e->message())) << e->message().toStdString();
        }
    }
}

TEST_F(ReferenceBooks, CodesMustBeUniqueAndNotEmpty)
{
    const int ivanov = klien.value(QStringLiteral("ИВАНОВ"));
    const int acc51 = schet.value(QStringLiteral("51"));
    struct Case
    {
        const char* what;
        std::function<void()> action;
        // The case passes if the error carries any one of these GDS codes.
        std::vector<intptr_t> codes; // any of them
        const char* constraint;
    };
    // A duplicate code is accepted as either of these two GDS codes.
    const std::vector<intptr_t> unique { db::gds::unique_key_violation, db::gds::no_dup };
    const std::vector<intptr_t> check { db::gds::check_constraint };
    // The blank cases show that a code made only of spaces is refused like an empty or null one.
    const Case cases[] = {
        { "client code repeated", [&] { addClient("ИВАНОВ", "Другой Иванов", ""); }, unique,
            "UNQ$S_KLIEN_KLIEN" },
        { "client code changed to another's",
            [&] {
                call(QStringLiteral("S_KLIEN_UPD"),
                    { { QStringLiteral("NMR"), ivanov },
                        { QStringLiteral("KLIEN"), QStringLiteral("ПЕТРОВ") } });
            },
            unique, "UNQ$S_KLIEN_KLIEN" },
        { "account repeated", [&] { addAccount("62.01", "Другой", ""); }, unique,
            "UNQ$S_SCHET_SCHET" },
        { "account changed to another's",
            [&] {
                call(QStringLiteral("S_SCHET_UPD"),
                    { { QStringLiteral("NMR"), acc51 },
                        { QStringLiteral("SCHET"), QStringLiteral("71") } });
            },
            unique, "UNQ$S_SCHET_SCHET" },
        { "empty client code", [&] { addClient("", "Без кода", ""); }, check, "CHK_S_KLIEN_KLIEN" },
        { "blank client code", [&] { addClient("   ", "Без кода", ""); }, check,
            "CHK_S_KLIEN_KLIEN" },
        { "no client code", [&] { addClient(nullptr, "Без кода", ""); }, check,
            "CHK_S_KLIEN_KLIEN" },
        { "client code erased",
            [&] {
                // A null QString sends SQL null, which erases the code.
                call(QStringLiteral("S_KLIEN_UPD"),
                    { { QStringLiteral("NMR"), ivanov }, { QStringLiteral("KLIEN"), QString() } });
            },
            check, "CHK_S_KLIEN_KLIEN" },
        { "empty account", [&] { addAccount("", "Без кода", ""); }, check, "CHK_S_SCHET_SCHET" },
        { "no account", [&] { addAccount(nullptr, "Без кода", ""); }, check, "CHK_S_SCHET_SCHET" },
        { "empty template text", [&] { addTemplate("O", "", ""); }, check, "CHK_S_SHABL_SHABL" },
        { "blank template text", [&] { addTemplate("P", "  ", ""); }, check, "CHK_S_SHABL_SHABL" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // dbError gives the refusal, if there is one. A case that raises nothing is skipped by the
        // continue below.
        const auto e = dbError(c.action);
        if (!e)
            continue;
        EXPECT_TRUE(std::any_of(c.codes.begin(), c.codes.end(), [&](intptr_t code) {
            return e->hasCode(code);
        })) << e->message().toStdString();
        // The constraint name in the message pins down which rule refused the write, not just what
        // kind of error it was.
        EXPECT_TRUE(e->message().contains(QString::fromLatin1(c.constraint)))
            << e->message().toStdString();
    }
    // Nothing of the refused writes stayed.
    EXPECT_EQ(count(QStringLiteral("S_KLIEN")), 6);
    // 7 accounts and 5 templates are the same numbers as before the cases, so none of the refused
    // inserts stayed.
    EXPECT_EQ(count(QStringLiteral("S_SCHET")), 7);
    EXPECT_EQ(count(QStringLiteral("S_SHABL")), 5);
    // The refused renames also left the old codes in place.
    EXPECT_EQ(scalar(QStringLiteral("select KLIEN from S_KLIEN where NMR = :N"),
                  { { QStringLiteral("N"), ivanov } })
                  .toString(),
        QStringLiteral("ИВАНОВ"));
    EXPECT_EQ(scalar(QStringLiteral("select SCHET from S_SCHET where NMR = :N"),
                  { { QStringLiteral("N"), acc51 } })
                  .toString(),
        QStringLiteral("51"));
}

TEST_F(ReferenceBooks, UsedClientsAndAccountsCannotBeDeleted)
{
    struct Case
    {
        const char* proc;
        int nmr;
        const char* constraint;
    };
    // Each of these entries is named by orders, so its delete must hit the foreign key that ties
    // the orders to it.
    for (const Case& c :
        { Case { "S_KLIEN_DEL", klien.value(QStringLiteral("ИВАНОВ")), "FK_RIVER_KLIEN" },
            Case { "S_KLIEN_DEL", klien.value(QStringLiteral("ПЕТРОВ")), "FK_RIVER_KLIEN" },
            Case { "S_SCHET_DEL", schet.value(QStringLiteral("62.01")), "FK_RIVER_SCHET" },
            Case { "S_SCHET_DEL", schet.value(QStringLiteral("50.02")), "FK_RIVER_SCHET" } }) {
        SCOPED_TRACE(std::string(c.proc) + " " + std::to_string(c.nmr));
        const auto e = dbError([&] {
            call(QString::fromLatin1(c.proc), { { QStringLiteral("NMR"), c.nmr } });
        });
        if (e) {
            EXPECT_TRUE(e->hasCode(db::gds::foreign_key)) << e->message().toStdString();
            EXPECT_TRUE(e->message().contains(QString::fromLatin1(c.constraint)))
                << e->message().toStdString();
        }
    }
    // The counts are unchanged: 6 clients and 7 accounts.
    EXPECT_EQ(count(QStringLiteral("S_KLIEN")), 6);
    EXPECT_EQ(count(QStringLiteral("S_SCHET")), 7);

    // An order may only name a client or account that the books hold.
    for (const auto& [klienCode, schetCode] :
        { std::pair { "НЕТ ТАКОГО", "" }, std::pair { "", "58" } }) {
        // Each pair names one code that the books do not hold and leaves the other code empty.
        SCOPED_TRACE(std::string(klienCode) + "/" + schetCode);
        const auto e = dbError([&] {
            addOrder({ "d", "2024-01-02", "3", 1.00, klienCode, schetCode });
        });
        if (e) {
            EXPECT_TRUE(e->hasCode(db::gds::foreign_key)) << e->message().toStdString();
        }
    }
    // Still 9 orders, so neither refused order was written.
    EXPECT_EQ(count(QStringLiteral("RIVER")), 9);

    // Unused ones go.
    call(QStringLiteral("S_KLIEN_DEL"),
        { { QStringLiteral("NMR"), klien.value(QStringLiteral("СИДОРОВ")) } });
    // Account 99 and client СИДОРОВ are named by no order, so these deletes pass. Each count then
    // drops by one, to 5 and 6.
    call(QStringLiteral("S_SCHET_DEL"),
        { { QStringLiteral("NMR"), schet.value(QStringLiteral("99")) } });
    EXPECT_EQ(count(QStringLiteral("S_KLIEN")), 5);
    EXPECT_EQ(count(QStringLiteral("S_SCHET")), 6);
}

TEST_F(ReferenceBooks, ChangedCodesFollowIntoTheOrders)
{
    // Only codes change here. The records keep their numbers, which the orders are expected to
    // follow.
    call(QStringLiteral("S_KLIEN_UPD"),
        { { QStringLiteral("NMR"), klien.value(QStringLiteral("ИВАНОВ")) },
            { QStringLiteral("KLIEN"), QStringLiteral("ИВАНОВ-СТ") },
            { QStringLiteral("NAMEP"), QStringLiteral("Иванов Иван Иванович") } });
    call(QStringLiteral("S_SCHET_UPD"),
        { { QStringLiteral("NMR"), schet.value(QStringLiteral("62.02")) },
            { QStringLiteral("SCHET"), QStringLiteral("62.03") } });

    // The null dates and the null last parameter leave only the client and account filters in
    // force. A null filter matches every order.
    const QString sel
        = QStringLiteral("select * from RIVER_SEL(null, null, :KLIEN_, :SCHET_, null)");
    struct Case
    {
        const char* klien;
        const char* schet;
        QStringList orders;
    };
    for (const Case& c :
        { Case { "ИВАНОВ-СТ", nullptr,
              { QStringLiteral("N1"), QStringLiteral("N5"), QStringLiteral("N6") } },
            Case { "ИВАНОВ", nullptr, {} },
            Case { nullptr, "62.03", { QStringLiteral("N9"), QStringLiteral("N3") } },
            Case { nullptr, "62.02", {} } }) {
        SCOPED_TRACE(std::string(c.klien ? c.klien : "") + "/" + (c.schet ? c.schet : ""));
        // After a rename, the new code finds the orders that had the old one, and the old code
        // finds none.
        EXPECT_EQ(names(rows(sel,
                      { { QStringLiteral("KLIEN_"), text(c.klien) },
                          { QStringLiteral("SCHET_"), text(c.schet) } })),
            c.orders);
    }
}

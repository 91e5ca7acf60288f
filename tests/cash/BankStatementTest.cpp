// The bank statement's reader: the same statement in each encoding read alike, the cash
// documents told from the others, and faults reported with their line.

#include "cash/BankStatement.h"

#include "cash/BankProposals.h"
#include "support/Files.h"
#include "support/Text.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace {

// Hands parse the fixture's bytes as they are, undecoded, so telling the encoding is left to the
// reader itself.
QByteArray Fixture(const char* name)
{
    return ReadFile(QStringLiteral(BANK_STATEMENTS "/") + QLatin1String(name));
}

// Every document of the fixture, in its order, as "kind|number|date|debited|kopecks".
QStringList Documents(const TBankStatement& s)
{
    QStringList out;
    // A null date formats as an empty string, so a document with no debit date leaves an empty
    // field: the deposit № 31 reads "…|2011-03-03||1845037".
    for (const TBankDocument& d : s.documents)
        out << QStringList { d.kind, d.number, d.date.toString(Qt::ISODate),
            d.debited.toString(Qt::ISODate), QString::number(d.amount.kopecks()) }
                   .join(QLatin1Char('|'));
    return out;
}

// One statement in Windows-1251 (declared), UTF-8 with its mark (undeclared) and DOS-866
// (declared): the same documents, amounts to the kopeck, Cyrillic texts intact.
TEST(BankStatement, ReadsEachEncodingAlike)
{
    // Pairs a fixture with the encoding name parse must report for it; all three fixtures must
    // then give the same fields.
    struct Case
    {
        const char* file;
        const char* encoding;
    };
    for (const Case& c : { Case { "good-cp1251.txt", "Windows-1251" },
             Case { "good-utf8.txt", "UTF-8" }, Case { "good-dos.txt", "DOS-866" } }) {
        SCOPED_TRACE(c.file);
        // parse throws TBankStatementError on a fault, so reaching the checks below already means
        // the file was read whole.
        const TBankStatement s = TBankStatement::parse(Fixture(c.file));
        EXPECT_EQ(s.encoding, QLatin1String(c.encoding));
        EXPECT_EQ(s.account, QStringLiteral("40702810400000012345"));
        EXPECT_EQ(s.from, QDate(2011, 3, 1));
        EXPECT_EQ(s.to, QDate(2011, 3, 4));
        // Amounts are compared in kopecks, so 25 000,00 is 2500000 and payment № 119 of one kopeck
        // is 1, with no rounding to hide a misread digit.
        EXPECT_EQ(Documents(s),
            QStringList({ U("Денежный чек|4512877|2011-03-01|2011-03-02|2500000"),
                U("Платежное поручение|118|2011-03-02|2011-03-02|1500000"),
                U("Банковский ордер|5|2011-03-02|2011-03-02|123500"),
                U("Объявление на взнос наличными|31|2011-03-03||1845037"),
                U("Платежное поручение|119|2011-03-04|2011-03-04|1") }));
        // Asserted before documents[0] and documents[3] are read, so a short list stops this case
        // instead of indexing past its end.
        ASSERT_EQ(s.documents.size(), 5u);
        EXPECT_EQ(s.documents[0].recipient, U("Иванов Сергей Петрович"));
        // The payment kind stays text, so its leading zero must survive.
        EXPECT_EQ(s.documents[0].paymentKind, QStringLiteral("03"));
        EXPECT_EQ(s.documents[3].purpose, U("Торговая выручка"));
        // The deposit has a credit date but no debit date, which is why its debit field in
        // Documents above is empty.
        EXPECT_EQ(s.documents[3].credited, QDate(2011, 3, 4));
        // A semicolon inside a value is part of it.
        EXPECT_TRUE(s.documents[1].purpose.endsWith(U("; в т.ч. НДС 18% 2288.14")));
    }
}

// The fixtures' faults: the line named is the line of the file, whichever its encoding.
TEST(BankStatement, BadFixturesNameTheLine)
{
    struct Case
    {
        const char* file;
        int line;
        const char* says;
    };
    for (const Case& c : { Case { "bad-cp1251.txt", 60, "сумма «18450.3О»" },
             Case { "bad-utf8.txt", 41, "«Получатель ООО «Лада-Сервис»» не в виде" } }) {
        SCOPED_TRACE(c.file);
        // A parse that returns is itself the failure; ADD_FAILURE records it and the loop goes on
        // to the next fixture.
        try {
            TBankStatement::parse(Fixture(c.file));
            ADD_FAILURE() << "read without a fault";
        } catch (const TBankStatementError& e) {
            EXPECT_EQ(e.line(), c.line);
            // text() must begin with the line's prefix, while the fragment of the fault is looked
            // for in message().
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Строка %1: ").arg(c.line))) << e.what();
            EXPECT_TRUE(e.message().contains(U(c.says))) << e.what();
        }
    }
}

// Faults of the structure and of the values, each at its line.
TEST(BankStatement, FaultsAreReportedAtTheirLine)
{
    const char* head = "1CClientBankExchange\nВерсияФормата=1.03\n";
    const char* doc = "СекцияДокумент=Денежный чек\nНомер=1\nДата=01.03.2011\nСумма=10.00\n"
                      "КонецДокумента\n";
    struct Case
    {
        QString text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        { U("ВерсияФормата=1.03\nКонецФайла\n"), 1, "1CClientBankExchange" },
        { U(head) + U("СекцияДокумент=Денежный чек\nНомер=1\nСекцияДокумент=Денежный чек\n"), 5,
            "новая секция" },
        { U(head) + U("КонецДокумента\nКонецФайла\n"), 3, "не начата" },
        { U(head) + U("СекцияРасчСчет\nКонецДокумента\n"), 4, "не начата" },
        { U(head) + U(doc), 7, "оборван" },
        { U(head) + U("СекцияДокумент=Денежный чек\nКонецФайла\n"), 4, "внутри секции" },
        { U(head) + U("СекцияДокумент=Денежный чек\nДата=1.3.11\n"), 4, "дата «1.3.11»" },
        { U(head) + U("ДатаНачала=31.02.2011\n"), 3, "дата «31.02.2011»" },
        { U(head) + U("СекцияДокумент=Денежный чек\nСумма=10.001\n"), 4, "сумма «10.001»" },
        { U(head) + U("СекцияДокумент=Денежный чек\nСумма=-5.00\n"), 4, "сумма «-5.00»" },
        { U(head) + U("СекцияДокумент=Денежный чек\nСумма=1e3\n"), 4, "сумма «1e3»" },
        { U(head) + U("СекцияДокумент=Денежный чек\nСумма=10.00\nКонецДокумента\n"), 3,
            "нет даты" },
        { U(head) + U("СекцияДокумент=Денежный чек\nДата=01.03.2011\nКонецДокумента\n"), 3,
            "нет суммы" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        try {
            // Each case is parsed from its UTF-8 bytes, whatever encoding the fixtures use.
            TBankStatement::parse(c.text.toUtf8());
            ADD_FAILURE() << "read without a fault";
        } catch (const TBankStatementError& e) {
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_TRUE(e.message().contains(U(c.says))) << e.what();
        }
    }
    // Blank lines, unknown keys and whatever follows КонецФайла are no fault.
    const TBankStatement s = TBankStatement::parse(
        (U(head) + U("\nНовыйКлюч=что-то\n") + U(doc) + U("КонецФайла\nмусор без знака\n"))
            .toUtf8());
    // The blank line, the unknown key and the text after КонецФайла leave exactly the one document
    // of doc.
    EXPECT_EQ(s.documents.size(), 1u);
}

// Which documents are cash: by the section's kind first, else by the payment kind and the
// purpose; the bank's fee for cash and ordinary payments are not.
TEST(BankStatement, CashKindOfADocument)
{
    // Only the kind, payment kind and purpose are set for CashKindOf; nullopt in cash means the
    // document is not cash.
    struct Case
    {
        const char* kind;
        const char* paymentKind;
        const char* purpose;
        std::optional<TBankCashKind> cash;
    };
    const auto cheque = TBankCashKind::Cheque, deposit = TBankCashKind::Deposit;
    // The table expects a kind written in lower case with a doubled space still to count as a
    // cheque, and fees or payments that merely mention cash or cheques not to count.
    const Case cases[] = {
        { "Денежный чек", "", "", cheque },
        { "денежный  чек", "", "Заработная плата", cheque },
        { "Объявление на взнос наличными", "", "Торговая выручка", deposit },
        { "Платежное поручение", "01", "Снятие наличных по чеку №12", cheque },
        { "Банковский ордер", "", "Выдача наличных денежных средств по чеку 4512877", cheque },
        { "Банковский ордер", "Чек", "Получение наличных", cheque },
        { "Мемориальный ордер", "", "Взнос наличных на счёт", deposit },
        { "Банковский ордер", "", "Сдача наличной выручки", deposit },
        { "Банковский ордер", "", "Инкассированная наличная выручка", deposit },
        { "Банковский ордер", "", "Комиссия за выдачу наличных по чеку №12", std::nullopt },
        { "Банковский ордер", "", "Плата за приём наличных", std::nullopt },
        { "Платежное поручение", "01", "Оплата чековой книжки наличными", std::nullopt },
        { "Платежное поручение", "01", "Оплата по счёту №5 за чеки ККТ", std::nullopt },
        { "Платежное поручение", "01", "Оплата по чеку №5", std::nullopt },
        { "Платежное поручение", "01", "", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.purpose);
        TBankDocument d;
        d.kind = U(c.kind);
        d.paymentKind = U(c.paymentKind);
        d.purpose = U(c.purpose);
        // The kind is streamed because the trace shows only the purpose, which is empty in some
        // rows.
        EXPECT_EQ(CashKindOf(d), c.cash) << c.kind;
    }
}

// The proposals of the fixture: one order for each cash document, the others counted.
TEST(BankStatement, ProposesAnOrderForEachCashDocument)
{
    // The callback answers "51" for "d" and "51.02" for anything else, so each order's schet below
    // shows which kind it was asked for.
    const TBankProposals p = ProposeOrders(TBankStatement::parse(Fixture("good-cp1251.txt")),
        [](const QString& oper) { return oper == QLatin1String("d") ? U("51") : U("51.02"); });
    // Five documents and three proposals (cheque 4512877, deposit 31, payment 119): payment 118
    // and bank order 5 are the two skipped.
    EXPECT_EQ(p.skipped, 2);
    struct Expected
    {
        const char* oper;
        QDate date;
        qint64 kopecks;
        const char* document;
        const char* namep;
        const char* osnov;
        const char* schet;
        // The fixture line the proposal's document came from.
        int line;
    };
    const Expected expected[] = {
        { "d", QDate(2011, 3, 2), 2500000, "4512877", "Иванов Сергей Петрович",
            "Получено в банке по чеку №4512877", "51", 21 },
        { "k", QDate(2011, 3, 3), 1845037, "31", "ПАО «Волжский банк»", "Сдача наличных в банк",
            "51.02", 57 },
        { "d", QDate(2011, 3, 4), 1, "119", "ООО «Северная река»",
            "Получено в банке по чеку №4512878", "51", 69 },
    };
    // Asserted so the loop never reads past expected.
    ASSERT_EQ(p.orders.size(), std::size(expected));
    for (size_t i = 0; i < p.orders.size(); ++i) {
        SCOPED_TRACE(i);
        const TBankProposal& o = p.orders[i];
        const Expected& e = expected[i];
        EXPECT_EQ(o.oper, QLatin1String(e.oper));
        EXPECT_EQ(o.date, e.date);
        EXPECT_EQ(o.summa.kopecks(), e.kopecks);
        EXPECT_EQ(o.document, QLatin1String(e.document));
        EXPECT_EQ(o.namep, U(e.namep));
        EXPECT_EQ(o.osnov, U(e.osnov));
        EXPECT_EQ(o.schet, QLatin1String(e.schet));
        EXPECT_EQ(o.line, e.line);
        // A fresh proposal has not been stored, so its saved number is null.
        EXPECT_TRUE(o.saved.isNull());
    }
}

// The grid's model: a row for each proposal, its texts as the cashier reads them, a stored one
// marked with its number; changes and drops keep the model consistent.
TEST(BankStatement, ProposalModel)
{
    TBankProposalModel model;
    // The tester watches every change to the model and stops the test at the first inconsistent
    // index, count or signal.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Every proposal gets account "51", which is why the deposit's row shows 51 in its account
    // column.
    model.setProposals(
        ProposeOrders(TBankStatement::parse(Fixture("good-utf8.txt")), [](const QString&) {
            return QStringLiteral("51");
        }).orders);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), int(TBankProposalModel::ColumnCount));
    // Joins the display texts of all columns of row r; an unsaved proposal's last cell, the state,
    // is empty.
    const auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data().toString();
        return cells.join(QLatin1Char('|'));
    };
    // The amount's groups are apart by a no-break space.
    EXPECT_EQ(row(1),
        U("Расход|03.03.2011|31|18\u00a0450,37|ПАО «Волжский банк»|Сдача наличных в банк|51|"));
    EXPECT_EQ(model.headerData(TBankProposalModel::Amount, Qt::Horizontal).toString(), U("Сумма"));
    EXPECT_EQ(model.index(0, TBankProposalModel::Amount).data(Qt::TextAlignmentRole).toInt(),
        int(Qt::AlignRight | Qt::AlignVCenter));

    // A copy is changed and written back whole with setProposal; only then does the state cell
    // show the number.
    TBankProposal stored = model.proposal(2);
    stored.saved = QStringLiteral("14");
    model.setProposal(2, stored);
    EXPECT_EQ(model.index(2, TBankProposalModel::State).data().toString(), U("сохранен, № 14"));
    // Of three proposals one is now stored, leaving two pending.
    EXPECT_EQ(model.pendingCount(), 2);
    // Dropping the unsaved cheque shifts the deposit № 31 up to row 0 and lowers the pending count
    // to one.
    model.removeProposal(0);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.proposal(0).document, QStringLiteral("31"));
    EXPECT_EQ(model.pendingCount(), 1);
}

} // namespace

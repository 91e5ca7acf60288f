// The organization's requisites and clearing the database.

#include "CashFixture.h"

using namespace qor;
using namespace qor::test;

namespace {

using Requisites = CashDbTest;
using Clearing = CashJournalTest;

const QStringList officeColumns { QStringLiteral("SCHET"), QStringLiteral("NAMEP"),
    QStringLiteral("PODRA"), QStringLiteral("KOD_P"), QStringLiteral("OKPO"),
    QStringLiteral("RUK_DOL"), QStringLiteral("RUK_FIO"), QStringLiteral("GLB_FIO"),
    QStringLiteral("BUH_FIO"), QStringLiteral("KAS_FIO"), QStringLiteral("SALDO"),
    QStringLiteral("LIST"), QStringLiteral("L_POLUC"), QStringLiteral("L_OSNOV"),
    QStringLiteral("PROGR"), QStringLiteral("VER") };

} // namespace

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
        if (col == QStringLiteral("SALDO"))
            v = values[i].toDouble();
        else if (col == QStringLiteral("LIST"))
            v = values[i].toInt();
        else if (col == QStringLiteral("VER"))
            v = QDate::fromString(values[i], Qt::ISODate);
        p << qMakePair(col, v);
    }
    call(QStringLiteral("S_OFFIC_UPD"), p);
    EXPECT_EQ(
        lines({ office() }, officeColumns), QStringList { values.join(QStringLiteral(" | ")) });
    EXPECT_EQ(scalar(QStringLiteral("select cast(SALDO as varchar(40)) from S_OFFIC")).toString(),
        QStringLiteral("123456.78"));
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
            call(QStringLiteral("ZZ_CLEAR"), { { QStringLiteral("T_"), kind } });
        });
        if (e) {
            EXPECT_TRUE(hasCyrillic(e->message())) << e->message().toStdString();
        }
        EXPECT_EQ(count(QStringLiteral("RIVER")), 9);
        EXPECT_EQ(count(QStringLiteral("S_KLIEN")), 6);
    }

    call(QStringLiteral("ZZ_CLEAR"), { { QStringLiteral("T_"), QStringLiteral("DOC") } });
    EXPECT_EQ(count(QStringLiteral("RIVER")), 0);
    EXPECT_EQ(count(QStringLiteral("S_KLIEN")), 6);
    EXPECT_EQ(count(QStringLiteral("S_SCHET")), 7);
    EXPECT_EQ(count(QStringLiteral("S_SHABL")), 5);
    EXPECT_EQ(lines({ office() }, officeColumns), requisites);
    EXPECT_GT(newNmr(), lastNumber);
    // The cash desk starts over from its opening balance.
    EXPECT_EQ(lines(rows(QStringLiteral("select * from PR_SALDO(null, null)")),
                  { QStringLiteral("SALDO_F"), QStringLiteral("SALDO_T") }),
        QStringList { QStringLiteral("1000.00 | 1000.00") });
}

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
    EXPECT_EQ(lines({ office() }, officeColumns), requisites);
    EXPECT_GT(newNmr(), lastNumber);

    // The freed codes can be used again.
    addClient("ИВАНОВ", "Иванов Иван Иванович", "");
    addAccount("62.01", "Покупатели", "");
    addOrder({ "d", "2024-05-01", "1", 10.00, "ИВАНОВ", "62.01" });
    EXPECT_EQ(count(QStringLiteral("RIVER")), 1);
}

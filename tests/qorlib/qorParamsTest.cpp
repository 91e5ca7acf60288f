/*
 * Checks TPrms, a list of named values. GetPrm on a name never set gives an invalid QVariant.
 * Setting a name that matches an existing item replaces its value but keeps the item's first
 * spelling, and setting null keeps the item. SameName ignores case only for Latin letters; "GOD_"
 * and "GOD" differ.
 */
#include "qorlib/qorParams.h"

#include "support/QtPrinters.h"

#include <QDate>
#include <gtest/gtest.h>

TEST(TPrms, GetAndSetByNameKeepTypesAndFirstSpelling)
{
    TPrms p;
    EXPECT_TRUE(p.GetPrm(QStringLiteral("KLIEN")).isNull()) << "never set: null, not empty text";
    EXPECT_FALSE(p.GetPrm(QStringLiteral("KLIEN")).isValid());

    p.SetPrm(QStringLiteral("KLIEN"), QStringLiteral("К-1"));
    p.SetPrm(QStringLiteral("DF_"), QDate(2011, 9, 27));
    p.SetPrm(QStringLiteral("klien"), QStringLiteral("К-2"));
    EXPECT_EQ(p.Count(), 2);
    EXPECT_EQ(p.Items(0).Name, QStringLiteral("KLIEN")) << "the item keeps its first spelling";
    EXPECT_EQ(p.GetPrm(QStringLiteral("Klien")).toString(), QStringLiteral("К-2"));
    EXPECT_EQ(p.GetPrm(QStringLiteral("df_")).typeId(), QMetaType::QDate) << "a date stays a date";

    p.SetPrm(QStringLiteral("KLIEN"), QVariant());
    EXPECT_EQ(p.Count(), 2) << "null keeps the item";
    EXPECT_TRUE(p.GetPrm(QStringLiteral("KLIEN")).isNull());
}

TEST(TPrms, OnlyLatinLettersIgnoreCase)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };
    for (const Case& c : { Case { "REP_", "rep_", true }, Case { "_spr", "_SPR", true },
             Case { "СЧЁТ", "счёт", false }, Case { "GOD_", "GOD", false },
             Case { "A1", "a1", true } }) {
        EXPECT_EQ(TPrms::SameName(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same)
            << c.a << " " << c.b;
    }
    TPrms p;
    // The two names differ only in Cyrillic case, which SameName does not ignore, so they become
    // two items.
    p.SetPrm(QStringLiteral("Счёт"), 1);
    p.SetPrm(QStringLiteral("СЧЁТ"), 2);
    EXPECT_EQ(p.Count(), 2);
}

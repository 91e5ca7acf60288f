#pragma once

// A fresh cash database with two clients and two accounts, orders put in with SQL, and the
// journal dataset of the data-access module opened over all of them, as the journal opens it.

#include "support/DataModuleFixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace qor::test {

class Journal : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        // The program's decimal comma is in force: the file must not follow it.
        DataModuleFixture::SetUp();
        Seed({ "insert into S_KLIEN values (gen_id(ENTITY_ID, 1), 'ABC', 'ООО АБЦ', "
               "'от АБЦ', 'АБЦ', 'паспорт 1', '')",
            "insert into S_KLIEN values (gen_id(ENTITY_ID, 1), 'Ёлкина Жанна Юрьевна', "
            "'Ёлкина Ж. Ю.', '', '', '', '')",
            "insert into S_SCHET values (gen_id(ENTITY_ID, 1), '50.01', 'Касса', '')",
            "insert into S_SCHET values (gen_id(ENTITY_ID, 1), '71', 'Подотчет', '')" });
    }

    /// Puts in one order; `klien`, `doku`, `osnov` as SQL literals (or null).
    void AddOrder(const char* oper, const char* klien, const char* data, const char* doku,
        const char* summa, const char* osnov)
    {
        Exec(*db,
            QString::fromUtf8("insert into RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, "
                              "OSNOV, STS) values (gen_id(ENTITY_ID, 1), '%1', %2, '50.01', "
                              "'%3', %4, %5, %6, 0)")
                .arg(QLatin1String(oper), QString::fromUtf8(klien), QLatin1String(data),
                    QString::fromUtf8(doku), QLatin1String(summa), QString::fromUtf8(osnov)));
    }
    /// Puts in one order of `summa` on `schet` with the mark `sts`; `klien` as an SQL literal.
    void AddOrderOn(const char* oper, const char* klien, const char* schet, const char* data,
        const char* summa, int sts = 0)
    {
        Exec(*db,
            QString::fromUtf8("insert into RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, STS) "
                              "values (gen_id(ENTITY_ID, 1), '%1', %2, '%3', '%4', '1', %5, %6)")
                .arg(QLatin1String(oper), QString::fromUtf8(klien), QLatin1String(schet),
                    QLatin1String(data), QLatin1String(summa), QString::number(sts)));
    }
    /// `count` orders of 100.00 from 1 March 2011 on, numbered 1, 2, ...
    void AddOrders(int count)
    {
        for (int i = 1; i <= count; ++i)
            AddOrder("d", "'ABC'", QStringLiteral("2011-03-%1").arg(i % 28 + 1).toLatin1(),
                QByteArray::number(i).prepend('\'').append('\''), "100", "null");
    }

    /// Opens the journal with every selection parameter null: no restriction.
    void OpenJournal(const QVariant& klien = QVariant())
    {
        dm->qRIVER.close();
        for (const char* name : { "DF_", "DT_", "KLIEN_", "SCHET_", "STS_" })
            dm->qRIVER.setParam(QLatin1String(name), QVariant());
        dm->qRIVER.setParam(QStringLiteral("KLIEN_"), klien);
        dm->qRIVER.open();
    }

    /// Opens the journal under the five selection parameters, as a filter leaves them.
    void OpenJournalWith(const QVariant& df, const QVariant& dt, const QVariant& klien,
        const QVariant& schet, const QVariant& sts)
    {
        dm->qRIVER.close();
        SetParams(df, dt, klien, schet, sts);
        dm->qRIVER.open();
    }
    void SetParams(const QVariant& df, const QVariant& dt, const QVariant& klien,
        const QVariant& schet, const QVariant& sts)
    {
        dm->qRIVER.setParam(QStringLiteral("DF_"), df);
        dm->qRIVER.setParam(QStringLiteral("DT_"), dt);
        dm->qRIVER.setParam(QStringLiteral("KLIEN_"), klien);
        dm->qRIVER.setParam(QStringLiteral("SCHET_"), schet);
        dm->qRIVER.setParam(QStringLiteral("STS_"), sts);
    }
    /// The five selection parameters of the journal as "DF_|DT_|KLIEN_|SCHET_|STS_", a date as
    /// yyyy-mm-dd (a date kept as text would read otherwise), null as "null".
    QString ParamsText() const
    {
        QStringList values;
        for (const char* name : { "DF_", "DT_", "KLIEN_", "SCHET_", "STS_" }) {
            const QVariant v = dm->qRIVER.param(QLatin1String(name));
            values << (v.isNull()                    ? QStringLiteral("null")
                    : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                     : v.toString());
        }
        return values.join(QLatin1Char('|'));
    }

    static QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }
    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    /// The names in a folder, hidden ones included: a temporary file left behind shows here.
    static QStringList Entries(const QString& dir)
    {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir out;
};

} // namespace qor::test

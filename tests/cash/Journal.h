#pragma once

// A fresh cash database with two clients and two accounts, orders put in with SQL, and the
// journal dataset of the data-access module opened over all of them, as the journal opens it.

#include "core/uQorDm.h"
#include "refs/uS_RefersForm.h"
#include "reporting/uPreviewForm.h"
#include "support/DataModuleFixture.h"
#include "support/Files.h"
#include "support/Keyboard.h"
#include "support/Text.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace qor::test {

class Journal : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        // The program's decimal comma is in force: the file must not follow it.
        DataModuleFixture::SetUp();
        Seed({ "insert into S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS) values "
               "(gen_id(ENTITY_ID, 1), 'ABC', 'ООО АБЦ', "
               "'от АБЦ', 'АБЦ', 'паспорт 1', '')",
            "insert into S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS) values "
            "(gen_id(ENTITY_ID, 1), 'Ёлкина Жанна Юрьевна', "
            "'Ёлкина Ж. Ю.', '', '', '', '')",
            "insert into S_SCHET values (gen_id(ENTITY_ID, 1), '50.01', 'Касса', '')",
            "insert into S_SCHET values (gen_id(ENTITY_ID, 1), '71', 'Подотчет', '')",
            // The orders these tests save break the rules of cash handling at will (a journal
            // starting with a disbursement, numbers of any height); the rules' own tests set
            // them.
            "update S_OFFIC set K_OSTAT = 0, K_LIMIT = 0, K_DOGOV = 0, K_PASPO = 0, "
            "K_NOMER = 0" });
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
    /// The orders put in this way are numbered 1, 2, ... in turn.
    void AddOrderOn(const char* oper, const char* klien, const char* schet, const char* data,
        const char* summa, int sts = 0)
    {
        Exec(*db,
            QString::fromUtf8("insert into RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, STS) "
                              "values (gen_id(ENTITY_ID, 1), '%1', %2, '%3', '%4', '%7', %5, %6)")
                .arg(QLatin1String(oper), QString::fromUtf8(klien), QLatin1String(schet),
                    QLatin1String(data), QLatin1String(summa), QString::number(sts),
                    QString::number(++m_numbered)));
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

    /// Starts the program's data module over this database in a program folder of its own,
    /// for the report object of the preview, with report templates of one title line each
    /// (report code → the line, which may name fields of frxRIVER).
    void StartProgram(const std::map<QString, QString>& templates)
    {
        QDir(program.path()).mkpath(QStringLiteral("reports"));
        WriteFile(QDir(program.path()).filePath(QStringLiteral("river.ini")),
            (QStringLiteral("[db]\r\nserver=\r\npath=") + testDb.path()
                + QStringLiteral("\r\npassword=") + serverPassword() + QStringLiteral("\r\n"))
                .toUtf8());
        for (const auto& [code, line] : templates)
            WriteFile(TemplatePath(code),
                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><report version=\"1\">"
                               "<page paper=\"A4\"><band type=\"reportTitle\" height=\"10\">"
                               "<text name=\"Line\" width=\"190\" height=\"5\">%1</text>"
                               "</band></page></report>")
                    .arg(line)
                    .toUtf8());
        qorDm = std::make_unique<TQorDm>(program.path());
        ASSERT_TRUE(qorDm->Ready) << qorDm->StartResult.Message.toStdString();
        qorDm->SetDataModule(dm.get());
    }
    /// How the journal's windows show a report: in the preview over this program, once
    /// StartProgram has started it.
    TShowReport ShowReport()
    {
        return [this](const QString& code, TPrms* prms) {
            return ShowReportPreview({ *qorDm, *dm, nullptr }, code, prms);
        };
    }
    QString TemplatePath(const QString& code) const
    {
        return QDir(program.path()).filePath(QStringLiteral("reports/%1.fr3").arg(code));
    }
    void TearDown() override
    {
        qorDm.reset();
        DataModuleFixture::TearDown();
    }

    /// In an open reference list, moves down to the entry `code` of `field` and takes it with
    /// Enter.
    static void Choose(TS_RefersForm* list, const char* field, const QString& code)
    {
        const auto current = [&] { return list->DataSet().field(QLatin1String(field)).asString(); };
        list->DataSet().first();
        for (int i = 0; i < 10 && current() != code; ++i)
            Press(Qt::Key_Down);
        ASSERT_EQ(current(), code);
        Press(Qt::Key_Return);
    }

    /// The names in a folder, hidden ones included: a temporary file left behind shows here.
    static QStringList Entries(const QString& dir)
    {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir out;
    QTemporaryDir program;
    std::unique_ptr<TQorDm> qorDm;

private:
    int m_numbered = 0;
};

} // namespace qor::test

#pragma once

#include "db/Query.h"
#include "os/IniFile.h"
#include "setup/SetupJob.h"
#include "support/Files.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace qor::test {

/// The delivered data version of the distributions the tests lay out.
inline const QString kDelivered = QStringLiteral("15.12.2026");

/// A distribution in a Cyrillic folder of its own (setup.ini, the program, its fresh
/// database, reports, the update scripts of database/update and the script library), a
/// desktop and a menu folder, and a setup job over them whose progress lines are kept.
class SetupFixture : public testing::Test
{
protected:
    SetupFixture()
        : m_tmp(QStringLiteral("/tmp/setup-test-XXXXXX"))
    {
        base = m_tmp.path() + QStringLiteral("/Дистрибутив кассы");
        dist = base + QStringLiteral("/dist");
        WriteFile(dist + QStringLiteral("/setup.ini"),
            (QStringLiteral("[Qor]\r\nproject=Касса\r\nversion=") + kDelivered
                + QStringLiteral(
                    "\r\nroot=/opt/Программы\r\nname=River\r\nlink=Касса\r\ndesc=Кассовая книга\r\n"
                    "firebird=Firebird\r\npassword=")
                + serverPassword() + QStringLiteral("\r\n"))
                .toUtf8());
        WriteFile(dist + QStringLiteral("/river/river"), "the new program\n");
        QDir().mkpath(dist + QStringLiteral("/river/data"));
        QFile::copy(
            QStringLiteral(RIVER_TEMPLATE_DB), dist + QStringLiteral("/river/data/river.fdb"));
        WriteFile(dist + QStringLiteral("/river/reports/p_d.fr3"), "<report version=\"2\"/>\n");
        QDir().mkpath(dist + QStringLiteral("/river/update"));
        for (const QString& s :
            QDir(QStringLiteral(RIVER_UPDATE_DIR)).entryList({ QStringLiteral("*.sql") }))
            QFile::copy(QStringLiteral(RIVER_UPDATE_DIR "/") + s,
                dist + QStringLiteral("/river/update/") + s);
        QFile::copy(QStringLiteral(QORSCRIPT_LIBRARY), dist + QStringLiteral("/libqorscript.so"));

        job.SetupDir = dist;
        job.ReadSetupIni();
        job.DesktopDir = base + QStringLiteral("/Рабочий стол");
        job.MenuDir = base + QStringLiteral("/menu");
        job.Machine.isRunning = [] { return true; };
        job.OnLine = [this](const QString& line) { lines << line; };
        job.OnClear = [this] { lines.clear(); };
    }

    /// Puts the real program file into the distribution, in place of its stand-in text.
    void DeliverRealProgram()
    {
        const QString file = dist + QStringLiteral("/river/river");
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(QStringLiteral(RIVER_PROGRAM), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    /// Lays an installation of an older version into `folder`: the program file, the
    /// configuration in the current ("river.ini") or older ("config.ini") form, a backup,
    /// and a database made older: without what the update scripts add since `version`
    /// (dd.mm.yyyy), with that VER, and with a client row of its own.
    void LayOlderInstallation(const QString& folder, bool olderForm, const QString& version)
    {
        WriteFile(folder + QStringLiteral("/river"), "the old program\n");
        WriteFile(folder + QStringLiteral("/backup/2010010112.fdb"), "a backup\n");
        const QString db = folder + QStringLiteral("/data/river.fdb");
        QDir().mkpath(folder + QStringLiteral("/data"));
        QFile::copy(QStringLiteral(RIVER_TEMPLATE_DB), db);
        QFile::setPermissions(
            db, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        if (olderForm)
            WriteFile(folder + QStringLiteral("/config.ini"),
                "[DB]\r\nServer=\r\nPath=\\data\\river.fdb\r\n[Backup]\r\nDir=\r\n[Archive]\r\nDir="
                "\\archive\r\n");
        else
            // The program connects with the usual password unless its configuration names one.
            WriteFile(folder + QStringLiteral("/river.ini"),
                "[db]\r\nserver=localhost\r\npath=\\data\\river.fdb\r\n"
                    + (serverPassword() == QLatin1String(TSetupJob::kDefaultPassword)
                            ? QByteArray()
                            : "password=" + serverPassword().toUtf8() + "\r\n")
                    + "[backup]\r\ndir="
                      "\\backup\r\nname=\r\n"
                      "[archive]\r\ndir=\\archive\r\n[own]\r\nkey=kept\r\n");
        auto c = ConnectFile(db);
        const QDate ver = QDate::fromString(version, QStringLiteral("dd.MM.yyyy"));
        Exec(*c, QStringLiteral("DROP TRIGGER S_OFFIC_ONE_ROW"));
        Exec(*c, QStringLiteral("DROP EXCEPTION E_S_OFFIC_ONE_ROW"));
        if (ver < QDate(2010, 1, 1))
            Exec(*c, QStringLiteral("DROP INDEX RIVER_OPER_DATA"));
        if (ver < QDate(2026, 12, 15)) {
            // The year's end: the clearing of the documents deleted the orders alone.
            Exec(*c,
                QStringLiteral("ALTER PROCEDURE ZZ_CLEAR (T_ VARCHAR(20)) AS BEGIN "
                               "DELETE FROM RIVER; END"));
            Exec(*c, QStringLiteral("DROP PROCEDURE RIVER_YEAR_CLEAR"));
            // Sealed days of the cash book (ZZ_CLEAR, which empties them, lost its body above).
            for (const char* sql : { "DROP TRIGGER RIVER_SEAL", "DROP PROCEDURE KNIGA_SEAL",
                     "DROP PROCEDURE KNIGA_UNSEAL", "DROP TABLE KNIGA_DAY",
                     "DROP EXCEPTION E_RIVER_SEALED", "DROP EXCEPTION E_RIVER_SEALED_LATER",
                     "DROP EXCEPTION E_KNIGA_NOT_SEALED", "DROP EXCEPTION E_KNIGA_REASON" })
                Exec(*c, QString::fromLatin1(sql));
            // The monthly totals of the balances, with what keeps them.
            for (const char* sql : { "DROP TRIGGER RIVER_CASH_TOTAL",
                     "DROP PROCEDURE CASH_TOTAL_FOLD_ALL", "DROP PROCEDURE CASH_TOTAL_FOLD" })
                Exec(*c, QString::fromLatin1(sql));
            // Spoiled orders and the change log, with the procedures that read the new columns;
            // the script writes them anew. The two balance functions are needed by the earlier
            // scripts, so they lose their bodies rather than go (the script writes those too).
            for (const char* sql : { "DROP TRIGGER RIVER_LOG_ROW", "DROP PROCEDURE RIVER_LOG_SEL",
                     "DROP PROCEDURE RIVER_LOG_NOTE", "DROP PROCEDURE RIVER_LOG_ADD",
                     "DROP FUNCTION RIVER_ROW_TEXT", "DROP FUNCTION LOG_FIELD",
                     "DROP FUNCTION SHA256_HEX", "DROP TABLE RIVER_LOG",
                     "DROP TABLE RIVER_LOG_HEAD", "DROP PROCEDURE RIVER_PECH",
                     "DROP PROCEDURE RIVER_ISPOR", "DROP PROCEDURE RIVER_DEL",
                     "DROP PROCEDURE RIVER_SUM", "DROP PROCEDURE PR_OPERA",
                     "DROP PROCEDURE PR_OBORO", "DROP PROCEDURE PR_RASH", "DROP PROCEDURE PR_REGIS",
                     "DROP PROCEDURE PR_SCHET", "DROP PROCEDURE PR_SCHET_DET",
                     "DROP PROCEDURE RIVER_SEL", "DROP PROCEDURE RIVER_UPD",
                     "DROP PROCEDURE RIVER_CHNMR", "DROP PROCEDURE PR_KNIGA",
                     "DROP PROCEDURE RIVER_RULES", "DROP PROCEDURE CASH_SALDO_END",
                     "ALTER FUNCTION CASH_SALDO_BEFORE (D_ DATE) RETURNS NUMERIC(15,2) AS "
                     "BEGIN RETURN 0; END",
                     "ALTER FUNCTION CASH_NET (D1_ DATE, D2_ DATE) RETURNS NUMERIC(18,2) AS "
                     "BEGIN RETURN 0; END",
                     "ALTER TABLE RIVER DROP CONSTRAINT CHK_RIVER_ISPOR",
                     "ALTER TABLE RIVER DROP CONSTRAINT CHK_RIVER_PECH",
                     "ALTER TABLE RIVER DROP ISPOR, DROP PECH", "DROP EXCEPTION E_RIVER_PRINTED",
                     "DROP EXCEPTION E_RIVER_NOT_PRINTED", "DROP EXCEPTION E_RIVER_SPOILED" })
                Exec(*c, QString::fromLatin1(sql));
            // What the balance functions read no more (they lost their bodies above), and the
            // indexes of the contract and numbering rules.
            for (const char* sql : { "DROP FUNCTION MONTH_START", "DROP TABLE CASH_TOTAL",
                     "DROP SEQUENCE CASH_TOTAL_ID", "DROP INDEX RIVER_KLIEN_KONTR",
                     "DROP INDEX RIVER_NUMBER_ORDER" })
                Exec(*c, QString::fromLatin1(sql));
        }
        if (ver < QDate(2026, 12, 14)) {
            // The rules of cash handling and the VAT rates, with the procedures that read their
            // columns; the script writes those procedures anew (RIVER_SEL, RIVER_UPD,
            // RIVER_CHNMR, PR_KNIGA, RIVER_RULES and CASH_SALDO_END are dropped above).
            for (const char* sql : { "DROP PROCEDURE S_KLIEN_SEL", "DROP PROCEDURE S_KLIEN_REF",
                     "DROP PROCEDURE S_KLIEN_INS", "DROP PROCEDURE S_KLIEN_UPD",
                     "DROP PROCEDURE S_NDS_SEL", "DROP PROCEDURE S_NDS_REF",
                     "DROP PROCEDURE S_NDS_INS", "DROP PROCEDURE S_NDS_UPD",
                     "DROP PROCEDURE S_NDS_DEL", "DROP PROCEDURE S_NDS_NA",
                     "DROP PROCEDURE S_OFFIC_REF", "DROP PROCEDURE S_OFFIC_UPD",
                     "DROP PROCEDURE RIVER_REF", "DROP PROCEDURE RIVER_INS", "DROP TABLE S_NDS",
                     "ALTER TABLE RIVER DROP CONSTRAINT CHK_RIVER_ZARPL",
                     "ALTER TABLE RIVER DROP KONTR, DROP ZARPL",
                     "ALTER TABLE S_KLIEN DROP CONSTRAINT CHK_S_KLIEN_VID",
                     "ALTER TABLE S_KLIEN DROP VID",
                     "ALTER TABLE S_OFFIC DROP CONSTRAINT CHK_S_OFFIC_RULES",
                     "ALTER TABLE S_OFFIC DROP LIMIT_S, DROP LIMIT_D, DROP K_OSTAT, DROP K_LIMIT, "
                     "DROP K_DOGOV, DROP K_PASPO, DROP K_NOMER" })
                Exec(*c, QString::fromLatin1(sql));
        }
        if (ver < QDate(2026, 12, 13)) {
            // The numbering rule and what reads its column; the script writes RIVER_CHNMR anew
            // (dropped above).
            for (const char* sql : { "DROP PROCEDURE RIVER_AUDIT", "DROP TRIGGER RIVER_NUMBER_TIE",
                     "DROP INDEX RIVER_NUMBER", "ALTER TABLE RIVER DROP DOKU_TIE" })
                Exec(*c, QString::fromLatin1(sql));
        }
        Exec(*c,
            QStringLiteral("UPDATE S_OFFIC SET VER = DATE '") + ver.toString(Qt::ISODate)
                + QStringLiteral("'"));
        Exec(*c,
            QStringLiteral("INSERT INTO S_KLIEN (NMR, KLIEN, STS) VALUES (GEN_ID(ENTITY_ID, 1), "
                           "'Иванов', '')"));
    }

    /// What tells two states of a cash database apart for these tests: its tables, indexes,
    /// triggers, exceptions, the version row, the clients, the columns, the procedures'
    /// parameters and the VAT rates.
    static QString Fingerprint(const QString& file)
    {
        auto c = ConnectFile(file);
        QString out;
        for (const char* sql : { "select cast(list(trim(rdb$relation_name), ',') as varchar(8000)) "
                                 "from (select rdb$relation_name from rdb$relations "
                                 "where rdb$system_flag = 0 order by 1)",
                 "select cast(list(trim(rdb$index_name), ',') as varchar(8000)) from (select "
                 "rdb$index_name from rdb$indices "
                 "where rdb$system_flag = 0 order by 1)",
                 "select cast(list(trim(rdb$trigger_name), ',') as varchar(8000)) from (select "
                 "rdb$trigger_name from rdb$triggers "
                 "where rdb$system_flag = 0 order by 1)",
                 "select cast(list(trim(rdb$exception_name), ',') as varchar(8000)) from (select "
                 "rdb$exception_name from rdb$exceptions order by 1)",
                 "select PROGR || ' ' || VER from S_OFFIC",
                 "select cast(list(KLIEN, ',') as varchar(8000)) from (select KLIEN from S_KLIEN "
                 "order by 1)",
                 // The columns and the procedures' parameters with their types, so that an
                 // updated database is seen to take the same rows as a fresh one.
                 "select cast(list(c, ',') as varchar(32000)) from (select "
                 "trim(r.rdb$relation_name) "
                 "|| '.' || trim(r.rdb$field_name) || ':' || f.rdb$field_type || '/' || "
                 "f.rdb$field_length || '/' || f.rdb$field_scale || '/' || "
                 "coalesce(r.rdb$null_flag, 0) as c from rdb$relation_fields r join rdb$fields f "
                 "on f.rdb$field_name = r.rdb$field_source where r.rdb$system_flag = 0 order by 1)",
                 "select cast(list(c, ',') as varchar(32000)) from (select "
                 "trim(p.rdb$procedure_name) || '.' || trim(p.rdb$parameter_name) || ':' || "
                 "p.rdb$parameter_type || '/' || p.rdb$parameter_number || '/' || f.rdb$field_type "
                 "|| '/' || f.rdb$field_length || '/' || f.rdb$field_scale as c from "
                 "rdb$procedure_parameters p join rdb$fields f on f.rdb$field_name = "
                 "p.rdb$field_source where coalesce(p.rdb$system_flag, 0) = 0 order by 1)" }) {
            db::Query q(*c, c->readTransaction());
            q.setSql(QString::fromLatin1(sql));
            q.open();
            out += (q.next() ? q.value(0).toString() : QStringLiteral("-")) + QLatin1Char('\n');
        }
        // The VAT rates, in the data versions that have them.
        db::Query has(*c, c->readTransaction());
        has.setSql(
            QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'S_NDS'"));
        has.open();
        if (!has.next() || has.value(0).toInt() == 0)
            return out + QStringLiteral("-\n");
        db::Query rates(*c, c->readTransaction());
        rates.setSql(QStringLiteral(
            "select cast(list(c, ',') as varchar(8000)) from (select coalesce(STAVKA, -1) || '/' "
            "|| coalesce(D_BEG, '-') || '/' || coalesce(D_END, '-') as c from S_NDS order by 1)"));
        rates.open();
        return out + (rates.next() ? rates.value(0).toString() : QStringLiteral("-"))
            + QLatin1Char('\n');
    }

    static QString ServerValue(const QString& file, const QString& sql)
    {
        auto c = ConnectFile(file);
        db::Query q(*c, c->readTransaction());
        q.setSql(sql);
        q.open();
        return q.next() ? q.value(0).toString() : QString();
    }

    QString Progress() const { return lines.join(QLatin1Char('\n')); }

    QTemporaryDir m_tmp;
    QString base; ///< a Cyrillic folder holding everything of the test
    QString dist;
    TSetupJob job;
    QStringList lines;
};

} // namespace qor::test

// The statements, the cash book and the register, prepared from a small journal the way their
// parameter forms and the preview window prepare them, and read back from their PDF export:
// the key texts and the totals of each report code.

#include "NoCutText.h"
#include "Office.h"
#include "core/uDm.h"
#include "core/uQorDm.h"
#include "qorlib/qorParams.h"
#include "reporting/ReportVariables.h"
#include "reporting/uPreviewBlank.h"
#include "support/GuiApp.h"
#include "support/ProgramFolder.h"
#include "support/TestDb.h"
#include "support/Text.h"
#include "support/Tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace {

// The longest values the database allows: a client's name and a basis of 90 characters.
const char* const kLongName = "Общество с ограниченной ответственностью «Северо-Западная "
                              "торгово-промышленная компания 1»";
const char* const kLongBasis = "Возврат неизрасходованного остатка подотчётной суммы по "
                               "авансовому отчёту № 12 от 28.02.11";

/// A started program with the requisites filled in (opening balance 5 000,00, the book
/// starting at sheet 12) and a journal of five orders on two days of March 2011:
///   01.03 receipt 1 Петров 1 234,50, disbursement 1 Сидорова 560,07, receipt 2 (long name) 100,00;
///   03.03 receipt 3 Петров 10,10, disbursement 2 Петров 2 000,00.
/// Receipts 1 344,60, disbursements 2 560,07, closing balance 3 784,53.
class Statements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        guiApp();
        LayProgramFolder(dir.path());
        qorDm = std::make_unique<TQorDm>(dir.path());
        ASSERT_TRUE(qorDm->Ready);
        dm = std::make_unique<TDm>(qorDm->db);
        qorDm->SetDataModule(dm.get());
        // The requisites at their columns' full length too (90, 45, 11 and 20 characters).
        exec(U("execute procedure S_OFFIC_UPD('50.01', 'ООО «Речной причал» — речные "
               "перевозки, погрузка, хранение и экспедирование грузов, Тверь', "
               "'Касса главного офиса на Набережной, подъезд 3', '07', '12345678901', "
               "'Директор по финансам', 'Орлов Олег Олегович', 'Белова Белла Борисов', "
               "'Котова К. К. (гл.б.)', 'Кассирова К. К. (ст)', 5000, 12, '', '-', 'river', "
               "'15.12.2026')"));
        exec(U("execute procedure S_KLIEN_INS(1, 'ПЕТ', 'Петров Пётр Петрович', '', '', '', '')"));
        exec(
            U("execute procedure S_KLIEN_INS(2, 'СИД', 'Сидорова Анна Ивановна', '', '', '', '')"));
        exec(
            U("execute procedure S_KLIEN_INS(3, 'СЗТПК', '%1', '', '', '', '')").arg(U(kLongName)));
        exec(U("execute procedure S_SCHET_INS(4, '71.01', 'Расчеты с подотчетными лицами', '')"));
        exec(U(
            "execute procedure S_SCHET_INS(5, '70', 'Расчеты с персоналом по оплате труда', '')"));
        exec(U("execute procedure S_SCHET_INS(6, '62.01', 'Расчеты с покупателями', '')"));
        order(101, 'd', "ПЕТ", "71.01", "01.03.2011", "1", "1234.50", "Петров Пётр Петрович",
            kLongBasis);
        order(102, 'k', "СИД", "70", "01.03.2011", "1", "560.07", "Сидоровой Анне Ивановне",
            "Заработная плата за февраль");
        order(103, 'd', "СЗТПК", "62.01", "01.03.2011", "2", "100", kLongName, "Оплата по счету 5");
        order(104, 'd', "ПЕТ", "71.01", "03.03.2011", "3", "10.10", "Петров Пётр Петрович",
            kLongBasis);
        order(105, 'k', "ПЕТ", "71.01", "03.03.2011", "2", "2000", "Петрову Петру Петровичу",
            "Выдача под отчет");
    }
    void TearDown() override
    {
        dm.reset();
        qorDm.reset();
    }

    void exec(const QString& sql) { Exec(qorDm->db, sql); }
    /// An order; its note is "примечание NMR" unless given.
    void order(int nmr, char oper, const char* klien, const char* schet, const char* data,
        const char* doku, const char* summa, const char* namep, const char* osnov,
        const char* note = nullptr)
    {
        exec(U("execute procedure RIVER_INS(%1, '%2', '%3', '%4', '%5', '%6', %7, '%8', '%9', "
               "'', '', '', '%10', 0)")
                 .arg(nmr)
                 .arg(QLatin1Char(oper))
                 .arg(U(klien), U(schet), U(data), U(doku), U(summa), U(namep), U(osnov),
                     note ? U(note) : U("примечание %1").arg(nmr)));
    }

    /// Adds orders at the longest values: names, bases and notes of 90 characters with
    /// hyphenated words too long for a line, amounts of 9 999 999,99, on 02.03.2011; four of
    /// them carry the returned note, one has none. The client is ПКФЗ.
    QString addLongestOrders()
    {
        const char* const name = "Научно-исследовательско-производственная фирма «Заречье-1» "
                                 "Северо-Западного округа, отделы";
        const char* const basis = "Возврат неиспользованного остатка по командировке в "
                                  "Санкт-Петербург, авансовый отчёт № 123";
        const char* const note = "По доверенности № 15 от 01.03.2011 сотруднику отдела "
                                 "материально-технического снабжения АО";
        EXPECT_EQ(U(name).size(), 90);
        EXPECT_EQ(U(basis).size(), 90);
        EXPECT_EQ(U(note).size(), 90);
        exec(U("execute procedure S_KLIEN_INS(7, 'ПКФЗ', '%1', '', '', '', '')").arg(U(name)));
        for (int i = 0; i < 4; ++i)
            order(110 + i, i % 2 ? 'k' : 'd', "ПКФЗ", "62.01", "02.03.2011",
                QByteArray::number(10 + i).constData(), "9999999.99", name, basis, note);
        // A receipt whose note is empty beside a disbursement whose note wraps.
        order(120, 'd', "ПКФЗ", "62.01", "02.03.2011", "20", "5", name, basis, "");
        return U(note);
    }

public:
    /// What a parameter form hands on for one report: the period, the filter, the kind of last
    /// sheet, the cash book's basis setting and, for a cover, the year.
    struct Request
    {
        QString code;
        QVariant df, dt, klien, schet;
        QString last;
        QString osnov = QStringLiteral("-");
        QString god;
    };

protected:
    /// Does what the code's parameter form does on apply, then what the preview window does,
    /// exports the report to PDF and returns its text laid out as on the sheet.
    QString print(const Request& r)
    {
        dm->qS_OFFIC.close();
        dm->qS_OFFIC.open();
        TReportParams p;
        p.DF_ = r.df;
        p.DT_ = r.dt;
        p.KLIEN_ = r.klien;
        p.SCHET_ = r.schet;
        const QString& c = r.code;
        if (c.startsWith(QLatin1String("pr_kniga_")) && c != QLatin1String("pr_kniga_o")) {
            p.L_OSNOV_ = r.osnov;
            p.L_LAST_ = r.last;
            ApplyReportParams(dm->qPR_KNIGA, p);
        } else if (c == QLatin1String("pr_opera") || c == QLatin1String("pr_oboro")) {
            if (c == QLatin1String("pr_oboro"))
                p.STS_ = true;
            ApplyReportParams(dm->qPR_SALDO, p);
            ApplyReportParams(c == QLatin1String("pr_opera") ? dm->qPR_OPERA : dm->qPR_OBORO, p);
        } else if (c.startsWith(QLatin1String("pr_schet"))) {
            ApplyReportParams(dm->qPR_SCHET, p);
            ApplyReportParams(dm->qPR_SCHET_DET, p);
        } else if (c == QLatin1String("pr_regis")) {
            ApplyReportParams(dm->qPR_REGIS, p);
        } else if (c != QLatin1String("pr_regis_o") && c != QLatin1String("pr_kniga_o")) {
            const bool debit
                = c.endsWith(QLatin1String("_d")) || c.endsWith(QLatin1String("_d_sv"));
            dm->qPR_RASH.setParam(
                QStringLiteral("OPER_"), debit ? QStringLiteral("d") : QStringLiteral("k"));
            ApplyReportParams(dm->qPR_RASH, p);
        }
        dm->qCurrentTime.close();
        dm->qCurrentTime.open();

        TPrms prms;
        prms.SetPrm(QStringLiteral("GOD_"), r.god);
        auto& report = qorDm->frxReport;
        EXPECT_TRUE(report.loadFromFile(
            QStringLiteral(RIVER_REPORTS_DIR "/") + c + QStringLiteral(".fr3")));
        for (auto it = dm->ReportDatasets().cbegin(); it != dm->ReportDatasets().cend(); ++it)
            report.setDataset(it.key(), it.value());
        report.clearVariables();
        for (const auto& [name, value] : ReportCodeVariables(c, *dm, &prms))
            report.setVariable(name, value);
        report.prepare();
        pages = report.pageCount();
        const QString folder = dir.filePath(c + QString::number(++printed));
        QDir().mkpath(folder);
        pdf = report.exportTo(QStringLiteral("pdf"), folder);
        // To look at the sheets: QOR_KEEP_REPORTS names a folder that gets a copy of each PDF.
        const QString keep = qEnvironmentVariable("QOR_KEEP_REPORTS");
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            const QString copy = QDir(keep).filePath(
                QString::fromStdString(
                    ::testing::UnitTest::GetInstance()->current_test_info()->name())
                    .section(QLatin1Char('/'), -1)
                + QLatin1Char('-') + c + QStringLiteral(".pdf"));
            QFile::remove(copy);
            QFile::copy(pdf, copy);
        }
        return RunTool(
            QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    }

    QTemporaryDir dir { QStringLiteral("/tmp/river-stmt-XXXXXX") };
    std::unique_ptr<TQorDm> qorDm;
    std::unique_ptr<TDm> dm;
    int pages = 0;
    int printed = 0;
    QString pdf;
};

const QDate kFrom(2011, 3, 1);
const QDate kTo(2011, 3, 31);

/// One report code prepared for a request: texts that must be on the sheets (each a regular
/// expression over the text as pdftotext lays it out), texts that must not, and the sheets.
struct Case
{
    const char* name;
    Statements::Request request;
    QStringList present;
    QStringList absent;
    int pages;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Whitespace as pdftotext lays out a table row.
QString row(std::initializer_list<const char*> cells)
{
    QStringList parts;
    for (const char* c : cells)
        parts << QRegularExpression::escape(U(c));
    return parts.join(QStringLiteral("\\s+"));
}

Statements::Request req(const char* code, QVariant df = kFrom, QVariant dt = kTo)
{
    Statements::Request r;
    r.code = QString::fromLatin1(code);
    r.df = df;
    r.dt = dt;
    return r;
}

Statements::Request withLast(Statements::Request r, const char* last, const char* osnov = "-")
{
    r.last = QString::fromLatin1(last);
    r.osnov = QString::fromLatin1(osnov);
    return r;
}
Statements::Request withFilter(Statements::Request r, const char* klien, const char* schet)
{
    r.klien = klien ? QVariant(U(klien)) : QVariant();
    r.schet = schet ? QVariant(U(schet)) : QVariant();
    return r;
}
Statements::Request withYear(Statements::Request r, const char* god)
{
    r.god = QString::fromLatin1(god);
    return r;
}

const QString kPeriod = U("за период с 01\\.03\\.2011 по 31\\.03\\.2011");

std::vector<Case> Cases()
{
    return {
        { "InsertSheet", withLast(req("pr_kniga_1"), "m"),
            { U("Вкладной лист кассовой книги"), U("КАССА за «01» марта 2011 г\\."), U("Лист 12"),
                U("КАССА за «03» марта 2011 г\\."), U("Лист 13"), U("документа"),
                U("От кого получено или кому выдано"), U("корреспондирующего"),
                U("Приход, руб\\. коп\\."), U("Расход, руб\\. коп\\."),
                row({ "Остаток на начало дня", "5 000,00", "Х" }),
                row({ "1", "Петров Пётр Петрович", "71.01", "1 234,50" }),
                row({ "1", "Сидоровой Анне Ивановне", "70", "560,07" }),
                row({ "Итого за день", "1 334,50", "560,07" }),
                row({ "Остаток на конец дня", "5 774,43", "Х" }),
                row({ "Остаток на начало дня", "5 774,43", "Х" }),
                row({ "Итого за день", "10,10", "2 000,00" }),
                row({ "Остаток на конец дня", "3 784,53", "Х" }), U("Кассир"),
                U("Кассирова К\\. К\\."), U("Бухгалтер"), U("Котова К\\. К\\."),
                U("Записи в кассовой книге проверил и документы в количестве"),
                U("два приходных и один расходных\\s+получил"),
                U("один приходных и один расходных\\s+получил"), U("\\(прописью\\)"),
                // The long name of the third order whole, over two lines.
                U("Общество с ограниченной ответственностью"), U("торгово-промышленная"),
                U("компания 1»"),
                // The month's note once, on the last sheet.
                U("В кассовой книге за март месяц 2011 г\\. всего 2 листа") },
            { U("Перенос"), U("Отчет кассира"), U("Возврат неизрасходованного"),
                U("всего 1 лист") },
            2 },
        { "CashierReportWithBases", withLast(req("pr_kniga_2"), "", "+"),
            { U("Отчет кассира"), U("Лист 12"), U("Лист 13"), U("Петров Пётр Петрович / Возврат"),
                U("неизрасходованного остатка"), row({ "Остаток на конец дня", "3 784,53", "Х" }) },
            { U("Вкладной лист"), U("Перенос") }, 2 },
        { "InsertSheetOfAnEmptyPeriod", req("pr_kniga_1", QDate(2011, 4, 1), QDate(2011, 4, 30)),
            { U("кассовых ордеров нет") }, { U("КАССА за") }, 1 },
        { "BookCover", withYear(req("pr_kniga_o"), "2011"),
            { U("Унифицированная форма № КО-4"), U("0310004"), U("12345678"),
                U("ООО «Речной причал»"), U("Касса главного офиса"), U("\\(организация\\)"),
                U("КАССОВАЯ КНИГА"), U("на 2011 г\\.") },
            {}, 1 },
        { "RegisterCover", withYear(req("pr_regis_o"), "2010"),
            { U("Унифицированная форма № КО-3"), U("0310003"), U("ЖУРНАЛ РЕГИСТРАЦИИ"),
                U("КАССОВЫХ ДОКУМЕНТОВ"), U("на 2010 г\\.") },
            {}, 1 },
        { "Register", req("pr_regis"),
            { U("ЖУРНАЛ РЕГИСТРАЦИИ ПРИХОДНЫХ И РАСХОДНЫХ КАССОВЫХ ДОКУМЕНТОВ"), kPeriod,
                U("Приходный документ"), U("Расходный документ"),
                row({ "01.03.2011", "1", "1 234,50", "примечание 101", "01.03.2011", "1", "560,07",
                    "примечание 102" }),
                row({ "01.03.2011", "2", "100,00", "примечание 103", "03.03.2011", "2", "2 000,00",
                    "примечание 105" }),
                row({ "03.03.2011", "3", "10,10", "примечание 104" }) + U("\\s*\\n"),
                row({ "Итого", "1 344,60", "ордеров: 3", "Итого", "2 560,07", "ордеров: 2" }) },
            {}, 1 },
        { "Operations", req("pr_opera"),
            { U("Ведомость операций по кассе"), kPeriod,
                row({ "Остаток на начало периода", "5 000,00" }),
                row({ "Итого за день (ордеров: 3)", "1 334,50", "560,07" }),
                row({ "Итого за день (ордеров: 2)", "10,10", "2 000,00" }),
                row({ "Итого", "1 344,60", "2 560,07" }),
                row({ "Остаток на конец периода", "3 784,53" }) },
            {}, 1 },
        { "Turnover", req("pr_oboro"),
            { U("Оборотная ведомость по кассе"),
                row({ "62.01", "Расчеты с покупателями", "100,00", "0,00" }),
                row({ "70", "Расчеты с персоналом по оплате труда", "0,00", "560,07" }),
                row({ "71.01", "Расчеты с подотчетными лицами", "1 244,60", "2 000,00" }),
                row({ "Итого", "1 344,60", "2 560,07" }),
                row({ "Остаток на конец периода", "3 784,53" }) },
            {}, 1 },
        { "ReceiptsByDay", req("pr_dat_d"),
            { U("Ведомость поступлений по дням по дебету кассы \\[Дт\\]"), kPeriod,
                row({ "Итого за день (ордеров: 2)", "1 334,50" }),
                row({ "Итого за день (ордеров: 1)", "10,10" }), row({ "Итого", "1 344,60" }),
                U("торгово-промышленная") },
            { U("Сидоровой"), U("Отбор") }, 1 },
        { "DisbursementsByDay", req("pr_dat_k"),
            { U("Ведомость выдач по дням по кредиту кассы \\[Кт\\]"),
                row({ "Итого за день (ордеров: 1)", "560,07" }),
                row({ "Итого за день (ордеров: 1)", "2 000,00" }), row({ "Итого", "2 560,07" }) },
            { U("Возврат") }, 1 },
        { "ReceiptsOfOneClient", withFilter(req("pr_klien_d"), "ПЕТ", nullptr),
            { U("Ведомость поступлений по клиентам"), U("Отбор \\(клиент, к/сч\\): / ПЕТ, /"),
                U("Петров Пётр Петрович"), row({ "Итого (ордеров: 2)", "1 244,60" }),
                row({ "Итого", "1 244,60" }) },
            { U("Общество") }, 1 },
        { "ReceiptsByClient", req("pr_klien_d"),
            { row({ "Итого (ордеров: 1)", "100,00" }), row({ "Итого (ордеров: 2)", "1 244,60" }),
                row({ "Итого", "1 344,60" }) },
            {}, 1 },
        { "ReceiptsByClientSummary", req("pr_klien_d_sv"),
            { U("Сводная ведомость поступлений по клиентам"),
                U("Общество с ограниченной ответственностью") + U("[^\\n]*\\s+1\\s+100,00"),
                row({ "Петров Пётр Петрович", "2", "1 244,60" }),
                row({ "Итого", "3", "1 344,60" }) },
            { U("Итого \\(ордеров") }, 1 },
        { "DisbursementsByClient", req("pr_klien_k"),
            { row({ "Итого (ордеров: 1)", "2 000,00" }), row({ "Итого (ордеров: 1)", "560,07" }),
                row({ "Итого", "2 560,07" }) },
            {}, 1 },
        { "DisbursementsByClientSummary", req("pr_klien_k_sv"),
            { row({ "Петров Пётр Петрович", "1", "2 000,00" }),
                row({ "Сидорова Анна Ивановна", "1", "560,07" }),
                row({ "Итого", "2", "2 560,07" }) },
            {}, 1 },
        { "ReceiptsByBasis", req("pr_osnov_d"),
            { U("Ведомость поступлений по основаниям"), row({ "Итого (ордеров: 2)", "1 244,60" }),
                row({ "Итого (ордеров: 1)", "100,00" }), row({ "Итого", "1 344,60" }) },
            {}, 1 },
        { "ReceiptsByBasisSummary", withFilter(req("pr_osnov_d_sv"), nullptr, "71.01"),
            { U("Отбор \\(клиент, к/сч\\): / ,71.01 /"), U("Возврат неизрасходованного"),
                U("\\s+2\\s+1 244,60"), row({ "Итого", "2", "1 244,60" }) },
            { U("Оплата по счету") }, 1 },
        { "DisbursementsByBasis", req("pr_osnov_k"),
            { row({ "Итого (ордеров: 1)", "2 000,00" }), row({ "Итого", "2 560,07" }) }, {}, 1 },
        { "DisbursementsByBasisSummary", req("pr_osnov_k_sv"),
            { row({ "Выдача под отчет", "1", "2 000,00" }),
                row({ "Заработная плата за февраль", "1", "560,07" }),
                row({ "Итого", "2", "2 560,07" }) },
            {}, 1 },
        { "ByAccount", req("pr_schet"),
            { U("Ведомость по корреспондирующим счетам"), U("Счет 62.01"),
                U("ПКО № 1 от 01\\.03\\.2011\\s+1 234,50"),
                U("РКО № 2 от 03\\.03\\.2011\\s+2 000,00"),
                row({ "Итого по счету 71.01", "0,00", "0,00", "1 244,60", "2 000,00", "0,00",
                    "755,40" }),
                row({ "Итого", "0,00", "0,00", "1 344,60", "2 560,07", "100,00", "1 315,47" }) },
            {}, 1 },
        { "ByAccountSummary", req("pr_schet_sv"),
            { U("Сводная ведомость по корреспондирующим счетам"),
                row({ "70", "СИД Сидорова Анна Ивановна", "0,00", "0,00", "0,00", "560,07", "0,00",
                    "560,07" }),
                row({ "Итого", "0,00", "0,00", "1 344,60", "2 560,07", "100,00", "1 315,47" }) },
            { U("ПКО № 1") }, 1 },
        // Faults the Parts leave: an empty statement and a period the wrong way round.
        { "EmptyStatement", req("pr_dat_d", QDate(2011, 4, 1), QDate(2011, 4, 30)),
            { U("за период с 01\\.04\\.2011 по 30\\.04\\.2011"), row({ "Итого", "0,00" }) },
            { U("Итого за день") }, 1 },
        { "ReversedPeriod", req("pr_opera", kTo, kFrom),
            { U("период задан неверно: начало 31\\.03\\.2011 позже конца 01\\.03\\.2011"),
                row({ "Итого", "0,00", "0,00" }) },
            { U("за период с") }, 1 },
        { "WholeJournal", req("pr_oboro", QVariant(), QVariant()),
            { U("за все время"), row({ "Итого", "1 344,60", "2 560,07" }) }, {}, 1 },
    };
}

class StatementCases : public Statements, public ::testing::WithParamInterface<Case>
{
};

TEST_P(StatementCases, PrintsItsTextsAndTotals)
{
    const Case& c = GetParam();
    const QString text = print(c.request);
    EXPECT_EQ(pages, c.pages) << text.toStdString();
    for (const QString& piece : c.present)
        EXPECT_TRUE(text.contains(QRegularExpression(piece)))
            << "missing «" << piece.toStdString() << "» in\n"
            << text.toStdString();
    for (const QString& piece : c.absent)
        EXPECT_FALSE(text.contains(QRegularExpression(piece)))
            << "unexpected «" << piece.toStdString() << "» in\n"
            << text.toStdString();
    // Names and bases are at their columns' full length: no box may cut its text.
    ExpectNoCutText(qorDm->frxReport.prepared());
}

INSTANTIATE_TEST_SUITE_P(Codes, StatementCases, ::testing::ValuesIn(Cases()),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A day that runs over a sheet: its sums so far are carried ("Перенос") from the foot of one
// sheet to the head of the next, and the day's totals are those of all its orders.
TEST_F(Statements, DayOverTwoSheetsCarriesItsSums)
{
    for (int i = 0; i < 60; ++i)
        order(200 + i, i % 3 ? 'd' : 'k', "ПЕТ", "71.01", "05.03.2011",
            QByteArray::number(10 + i).constData(), "10", "Петров Пётр Петрович", "Аванс");
    Request r = req("pr_kniga_1", QDate(2011, 3, 5), QDate(2011, 3, 5));
    const QString text = print(r);
    ASSERT_EQ(pages, 2) << text.toStdString();
    const QStringList sheets = text.split(QLatin1Char('\f'));
    // The carry at the foot of the first sheet is the one at the head of the second.
    const QRegularExpression carry(U("Перенос\\s+([0-9 ]+,\\d\\d)\\s+([0-9 ]+,\\d\\d)"));
    const auto foot = carry.match(sheets.value(0));
    const auto head = carry.match(sheets.value(1));
    ASSERT_TRUE(foot.hasMatch()) << text.toStdString();
    ASSERT_TRUE(head.hasMatch()) << text.toStdString();
    EXPECT_EQ(foot.captured(1), head.captured(1));
    EXPECT_EQ(foot.captured(2), head.captured(2));
    // The rows of the first sheet add up to the carry.
    const int rowsOnFirst
        = int(sheets.value(0).count(QRegularExpression(U("Петров Пётр Петрович"))));
    int receipts = 0;
    for (int i = 0; i < rowsOnFirst; ++i)
        receipts += i % 3 ? 10 : 0;
    EXPECT_EQ(foot.captured(1), QString::number(receipts) + QStringLiteral(",00"));
    EXPECT_EQ(
        foot.captured(2), QString::number(rowsOnFirst * 10 - receipts) + QStringLiteral(",00"));
    // The continued page is a sheet of its own, with the next number.
    EXPECT_TRUE(sheets.value(1).contains(QRegularExpression(U("Лист 13\\b"))));
    EXPECT_TRUE(
        sheets.value(1).contains(QRegularExpression(row({ "Итого за день", "400,00", "200,00" }))))
        << text.toStdString();
    EXPECT_FALSE(sheets.value(1).contains(U("Перенос\n"))) << text.toStdString();
    EXPECT_EQ(text.count(U("Перенос")), 2) << text.toStdString();
    // The carry closes the list right under the last row of the first sheet.
    const auto& first = qorDm->frxReport.prepared().page(0).items;
    double lastRow = 0, carryTop = 0;
    for (const auto& item : first) {
        if (item.name == QLatin1String("credit"))
            lastRow = std::max(lastRow, item.rect.bottom());
        if (item.name == QLatin1String("carryK"))
            carryTop = item.rect.top();
    }
    EXPECT_NEAR(carryTop, lastRow, 0.01);
}

// Every statement, the register and the insert sheet at the longest values: names, bases and
// notes of 90 characters with hyphenated words too long for a line, amounts of 9 999 999,99.
// No box cuts its text, a word breaks inside only where it has no blank or hyphen to break
// at, and the boxes of a row end at the row's bottom, so the frames close around wrapped
// cells.
TEST_F(Statements, EveryStatementPrintsTheLongestValuesWholeInClosedFrames)
{
    const QString note = addLongestOrders();
    const char* const codes[] = { "pr_opera", "pr_oboro", "pr_schet", "pr_schet_sv", "pr_dat_d",
        "pr_dat_k", "pr_klien_d", "pr_klien_d_sv", "pr_klien_k", "pr_klien_k_sv", "pr_osnov_d",
        "pr_osnov_d_sv", "pr_osnov_k", "pr_osnov_k_sv", "pr_regis", "pr_kniga_1" };
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        print(req(code));
        const auto& prepared = qorDm->frxReport.prepared();
        ExpectNoCutText(prepared);
        ExpectNoWordBrokenNeedlessly(prepared);
        ExpectFramesClosed(prepared);
        if (code == std::string("pr_regis")) {
            // The register shows each note whole, on both sides.
            int notes = 0;
            for (const auto& item : prepared.page(0).items)
                notes += item.text == note;
            EXPECT_EQ(notes, 4);
        }
    }
}

// The statements by client gather one person's orders into one group however the orders
// name him: by the client's code, or, for an order without one, by the card that prints its
// name; a client whose card has no name of its own is one group too.
TEST_F(Statements, ClientSummariesGatherOnePersonUnderOneName)
{
    exec(U("execute procedure S_KLIEN_INS(8, 'СОК', 'Соколова Елена Васильевна', "
           "'Соколовой Елены Васильевны', 'Соколовой Елене Васильевне', '', '')"));
    exec(U("execute procedure S_KLIEN_INS(9, 'ГРОМ', '', '', 'Громову Ивану', '', '')"));
    order(130, 'k', "СОК", "70", "04.03.2011", "3", "100", "Соколовой Елене Васильевне", "Аванс");
    order(131, 'k', "", "70", "04.03.2011", "4", "200", "Соколовой Елене Васильевне", "Аванс");
    order(132, 'k', "ГРОМ", "70", "04.03.2011", "5", "30", "Громову Ивану", "Аванс");
    order(133, 'k', "ГРОМ", "70", "04.03.2011", "6", "40", "Громову И. П.", "Аванс");
    order(134, 'k', "", "70", "04.03.2011", "7", "5", "Иванову Ивану", "Аванс");
    const QString summary = print(req("pr_klien_k_sv"));
    EXPECT_TRUE(
        summary.contains(QRegularExpression(row({ "Соколова Елена Васильевна", "2", "300,00" }))))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QRegularExpression(row({ "Громову Ивану", "2", "70,00" }))))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QRegularExpression(row({ "Иванову Ивану", "1", "5,00" }))))
        << summary.toStdString();
    EXPECT_FALSE(summary.contains(U("Соколовой"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QRegularExpression(row({ "Итого", "7", "2 935,07" }))))
        << summary.toStdString();
    const QString full = print(req("pr_klien_k"));
    EXPECT_TRUE(full.contains(QRegularExpression(row({ "Итого (ордеров: 2)", "300,00" }))))
        << full.toStdString();
    EXPECT_TRUE(full.contains(QRegularExpression(row({ "Итого (ордеров: 2)", "70,00" }))))
        << full.toStdString();
}

// The words of a text that hold a letter, each with the times it occurs: what a reader must
// find again in another rendering (figures are left out: the spreadsheet shows numbers in
// its own format).
QMap<QString, int> Words(const QString& text)
{
    QMap<QString, int> words;
    for (const QString& w :
        text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (w.contains(QRegularExpression(QStringLiteral("\\p{L}"))))
            ++words[w];
    return words;
}

// Wrapped statements exported to report.doc and report.xls and printed by LibreOffice keep
// every line of every box: each word of the PDF export is there as often; Writer keeps each
// word in its box and draws every side of every frame.
TEST_F(Statements, WrappedStatementsKeepEveryLineInTheOfficeExports)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: scripts/bootstrap installs "
                        "libreoffice-writer-nogui and libreoffice-calc-nogui";
    addLongestOrders();
    const QString out = dir.filePath(QStringLiteral("office"));
    QDir().mkpath(out);
    QStringList files;
    std::map<QString, QMap<QString, int>> expected;
    std::map<QString, report::PreparedReport> sheets; // of the PDF Writer prints of each .doc
    for (const char* code : { "pr_opera", "pr_schet", "pr_dat_d" }) {
        print(req(code));
        sheets[QDir(out).filePath(QLatin1String(code) + QStringLiteral("-doc.pdf"))]
            = qorDm->frxReport.prepared();
        const QString text = RunTool(
            QStringLiteral("pdftotext"), { QStringLiteral("-raw"), pdf, QStringLiteral("-") });
        const QString folder = QFileInfo(pdf).path();
        for (const auto& [exporter, ext] :
            { std::pair { "rtf", "doc" }, std::pair { "xls", "xls" } }) {
            const QString file
                = QDir(out).filePath(QLatin1String(code) + QLatin1Char('-') + QLatin1String(ext));
            ASSERT_TRUE(QFile::copy(qorDm->frxReport.exportTo(QLatin1String(exporter), folder),
                file + QLatin1Char('.') + QLatin1String(ext)));
            files << file + QLatin1Char('.') + QLatin1String(ext);
            expected[file + QStringLiteral(".pdf")] = Words(text);
        }
    }
    ASSERT_TRUE(Convert(soffice, QStringLiteral("pdf"), files, out));
    for (const auto& [converted, words] : expected) {
        SCOPED_TRACE(converted.toStdString());
        const QMap<QString, int> found = Words(RunTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-raw"), converted, QStringLiteral("-") }));
        for (auto it = words.cbegin(); it != words.cend(); ++it)
            EXPECT_EQ(found.value(it.key()), it.value()) << "«" << it.key().toStdString() << "»";
    }
    for (const auto& [converted, prepared] : sheets) {
        SCOPED_TRACE(converted.toStdString());
        ExpectTextsInTheirBoxes(prepared, converted);
        ExpectFramesDrawn(prepared, converted);
    }
}

// The insert sheet exported to report.doc and printed by Writer: every word of every box is
// whole within its box (the heading of column 3 fills its cell to the last millimetre) and
// every side of every frame is drawn, the rule under the counts in words too, though the
// counts' box grew over the top of the caption below it.
TEST_F(Statements, InsertSheetInWriterKeepsItsTextsInTheirBoxesAndItsRules)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: scripts/bootstrap installs "
                        "libreoffice-writer-nogui and libreoffice-calc-nogui";
    print(withLast(req("pr_kniga_1"), "m"));
    ASSERT_EQ(pages, 2);
    const auto& prepared = qorDm->frxReport.prepared();
    const auto& items = prepared.page(0).items;
    const auto counts = std::find_if(items.begin(), items.end(),
        [](const auto& item) { return item.name == QLatin1String("counts"); });
    const auto caption = std::find_if(
        items.begin(), items.end(), [](const auto& item) { return item.text == U("(прописью)"); });
    ASSERT_NE(counts, items.end());
    ASSERT_NE(caption, items.end());
    ASSERT_TRUE(counts->frame & report::FrameBottom);
    ASSERT_GT(counts->rect.bottom(), caption->rect.top());
    const QString out = dir.filePath(QStringLiteral("office"));
    QDir().mkpath(out);
    const QString doc = QDir(out).filePath(QStringLiteral("kniga.doc"));
    ASSERT_TRUE(
        QFile::copy(qorDm->frxReport.exportTo(QStringLiteral("rtf"), QFileInfo(pdf).path()), doc));
    ASSERT_TRUE(Convert(soffice, QStringLiteral("pdf"), { doc }, out));
    const QString printed = QDir(out).filePath(QStringLiteral("kniga.pdf"));
    ExpectTextsInTheirBoxes(prepared, printed);
    ExpectFramesDrawn(prepared, printed);
}

// Each order under an account prints its amount in the turnover column of its side: a
// receipt under "Оборот, Дт (приход)", a disbursement under "Оборот, Кт (расход)", and no
// figure stands under the balances.
TEST_F(Statements, AccountStatementPutsEachOrderUnderItsTurnoverColumn)
{
    print(req("pr_schet"));
    const auto& prepared = qorDm->frxReport.prepared();
    ASSERT_EQ(prepared.pageCount(), 1);
    const auto& items = prepared.page(0).items;
    const auto column = [&](const char* head) {
        for (const auto& item : items)
            if (item.text == U(head))
                return item.rect;
        ADD_FAILURE() << "no column " << head;
        return QRectF();
    };
    const QRectF debit = column("Оборот, Дт (приход)");
    const QRectF credit = column("Оборот, Кт (расход)");
    const std::pair<const char*, const char*> orders[] = { { "ПКО № 1 от 01.03.2011", "1 234,50" },
        { "РКО № 1 от 01.03.2011", "560,07" }, { "ПКО № 2 от 01.03.2011", "100,00" },
        { "ПКО № 3 от 03.03.2011", "10,10" }, { "РКО № 2 от 03.03.2011", "2 000,00" } };
    for (const auto& [doc, amount] : orders) {
        SCOPED_TRACE(doc);
        const auto label = std::find_if(
            items.begin(), items.end(), [&](const auto& item) { return item.text == U(doc); });
        ASSERT_NE(label, items.end());
        const QRectF& under = U(doc).startsWith(U("ПКО")) ? debit : credit;
        int figures = 0;
        for (const auto& item : items) {
            if (!item.name.startsWith(QLatin1String("Detail."))
                || item.rect.top() != label->rect.top() || &item == &*label || item.text.isEmpty())
                continue;
            const bool inColumn = item.rect.left() >= under.left() - 0.01
                && item.rect.right() <= under.right() + 0.01;
            if (item.text == U(amount)) {
                ++figures;
                EXPECT_TRUE(inColumn) << "«" << amount << "» stands at " << item.rect.left() << "–"
                                      << item.rect.right() << " mm, its column at " << under.left()
                                      << "–" << under.right() << " mm";
            } else {
                // The other side's turnover of the order: nothing or a zero, in that column.
                const QRectF& other = &under == &debit ? credit : debit;
                EXPECT_TRUE(item.rect.left() >= other.left() - 0.01
                    && item.rect.right() <= other.right() + 0.01)
                    << "«" << item.text.toStdString() << "» at " << item.rect.left();
            }
        }
        EXPECT_EQ(figures, 1);
    }
}

// The line "в том числе на заработную плату" of a sheet carries the day's disbursements marked as
// wages and social payments, both books alike; a day without them leaves it empty. A receipt
// marked so (as another tool may write it) is no payment of wages.
TEST_F(Statements, WagesLineCarriesTheDaysMarkedDisbursements)
{
    order(106, 'k', "СИД", "70", "01.03.2011", "3", "1000", "Сидоровой Анне Ивановне",
        "Пособие по временной нетрудоспособности");
    exec(QStringLiteral("update RIVER set ZARPL = 1 where NMR in (101, 102, 106)"));
    for (const char* code : { "pr_kniga_1", "pr_kniga_2" }) {
        SCOPED_TRACE(code);
        const QString text = print(req(code));
        const QStringList sheets = text.split(QLatin1Char('\f'));
        ASSERT_EQ(pages, 2) << text.toStdString();
        const QRegularExpression wages(
            row({ "в том числе на заработную плату" }) + QStringLiteral("\\s+([^\\n]*)"));
        const auto first = wages.match(sheets.value(0));
        const auto second = wages.match(sheets.value(1));
        ASSERT_TRUE(first.hasMatch()) << text.toStdString();
        ASSERT_TRUE(second.hasMatch()) << text.toStdString();
        EXPECT_EQ(first.captured(1).simplified(), U("1 560,07 Х"));
        EXPECT_EQ(second.captured(1).simplified(), U("Х"));
    }
}

} // namespace

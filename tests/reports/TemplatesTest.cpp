// The printed documents of the reports folder, prepared from a cash database the way the
// preview window prepares them and read back from their PDF export.

#include "core/uDm.h"
#include "core/uQorDm.h"
#include "support/GuiApp.h"
#include "support/ProgramFolder.h"
#include "support/TestDb.h"
#include "support/Text.h"
#include "support/Tools.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace {

constexpr int kReceipt = 101;
constexpr int kDisbursement = 102;

/// A started program (river.ini and a copy of the cash database in a folder of its own) with
/// the organization's requisites filled in and one receipt and one disbursement order.
class Templates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        guiApp();
        LayProgramFolder(dir.path());
        qorDm = std::make_unique<TQorDm>(dir.path());
        ASSERT_TRUE(qorDm->Ready);
        dm = std::make_unique<TDm>(qorDm->db);

        setRequisites(QString());
        exec(U("execute procedure S_KLIEN_INS(1, 'ПЕТ', 'Петров Пётр Петрович', '', '', '', '')"));
        exec(
            U("execute procedure S_KLIEN_INS(2, 'СИД', 'Сидорова Анна Ивановна', '', '', '', '')"));
        exec(U("execute procedure S_SCHET_INS(3, '71.01', 'Подотчёт', '')"));
        exec(U("execute procedure S_SCHET_INS(4, '70', 'Оплата труда', '')"));
        // The receipt comes first in the journal, so that printing the disbursement shows
        // whether the template follows the current row.
        exec(U("execute procedure RIVER_INS(101, 'd', 'ПЕТ', '71.01', '05.03.2011', '17', "
               "1234.50, 'Петров Пётр Петрович', 'Возврат неизрасходованного аванса', "
               "'без налога (НДС)', 'Авансовый отчёт № 3', '', 'п1', 0)"));
        exec(U("execute procedure RIVER_INS(102, 'k', 'СИД', '70', '06.03.2011', '8', 560.07, "
               "'Сидоровой Анне Ивановне', 'Заработная плата за февраль', '', '', "
               "'паспорт 45 03 123456 выдан ОВД Тверского р-на 12.01.2004', 'п2', 0)"));
    }
    void TearDown() override
    {
        dm.reset();
        qorDm.reset();
    }

    void exec(const QString& sql) { Exec(qorDm->db, sql); }

    void setRequisites(const QString& lPoluc)
    {
        exec(U("execute procedure S_OFFIC_UPD('50.01', 'ООО «Речной причал»', "
               "'Касса главного офиса', '07', '12345678', 'Директор', 'Орлов О. О.', "
               "'Белова Б. Б.', 'Котова К. К.', 'Кассирова К. К.', 0, 0, '%1', '', 'river', "
               "'27.09.2011')")
                 .arg(lPoluc));
    }

    /// Prepares the template of `code` with the journal standing on the order `nmr` (none:
    /// the first row), exports it to PDF and returns the PDF's text laid out as on the sheet.
    QString print(const QString& code, int nmr = 0)
    {
        dm->qS_OFFIC.close();
        dm->qS_OFFIC.open();
        dm->qRIVER.close();
        dm->qRIVER.open();
        if (nmr) {
            EXPECT_TRUE(dm->qRIVER.locate(QStringLiteral("NMR"), nmr));
        }
        dm->qCurrentTime.close();
        dm->qCurrentTime.open();
        auto& report = qorDm->frxReport;
        EXPECT_TRUE(report.loadFromFile(
            QStringLiteral(RIVER_REPORTS_DIR "/") + code + QStringLiteral(".fr3")));
        report.setDataset(QStringLiteral("frxRIVER"), &dm->qRIVER);
        report.setDataset(QStringLiteral("frxS_OFFIC"), &dm->qS_OFFIC);
        report.setDataset(QStringLiteral("frxCurrentTime"), &dm->qCurrentTime);
        report.clearVariables();
        for (const auto& [name, value] : variables)
            report.setVariable(name, value);
        report.prepare();
        pages = report.pageCount();
        const QString folder = dir.filePath(code);
        QDir().mkpath(folder);
        pdf = report.exportTo(QStringLiteral("pdf"), folder);
        return RunTool(
            QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    }

    QString words(double amount)
    {
        const QString text
            = qorDm->frxReportUserFunction(QStringLiteral("QorSummaString"), { amount }).toString();
        EXPECT_FALSE(text.isEmpty());
        return text;
    }

    static void expectAll(const QString& text, const QStringList& pieces)
    {
        for (const QString& piece : pieces)
            EXPECT_TRUE(text.contains(piece)) << "missing «" << piece.toStdString() << "» in\n"
                                              << text.toStdString();
    }

    QTemporaryDir dir { QStringLiteral("/tmp/river-tpl-XXXXXX") };
    std::unique_ptr<TQorDm> qorDm;
    std::unique_ptr<TDm> dm;
    std::vector<std::pair<QString, QString>> variables;
    int pages = 0;
    QString pdf;
};

TEST_F(Templates, ReceiptOrderIsTheFormWithItsStub)
{
    const QString text = print(QStringLiteral("p_d"), kReceipt);
    EXPECT_EQ(pages, 1);
    expectAll(text,
        { U("Унифицированная форма № КО-1"), U("Утверждена постановлением Госкомстата России от"),
            U("18.08.98 № 88"), U("Форма по ОКУД"), U("0310001"), U("по ОКПО"), U("12345678"),
            U("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР"), U("Номер документа"), U("Дата составления"),
            U("05.03.2011"), U("Дебет"), U("Кредит"), U("Сумма, руб. коп."), U("Код целевого"),
            U("1 234,50"), U("Касса главного офиса"), U("Принято от"), U("Основание:"),
            U("(прописью)"), U("В том числе"), U("без налога (НДС)"), U("Приложение"),
            U("Авансовый отчёт № 3"), U("Главный бухгалтер"), U("Получил кассир"),
            U("Белова Б. Б."), U("Кассирова К. К."),
            // The stub
            U("КВИТАНЦИЯ"), U("к приходному кассовому ордеру № 17"), U("от 05 марта 2011 г."),
            U("1234 руб. 50 коп."), U("(цифрами)"), U("М. П. (штампа)"), U("Кассир") });
    // The debit is the cash account, the credit the order's account.
    EXPECT_TRUE(text.contains(QRegularExpression(U("50\\.01\\s+07\\s+71\\.01\\s+ПЕТ\\s+1 234,50"))))
        << text.toStdString();
    // Order and stub both name the organization and the payer and spell the amount out
    // (the narrow stub breaks the words over two lines, so its first words are counted).
    const QString inWords = words(1234.5);
    EXPECT_TRUE(text.contains(inWords)) << inWords.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(text.count(inWords.section(QLatin1Char(' '), 0, 1)), 2);
    EXPECT_EQ(text.count(U("ООО «Речной причал»")), 2);
    EXPECT_EQ(text.count(U("Петров Пётр Петрович")), 2);
    EXPECT_EQ(text.count(U("05 марта 2011 г.")), 2);
    // Nothing of the other order.
    EXPECT_FALSE(text.contains(U("Сидоровой")));
}

TEST_F(Templates, DisbursementOrderFillsTheRecipientLineOnlyWhenTheRequisitesSaySo)
{
    const QString inWords = words(560.07);
    for (const bool fill : { false, true }) {
        SCOPED_TRACE(fill ? "L_POLUC a" : "L_POLUC empty");
        setRequisites(fill ? QStringLiteral("a") : QString());
        const QString text = print(QStringLiteral("p_k"), kDisbursement);
        EXPECT_EQ(pages, 1);
        expectAll(text,
            { U("Унифицированная форма № КО-2"), U("0310002"), U("12345678"),
                U("ООО «Речной причал»"), U("Касса главного офиса"), U("РАСХОДНЫЙ КАССОВЫЙ ОРДЕР"),
                U("06.03.2011"), U("560,07"), U("Выдать"), U("Сидоровой Анне Ивановне"),
                U("(фамилия, имя, отчество)"), U("Заработная плата за февраль"),
                U("Руководитель организации"), U("Директор"), U("Орлов О. О."), U("Белова Б. Б."),
                U("Получил"), U("Подпись"),
                U("паспорт 45 03 123456 выдан ОВД Тверского р-на 12.01.2004"),
                U("удостоверяющего личность получателя"), U("Выдал кассир"),
                U("Кассирова К. К.") });
        // The number box holds the order's number.
        EXPECT_TRUE(text.contains(QRegularExpression(U("\\b8\\s+06\\.03\\.2011"))))
            << text.toStdString();
        // Debit: subdivision code, the order's account, the client; credit: the cash account.
        EXPECT_TRUE(text.contains(QRegularExpression(U("07\\s+70\\s+СИД\\s+50\\.01\\s+560,07"))))
            << text.toStdString();
        EXPECT_EQ(text.count(inWords), fill ? 2 : 1) << text.toStdString();
        EXPECT_EQ(text.contains(U("06 марта 2011 г.")), fill);
        EXPECT_EQ(text.contains(U("«____»")), !fill);
        EXPECT_FALSE(text.contains(U("Петров")));
    }
}

TEST_F(Templates, JournalListsTheSelectionWithItsFilterAndTotals)
{
    exec(U("execute procedure RIVER_INS(103, 'd', null, null, '06.03.2011', '18', 100, "
           "'Кузнецов К. К.', '', '', '', '', '', 1)"));
    variables = { { QStringLiteral("DF_"), QStringLiteral("'01.03.2011'") },
        { QStringLiteral("DT_"), QStringLiteral("'31.03.2011'") },
        { QStringLiteral("FLT_"), U("'/ ,,без метки /'") } };
    const QString text = print(QStringLiteral("p_river"));
    EXPECT_EQ(pages, 1);
    expectAll(text,
        { U("ООО «Речной причал»"), U("Журнал кассовых ордеров"),
            U("за период с 01.03.2011 по 31.03.2011 / ,,без метки /"), U("Приход, руб. коп."),
            U("Расход, руб. коп."), U("Петров Пётр Петрович / Возврат"), U("Итого ордеров: 3"),
            U("Отпечатано") });
    // One line per order, receipts and disbursements in their own columns.
    EXPECT_TRUE(text.contains(QRegularExpression(
        U("1\\s+05\\.03\\.11\\s+№ 17\\s+Петров.*71\\.01\\s+ПЕТ\\s+1 234,50\\n"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(
        QRegularExpression(U("2\\s+06\\.03\\.11\\s+№ 8\\s+Сидоровой.*70\\s+СИД\\s{20,}560,07\\n"))))
        << text.toStdString();
    // A receipt without basis gets no dangling separator.
    EXPECT_TRUE(text.contains(QRegularExpression(U("Кузнецов К. К.\\s+100,00\\n"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(U("Итого ордеров: 3\\s+1 334,50\\s+560,07"))))
        << text.toStdString();
}

} // namespace

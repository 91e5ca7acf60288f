// The printed documents of the reports folder, prepared from a cash database the way the
// preview window prepares them and read back from their PDF export.

#include "NoCutText.h"
#include "Office.h"
#include "core/uDm.h"
#include "core/uQorDm.h"
#include "report/Template.h"
#include "support/GuiApp.h"
#include "support/ProgramFolder.h"
#include "support/TestDb.h"
#include "support/Text.h"
#include "support/Tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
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
        if (qEnvironmentVariableIsSet("RIVER_KEEP_PRINTS"))
            dir.setAutoRemove(false);
        LayProgramFolder(dir.path());
        qorDm = std::make_unique<TQorDm>(dir.path());
        ASSERT_TRUE(qorDm->Ready);
        dm = std::make_unique<TDm>(qorDm->db);
        qorDm->SetDataModule(dm.get());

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

    void setRequisitesLine(bool fill)
    {
        exec(fill ? QStringLiteral("update S_OFFIC set L_POLUC = 'a'")
                  : QStringLiteral("update S_OFFIC set L_POLUC = ''"));
    }

    void setRequisites(const QString& lPoluc)
    {
        exec(U("execute procedure S_OFFIC_UPD('50.01', 'ООО «Речной причал»', "
               "'Касса главного офиса', '07', '12345678', 'Директор', 'Орлов О. О.', "
               "'Белова Б. Б.', 'Котова К. К.', 'Кассирова К. К.', 0, 0, '%1', '', 'river', "
               "'15.12.2026')")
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
        // A folder named by RIVER_KEEP_PRINTS keeps the PDF and HTML exports, to look at them.
        const QString keep = qEnvironmentVariable("RIVER_KEEP_PRINTS");
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            const QString copy = QDir(keep).filePath(code + QStringLiteral("-%1.pdf").arg(++kept));
            QFile::remove(copy);
            QFile::copy(pdf, copy);
            const QString htm = report.exportTo(QStringLiteral("html"), folder);
            QFile::remove(QString(copy).replace(QStringLiteral(".pdf"), QStringLiteral(".htm")));
            QFile::copy(htm, QString(copy).replace(QStringLiteral(".pdf"), QStringLiteral(".htm")));
        }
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
    int kept = 0;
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
            U("1 234 руб. 50 коп."), U("(цифрами)"), U("М. П. (штампа)"), U("Кассир") });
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

// ---- The longest values the database allows ---------------------------------------------

/// Words cut to exactly `length` characters: a text as long as its column allows.
QString longText(int length, const char* words)
{
    QString text;
    const QString source = U(words);
    while (text.size() < length)
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + source;
    text.truncate(length);
    return text.trimmed().size() == length ? text : text.left(length - 1) + QChar(0x0416); // Ж
}

struct LongValues
{
    // The requisites (S_OFFIC) and the order (RIVER) at their columns' lengths.
    QString org
        = longText(90, "Широкомасштабное Жилищно-Эксплуатационное Объединение Шахтёрского Посёлка");
    QString podra = longText(45, "Шестнадцатый Хозяйственно-Расчётный Участок");
    QString okpo = QStringLiteral("00123456789");
    QString headPost = longText(20, "Генеральный директор");
    QString head = longText(20, "Шереметьева Ж. Щ.");
    QString chief = longText(20, "Шахмухаммедова Ж. Ш.");
    QString cashier = longText(20, "Мухаммадшарипова Ш. Ж.");
    QString client = longText(20, "ШАХМУХАММЕДОВ ЖШ 0012");
    QString payer = longText(90,
        "Шахмухаммедов Жамшид Шарифжанович Индивидуальный Предприниматель Широкоформатной Печати");
    QString basis = longText(90,
        "Возмещение Неизрасходованного Подотчётного Аванса Шестнадцатого Хозяйственного Участка");
    QString vat = longText(20, "НДС Шестнадцать Рублей");
    QString appendix = longText(90,
        "Авансовый Отчёт Шахмухаммедова Ж. Ш. Товарные Накладные Кассовые Чеки Железнодорожные "
        "Билеты");
    QString passport = longText(90,
        "Паспорт Гражданина Российской Федерации 45 03 123456 Выдан Отделом Внутренних Дел "
        "Шаховского Района");
};

struct LongCase
{
    const char* code;
    double amount;
    bool recipientLine; // L_POLUC "a": the disbursement's "Получил" holds the amount in words
};

// Every template names its report: the caption titles the HTML export and is the name
// "Сохранить как…" proposes, so no file may go out under a code like «pr_opera».
TEST(TemplateCaptions, EveryReportHasOne)
{
    const QDir folder(QStringLiteral(RIVER_REPORTS_DIR));
    const QStringList files = folder.entryList({ QStringLiteral("*.fr3") }, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        QFile f(folder.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QString code = QFileInfo(file).baseName();
        const auto t = qor::report::readTemplate(f.readAll(), code);
        EXPECT_FALSE(t.caption.trimmed().isEmpty()) << code.toStdString();
        EXPECT_FALSE(t.caption.contains(QLatin1Char('['))) << code.toStdString();
    }
}

// Every text of the order at its column's length and amounts up to 9 999 999,99: each value
// comes out whole (the lines of a wrapped text one after another in the PDF), and no box of
// the prepared sheets cuts its text.
TEST_F(Templates, LongestValuesArePrintedWhole)
{
    const LongValues v;
    const LongCase cases[] = {
        { "p_d", 9999999.99, false },
        { "p_d", 2345678.90, false },
        { "p_d", 77777777.77, false },
        { "p_k", 9999999.99, true },
        { "p_k", 2345678.90, false },
        { "p_river", 9999999.99, false },
    };
    exec(U("execute procedure S_OFFIC_UPD('50.01', '%1', '%2', '0012', '%3', '%4', '%5', '%6', "
           "'', '%7', 0, 0, 'a', '', 'river', '15.12.2026')")
             .arg(v.org, v.podra, v.okpo, v.headPost, v.head, v.chief, v.cashier));
    exec(
        U("execute procedure S_KLIEN_INS(5, '%1', 'Шахмухаммедов', '', '', '', '')").arg(v.client));
    exec(U("execute procedure S_SCHET_INS(6, '76.99', 'Расчёты', '')"));
    exec(U("delete from RIVER"));
    for (const LongCase& c : cases) {
        const bool receipt = c.code != std::string("p_k");
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.amount));
        setRequisitesLine(c.recipientLine);
        exec(U("delete from RIVER"));
        // The journal gets enough orders for two sheets.
        const int orders = c.code == std::string("p_river") ? 24 : 1;
        for (int n = 1; n <= orders; ++n)
            exec(U("execute procedure RIVER_INS(%1, '%2', '%3', '76.99', '31.12.2011', '%4', %5, "
                   "'%6', '%7', '%8', '%9', '%10', '', 0)")
                     .arg(n)
                     .arg(receipt && n % 2 ? QStringLiteral("d") : QStringLiteral("k"))
                     .arg(v.client, QStringLiteral("%1").arg(12345670 + n))
                     .arg(QString::number(c.amount, 'f', 2))
                     .arg(v.payer, v.basis, v.vat, v.appendix, v.passport));
        variables = { { QStringLiteral("DF_"), QStringLiteral("'01.12.2011'") },
            { QStringLiteral("DT_"), QStringLiteral("'31.12.2011'") },
            { QStringLiteral("FLT_"), U("'/ %1 /'").arg(v.client) } };
        print(QString::fromLatin1(c.code), 1);
        const QString text = RunTool(
            QStringLiteral("pdftotext"), { QStringLiteral("-raw"), pdf, QStringLiteral("-") })
                                 .simplified();
        const QString inWords = words(c.amount);
        QList<std::pair<QString, int>> expected;
        // The stub's figures in groups of three digits: «9 999 999 руб. 99 коп.».
        const QString figures = QLocale(QLocale::Russian)
                                    .toString(qint64(c.amount))
                                    .replace(QChar(0xa0), QLatin1Char(' '))
            + U(" руб. %1 коп.").arg(qRound64(c.amount * 100) % 100, 2, 10, QLatin1Char('0'));
        if (c.code == std::string("p_d"))
            expected = { { figures, 1 }, { v.org, 2 }, { v.podra, 1 }, { v.okpo, 1 },
                { v.client, 1 }, { v.payer, 2 }, { v.basis, 2 }, { inWords, 2 }, { v.vat, 2 },
                { v.appendix, 1 }, { v.chief, 2 }, { v.cashier, 2 },
                { QStringLiteral("12345671"), 2 } };
        else if (c.code == std::string("p_k"))
            expected = { { v.org, 1 }, { v.podra, 1 }, { v.okpo, 1 }, { v.client, 1 },
                { v.payer, 1 }, { v.basis, 1 }, { inWords, c.recipientLine ? 2 : 1 },
                { v.appendix, 1 }, { v.headPost, 1 }, { v.head, 1 }, { v.chief, 1 },
                { v.cashier, 1 }, { v.passport, 1 } };
        else
            expected = { { v.org, 1 }, { v.payer + QStringLiteral(" / ") + v.basis, orders },
                { v.client, orders }, { U("Лист 1 из 2"), 1 }, { U("Лист 2 из 2"), 1 } };
        for (const auto& [value, count] : expected)
            EXPECT_GE(text.count(value.simplified()), count)
                << "«" << value.toStdString() << "» whole " << count << " times in\n"
                << text.toStdString();
        ExpectNoCutText(qorDm->frxReport.prepared());
    }
}

// The journal over two sheets exported to report.doc and report.xls, opened by LibreOffice:
// Writer and Calc print each sheet on its own page, wrapped texts whole; in Calc the
// amounts are numbers and the codes texts with their leading zeros.
TEST_F(Templates, JournalExportsOpenInLibreOffice)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: scripts/bootstrap installs "
                        "libreoffice-writer-nogui and libreoffice-calc-nogui";
    const LongValues v;
    exec(U("execute procedure S_KLIEN_INS(5, '0012', 'Шахмухаммедов', '', '', '', '')"));
    exec(U("execute procedure S_SCHET_INS(6, '76.99', 'Расчёты', '')"));
    exec(U("delete from RIVER"));
    const int orders = 20;
    for (int n = 1; n <= orders; ++n)
        exec(U("execute procedure RIVER_INS(%1, '%2', '0012', '76.99', '31.12.2011', '%3', "
               "%4, '%5', '%6', '', '', '', '', 0)")
                 .arg(n)
                 .arg(n % 2 ? QStringLiteral("d") : QStringLiteral("k"))
                 .arg(n)
                 .arg(15000 + n)
                 .arg(v.payer, v.basis));
    variables = { { QStringLiteral("DF_"), QStringLiteral("'01.12.2011'") },
        { QStringLiteral("DT_"), QStringLiteral("'31.12.2011'") },
        { QStringLiteral("FLT_"), QStringLiteral("''") } };
    print(QStringLiteral("p_river"));
    ASSERT_EQ(pages, 2);
    const QString out = dir.filePath(QStringLiteral("office"));
    QDir().mkpath(out);
    auto& report = qorDm->frxReport;
    const QString folder = dir.filePath(QStringLiteral("p_river"));
    const QString doc = QDir(out).filePath(QStringLiteral("journal-rtf.doc"));
    const QString xls = QDir(out).filePath(QStringLiteral("journal-xml.xls"));
    ASSERT_TRUE(QFile::copy(report.exportTo(QStringLiteral("rtf"), folder), doc));
    ASSERT_TRUE(QFile::copy(report.exportTo(QStringLiteral("xls"), folder), xls));

    // Writer and Calc print each sheet on a page of its own, all of it.
    ASSERT_TRUE(Convert(soffice, QStringLiteral("pdf"), { doc, xls }, out));
    for (const char* printed : { "journal-rtf.pdf", "journal-xml.pdf" }) {
        SCOPED_TRACE(printed);
        const QString file = QDir(out).filePath(QLatin1String(printed));
        const auto pageText = [&](int page) {
            return RunTool(QStringLiteral("pdftotext"),
                { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                    QString::number(page), QStringLiteral("-layout"), file, QStringLiteral("-") });
        };
        const QString info = RunTool(QStringLiteral("pdfinfo"), { file });
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
            << info.toStdString();
        const QString first = pageText(1);
        const QString second = pageText(2);
        EXPECT_TRUE(first.contains(U("Журнал кассовых ордеров"))) << first.toStdString();
        EXPECT_TRUE(first.contains(U("Лист 1 из 2"))) << first.toStdString();
        EXPECT_FALSE(first.contains(U("Итого ордеров"))) << first.toStdString();
        EXPECT_TRUE(second.contains(U("Лист 2 из 2"))) << second.toStdString();
        EXPECT_TRUE(second.contains(U("Итого ордеров: 20"))) << second.toStdString();
        EXPECT_FALSE(second.contains(U("Журнал кассовых ордеров"))) << second.toStdString();
        // The right margin is kept as the left one (the sheet's 8 mm): nothing printed
        // closer to the paper's right edge than 5 mm.
        const QString boxes = RunTool(
            QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), file, QStringLiteral("-") });
        const auto pageWidth = QRegularExpression(QStringLiteral("<page width=\"([0-9.]+)\""))
                                   .match(boxes)
                                   .captured(1)
                                   .toDouble();
        double right = 0;
        auto words = QRegularExpression(QStringLiteral("xMax=\"([0-9.]+)\"")).globalMatch(boxes);
        while (words.hasNext())
            right = std::max(right, words.next().captured(1).toDouble());
        EXPECT_GT(pageWidth, 500);
        EXPECT_LT(right, pageWidth - 5 / 25.4 * 72)
            << "printed up to " << right << " of " << pageWidth;
        // Every line of every wrapped box is there: the basis ends with these words.
        EXPECT_EQ(QString(first + second).simplified().count(U("Хозяйственного Участка")), orders)
            << first.toStdString() << second.toStdString();
    }

    // The cells' own values, not as shown: numbers plain, texts as they are.
    ASSERT_TRUE(Convert(soffice,
        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false,false"),
        { xls }, out));
    QFile csvFile(QDir(out).filePath(QStringLiteral("journal-xml.csv")));
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(csvFile.readAll());
    EXPECT_TRUE(csv.contains(QRegularExpression(
        QStringLiteral("(^|,)\"?15001\"?(,|$)"), QRegularExpression::MultilineOption)))
        << csv.toStdString();
    EXPECT_TRUE(csv.contains(QRegularExpression(
        QStringLiteral("(^|,)\"?15020\"?(,|$)"), QRegularExpression::MultilineOption)))
        << csv.toStdString();
    EXPECT_FALSE(csv.contains(QStringLiteral("15 001,00"))) << csv.toStdString();
    // The totals: 10 receipts of 15001, 15003, … and 10 disbursements of 15002, 15004, ….
    EXPECT_TRUE(csv.contains(QStringLiteral("150100"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("150110"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QRegularExpression(
        QStringLiteral("(^|,)\"?0012\"?(,|$)"), QRegularExpression::MultilineOption)))
        << csv.toStdString();
}

} // namespace

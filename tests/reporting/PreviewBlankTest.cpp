// The parameter forms of the report menu driven from the keyboard: which editors each report
// code shows, what "Применить" stores and hands to the preview, the cash book's settings in the
// requisites, and the years of the covers.

#include "core/uDm.h"
#include "core/uMainForm.h"
#include "core/uQorDm.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorParams.h"
#include "report/ReportPreview.h"
#include "reporting/ReportCommand.h"
#include "reporting/uPreviewBlank.h"
#include "reporting/uPreviewBlankKniga.h"
#include "reporting/uPreviewBlankKnigaNastr.h"
#include "reporting/uPreviewBlankOblozh.h"
#include "reporting/uPreviewForm.h"
#include "support/DialogWatcher.h"
#include "support/GuiApp.h"
#include "support/Keyboard.h"
#include "support/ProgramFolder.h"
#include "support/Shots.h"
#include "support/TestDb.h"
#include "support/Text.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qor::test;

namespace {

class ReportForms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        guiApp();
        LayProgramFolder(dir.path());
        // The program's own templates, as an installation lays them beside the program.
        QDir(dir.path()).mkpath(QStringLiteral("reports"));
        for (const QString& name : QDir(QStringLiteral(RIVER_REPORTS_DIR))
                                       .entryList({ QStringLiteral("*.fr3") }, QDir::Files))
            QFile::copy(QStringLiteral(RIVER_REPORTS_DIR "/") + name,
                QDir(dir.path()).filePath(QStringLiteral("reports/") + name));
        qorDm = std::make_unique<TQorDm>(dir.path());
        ASSERT_TRUE(qorDm->Ready);
        dm = std::make_unique<TDm>(qorDm->db);
        qorDm->SetDataModule(dm.get());
        exec(U("execute procedure S_OFFIC_UPD('50.01', 'ООО «Речной причал»', '', '07', "
               "'12345678', '', '', '', '', 'Кассирова К. К.', 0, 3, '', '-', 'river', "
               "'15.12.2026')"));
        exec(U("execute procedure S_SCHET_INS(1, '71.01', 'Подотчет', '')"));
        exec(U("execute procedure S_SCHET_INS(2, '70', 'Оплата труда', '')"));
        exec(U("execute procedure RIVER_INS(101, 'd', null, '71.01', '01.03.2011', '1', 100, "
               "'Петров П. П.', 'Возврат', '', '', '', '', 0)"));
        exec(U("execute procedure RIVER_INS(102, 'k', null, '70', '20.03.2011', '1', 40, "
               "'Сидорова А. И.', 'Зарплата', '', '', '', '', 0)"));
        exec(U("execute procedure RIVER_INS(103, 'd', null, '71.01', '05.05.2010', '1', 7, "
               "'Иванов И. И.', '', '', '', '', '', 0)"));
        dm->qS_OFFIC.open();
        main = std::make_unique<TMainForm>(qorDm.get(), dm.get());
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override
    {
        main.reset();
        dm.reset();
        qorDm.reset();
    }

    void exec(const QString& sql) { Exec(qorDm->db, sql); }

    /// Runs the report menu's command for `code`: `drive` works the form that opens.
    template <class Form> void command(const char* code, std::function<void(Form*)> drive)
    {
        WhenShown<Form>(std::move(drive));
        TPrms prms;
        prms.SetPrm(QStringLiteral("REP_"), QString::fromLatin1(code));
        ShowReportForm(*dm, *qorDm, *main, prms);
    }

    /// Once the preview is up: the texts of its first sheet joined, then Esc.
    void closePreviewReading(QString& texts)
    {
        WhenShown<TPreviewForm>([this, &texts](TPreviewForm*) {
            const auto& report = qorDm->frxReport.prepared();
            for (const auto& item : report.page(0).items)
                texts += item.text + QLatin1Char('|');
            Press(Qt::Key_Escape);
        });
    }

    /// `count` receipt orders of 10,00 on `day` (dd.mm.yyyy), numbered on from `first`.
    void addOrders(const char* day, int first, int count)
    {
        for (int i = 0; i < count; ++i)
            exec(U("execute procedure RIVER_INS(gen_id(ENTITY_ID, 1) + 1000, 'd', null, '71.01', "
                   "'%1', "
                   "'%2', 10, 'Петров П. П.', 'Возврат', '', '', '', '', 0)")
                     .arg(QString::fromLatin1(day))
                     .arg(first + i));
    }

    /// The cash book's form for `code` over a period: `list` typed into "Начать с листа" when
    /// given, the kind of last sheet `last` (its item), then in the preview `inPreview` runs and
    /// the sheets are read: the number each page shows, and the notes of the last page.
    struct Sheets
    {
        QStringList numbers;
        QString notes;
        int proposed = 0; // what "Начать с листа" showed
    };
    Sheets printBook(const char* code, const char* from, const char* to, int last,
        const std::function<void()>& inPreview, const char* list = nullptr,
        const char* shot = nullptr)
    {
        Sheets sheets;
        command<TPreviewBlankKniga>(code, [&](TPreviewBlankKniga* form) {
            form->dDT1->setFocus();
            Retype(QString::fromLatin1(from));
            Press(Qt::Key_Tab);
            Retype(QString::fromLatin1(to));
            Press(Qt::Key_Tab);
            sheets.proposed = form->eLIST->value().toInt();
            if (list)
                Retype(QString::fromLatin1(list));
            form->cLAST->setItemIndex(last);
            WhenShown<TPreviewForm>([&](TPreviewForm* preview) {
                const auto& pages = qorDm->frxReport.prepared().pages();
                for (const auto& page : pages)
                    for (const auto& item : page.items) {
                        if (item.name == QLatin1String("sheet")
                            || item.name == QLatin1String("contSheet"))
                            sheets.numbers << item.text;
                        if (item.name == QLatin1String("sheets") && &page == &pages.back())
                            sheets.notes = item.text;
                    }
                if (shot) {
                    // The corrected day's last sheet, across the window.
                    preview->frxPreview->setZoomMode(
                        qor::report::ReportPreview::ZoomMode::PageWidth);
                    preview->frxPreview->setPageNo(int(sheets.numbers.size()) - 2);
                    Shot(preview, QString::fromLatin1(shot));
                }
                if (inPreview)
                    inPreview();
                Press(Qt::Key_Escape);
            });
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        return sheets;
    }
    /// The printed days: «dd.MM first count pages sealed».
    QStringList printedDays()
    {
        return Texts(qorDm->db,
            QStringLiteral("select lpad(extract(day from DATA), 2, '0') || '.' || "
                           "lpad(extract(month from DATA), 2, '0') || ' ' || LIST_F || ' ' || "
                           "LIST_N || ' ' || PAGES || ' ' || SEALED from KNIGA_DAY order by DATA"));
    }
    static QStringList numbered(int first, int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << U("Лист %1").arg(first + i);
        return list;
    }

    QTemporaryDir dir { QStringLiteral("/tmp/river-forms-XXXXXX") };
    std::unique_ptr<TQorDm> qorDm;
    std::unique_ptr<TDm> dm;
    std::unique_ptr<TMainForm> main;
};

TEST_F(ReportForms, StatementFormShowsTheEditorsOfItsCode)
{
    struct Row
    {
        const char* code;
        const char* caption;
        bool filter;
        bool sts;
    };
    const Row rows[] = {
        { "pr_opera", " Ведомость операций", false, false },
        { "pr_oboro", " Оборотная ведомость", false, true },
        { "pr_dat_k", " Ведомость по дням [Кт]", true, false },
        { "pr_klien_d_sv", " Сводная ведомость по клиентам [Дт]", true, false },
        { "pr_osnov_k", " Ведомость по основаниям [Кт]", true, false },
        { "pr_schet_sv", " Сводная ведомость по к/сч", true, false },
        { "pr_regis", " Журнал регистрации", false, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        command<TPreviewBlank>(r.code, [&r](TPreviewBlank* form) {
            EXPECT_EQ(form->windowTitle(), U(r.caption));
            EXPECT_TRUE(form->dDT1->isVisible());
            EXPECT_TRUE(form->dDT2->isVisible());
            EXPECT_EQ(form->eKLIEN->isVisible(), r.filter);
            EXPECT_EQ(form->eSCHET->isVisible(), r.filter);
            EXPECT_EQ(form->cSTS->isVisible(), r.sts);
            if (r.sts) {
                EXPECT_TRUE(form->cSTS->isChecked());
            }
            EXPECT_EQ(form->bSave->text(), U("Применить"));
            EXPECT_FALSE(form->bCancel->isVisible());
            // Until a report form stored a period: the latest order's date and no end.
            EXPECT_EQ(form->dDT1->value().toDate(), QDate(2011, 3, 20));
            EXPECT_TRUE(form->dDT2->value().isNull());
            Press(Qt::Key_Escape);
        });
    }
    EXPECT_FALSE(main->Session().PeriodFromSet());
}

TEST_F(ReportForms, ApplyStoresThePeriodAndPrintsItsStatement)
{
    QString texts;
    command<TPreviewBlank>("pr_oboro", [this, &texts](TPreviewBlank* form) {
        form->dDT1->setFocus();
        Retype(QStringLiteral("01.03.2011"));
        Press(Qt::Key_Tab);
        Retype(QStringLiteral("31.03.2011"));
        closePreviewReading(texts);
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(main->Session().PeriodFrom().toDate(), QDate(2011, 3, 1));
    EXPECT_EQ(main->Session().PeriodTo.toDate(), QDate(2011, 3, 31));
    EXPECT_EQ(dm->qPR_OBORO.param(QStringLiteral("STS_")), QVariant(true));
    EXPECT_TRUE(texts.contains(U("за период с 01.03.2011 по 31.03.2011"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(U("|100,00|40,00|"))) << texts.toStdString();

    // The next form opens on the stored period.
    command<TPreviewBlank>("pr_dat_d", [](TPreviewBlank* form) {
        EXPECT_EQ(form->dDT1->value().toDate(), QDate(2011, 3, 1));
        EXPECT_EQ(form->dDT2->value().toDate(), QDate(2011, 3, 31));
        Press(Qt::Key_Escape);
    });
}

TEST_F(ReportForms, CashBookFormStoresItsFirstSheetAndPassesItsSettings)
{
    QString texts;
    command<TPreviewBlankKniga>("pr_kniga_2", [this, &texts](TPreviewBlankKniga* form) {
        EXPECT_EQ(form->windowTitle(), U(" Отчет кассира"));
        EXPECT_TRUE(form->bNastr->isVisible());
        EXPECT_EQ(form->bSave->text(), U("Применить"));
        EXPECT_EQ(form->eLIST->value().toInt(), 3);
        EXPECT_EQ(form->cLAST->text(), U("обычный"));
        form->dDT1->setFocus();
        Retype(QStringLiteral("01.03.2011"));
        Press(Qt::Key_Tab);
        Retype(QStringLiteral("31.03.2011"));
        Press(Qt::Key_Tab);
        Retype(QStringLiteral("7"));
        form->cLAST->setItemIndex(1); // "за месяц"
        // The settings: print the basis.
        WhenShown<TPreviewBlankKnigaNastr>([](TPreviewBlankKnigaNastr* nastr) {
            EXPECT_EQ(nastr->windowTitle(), U(" Настройки"));
            nastr->cOSNOV->setItemIndex(1); // "выводить"
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        Press(Qt::Key_N, Qt::ControlModifier);
        closePreviewReading(texts);
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    qorDm->q.close();
    qorDm->q.setSelectSql(QStringLiteral("select LIST, L_OSNOV from S_OFFIC"));
    qorDm->q.open();
    EXPECT_EQ(qorDm->q.field(QStringLiteral("LIST")).value().toInt(), 7);
    EXPECT_EQ(qorDm->q.field(QStringLiteral("L_OSNOV")).value().toString(), QStringLiteral("+"));
    qorDm->q.close();
    EXPECT_EQ(dm->qPR_KNIGA.param(QStringLiteral("L_LAST_")).toString(), QStringLiteral("m"));
    EXPECT_EQ(dm->qPR_KNIGA.param(QStringLiteral("L_OSNOV_")).toString(), QStringLiteral("+"));
    EXPECT_EQ(main->Session().PeriodTo.toDate(), QDate(2011, 3, 31));
    EXPECT_TRUE(texts.contains(U("Отчет кассира"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(U("Лист 7"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(U("Петров П. П. / Возврат"))) << texts.toStdString();
}

TEST_F(ReportForms, CashBookFormLeftWithEscKeepsTheStoredFirstSheet)
{
    command<TPreviewBlankKniga>("pr_kniga_1", [](TPreviewBlankKniga* form) {
        EXPECT_EQ(form->windowTitle(), U(" Вкладной лист"));
        form->eLIST->setFocus();
        Retype(QStringLiteral("9"));
        LeaveWithoutSaving(); // asks, being changed: Yes
    });
    dm->qS_OFFIC.fullRefresh();
    EXPECT_EQ(dm->qS_OFFIC.field(QStringLiteral("LIST")).value().toInt(), 3);
    EXPECT_FALSE(main->Session().PeriodFromSet());
}

TEST_F(ReportForms, CoverOffersTheYearsAndStaysOpenAfterPrinting)
{
    const int thisYear = QDate::currentDate().year();
    QStringList covers;
    command<TPreviewBlankOblozh>(
        "pr_kniga_o", [&covers, this, thisYear](TPreviewBlankOblozh* form) {
            EXPECT_EQ(form->windowTitle(), U(" Кассовая книга [обложка]"));
            EXPECT_EQ(form->bSave->text(), U("Применить"));
            // Latest first, the first one chosen.
            EXPECT_EQ(form->cbGOD->items(),
                QStringList(
                    { QString::number(thisYear), QStringLiteral("2011"), QStringLiteral("2010") }));
            EXPECT_EQ(form->cbGOD->text(), QString::number(thisYear));
            for (const char* year : { "2011", "2010" }) {
                form->cbGOD->setFocus();
                Retype(QString::fromLatin1(year));
                QString texts;
                closePreviewReading(texts);
                Press(Qt::Key_Return, Qt::ControlModifier);
                covers << texts;
                EXPECT_TRUE(form->isVisible());
            }
            LeaveWithoutSaving();
        });
    ASSERT_EQ(covers.size(), 2);
    EXPECT_TRUE(covers[0].contains(U("на 2011 г."))) << covers[0].toStdString();
    EXPECT_TRUE(covers[0].contains(U("КАССОВАЯ КНИГА"))) << covers[0].toStdString();
    EXPECT_TRUE(covers[1].contains(U("на 2010 г."))) << covers[1].toStdString();

    command<TPreviewBlankOblozh>("pr_regis_o", [](TPreviewBlankOblozh* form) {
        EXPECT_EQ(form->windowTitle(), U(" Журнал регистрации [обложка]"));
        Press(Qt::Key_Escape);
    });
}

// Input the parameter forms cannot take is told and kept as typed; "Применить" does nothing
// with it: the period stays unset and the first sheet of the book stays as stored.
TEST_F(ReportForms, InputTheParametersCannotTakeIsToldAndNothingIsApplied)
{
    struct Row
    {
        const char* code;
        const char* editor;
        const char* input;
        const char* message; // how it begins
        const char* kept;
    };
    const Row rows[] = {
        { "pr_kniga_1", "dDT1", "31022011", "Неверная дата: «31.02.2011»", "31.02.2011" },
        { "pr_kniga_1", "dDT2", "01012100", "Год даты должен быть от 1900 до 2099", "01.01.2100" },
        { "pr_kniga_1", "eLIST", "-3", "Значение должно быть от 0 до 9999", "-3" },
        { "pr_kniga_1", "eLIST", "2,5", "Число должно быть целым: «2,5»", "2,5" },
        { "pr_kniga_1", "eLIST", "12345", "До запятой допускается не более 4 цифр", "12345" },
        { "pr_opera", "dDT1", "00002011", "Неверная дата: «00.00.2011»", "00.00.2011" },
        { "pr_opera", "dDT2", "31121899", "Год даты должен быть от 1900 до 2099", "31.12.1899" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.code) + " " + r.editor + " " + r.input);
        DialogWatcher watcher;
        command<TQorBlankForm>(r.code, [&](TQorBlankForm* form) {
            auto* editor = form->findChild<QLineEdit*>(QLatin1String(r.editor));
            ASSERT_NE(editor, nullptr);
            editor->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
            Retype(QString::fromUtf8(r.input));
            Press(Qt::Key_Return, Qt::ControlModifier);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !watcher.messages.isEmpty() && form->isActiveWindow(); }));
            ASSERT_EQ(watcher.messages.size(), 1);
            EXPECT_TRUE(watcher.messages[0].startsWith(U(r.message)))
                << watcher.messages[0].toStdString();
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(FocusedName(), QLatin1String(r.editor));
            EXPECT_EQ(editor->displayText(), QString::fromUtf8(r.kept));
            form->close(); // dropped without the question Esc would ask
        });
        EXPECT_FALSE(main->Session().PeriodFromSet());
        dm->qS_OFFIC.fullRefresh();
        EXPECT_EQ(dm->qS_OFFIC.field(QStringLiteral("LIST")).value().toInt(), 3);
    }
}

// A day of 45 orders runs over several pages: each page is a sheet with a number of its own,
// consecutive from the first sheet into the next day, and the month and year notes on the last
// sheet count the pages. Looking at the preview seals nothing.
TEST_F(ReportForms, EveryPageOfTheInsertSheetIsASheetNumberedThroughTheYear)
{
    addOrders("01.03.2011", 2, 44);
    const Sheets sheets = printBook("pr_kniga_1", "01.03.2011", "31.03.2011", 2, {});
    const int pages = int(qorDm->frxReport.pageCount());
    ASSERT_EQ(pages, 3) << "45 orders on two pages, the 20th on one";
    EXPECT_EQ(sheets.proposed, 3) << "nothing printed yet: the stored first sheet";
    EXPECT_EQ(sheets.numbers, numbered(3, pages));
    EXPECT_EQ(sheets.notes,
        U("В кассовой книге за март месяц 2011 г.  всего 3 листа\r\n"
          "В кассовой книге за 2011 г.  всего 3 листа"));
    EXPECT_TRUE(printedDays().isEmpty());
}

// An export of the insert sheet seals its days with their numbers; the next run proposes the
// number after them. Unsealed for a correction that adds orders, the day is printed again on
// the same numbers (pages beyond them take a letter), whatever first sheet is typed, with the
// correction note for the signatures, and sealed again. The cashier's report follows the same
// numbers and seals nothing.
TEST_F(ReportForms, PrintingSealsTheDaysAndAReprintKeepsTheirNumbers)
{
    qputenv("QOR_NO_OPEN", "1");
    addOrders("01.03.2011", 2, 44);
    const Sheets first = printBook(
        "pr_kniga_1", "01.03.2011", "31.03.2011", 1, [] { Press(Qt::Key_P, Qt::AltModifier); });
    const int dayPages = int(first.numbers.size()) - 1; // the 20th takes one sheet
    ASSERT_GE(dayPages, 2);
    EXPECT_EQ(printedDays(),
        QStringList({ U("01.03 3 %1 %1 1").arg(dayPages), U("20.03 %1 1 1 1").arg(3 + dayPages) }));
    const Sheets april = printBook("pr_kniga_1", "01.04.2011", "30.04.2011", 0, {});
    EXPECT_EQ(april.proposed, 3 + dayPages + 1);

    exec(U("execute procedure KNIGA_UNSEAL('01.03.2011', 'пропущены ордера 46-115')"));
    addOrders("01.03.2011", 46, 70);
    const Sheets again = printBook(
        "pr_kniga_1", "01.03.2011", "31.03.2011", 1, [] { Press(Qt::Key_P, Qt::AltModifier); },
        "50", "reprint-last-page");
    QStringList expected = numbered(3, dayPages);
    const int extra = int(again.numbers.size()) - 1 - dayPages;
    ASSERT_GE(extra, 1) << "70 more orders take more pages";
    for (int i = 0; i < extra; ++i)
        expected << U("Лист %1").arg(3 + dayPages - 1) + U("абв").at(i);
    expected << U("Лист %1").arg(3 + dayPages);
    EXPECT_EQ(again.numbers, expected);
    // The correction note stands on the corrected day's last page.
    QString corrected;
    for (const auto& page : qorDm->frxReport.prepared().pages())
        for (const auto& item : page.items)
            if (item.name == QLatin1String("sheets") && !item.text.isEmpty())
                corrected += item.text + QLatin1Char('|');
    EXPECT_TRUE(
        corrected.startsWith(U("Исправлено %1: день распечатан ")
                                 .arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")))))
        << corrected.toStdString();
    EXPECT_TRUE(corrected.contains(U("причина: пропущены ордера 46-115.")));
    EXPECT_TRUE(corrected.contains(U("кассир ______________  главный бухгалтер")));
    EXPECT_EQ(printedDays(),
        QStringList({ U("01.03 3 %1 %2 1").arg(dayPages).arg(dayPages + extra),
            U("20.03 %1 1 1 1").arg(3 + dayPages) }));

    exec(U("execute procedure KNIGA_UNSEAL('20.03.2011', 'проверка')"));
    const Sheets report = printBook(
        "pr_kniga_2", "01.03.2011", "31.03.2011", 0, [] { Press(Qt::Key_P, Qt::AltModifier); });
    EXPECT_EQ(report.numbers, again.numbers);
    EXPECT_EQ(printedDays().last(), U("20.03 %1 1 1 0").arg(3 + dayPages));
}

} // namespace

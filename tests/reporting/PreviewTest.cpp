// The preview window, driven from the keyboard as a cashier does: the template of a report
// code with the code's variables, the missing template, a broken one, zoom, paging, the
// exports into temp/ and the template editor.

#include "core/uDm.h"
#include "core/uQorDm.h"
#include "qorlib/QorErrors.h"
#include "qorlib/qorParams.h"
#include "report/ReportPreview.h"
#include "report/TemplateEditor.h"
#include "reporting/uPreviewForm.h"
#include "support/DialogWatcher.h"
#include "support/GuiApp.h"
#include "support/Keyboard.h"
#include "support/ProgramFolder.h"
#include "support/QtPrinters.h"
#include "support/TestDb.h"
#include "support/Tools.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace qor::test;

namespace {

// One sheet per order of the journal (a tall band), under a title with the window's variables.
const char* kJournal = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" title="Журнал кассовых ордеров">
  <variables>
    <variable name="DF_" value="'от шаблона'"/>
    <variable name="OWN" value="'своя'"/>
  </variables>
  <page paper="A4">
    <band type="reportTitle" height="10">
      <text name="Period" width="190" height="5">[DF_]|[DT_]|[FLT_]</text>
    </band>
    <band type="masterData" name="Orders" dataset="frxRIVER" height="200">
      <text name="Order" width="100" height="6">Ордер [frxRIVER."DOKU"] [frxRIVER."NAMEP"]</text>
    </band>
  </page>
</report>
)";

// Fixture for the preview tests. Each test gets a program folder in its own temporary directory
// and a database holding one client, one account and four orders. It also gets the p_river
// template on disk and an open qRIVER query whose parameters are the values the window turns into
// report variables.
class Preview : public ::testing::Test
{
protected:
    // The steps run in order: the application object comes before any widget, the program folder
    // is laid before TQorDm is built on that path, and dm is registered with qorDm before the
    // query is opened.
    void SetUp() override
    {
        guiApp();
        LayProgramFolder(dir.path());
        // The reports folder is made before any template is laid, so that layTemplate can open its
        // file for writing.
        QDir(dir.path()).mkpath(QStringLiteral("reports"));
        qorDm = std::make_unique<TQorDm>(dir.path());
        // If the database did not open, ASSERT in SetUp stops the test before anything touches it.
        ASSERT_TRUE(qorDm->Ready);
        dm = std::make_unique<TDm>(qorDm->db);
        qorDm->SetDataModule(dm.get());
        // A doubled quote is an apostrophe inside the SQL literal, so the stored name is О'Нил,
        // the same value the KLIEN_ parameter is given below.
        exec(U("execute procedure S_KLIEN_INS(1, 'О''Нил', 'О''Нил П. П.', '', '', '', '')"));
        exec(U("execute procedure S_SCHET_INS(2, '71.01', 'Подотчёт', '')"));
        // Four orders, numbered 101 to 104, with document number i and dates 01.03.2011 to
        // 04.03.2011 ('0%2' gives the two-digit day for i = 1). The document number is what the
        // template prints as DOKU, so the sheets read Ордер 1 to Ордер 4.
        for (int i = 1; i <= 4; ++i)
            exec(U("execute procedure RIVER_INS(%1, 'd', 'О''Нил', '71.01', '0%2.03.2011', '%2', "
                   "100, 'О''Нил П. П.', 'Возврат', '', '', '', '', 1)")
                     .arg(100 + i)
                     .arg(i));
        layTemplate(QStringLiteral("p_river"), kJournal);
        // DF_ is null, so the period has no lower bound; in the title its place is left as a blank
        // date mask (see the first test).
        dm->qRIVER.setParam(QStringLiteral("DF_"), QVariant());
        dm->qRIVER.setParam(QStringLiteral("DT_"), QDate(2011, 3, 31));
        dm->qRIVER.setParam(QStringLiteral("KLIEN_"), U("О'Нил"));
        dm->qRIVER.setParam(QStringLiteral("STS_"), 1);
        // The query is opened here so that the preview finds rows. Its parameters are also what
        // the window reads to set the report's variables.
        dm->qRIVER.open();
    }
    // Objects are destroyed in reverse order of construction, because dm was built on qorDm's
    // database.
    void TearDown() override
    {
        dm.reset();
        qorDm.reset();
    }

    void exec(const QString& sql) { Exec(qorDm->db, sql); }

    // Each call overwrites the template of that code. The QFile closes at the end of the scope, so
    // the text is on disk before any show. An ASSERT failure here only returns from this helper,
    // not from the test.
    void layTemplate(const QString& code, const QByteArray& xml)
    {
        QFile f(ReportTemplatePath(dir.path(), code));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }

    /// Opens the preview of `code`; `drive` works the window and must close it.
    int show(const QString& code, std::function<void(TPreviewForm*)> drive, TPrms* prms = nullptr)
    {
        WhenShown<TPreviewForm>(std::move(drive));
        return ShowReportPreview({ *qorDm, *dm, nullptr }, code, prms);
    }

    /// The texts of a prepared page, in drawing order.
    QStringList texts(int page) const
    {
        QStringList list;
        for (const auto& item : qorDm->frxReport.prepared().page(page).items)
            if (item.kind == qor::report::PreparedItem::Kind::Text)
                list << item.text;
        return list;
    }

    // Gives the path of a file in the program folder's temp, where the Alt-key exports go.
    QString tempFile(const char* name) const
    {
        return QDir(dir.path()).filePath(QStringLiteral("temp/") + QLatin1String(name));
    }

    // QTemporaryDir replaces the XXXXXX with random characters and removes the folder with its
    // contents. Because it is declared first, it is destroyed after qorDm and dm.
    QTemporaryDir dir { QStringLiteral("/tmp/river-preview-XXXXXX") };
    std::unique_ptr<TQorDm> qorDm;
    std::unique_ptr<TDm> dm;
};

TEST_F(Preview, ShowsTheCodesTemplateWithOnlyTheWindowsVariables)
{
    bool driven = false;
    show(QStringLiteral("p_river"), [&](TPreviewForm* form) {
        driven = true;
        EXPECT_EQ(form->windowTitle(), U(" Предварительный просмотр"));
        EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
        EXPECT_TRUE(form->frxPreview->thumbnailVisible());
        // frxReport is the report the preview prepared, so its variables and pages can be read
        // while the window is still open.
        auto& report = qorDm->frxReport;
        // The template's own DF_ and OWN are gone; the window's three are set.
        EXPECT_EQ(report.variableNames(),
            (QStringList { QStringLiteral("DF_"), QStringLiteral("DT_"), QStringLiteral("FLT_") }));
        // One sheet per order: the 10 mm title and one 200 mm band fit on A4 (297 mm), but a
        // second 200 mm band does not.
        ASSERT_EQ(form->frxPreview->pageCount(), 4);
        // The title prints only on the first page. The template's default 'от шаблона' never
        // appears: DF_ is blank, DT_ is the query's date, and FLT_ is composed by the window from
        // the query's parameters.
        EXPECT_EQ(texts(0),
            (QStringList {
                U("    .   .    |31.03.2011|/ О'Нил,,с меткой /"), U("Ордер 1 О'Нил П. П.") }));
        EXPECT_EQ(texts(3), QStringList { U("Ордер 4 О'Нил П. П.") });
        EXPECT_EQ(form->tbPrn->toolTip(), U("Печать"));
        EXPECT_FALSE(form->tbPDF->icon().isNull());
        // Escape closes the window, which lets show return.
        Press(Qt::Key_Escape);
    });
    EXPECT_TRUE(driven);
}

// Opened over the main window, the preview is maximized; its size and place where no window
// manager maximizes it (its normal geometry) are the main window's.
TEST_F(Preview, CoversTheMainWindow)
{
    QWidget main;
    main.setGeometry(40, 30, 808, 600);
    main.show();
    main.activateWindow();
    // Waits so that this widget is the active window when the preview opens.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QRect shown;
    show(QStringLiteral("p_river"), [&](TPreviewForm* form) {
        EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
        // normalGeometry is the geometry the window would have when not maximized, and it is read
        // while the window is still open.
        shown = form->normalGeometry();
        Press(Qt::Key_Escape);
    });
    EXPECT_EQ(shown, main.geometry());
}

TEST_F(Preview, PagesAndZoomFollowTheKeys)
{
    show(QStringLiteral("p_river"), [&](TPreviewForm* form) {
        auto* preview = form->frxPreview;
        // Pages are numbered from zero, so the four sheets are 0 to 3.
        const auto page = [&] { return preview->pageNo(); };
        Press(Qt::Key_PageDown);
        EXPECT_EQ(page(), 1);
        Press(Qt::Key_End);
        EXPECT_EQ(page(), 3);
        Press(Qt::Key_PageDown);
        EXPECT_EQ(page(), 3) << "no page after the last";
        Press(Qt::Key_PageUp);
        EXPECT_EQ(page(), 2);
        EXPECT_EQ(preview->thumbnails()->currentIndex().row(), 2) << "the thumbnail follows";
        Press(Qt::Key_Home);
        EXPECT_EQ(page(), 0);

        // Down and Up scroll by 100 pixels.
        QScrollBar* bar = preview->pageView()->verticalScrollBar();
        // The baseline is read after Home, at the top of the first page.
        const int top = bar->value();
        Press(Qt::Key_Down);
        EXPECT_EQ(bar->value(), top + 100);
        Press(Qt::Key_Up);
        EXPECT_EQ(bar->value(), top);
        // The wheel scrolls the pages over the page view and over the rest of the window alike
        // (a wheel over the tool bar reaches the window).
        for (QWidget* under : { static_cast<QWidget*>(preview->pageView()->viewport()),
                 static_cast<QWidget*>(form) }) {
            SCOPED_TRACE(under->metaObject()->className());
            // The wheel event uses a local point of (5, 5) and an angle delta of -120, one notch
            // down, which is expected to scroll by 120 pixels whichever widget gets it.
            const QPointF at(5, 5);
            QWheelEvent wheel(at, under->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(under, &wheel);
            EXPECT_EQ(bar->value(), top + 120);
            // The bar is reset so that the second widget's check starts from the same top.
            bar->setValue(top);
        }

        // Zoom: keypad minus from 1 stops at 0.25, plus adds 0.2, the default is 1.
        EXPECT_DOUBLE_EQ(preview->zoom(), 1);
        // Six presses are meant to run past the floor, and the zoom stays at 0.25 however many
        // presses follow.
        for (int i = 0; i < 6; ++i)
            Press(Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_DOUBLE_EQ(preview->zoom(), 0.25);
        Press(Qt::Key_Plus, Qt::KeypadModifier);
        // 0.25 + 0.2 = 0.45. EXPECT_NEAR is used because the floating sum need not be exactly
        // 0.45.
        EXPECT_NEAR(preview->zoom(), 0.45, 1e-9);
        form->tbZoomDefault->click();
        EXPECT_DOUBLE_EQ(preview->zoom(), 1);

        // Page width fills the view's width; whole page fits the view.
        const QSize view = preview->pageView()->viewport()->size();
        // A4 is 210 × 297 mm, converted to pixels as mm × dpi / 25.4. For example, at 96 dpi the
        // width is about 793.7 pixels.
        const double pageWidth = 210 * preview->pageView()->viewport()->logicalDpiX() / 25.4;
        const double pageHeight = 297 * preview->pageView()->viewport()->logicalDpiY() / 25.4;
        form->tbZoomPageWidth->click();
        EXPECT_EQ(preview->zoomMode(), qor::report::ReportPreview::ZoomMode::PageWidth);
        // At page width the page is drawn 20 pixels narrower than the view; the tolerance of 1
        // allows for rounding.
        EXPECT_NEAR(pageWidth * preview->zoom(), view.width() - 20, 1);
        form->tbZoomPageWhole->click();
        // At whole page, both dimensions fit within the view less 20 pixels; 1e-6 absorbs floating
        // error.
        EXPECT_LE(pageHeight * preview->zoom(), view.height() - 20 + 1e-6);
        EXPECT_LE(pageWidth * preview->zoom(), view.width() - 20 + 1e-6);
        // Zooming returns to the default mode.
        Press(Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(preview->zoomMode(), qor::report::ReportPreview::ZoomMode::Default);
        Press(Qt::Key_Escape);
    });
}

TEST_F(Preview, MissingTemplateIsReportedWithItsCodeAndShowsNothing)
{
    // The watcher answers each message box with Return and keeps its texts for the checks after
    // the window closes.
    DialogWatcher watcher(Qt::Key_Return);
    const int result = show(QStringLiteral("pr_none"), [&](TPreviewForm* form) {
        EXPECT_EQ(form->frxPreview->pageCount(), 0);
        Press(Qt::Key_Escape);
    });
    // The window was closed with Escape, so the result is Rejected.
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(watcher.lines.size(), 1);
    // The message's lines are an empty first line, then the text, then the code of the missing
    // template.
    EXPECT_EQ(watcher.lines[0],
        (QStringList { QString(), U("Файл отчета не найден."), QStringLiteral("pr_none") }));
}

TEST_F(Preview, BrokenTemplateReachesTheErrorHandlerAndTheWindowStaysUsable)
{
    struct Case
    {
        const char* what;
        QByteArray xml;
        const char* message;
    };
    // The three cases fail at different stages. Bad XML fails in parsing, and its message names a
    // line ("строка"). The unknown field and the division by zero fail while preparing, and their
    // messages name the text object.
    const Case cases[] = {
        { "bad XML", "<report version=\"1\"><page>\n<band type=\"reportTitle\"", "строка" },
        { "unknown field",
            "<report version=\"1\"><page><band type=\"reportTitle\" height=\"5\">\n"
            "<text name=\"Bad\" width=\"10\" height=\"5\">[frxRIVER.\"NOPE\"]</text>"
            "</band></page></report>",
            "Bad" },
        { "division by zero",
            "<report version=\"1\"><page><band type=\"reportTitle\" height=\"5\">\n"
            "<text name=\"Div\" width=\"10\" height=\"5\">[1 / 0]</text></band></page></report>",
            "Div" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same code is rewritten in each round, so each show prepares that round's text.
        layTemplate(QStringLiteral("p_broken"), c.xml);
        DialogWatcher watcher(Qt::Key_Return);
        show(QStringLiteral("p_broken"), [&](TPreviewForm* form) {
            EXPECT_EQ(form->frxPreview->pageCount(), 0);
            Press(Qt::Key_Escape);
        });
        // Each case gives exactly one message, and it names the template's code.
        ASSERT_EQ(watcher.messages.size(), 1);
        EXPECT_TRUE(watcher.messages[0].contains(QStringLiteral("p_broken")))
            << watcher.messages[0].toStdString();
        EXPECT_TRUE(watcher.messages[0].contains(U(c.message)))
            << watcher.messages[0].toStdString();
    }
}

TEST_F(Preview, ExportsReplaceTheirFileInTemp)
{
    struct Case
    {
        Qt::Key key;
        const char* file;
        const char* head;
    };
    // Alt+W, X, P and H. The heads are the first bytes of each kind of file: the .doc export holds
    // RTF, and the .xls export holds a zip package.
    const Case cases[] = {
        { Qt::Key_W, "report.doc", "{\\rtf" },
        { Qt::Key_X, "report.xls", "PK\x03\x04" }, // an Office Open XML package
        { Qt::Key_P, "report.pdf", "%PDF" },
        { Qt::Key_H, "report.htm", "<!DOCTYPE html" },
    };
    show(QStringLiteral("p_river"), [&](TPreviewForm* form) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            const QString path = tempFile(c.file);
            // The stale file is written before each press, so the check covers both a file that
            // was already there and one the previous export made.
            for (int round = 0; round < 2; ++round) {
                QFile stale(path); // an earlier file of that name is replaced without a word
                ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
                stale.write("stale");
                stale.close();
                Press(c.key, Qt::AltModifier);
                EXPECT_EQ(form->LastExport(), path);
                QFile written(path);
                ASSERT_TRUE(written.open(QIODevice::ReadOnly));
                // The first 64 bytes are more than enough to hold any of the heads.
                EXPECT_TRUE(written.read(64).startsWith(c.head));
            }
        }
        Press(Qt::Key_Escape);
    });
    // With "-" pdftotext writes the text to standard output. All four orders in it show that the
    // whole report was exported, not only the page on screen.
    const QString text
        = RunTool(QStringLiteral("pdftotext"), { tempFile("report.pdf"), QStringLiteral("-") });
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(text.contains(U("Ордер %1 О'Нил П. П.").arg(i))) << text.toStdString();
    // Exactly four files remain: each export writes only its own name.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/temp")).entryList(QDir::Files).size(), 4);
}

// "Сохранить как…" (Ctrl+S) proposes the report's title and today's date in the documents
// folder; the file dialog speaks Russian with Qt's translations loaded; the file is written
// where the user said, of the kind its extension names (or the chosen filter adds), and the
// user is told where it went.
TEST_F(Preview, SaveAsWritesWhereTheUserSaysAndTellsWhere)
{
    // The Qt translations must be loaded for the file dialog's accept button to read Сохранить.
    ASSERT_TRUE(TQorApplication::LoadQtTranslations())
        << "qtbase_ru.qm is missing: scripts/bootstrap installs qt6-translations-l10n";
    // A home of the test's own, with no folder settings: its documents folder is Documents.
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    // The scope guard restores HOME and XDG_CONFIG_HOME even when an assertion leaves the test
    // early.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);
    });
    qputenv("HOME", QDir(dir.path()).filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(dir.path()).filePath(QStringLiteral("home/.config")).toUtf8());
    const QString documents = QDir(dir.path()).filePath(QStringLiteral("home/Documents"));
    struct Case
    {
        const char* typed; // the name the user types, in the folder proposed
        int filter; // the filter chosen: PDF, Word, Excel, HTML, CSV
        const char* written;
        const char* head;
    };
    // The typed extension decides the kind: март.doc with filter 0 (PDF) is still RTF. A name with
    // no extension gets the filter's: март with filter 2 becomes март.xls. The CSV starts with the
    // UTF-8 byte order mark EF BB BF.
    const Case cases[] = {
        { "март.pdf", 0, "март.pdf", "%PDF" },
        { "март.doc", 0, "март.doc", "{\\rtf" },
        { "март", 2, "март.xls", "PK\x03\x04" },
        { "журнал.htm", 0, "журнал.htm", "<!DOCTYPE html" },
        { "журнал", 4, "журнал.csv", "\xEF\xBB\xBF" },
    };
    DialogWatcher watcher(Qt::Key_Return);
    show(QStringLiteral("p_river"), [&](TPreviewForm* form) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.written);
            // These are filled inside the dialog's handler and checked once Ctrl+S has returned.
            QString proposed, accept;
            WhenShown<QDialog>([&](QDialog* window) {
                auto* dialog = qobject_cast<QFileDialog*>(window);
                ASSERT_NE(dialog, nullptr);
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                ASSERT_NE(name, nullptr);
                ASSERT_NE(box, nullptr);
                // The proposed path is the dialog's folder joined with the name it offers.
                proposed = QDir(dialog->directory().absolutePath()).filePath(name->text());
                // The first button is the fallback, and the button with the accept role overrides
                // it.
                accept = box->buttons().value(0)->text();
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                        accept = b->text();
                // The filter is chosen before the name is typed, and Return in the name field
                // accepts the dialog.
                dialog->selectNameFilter(dialog->nameFilters().value(c.filter));
                name->setText(U(c.typed));
                QTest::keyClick(name, Qt::Key_Return);
            });
            Press(Qt::Key_S, Qt::ControlModifier);
            // The proposed name is the template's title, then the current date as dd.MM.yyyy
            // (two-digit day and month), then .pdf, in the documents folder.
            EXPECT_EQ(proposed,
                QDir(documents).filePath(
                    U("Журнал кассовых ордеров %1.pdf")
                        .arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")))));
            // The & of a mnemonic is removed before the text is compared.
            EXPECT_EQ(accept.remove(QLatin1Char('&')), U("Сохранить"));
            const QString path = QDir(documents).filePath(U(c.written));
            EXPECT_EQ(form->LastExport(), path);
            QFile written(path);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_TRUE(written.read(64).startsWith(c.head));
            // The message telling where the file went can come after Ctrl+S returns, so the test
            // waits for it. takeLast empties the list for the next case.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.messages.isEmpty(); }));
            EXPECT_EQ(watcher.messages.takeLast(), path);
        }
        Press(Qt::Key_Escape);
    });
    // Save as writes only where the user said, so temp stays empty.
    EXPECT_FALSE(QFile::exists(tempFile("report.pdf"))) << "nothing in temp";
}

TEST_F(Preview, AnExportThatCannotBeWrittenIsReportedAndOpensNothing)
{
    // A folder where the file should be: nothing can replace it.
    ASSERT_TRUE(QDir().mkpath(tempFile("report.pdf")));
    DialogWatcher watcher(Qt::Key_Return);
    show(QStringLiteral("p_river"), [&](TPreviewForm* form) {
        Press(Qt::Key_P, Qt::AltModifier);
        // The test waits up to 3000 ms for the error message.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher.messages.isEmpty(); }, 3000));
        // A failed export leaves LastExport empty.
        EXPECT_TRUE(form->LastExport().isEmpty());
        EXPECT_EQ(form->frxPreview->pageCount(), 4) << "the pages stay";
        Press(Qt::Key_Escape);
    });
    // Exactly one message, and it names the file.
    ASSERT_EQ(watcher.messages.size(), 1);
    EXPECT_TRUE(watcher.messages[0].contains(QStringLiteral("report.pdf")))
        << watcher.messages[0].toStdString();
}

TEST_F(Preview, PrintsTheCurrentPageThroughThePrintDialog)
{
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("printed.pdf"));
    show(QStringLiteral("p_river"), [&](TPreviewForm* form) {
        // Two PageDowns show page index 2, the third order's sheet.
        Press(Qt::Key_PageDown);
        Press(Qt::Key_PageDown);
        // The handler is registered before Ctrl+P opens the dialog. It sets the output file and
        // the current-page option, then accepts.
        WhenShown<QPrintDialog>([&](QPrintDialog* dialog) {
            // No printer here: the dialog prints into a PDF file.
            auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* current = dialog->findChild<QRadioButton*>(QStringLiteral("printCurrentPage"));
            ASSERT_NE(file, nullptr);
            ASSERT_NE(current, nullptr);
            file->setText(pdf);
            current->setChecked(true);
            dialog->accept();
        });
        Press(Qt::Key_P, Qt::ControlModifier);
        // Printing does not move the preview.
        EXPECT_EQ(form->frxPreview->pageNo(), 2) << "the page shown stays";
        Press(Qt::Key_Escape);
    });
    const QString text = RunTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    // Page 2 holds Ордер 3. pdftotext ends each page with a form feed, so one form feed means one
    // sheet.
    EXPECT_TRUE(text.contains(U("Ордер 3 О'Нил П. П."))) << text.toStdString();
    EXPECT_FALSE(text.contains(U("Ордер 2"))) << text.toStdString();
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1) << "one sheet";
}

TEST_F(Preview, TheCoverGetsTheYearOfItsParameterSet)
{
    // The template uses GOD while the parameter set holds GOD_, so the cover's year comes from the
    // window turning the parameter into a variable.
    layTemplate(QStringLiteral("pr_kniga_o"),
        "<report version=\"1\"><page><band type=\"reportTitle\" height=\"5\">"
        "<text width=\"100\" height=\"5\">Кассовая книга на [GOD] год</text>"
        "</band></page></report>");
    TPrms prms;
    prms.SetPrm(QStringLiteral("GOD_"), 2011);
    show(
        QStringLiteral("pr_kniga_o"),
        [&](TPreviewForm* form) {
            ASSERT_EQ(form->frxPreview->pageCount(), 1);
            EXPECT_EQ(texts(0), QStringList { U("Кассовая книга на 2011 год") });
            Press(Qt::Key_Escape);
        },
        &prms);
}

TEST_F(Preview, TheEditorsTextIsPreparedWhenItCloses)
{
    show(QStringLiteral("p_river"), [&](TPreviewForm* form) {
        // The editor's handler is registered before the key that opens the editor.
        WhenShown<qor::report::TemplateEditor>([&](qor::report::TemplateEditor* editor) {
            QString xml = editor->editor()->toPlainText();
            EXPECT_TRUE(xml.contains(QStringLiteral("height=\"200\"")));
            // F9 prepares the text as this window does: an unknown field is found in its line.
            QString broken = xml;
            editor->editor()->setPlainText(
                broken.replace(QStringLiteral("\"DOKU\""), QStringLiteral("\"NOPE\"")));
            Press(Qt::Key_F9);
            const int line = xml.left(xml.indexOf(QStringLiteral("\"DOKU\""))).count(u'\n') + 1;
            EXPECT_TRUE(editor->statusText().startsWith(U("Строка %1:").arg(line)))
                << editor->statusText().toStdString();
            EXPECT_TRUE(editor->statusText().contains(QStringLiteral("NOPE")))
                << editor->statusText().toStdString();
            // Restoring the original text must clear the error.
            editor->editor()->setPlainText(xml);
            Press(Qt::Key_F9);
            EXPECT_EQ(editor->statusText(), U("Ошибок нет."));
            // The band height goes from 200 to 6, so the title's 10 mm plus 4 × 6 = 24 mm of
            // orders fit on one sheet.
            editor->editor()->setPlainText(
                xml.replace(QStringLiteral("height=\"200\""), QStringLiteral("height=\"6\""))
                    .replace(U("Ордер "), U("Кассовый ордер ")));
            // Ctrl+S writes the template file, after which the editor is no longer modified.
            Press(Qt::Key_S, Qt::ControlModifier);
            EXPECT_FALSE(editor->isModified());
            Press(Qt::Key_Escape);
        });
        // Ctrl+Shift+Alt+Return opens the template editor. The preview is prepared again from the
        // saved text once the editor closes.
        Press(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        // The saved template is prepared at once: all orders on one sheet.
        ASSERT_EQ(form->frxPreview->pageCount(), 1);
        EXPECT_TRUE(texts(0).contains(U("Кассовый ордер 4 О'Нил П. П.")));
        // Still three variables: the edited template's own DF_ and OWN are dropped again.
        EXPECT_EQ(qorDm->frxReport.variableNames().size(), 3);
        Press(Qt::Key_Escape);
    });
    // The file on disk holds the edited text, so the change outlives the window.
    QFile saved(ReportTemplatePath(dir.path(), QStringLiteral("p_river")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(U("Кассовый ордер")));
}

} // namespace

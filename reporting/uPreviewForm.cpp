/*
 * Implements the report preview window. The constructor builds the toolbar, buttons and actions;
 * the first show binds them to keys and handlers, then loads and prepares the template of Code.
 * LoadAndPrepare prepares either one report or, with ORDERS_ in Prms, each listed cash order by
 * its own template, joined into one prepared report. Printing, exporting and saving all end in
 * Issued, which marks the shown orders printed and seals cash-book sheets. Design edits the
 * template and prepares it again in place; ShowReportPreview runs the window modally.
 */
#include "uPreviewForm.h"

#include "ReportVariables.h"
#include "core/uDm.h"
#include "core/uQorDm.h"
#include "db/Database.h"
#include "db/Query.h"
#include "qorlib/QorImages.h"
#include "qorlib/QorJob.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorFuncsWnd.h"
#include "report/ReportError.h"
#include "report/ReportPreview.h"
#include "report/TemplateEditor.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

using qor::db::Dataset;
using qor::report::ReportPreview;

namespace {

constexpr int kToolBarHeight = 26;

// While the report is prepared: the page reached, once preparing takes noticeable time, and
// the windows keep painting.
class PrepareProgress
{
public:
    explicit PrepareProgress(QWidget* parent)
        : m_dialog(parent)
    {
        m_dialog.setWindowTitle(QStringLiteral(" Подготовка отчета"));
        m_dialog.setCancelButton(nullptr);
        // A 0..0 range turns the bar into a busy indicator, as the page total is unknown while
        // preparing.
        m_dialog.setRange(0, 0);
        m_dialog.setMinimumDuration(0);
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.hide();
        m_clock.start();
    }

    void page(int number)
    {
        // Pages reached in the first 400 ms change nothing, so a quick report never shows the
        // dialog.
        if (m_clock.elapsed() < 400)
            return;
        m_dialog.setLabelText(QStringLiteral("Подготовка страницы %1").arg(number));
        if (!m_dialog.isVisible())
            m_dialog.show();
        // Paint and timer events run, but user input is held back, so no key or click reaches a
        // window in the middle of preparing.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QProgressDialog m_dialog;
    QElapsedTimer m_clock;
};

} // namespace

TPreviewForm::TPreviewForm(const TReportContext& context, QWidget* parent)
    : QDialog(parent)
    , pGridToolBar(new QWidget(this))
    , tbPreview(new QToolBar(pGridToolBar))
    , frxPreview(new ReportPreview(this))
    , alPreview(new TActionList(this))
    , m_context(context)
{
    setObjectName(QStringLiteral("PreviewForm"));
    // Title, system menu and close button only: no minimize or maximize buttons, and the size grip
    // is off.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    pGridToolBar->setFixedHeight(kToolBarHeight);
    auto* barLayout = new QVBoxLayout(pGridToolBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(tbPreview);
    tbPreview->setIconSize(QSize(16, 16));
    tbPreview->setFocusPolicy(Qt::NoFocus);

    frxPreview->setThumbnailVisible(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pGridToolBar);
    layout->addWidget(frxPreview, 1);

    // Each button keeps its image index in the dynamic property "picture"; FormShow reads it to
    // give the action with that button its icon.
    const auto button = [this](const char* name, int picture) {
        auto* b = new QToolButton(tbPreview);
        b->setObjectName(QLatin1String(name));
        // Buttons never take focus, so a click leaves the keyboard where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        tbPreview->addWidget(b);
        b->setProperty("picture", picture);
        return b;
    };
    tbPrn = button("tbPrn", 0);
    tbZoomDefault = button("tbZoomDefault", 1);
    tbZoomPageWidth = button("tbZoomPageWidth", 2);
    tbZoomPageWhole = button("tbZoomPageWhole", 3);
    tbZoomPlus = button("tbZoomPlus", 4);
    tbZoomMinus = button("tbZoomMinus", 5);
    tbWord = button("tbWord", 6);
    tbExcel = button("tbExcel", 7);
    tbPDF = button("tbPDF", 8);
    tbHTML = button("tbHTML", 9);
    tbSaveAs = button("tbSaveAs", -1);

    // Only named here; keys, captions, icons and handlers are attached by FormShow on the first
    // show.
    aEsc = alPreview->NewAction(QStringLiteral("aEsc"));
    aPrn = alPreview->NewAction(QStringLiteral("aPrn"));
    aZoomDefault = alPreview->NewAction(QStringLiteral("aZoomDefault"));
    aZoomPageWidth = alPreview->NewAction(QStringLiteral("aZoomPageWidth"));
    aZoomPageWhole = alPreview->NewAction(QStringLiteral("aZoomPageWhole"));
    aZoomPlus = alPreview->NewAction(QStringLiteral("aZoomPlus"));
    aZoomMinus = alPreview->NewAction(QStringLiteral("aZoomMinus"));
    aWord = alPreview->NewAction(QStringLiteral("aWord"));
    aExcel = alPreview->NewAction(QStringLiteral("aExcel"));
    aPDF = alPreview->NewAction(QStringLiteral("aPDF"));
    aHTML = alPreview->NewAction(QStringLiteral("aHTML"));
    aSaveAs = alPreview->NewAction(QStringLiteral("aSaveAs"));
    aDesign = alPreview->NewAction(QStringLiteral("aDesign"));

    // Where no window manager maximizes it, the window covers the main window: its size and
    // place before the maximizing.
    if (const QWidget* main = MainWindowOf(parent ? parent : context.control))
        setGeometry(main->geometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

TPreviewForm::~TPreviewForm() = default;

// For programDir "D" and code "p_d" this gives "D/reports/p_d.fr3".
QString ReportTemplatePath(const QString& programDir, const QString& code)
{
    return QDir(programDir).filePath(QStringLiteral("reports/") + code + QStringLiteral(".fr3"));
}

QString TPreviewForm::TemplatePath(const QString& code) const
{
    return ReportTemplatePath(m_context.qorDm.ProgramDir, code);
}

void TPreviewForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show event loads and prepares; later ones keep the pages as they are.
    if (m_shown)
        return;
    m_shown = true;
    // A template that fails is reported once; the window stays, with empty pages.
    RunWindowStep(this, [this] { FormShow(); });
}

void TPreviewForm::FormShow()
{
    setWindowTitle(QStringLiteral(" Предварительный просмотр"));

    // An action bound to a button with picture index 0 or more gets that image as its icon; aEsc,
    // aDesign and aSaveAs (index -1) get none.
    const auto bind = [](QAction* action, const QKeySequence& key, const QString& caption,
                          QToolButton* button, std::function<void()> handler) {
        SetupAction(nullptr, key, action, caption, button, std::move(handler));
        if (button && button->property("picture").toInt() >= 0)
            action->setIcon(ilEnableQor(button->property("picture").toInt()));
    };
    using Mode = ReportPreview::ZoomMode;
    // close() rejects the dialog, so exec in ShowReportPreview returns 0.
    bind(aEsc, QKeySequence(Qt::Key_Escape), QString(), nullptr, [this] { close(); });
    bind(aPrn, QKeySequence(Qt::CTRL | Qt::Key_P), QStringLiteral("Печать"), tbPrn, [this] {
        // The page shown is what the dialog offers as the current page. The window gets the
        // keyboard back and repaints also when printing fails.
        const auto after = qScopeGuard([this] {
            ReturnKeyboard(this);
            frxPreview->pageView()->viewport()->update();
        });
        // The preview hands over a function that prints the chosen pages; it runs as a job with
        // progress. Only a print that reports success calls Issued, and the flag is passed back to
        // the preview.
        frxPreview->print([this](const ReportPreview::PrintPages& printPages) {
            bool printed = false;
            RunJob(this, QStringLiteral("Печать отчета ..."), [&](TJobProgress& progress) {
                printed = printPages(
                    [&progress](int done, int count) { progress.SetProgress(done, count); });
            });
            if (printed)
                Issued();
            return printed;
        });
    });
    bind(aZoomDefault, {}, QStringLiteral("Реальный размер"), tbZoomDefault,
        [this] { frxPreview->setZoom(1); });
    bind(aZoomPageWidth, {}, QStringLiteral("По ширине"), tbZoomPageWidth,
        [this] { frxPreview->setZoomMode(Mode::PageWidth); });
    bind(aZoomPageWhole, {}, QStringLiteral("По высоте"), tbZoomPageWhole,
        [this] { frxPreview->setZoomMode(Mode::WholePage); });
    // Zoom moves by a fixed 0.2 per step, e.g. 1.0 to 1.2 to 1.4, not by a factor.
    bind(aZoomPlus, QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), QStringLiteral("Увеличить"),
        tbZoomPlus, [this] { frxPreview->setZoom(frxPreview->zoom() + 0.2); });
    bind(aZoomMinus, QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), QStringLiteral("Уменьшить"),
        tbZoomMinus, [this] { frxPreview->setZoom(frxPreview->zoom() - 0.2); });
    // These exporter keys are the same ones SaveAs looks up in report.exporters().
    bind(aWord, QKeySequence(Qt::ALT | Qt::Key_W), QStringLiteral("Экспорт в Word"), tbWord,
        [this] { Export(QStringLiteral("rtf")); });
    bind(aExcel, QKeySequence(Qt::ALT | Qt::Key_X), QStringLiteral("Экспорт в Excel"), tbExcel,
        [this] { Export(QStringLiteral("xls")); });
    bind(aPDF, QKeySequence(Qt::ALT | Qt::Key_P), QStringLiteral("Экспорт в PDF"), tbPDF,
        [this] { Export(QStringLiteral("pdf")); });
    bind(aHTML, QKeySequence(Qt::ALT | Qt::Key_H), QStringLiteral("Экспорт в HTML"), tbHTML,
        [this] { Export(QStringLiteral("html")); });
    bind(aSaveAs, QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("Сохранить как…"), tbSaveAs,
        [this] { SaveAs(); });
    // Its picture is -1, so it has no icon and shows the action's caption as text.
    tbSaveAs->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbSaveAs->setText(aSaveAs->text());
    bind(aDesign, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_Return),
        QStringLiteral("Редактор"), nullptr, [this] { Design(); });
    // The Enter of the numeric keypad as well.
    aDesign->setShortcuts({ aDesign->shortcut(),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::KeypadModifier | Qt::Key_Enter) });

    // A missing template is only reported here; LoadAndPrepare still runs.
    if (!QFile::exists(TemplatePath(Code)))
        ShowInfo(QString(), QStringLiteral("Файл отчета не найден."), Code, m_context.control);
    frxPreview->pageView()->setFocus();
    LoadAndPrepare(nullptr);
}

void TPreviewForm::LoadAndPrepare(const QByteArray* xml)
{
    TDm& dm = m_context.dm;
    // The preview is hidden and detached while the report object is reloaded, and shown again
    // before preparing starts.
    frxPreview->hide();
    frxPreview->setZoom(frxPreview->zoom());
    frxPreview->setReport(nullptr);
    // A template may print the server's time of printing.
    if (dm.qCurrentTime.isOpen())
        dm.qCurrentTime.fullRefresh();
    else
        dm.qCurrentTime.open();
    // A null Prms, a missing ORDERS_ or an empty list all take the single-report branch.
    const QVariantList orders
        = Prms ? Prms->GetPrm(QStringLiteral("ORDERS_")).toList() : QVariantList();
    // Rebuilt on every load, so Issued marks only the orders whose pages are now shown.
    m_orders.clear();
    if (orders.isEmpty()) {
        // An order's template prints the journal's current order.
        if (Code == OrderReportCode(QStringLiteral("d"))
            || Code == OrderReportCode(QStringLiteral("k")))
            if (dm.qRIVER.isOpen() && !dm.qRIVER.isEmpty())
                m_orders << dm.qRIVER.field(QStringLiteral("NMR")).value();
        LoadReport(m_context, Code, Prms, xml);
        frxPreview->show();
        Prepare();
        return;
    }
    // The orders one after another, each by the template of its kind from the row of the
    // journal it stands on; the journal's row is the caller's again afterwards.
    Dataset& ds = dm.qRIVER;
    // Held until the function leaves, by return or by exception, so the caller gets its journal
    // row back.
    const qor::db::KeptRow kept(ds);
    frxPreview->show();
    auto& report = m_context.qorDm.frxReport;
    qor::report::PreparedReport sheets;
    for (const QVariant& nmr : orders) {
        if (!ds.locate(QStringLiteral("NMR"), nmr))
            continue; // gone from the journal meanwhile
        const QString code = OrderReportCode(ds.field(QStringLiteral("OPER")).asString());
        // The edited text replaces only templates of the same code as Code; orders of the other
        // kind load their file. With two orders, one "d" and one "k", and Code p_d, the text goes
        // to the first one only.
        LoadReport(m_context, code, Prms, code == Code ? xml : nullptr);
        Prepare();
        // Each order's pages are collected in sheets before the next order reloads and prepares
        // the report object.
        sheets.append(report.prepared());
        // Only orders found in the journal are recorded, so Issued marks no record that is gone.
        m_orders << nmr;
    }
    // Detached before the joined pages replace the report's own, then attached again to show them.
    frxPreview->setReport(nullptr);
    report.setPrepared(std::move(sheets));
    frxPreview->setReport(&report);
}

QString TPreviewForm::OrderReportCode(const QString& oper)
{
    // Only "k" is told apart; any other value, an empty one included, gives the receipt template
    // p_d.
    return oper == QLatin1String("k") ? QStringLiteral("p_k") : QStringLiteral("p_d");
}

void LoadReport(
    const TReportContext& context, const QString& code, const TPrms* prms, const QByteArray* xml)
{
    auto& report = context.qorDm.frxReport;
    TDm& dm = context.dm;
    if (xml)
        report.loadFromXml(*xml, code);
    else
        report.loadFromFile(ReportTemplatePath(context.qorDm.ProgramDir, code));
    // Every dataset of the data module is handed to the report under its key, whether or not the
    // template reads it.
    for (auto it = dm.ReportDatasets().cbegin(); it != dm.ReportDatasets().cend(); ++it)
        report.setDataset(it.key(), it.value());
    // Only these variables exist when the report is prepared, not the template's own.
    report.clearVariables();
    for (const auto& [name, value] : ReportCodeVariables(code, dm, prms))
        report.setVariable(name, value);
}

void TPreviewForm::Prepare()
{
    auto& report = m_context.qorDm.frxReport;
    PrepareProgress progress(this);
    // The cash book's sheets are those of this report alone.
    m_context.qorDm.KnigaSheets.Clear();
    // The handler captures the local dialog, so it is removed on both exits before the dialog is
    // destroyed.
    report.setProgressHandler([&progress](int page) { progress.page(page); });
    try {
        report.prepare();
    } catch (...) {
        report.setProgressHandler({});
        frxPreview->setReport(&report); // the empty pages
        // The error goes on to the caller: RunWindowStep on the first show, or the editor's check
        // in Design.
        throw;
    }
    report.setProgressHandler({});
    frxPreview->setReport(&report);
}

void TPreviewForm::Export(const QString& exporter)
{
    // Exports go to the "temp" folder of the program folder, made if missing; exportTo returns the
    // file's path, kept as LastExport.
    const QString folder = QDir(m_context.qorDm.ProgramDir).filePath(QStringLiteral("temp"));
    QDir().mkpath(folder);
    // The page shown is put back after the export job.
    const int page = frxPreview->pageNo();
    // The file is written from the prepared pages alone, which nothing changes meanwhile.
    RunJob(this, QStringLiteral("Экспорт отчета ..."), [&](TJobProgress&) {
        m_lastExport = m_context.qorDm.frxReport.exportTo(exporter, folder);
    });
    frxPreview->setPageNo(page);
    // An export counts as issuing: orders are marked and insert sheets sealed as after a print.
    Issued();
    // Tests and unattended runs leave the file where it is.
    if (qEnvironmentVariableIsEmpty("QOR_NO_OPEN"))
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_lastExport));
}

void TPreviewForm::Issued()
{
    if (!m_orders.isEmpty()) {
        // The orders of one print are marked in one transaction.
        qor::db::Database& db = m_context.dm.qRIVER.database();
        // An exception from any RIVER_PECH call skips the commit.
        qor::db::Transaction tr(db, qor::db::Transaction::Kind::Write);
        qor::db::Query q(db, tr);
        q.setSql(QStringLiteral("execute procedure RIVER_PECH(:NMR_)"));
        for (const QVariant& nmr : std::as_const(m_orders)) {
            q.setParam(QStringLiteral("NMR_"), nmr);
            q.execute();
        }
        tr.commit();
    }
    // Only pr_kniga_1 seals, with the prepared report's page count as the number of sheets
    // printed.
    if (Code == QLatin1String("pr_kniga_1"))
        m_context.qorDm.KnigaSheets.Seal(m_context.qorDm.frxReport.pageCount());
}

QString TPreviewForm::ProposedFileName(const QString& title, const QDate& date)
{
    QString name
        = title.simplified() + QLatin1Char(' ') + date.toString(QStringLiteral("dd.MM.yyyy"));
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]+")), QStringLiteral(" "));
    return name.simplified();
}

void TPreviewForm::SaveAs()
{
    auto& report = m_context.qorDm.frxReport;
    // Without prepared pages the command does nothing.
    if (report.prepared().isEmpty())
        return;
    // The kinds of file, each with its exporter and extension.
    struct Kind
    {
        const char* filter;
        const char* exporter;
        const char* suffix;
    };
    // The filter texts are also the key from the chosen filter back to its kind, so filters and
    // kinds keep the same order.
    static const Kind kinds[] = { { "PDF (*.pdf)", "pdf", "pdf" }, { "Word (*.doc)", "rtf", "doc" },
        { "Excel (*.xls)", "xls", "xls" }, { "HTML (*.htm)", "html", "htm" },
        { "CSV (разделитель — точка с запятой) (*.csv)", "csv", "csv" } };
    QStringList filters;
    for (const Kind& k : kinds)
        filters << QString::fromUtf8(k.filter);
    // The documents folder is made if missing, as the proposed file lies in it.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(documents);
    QFileDialog dialog(this, QStringLiteral("Сохранить отчет как"),
        QDir(documents).filePath(ProposedFileName(report.prepared().title(), QDate::currentDate())
            + QStringLiteral(".pdf")));
    dialog.setObjectName(QStringLiteral("SaveAsDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // Cancelling, or accepting with no file selected, saves nothing and marks nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().constFirst();
    const QString suffix = QFileInfo(path).suffix().toLower();
    const Kind* kind = nullptr;
    // A typed extension of ours picks its kind whatever the filter: "x.pdf" with the Excel filter
    // still goes to the pdf exporter. The suffixes differ, so at most one kind matches.
    for (const Kind& k : kinds)
        if (suffix == QLatin1String(k.suffix))
            kind = &k;
    if (!kind) {
        // No extension of ours: the chosen filter's is added.
        kind = &kinds[std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()))];
        path += QLatin1Char('.') + QLatin1String(kind->suffix);
    }
    const int page = frxPreview->pageNo();
    RunJob(this, QStringLiteral("Сохранение отчета ..."), [&](TJobProgress&) {
        report.exporters()
            .find(QLatin1String(kind->exporter))
            ->exportToFile(report.prepared(), path);
    });
    frxPreview->setPageNo(page);
    // LastExport covers files saved here as well as exports.
    m_lastExport = path;
    Issued();
    ShowInfo(
        QStringLiteral("Отчет сохранен в файл"), QDir::toNativeSeparators(path), QString(), this);
}

void TPreviewForm::Design()
{
    // The editor opens the template's file and checks text through this callback. Any other
    // exception of a check reaches it as a ReportError carrying the exception's text.
    qor::report::TemplateEditor editor(
        TemplatePath(Code),
        [this](const QByteArray& xml) {
            // A check prepares the report from the text as this window does.
            try {
                LoadAndPrepare(&xml);
            } catch (const qor::report::ReportError&) {
                throw;
            } catch (const std::exception& e) {
                throw qor::report::ReportError(QString::fromUtf8(e.what()));
            }
        },
        this);
    editor.exec();
    ReturnKeyboard(this);
    // After the editor closes, its last text is loaded and prepared, so the preview shows that
    // text rather than the file.
    const QByteArray text = editor.text();
    LoadAndPrepare(&text);
}

void TPreviewForm::keyPressEvent(QKeyEvent* event)
{
    // Paging keys go to the first, previous, next or last page; the arrows scroll by 100 wheel
    // units; any other key goes to QDialog.
    switch (event->key()) {
    case Qt::Key_PageUp:
        frxPreview->prior();
        break;
    case Qt::Key_PageDown:
        frxPreview->next();
        break;
    case Qt::Key_Home:
        frxPreview->first();
        break;
    case Qt::Key_End:
        frxPreview->last();
        break;
    case Qt::Key_Left:
        // Left and Up pass +100, as a wheel turned away from the user would, which scrolls back.
        // The last argument chooses the horizontal axis.
        frxPreview->mouseWheelScroll(100, true);
        break;
    case Qt::Key_Up:
        frxPreview->mouseWheelScroll(100, false);
        break;
    case Qt::Key_Right:
        frxPreview->mouseWheelScroll(-100, true);
        break;
    case Qt::Key_Down:
        frxPreview->mouseWheelScroll(-100, false);
        break;
    default:
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TPreviewForm::wheelEvent(QWheelEvent* event)
{
    // The wheel anywhere over the window scrolls the pages (the page view does it itself).
    frxPreview->mouseWheelScroll(event->angleDelta().y(), false);
    event->ignore();
}

int ShowReportPreview(const TReportContext& Context, const QString& Code, TPrms* Prms)
{
    // The window active before the preview becomes its parent and gets the keyboard back
    // afterwards.
    QWidget* opener = QApplication::activeWindow();
    int result = 0;
    {
        TPreviewForm form(Context, opener);
        form.Code = Code;
        form.Prms = Prms;
        result = form.exec();
    }
    // The window that printed goes on with the keyboard, as before the preview.
    ReturnKeyboard(opener);
    return result;
}

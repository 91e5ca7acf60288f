#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <functional>

class QAction;
class QToolBar;
class QToolButton;
class TActionList;
class TDm;
class TPrms;
class TQorDm;

namespace qor::report {
class ReportPreview;
} // namespace qor::report

/// What the preview works with: the program's data module (its report object and program
/// folder), the data-access module whose datasets the templates read, and the control its
/// messages are placed at (null: centred on the screen). Not owned.
struct TReportContext
{
    TQorDm& qorDm;
    TDm& dm;
    QWidget* control = nullptr;
};

/// The path of the template of a report code in the program folder `programDir`.
QString ReportTemplatePath(const QString& programDir, const QString& code);

/// Loads the template of a report code from the program folder of `context` (or the template
/// text `xml`, when given, in its place) into the program's report object with the data
/// module's datasets and the code's variables, these from `prms` (may be null); the
/// datasets it reads are the caller's to open.
void LoadReport(const TReportContext& context, const QString& code, const TPrms* prms,
    const QByteArray* xml = nullptr);

/// The window through which every printed document passes: it loads the template of a report
/// code into the program's report object, gives it the variables of that code, prepares it
/// and shows the pages; from here the user pages, zooms, prints, exports or edits the
/// template. The datasets the template reads are opened by the caller beforehand.
class TPreviewForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPreviewForm(const TReportContext& context, QWidget* parent = nullptr);
    ~TPreviewForm() override;

    /// The report code («p_river») and the caller's parameter set (not owned, may be null);
    /// set before the window is shown. A parameter ORDERS_, a list of the journal's record
    /// numbers (NMR of qRIVER), prints those orders in that order, each by the template of
    /// its kind (OrderReportCode) and on sheets of its own; Code is then the first one's.
    QString Code;
    TPrms* Prms = nullptr;

    /// The report code of a cash order of the kind `oper` ("d" receipt, "k" disbursement).
    static QString OrderReportCode(const QString& oper);

    QWidget* pGridToolBar;
    QToolBar* tbPreview;
    QToolButton* tbPrn;
    QToolButton* tbZoomDefault;
    QToolButton* tbZoomPageWidth;
    QToolButton* tbZoomPageWhole;
    QToolButton* tbZoomPlus;
    QToolButton* tbZoomMinus;
    QToolButton* tbWord;
    QToolButton* tbExcel;
    QToolButton* tbPDF;
    QToolButton* tbHTML;
    QToolButton* tbSaveAs;
    qor::report::ReportPreview* frxPreview;
    TActionList* alPreview;
    QAction* aEsc;
    QAction* aPrn;
    QAction* aZoomDefault;
    QAction* aZoomPageWidth;
    QAction* aZoomPageWhole;
    QAction* aZoomPlus;
    QAction* aZoomMinus;
    QAction* aWord;
    QAction* aExcel;
    QAction* aPDF;
    QAction* aHTML;
    QAction* aSaveAs;
    QAction* aDesign;

    /// The path of the template of a report code in the program's folder.
    QString TemplatePath(const QString& code) const;
    /// The path an export of the last shown report went to, empty before the first export.
    QString LastExport() const { return m_lastExport; }
    /// The file name "Сохранить как…" proposes: the report's title and the date, without the
    /// characters a file name cannot hold.
    static QString ProposedFileName(const QString& title, const QDate& date);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void FormShow();
    /// Puts a template into the report (`xml` null: the code's file), sets the code's variables
    /// and prepares it; the pages appear in the preview. With ORDERS_ in Prms, the orders it
    /// names are prepared one after another, `xml` standing for the template of Code.
    void LoadAndPrepare(const QByteArray* xml);
    void Prepare();
    void Export(const QString& exporter);
    /// The report went to paper or to a file: the cash orders it holds are marked printed
    /// (RIVER_PECH), so that from now on they are spoiled rather than deleted; the days of an
    /// insert sheet of the cash book are sealed with the sheet numbers they were printed with
    /// (TKnigaSheets::Seal). The cashier's report and every other report seal nothing.
    void Issued();
    /// "Сохранить как…": a file of the user's choice, named by default after the report's
    /// title and today's date in the documents folder; the kind of file by its extension (or
    /// by the chosen filter); the user is told where it went.
    void SaveAs();
    void Design();

    TReportContext m_context;
    bool m_shown = false;
    QString m_lastExport;
    QVariantList m_orders; ///< the record numbers of the cash orders shown
};

/// Shows the report of `Code` in a new preview window over `Context`, modally, and returns its
/// result; afterwards the window that was active has the keyboard again. `Prms` (may be null)
/// stays the caller's.
int ShowReportPreview(const TReportContext& Context, const QString& Code, TPrms* Prms);

/// How a window that prints shows a report: ShowReportPreview over the program's context,
/// given to the window by whoever makes it.
using TShowReport = std::function<int(const QString& code, TPrms* prms)>;

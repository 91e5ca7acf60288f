/*
 * Opens the parameter form for a report menu command. It reads the code from REP_, builds one
 * report context over the main window's panel, and picks the form by exact code comparison.
 */
#include "ReportCommand.h"

#include "core/uMainForm.h"
#include "qorlib/qorForms.h"
#include "uPreviewBlank.h"
#include "uPreviewBlankKniga.h"
#include "uPreviewBlankOblozh.h"
#include "uPreviewForm.h"

void ShowReportForm(TDm& dm, TQorDm& qorDm, TMainForm& main, TPrms& prms)
{
    const QString code = prms.GetPrm(QStringLiteral("REP_")).toString();
    const TReportContext reports { qorDm, dm, main.Panel1 };
    if (code == QLatin1String("pr_kniga_1") || code == QLatin1String("pr_kniga_2")) {
        TPreviewBlankKniga* form = nullptr;
        // The cash book and statement forms also get the session for the period. The cover form is
        // opened without it.
        ShowFormAt(form, 0, main.Panel1, &prms, reports, main.Session());
    } else if (code == QLatin1String("pr_kniga_o") || code == QLatin1String("pr_regis_o")) {
        TPreviewBlankOblozh* form = nullptr;
        ShowFormAt(form, 0, main.Panel1, &prms, reports);
    } else if (!code.isEmpty()) {
        TPreviewBlank* form = nullptr;
        ShowFormAt(form, 0, main.Panel1, &prms, reports, main.Session());
    }
}

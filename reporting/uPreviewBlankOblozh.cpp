/*
 * Lets the user pick a year and print the cover of the register or the cash book for it. FormShow
 * titles the window by the report code taken from Prms and fills the year list from PR_GOD through
 * the data module's query q. DoSave writes the shown year into OwnPrms as GOD_ and opens the
 * preview of the same code. Each apply prints one cover.
 */
#include "uPreviewBlankOblozh.h"

#include "core/uQorDm.h"
#include "qorlib/QorCtrls.h"
#include "uPreviewForm.h"

#include <QAction>

TPreviewBlankOblozh::TPreviewBlankOblozh(const TReportContext& reports, QWidget* parent)
    : TQorBlankForm(parent)
    , m_reports(reports)
    , m_qorDm(reports.qorDm)
{
    setObjectName(QStringLiteral("PreviewBlankOblozh"));
    SetClientSize(260, 100);
    cbGOD = MakeCaptionedEditor<TQorComboBoxEh>(
        pBlank, "cbGOD", QStringLiteral("На год"), 100, 20, 90, 21, 90);
}

QString TPreviewBlankOblozh::Code() const
{
    // Empty when no parameter set was given; FormShow then sets neither title.
    return Prms ? Prms->GetPrm(QStringLiteral("REP_")).toString() : QString();
}

void TPreviewBlankOblozh::FormShow()
{
    const QString code = Code();
    if (code == QLatin1String("pr_regis_o"))
        setWindowTitle(QStringLiteral(" Журнал регистрации [обложка]"));
    else if (code == QLatin1String("pr_kniga_o"))
        setWindowTitle(QStringLiteral(" Кассовая книга [обложка]"));
    Buttons = bbSave;
    TQorBlankForm::FormShow();

    cbGOD->setItems({});
    // Bound to no field and no dataset, so the year lives only in the control; DoSave reads it
    // back from its text.
    SetupComboBox(cbGOD, QString(), true, nullptr);
    // The years as text: the list holds texts, and the first one is the value shown.
    QStringList years;
    qor::db::Dataset& q = m_qorDm.q;
    // q is closed before its SQL is replaced, and again after reading, so it is left closed.
    q.close();
    q.setSelectSql(QStringLiteral("select GOD from PR_GOD"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        years << q.field(QStringLiteral("GOD")).value().toString();
    q.close();
    cbGOD->setItems(years);
    // With PR_GOD empty the list stays empty and no year is preselected; DoSave then passes the
    // combo's empty text.
    if (!years.isEmpty())
        cbGOD->setValue(years.first());

    aSave->setText(QStringLiteral("Применить"));
    aSave->setToolTip(QStringLiteral("Применить"));
}

void TPreviewBlankOblozh::DoSave()
{
    // Not the base step: the form stays open for the cover of another year.
    OwnPrms.SetPrm(QStringLiteral("GOD_"), cbGOD->text());
    ShowReportPreview(m_reports, Code(), &OwnPrms);
}

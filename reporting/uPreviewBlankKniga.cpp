/*
 * The parameter form of the cash book insert sheet and the cashier's report. It is bound to the
 * requisites row of qS_OFFIC for the first sheet number (LIST). FormShow opens that dataset when
 * needed, fills the period from the session, sets the last-sheet choice, and proposes a first
 * sheet from the period's start. DoSave posts the requisites, stores the period, refreshes
 * qPR_KNIGA with the period, the basis setting and the last-sheet kind, and opens the preview. The
 * extra button opens TPreviewBlankKnigaNastr.
 */
#include "uPreviewBlankKniga.h"

#include "core/KnigaSheets.h"
#include "core/uDm.h"
#include "core/uSession.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorParams.h"
#include "uPreviewBlank.h"
#include "uPreviewBlankKnigaNastr.h"
#include "uPreviewForm.h"

#include <QAction>

namespace {
constexpr int kEditHeight = 21;
}

TPreviewBlankKniga::TPreviewBlankKniga(
    const TReportContext& reports, TSession& session, QWidget* parent)
    : TQorBlankForm(parent)
    , m_reports(reports)
    , m_dm(reports.dm)
    , m_session(session)
{
    setObjectName(QStringLiteral("PreviewBlankKniga"));
    SetClientSize(420, 137);
    QWidget* p = pBlank;
    dDT1 = MakeCaptionedEditor<TQorDateTimeEditEh>(
        p, "dDT1", QStringLiteral("Период с"), 110, 10, 130, kEditHeight, 106);
    dDT2 = MakeCaptionedEditor<TQorDateTimeEditEh>(
        p, "dDT2", QStringLiteral("по"), 270, 10, 130, kEditHeight, 26);
    eLIST = MakeCaptionedEditor<TQorNumberEditEh>(
        p, "eLIST", QStringLiteral("Начать с листа"), 110, 36, 60, kEditHeight, 106);
    cLAST = MakeCaptionedEditor<TQorComboBoxEh>(
        p, "cLAST", QStringLiteral("Последний лист"), 110, 62, 120, kEditHeight, 106);
}

QString TPreviewBlankKniga::Code() const
{
    return Prms ? Prms->GetPrm(QStringLiteral("REP_")).toString() : QString();
}

void TPreviewBlankKniga::FormShow()
{
    const QString code = Code();
    if (code == QLatin1String("pr_kniga_1"))
        setWindowTitle(QStringLiteral(" Вкладной лист"));
    else if (code == QLatin1String("pr_kniga_2"))
        setWindowTitle(QStringLiteral(" Отчет кассира"));
    // The dataset must be open before it is bound and before ProposeFirstSheet reads LIST.
    if (!m_dm.qS_OFFIC.isOpen())
        m_dm.qS_OFFIC.open();
    DataSource = &m_dm.qS_OFFIC;
    Buttons = bbNastr | bbSave;
    TQorBlankForm::FormShow();

    const auto clear = [this](QObject* sender) { EditClearClick(sender); };
    SetupDateEdit(dDT1, QString(), clear, true, nullptr);
    SetupDateEdit(dDT2, QString(), clear, true, nullptr);
    SetupNumberEdit(eLIST, QStringLiteral("LIST"), 0, 4, true, DataSource);
    cLAST->setItems(
        { QStringLiteral("обычный"), QStringLiteral("за месяц"), QStringLiteral("за год") });
    // The keys pair with the items by position: "обычный" gives an empty key, "за месяц" gives "m"
    // and "за год" gives "g". These become L_LAST_.
    cLAST->setKeyItems({ QString(), QStringLiteral("m"), QStringLiteral("g") });
    SetupComboBox(cLAST, QString(), true, nullptr);
    IgnoreDeleteKeyDown(cLAST);

    dDT1->setValue(m_session.PeriodFrom());
    dDT2->setValue(m_session.PeriodTo);
    // The form starts on the ordinary last sheet.
    cLAST->setItemIndex(0);
    // This runs after dDT1 is set, because the proposal depends on the period's start.
    ProposeFirstSheet();

    aSave->setText(QStringLiteral("Применить"));
    aSave->setToolTip(QStringLiteral("Применить"));
}

void TPreviewBlankKniga::ProposeFirstSheet()
{
    qor::db::Dataset& offic = m_dm.qS_OFFIC;
    const int stored = offic.field(QStringLiteral("LIST")).asInteger();
    const int proposed
        = TKnigaSheets::ProposedStart(offic.database(), dDT1->value().toDate(), stored);
    // When the stored number already matches, the row is not put into edit.
    if (proposed == stored)
        return;
    // An edit of the requisites like the user's own: applying stores it, Esc drops it.
    if (offic.state() == qor::db::Dataset::State::Browse)
        offic.edit();
    offic.field(QStringLiteral("LIST")).setValue(proposed);
}

void TPreviewBlankKniga::DoNastr()
{
    TPreviewBlankKnigaNastr* form = nullptr;
    ShowFormAt(form, 0, this, nullptr, m_dm);
}

void TPreviewBlankKniga::DoSave()
{
    TQorBlankForm::DoSave(); // posts a changed LIST through S_OFFIC_UPD
    m_session.SetPeriodFrom(dDT1->value());
    m_session.PeriodTo = dDT2->value();

    TReportParams p;
    p.DF_ = dDT1->value();
    p.DT_ = dDT2->value();
    // The basis setting comes from the requisites row after the save, not from an editor on this
    // form.
    p.L_OSNOV_ = m_dm.qS_OFFIC.field(QStringLiteral("L_OSNOV")).value();
    // A disabled or hidden last-sheet choice gives Null for L_LAST_.
    const bool lastShown = cLAST->isEnabled() && cLAST->isVisibleTo(this);
    p.L_LAST_ = lastShown ? cLAST->value() : QVariant();
    ApplyReportParams(m_dm.qPR_KNIGA, p);
    ShowReportPreview(m_reports, Code(), nullptr);
}

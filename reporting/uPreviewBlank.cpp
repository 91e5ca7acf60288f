/*
 * The parameter form of the statements and the register, plus ApplyReportParams, which the cash
 * book form uses too. FormShow takes the code from the set's REP_ and sets the caption from
 * kCodes. It binds the editors to no dataset, starts the period from the session, and hides what
 * the code does not use. The client and account pickers write a choice into the editor's KeyValue.
 * DoSave stores the period, collects the shown editors' values through Params, refreshes the
 * code's datasets with them, and opens the preview.
 */
#include "uPreviewBlank.h"

#include "core/uDm.h"
#include "core/uSession.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/qorParams.h"
#include "refs/ListPicker.h"
#include "refs/uS_KLIENForm.h"
#include "refs/uS_SCHETForm.h"
#include "uPreviewForm.h"

#include <QAction>

namespace {

constexpr int kClientWidth = 384;
constexpr int kClientHeight = 137;
constexpr int kEditHeight = 21;

struct CodeForm
{
    const char* code;
    const char* caption;
};

// The codes of the form, with their captions, in the order of the report menu.
constexpr CodeForm kCodes[] = {
    { "pr_opera", " Ведомость операций" },
    { "pr_oboro", " Оборотная ведомость" },
    { "pr_dat_d", " Ведомость по дням [Дт]" },
    { "pr_dat_k", " Ведомость по дням [Кт]" },
    { "pr_klien_d", " Ведомость по клиентам [Дт]" },
    { "pr_klien_d_sv", " Сводная ведомость по клиентам [Дт]" },
    { "pr_klien_k", " Ведомость по клиентам [Кт]" },
    { "pr_klien_k_sv", " Сводная ведомость по клиентам [Кт]" },
    { "pr_osnov_d", " Ведомость по основаниям [Дт]" },
    { "pr_osnov_d_sv", " Сводная ведомость по основаниям [Дт]" },
    { "pr_osnov_k", " Ведомость по основаниям [Кт]" },
    { "pr_osnov_k_sv", " Сводная ведомость по основаниям [Кт]" },
    { "pr_schet", " Ведомость по к/сч" },
    { "pr_schet_sv", " Сводная ведомость по к/сч" },
    { "pr_regis", " Журнал регистрации" },
};

// For side 'd' this matches pr_dat_d, pr_klien_d, pr_osnov_d and their "_sv" forms, but not
// pr_dat_k or pr_schet.
bool isDebitOrCredit(const QString& code, QChar side)
{
    static const QStringList stems { QStringLiteral("pr_dat_"), QStringLiteral("pr_klien_"),
        QStringLiteral("pr_osnov_") };
    for (const QString& stem : stems)
        if (code == stem + side || code == stem + side + QStringLiteral("_sv"))
            return true;
    return false;
}

// A null variant or an empty string becomes null. Any other type, such as a date or a Boolean,
// passes unchanged.
QVariant nullIfEmpty(const QVariant& v)
{
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return QVariant();
    return v;
}

/// Opens the reference list `Form` on `edit`'s code; a choice becomes its KeyValue and text.
template <class Form> void PickInto(QWidget* owner, TDm& dm, TQorEditEh* edit, const QString& name)
{
    // The list gets the editor's current key under `name` and is asked to hand back the same name.
    const QVariant chosen
        = PickFromList<Form>(owner, dm, { { name, edit->KeyValue } }, { name }).value(name);
    // Esc in the list hands back a null code, so the editor keeps what it had.
    if (chosen.isNull() || chosen.toString().isEmpty())
        return;
    edit->KeyValue = chosen;
    edit->setValue(chosen);
}

} // namespace

void ApplyReportParams(qor::db::Dataset& ds, const TReportParams& params)
{
    // Parameter names are matched case-insensitively against the dataset's own list.
    const QStringList names = ds.paramNames();
    const auto has
        = [&names](const QString& name) { return names.contains(name, Qt::CaseInsensitive); };
    const std::pair<QString, QVariant> values[] = {
        { QStringLiteral("DF_"), params.DF_ },
        { QStringLiteral("DT_"), params.DT_ },
        { QStringLiteral("KLIEN_"), params.KLIEN_ },
        { QStringLiteral("SCHET_"), params.SCHET_ },
        { QStringLiteral("STS_"), params.STS_ },
        { QStringLiteral("L_OSNOV_"), params.L_OSNOV_ },
        { QStringLiteral("L_LAST_"), params.L_LAST_ },
    };
    // Only parameters the dataset declares are set. Any it lacks, and OPER_, are left as they are.
    for (const auto& [name, value] : values)
        if (has(name))
            ds.setParam(name, nullIfEmpty(value));
    // The refresh runs after all parameters are set, so the dataset is read once with the whole
    // set.
    ds.fullRefresh();
}

TPreviewBlank::TPreviewBlank(const TReportContext& reports, TSession& session, QWidget* parent)
    : TQorBlankForm(parent)
    , m_reports(reports)
    , m_dm(reports.dm)
    , m_session(session)
{
    setObjectName(QStringLiteral("PreviewBlank"));
    SetClientSize(kClientWidth, kClientHeight);
    QWidget* p = pBlank;
    dDT1 = MakeCaptionedEditor<TQorDateTimeEditEh>(
        p, "dDT1", QStringLiteral("Период с"), 70, 10, 130, kEditHeight, 66);
    dDT2 = MakeCaptionedEditor<TQorDateTimeEditEh>(
        p, "dDT2", QStringLiteral("по"), 232, 10, 130, kEditHeight, 26);
    eKLIEN = MakeCaptionedEditor<TQorEditEh>(
        p, "eKLIEN", QStringLiteral("Клиент"), 70, 36, 180, kEditHeight, 66);
    eKLIEN->setMaxLength(8);
    eSCHET = MakeCaptionedEditor<TQorEditEh>(
        p, "eSCHET", QStringLiteral("к/сч"), 70, 62, 100, kEditHeight, 66);
    eSCHET->setMaxLength(8);
    cSTS = new TQorCheckBoxEh(p);
    cSTS->setObjectName(QStringLiteral("cSTS"));
    cSTS->setText(QStringLiteral("Показать субсчета"));
    // The switch sits on the client's row. It is shown only for pr_oboro, where the client and
    // account editors are hidden, so the two never appear together.
    cSTS->setGeometry(70, 40, 200, kEditHeight);
}

QString TPreviewBlank::Code() const
{
    // Without a parameter set the code is empty, so no caption is set and no dataset is refreshed
    // on save.
    return Prms ? Prms->GetPrm(QStringLiteral("REP_")).toString() : QString();
}

QString TPreviewBlank::CaptionOf(const QString& code)
{
    for (const CodeForm& c : kCodes)
        if (code == QLatin1String(c.code))
            return QString::fromUtf8(c.caption);
    return QString();
}

void TPreviewBlank::FormShow()
{
    const QString code = Code();
    const QString caption = CaptionOf(code);
    // A code missing from kCodes keeps the window's existing caption.
    if (!caption.isEmpty())
        setWindowTitle(caption);
    DataSource = &m_dm.qS_OFFIC;
    Buttons = bbSave;
    TQorBlankForm::FormShow();

    const auto clear = [this](QObject* sender) { EditClearClick(sender); };
    const auto keyClear = [this](QObject* sender) { KeyEditClearClick(sender); };
    // The editors are bound to no field (a null dataset), and their values are read directly in
    // Params and DoSave.
    SetupDateEdit(dDT1, QString(), clear, true, nullptr);
    SetupDateEdit(dDT2, QString(), clear, true, nullptr);
    // Read-only, since a code comes only from its list, but reachable, so that Ins and Del
    // can be pressed in it.
    const auto setupCode = [&](TQorEditEh* edit, void (TPreviewBlank::*pick)(QObject*)) {
        SetupEdit(
            edit, QString(), keyClear, [this, pick](QObject* sender) { (this->*pick)(sender); },
            QString(), false, nullptr);
        edit->setFocusPolicy(Qt::StrongFocus);
    };
    setupCode(eKLIEN, &TPreviewBlank::eKLIENEditButtons0Click);
    setupCode(eSCHET, &TPreviewBlank::eSCHETEditButtons0Click);
    SetupCheckBox(cSTS, QString(), nullptr, true, false, QStringLiteral("1"), QStringLiteral("0"));

    // The form starts from the session's stored period.
    dDT1->setValue(m_session.PeriodFrom());
    dDT2->setValue(m_session.PeriodTo);

    // The register, the turnover statement and the operations statement are narrowed by period
    // only.
    const bool periodOnly = code == QLatin1String("pr_regis") || code == QLatin1String("pr_oboro")
        || code == QLatin1String("pr_opera");
    if (periodOnly) {
        eKLIEN->setVisible(false);
        eSCHET->setVisible(false);
    }
    // Only the turnover statement shows the sub-account switch, and it starts checked.
    if (code == QLatin1String("pr_oboro"))
        cSTS->setChecked(true);
    else
        cSTS->setVisible(false);

    aSave->setText(QStringLiteral("Применить"));
    aSave->setToolTip(QStringLiteral("Применить"));
}

void TPreviewBlank::eKLIENEditButtons0Click(QObject* /*Sender*/)
{
    PickInto<TS_KLIENForm>(this, m_dm, eKLIEN, QStringLiteral("KLIEN"));
}

void TPreviewBlank::eSCHETEditButtons0Click(QObject* /*Sender*/)
{
    PickInto<TS_SCHETForm>(this, m_dm, eSCHET, QStringLiteral("SCHET"));
}

TReportParams TPreviewBlank::Params() const
{
    TReportParams p;
    // isVisibleTo: the form itself may be hidden while a test drives it.
    const auto shown = [this](QWidget* w) { return w->isVisibleTo(this); };
    if (shown(dDT1))
        p.DF_ = dDT1->value();
    if (shown(dDT2))
        p.DT_ = dDT2->value();
    if (shown(eKLIEN))
        p.KLIEN_ = eKLIEN->KeyValue;
    if (shown(eSCHET))
        p.SCHET_ = eSCHET->KeyValue;
    if (shown(cSTS))
        p.STS_ = cSTS->isChecked();
    return p;
}

void TPreviewBlank::DoSave()
{
    TQorBlankForm::DoSave();
    // The period is stored back in the session so the next parameter form opens on it.
    m_session.SetPeriodFrom(dDT1->value());
    m_session.PeriodTo = dDT2->value();

    const QString code = Code();
    const TReportParams p = Params();
    // The operations and turnover statements also refresh qPR_SALDO, with the same parameters.
    if (code == QLatin1String("pr_opera")) {
        ApplyReportParams(m_dm.qPR_SALDO, p);
        ApplyReportParams(m_dm.qPR_OPERA, p);
    } else if (code == QLatin1String("pr_oboro")) {
        ApplyReportParams(m_dm.qPR_SALDO, p);
        ApplyReportParams(m_dm.qPR_OBORO, p);
    } else if (isDebitOrCredit(code, QLatin1Char('d')) || isDebitOrCredit(code, QLatin1Char('k'))) {
        // OPER_ must be set before ApplyReportParams, because that call leaves OPER_ alone but its
        // refresh reads it.
        m_dm.qPR_RASH.setParam(QStringLiteral("OPER_"),
            isDebitOrCredit(code, QLatin1Char('d')) ? QStringLiteral("d") : QStringLiteral("k"));
        ApplyReportParams(m_dm.qPR_RASH, p);
    } else if (code == QLatin1String("pr_schet") || code == QLatin1String("pr_schet_sv")) {
        ApplyReportParams(m_dm.qPR_SCHET, p);
        ApplyReportParams(m_dm.qPR_SCHET_DET, p);
    } else if (code == QLatin1String("pr_regis")) {
        ApplyReportParams(m_dm.qPR_REGIS, p);
    }
    // The preview is opened for any code, including one that matched no branch and refreshed
    // nothing.
    ShowReportPreview(m_reports, code, nullptr);
}

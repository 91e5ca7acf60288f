/*
 * Builds and binds the organization requisites card. It derives from TQorBlankForm, not from the
 * reference-book card, so it has no status label and no handling of unique codes. The constructor
 * places the requisite editors in one column at kEditLeft. Below them it adds a group box holding
 * the cash limit, its start date and five rule combos, which a shared lambda lays out. FormShow
 * first refreshes the row of qS_OFFIC, then sets the data source and buttons, runs the inherited
 * step and binds every control to its field.
 */
#include "uS_OFFICBlank.h"

#include "core/uDm.h"
#include "qorlib/QorCtrls.h"

#include <QGroupBox>

namespace {

constexpr int kClientWidth = 483;
// The height leaves room below the group, which ends at kRulesTop + 6·24 + 40 = 468.
constexpr int kClientHeight = 512;
constexpr int kEditLeft = 140;
constexpr int kEditHeight = 21;
constexpr int kCaptionWidth = 134;
// The group of the rules of cash handling, below the requisites.
constexpr int kRulesTop = 284;
constexpr int kRuleLeft = 262;
constexpr int kRuleCaptionWidth = 250;
// The vertical distance between rule rows inside the group.
constexpr int kRuleStep = 24;

/// The settings' texts, by their stored values 0, 1, 2.
QStringList RuleActions()
{
    return { QStringLiteral("разрешить"), QStringLiteral("предупредить"),
        QStringLiteral("запретить") };
}

} // namespace

TS_OFFICBlank::TS_OFFICBlank(TDm& dm, QWidget* parent)
    : TQorBlankForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("S_OFFICBlank"));
    // The client area is 483 × 512.
    SetClientSize(kClientWidth, kClientHeight);

    QWidget* p = pBlank;
    eSCHET = MakeCaptionedEditor<TQorEditEh>(
        p, "eSCHET", QStringLiteral("Счет"), kEditLeft, 10, 41, kEditHeight, kCaptionWidth);
    eNAMEP = MakeCaptionedEditor<TQorEditEh>(
        p, "eNAMEP", QStringLiteral("Наименование"), kEditLeft, 36, 321, 34, kCaptionWidth);
    ePODRA = MakeCaptionedEditor<TQorEditEh>(p, "ePODRA", QStringLiteral("Подразделение"),
        kEditLeft, 75, 253, kEditHeight, kCaptionWidth);
    // The code starts at 427, past the department editor, which ends at 140 + 253 = 393.
    eKOD_P = MakeCaptionedEditor<TQorEditEh>(
        p, "eKOD_P", QStringLiteral("код"), 427, 75, 34, kEditHeight, 30);
    eOKPO = MakeCaptionedEditor<TQorEditEh>(
        p, "eOKPO", QStringLiteral("ОКПО"), kEditLeft, 101, 83, kEditHeight, kCaptionWidth);
    eRUK_FIO = MakeCaptionedEditor<TQorEditEh>(p, "eRUK_FIO", QStringLiteral("Руководитель [ФИО]"),
        kEditLeft, 127, 146, kEditHeight, kCaptionWidth);
    eRUK_DOL = MakeCaptionedEditor<TQorEditEh>(p, "eRUK_DOL", QStringLiteral("[должность]"),
        kEditLeft, 150, 146, kEditHeight, kCaptionWidth);
    eGLB_FIO = MakeCaptionedEditor<TQorEditEh>(p, "eGLB_FIO", QStringLiteral("Гл. бухгалтер [ФИО]"),
        kEditLeft, 176, 146, kEditHeight, kCaptionWidth);
    eBUH_FIO = MakeCaptionedEditor<TQorEditEh>(p, "eBUH_FIO", QStringLiteral("Бухгалтер [ФИО]"),
        kEditLeft, 202, 146, kEditHeight, kCaptionWidth);
    eKAS_FIO = MakeCaptionedEditor<TQorEditEh>(p, "eKAS_FIO", QStringLiteral("Кассир [ФИО]"),
        kEditLeft, 228, 146, kEditHeight, kCaptionWidth);
    eSALDO = MakeCaptionedEditor<TQorNumberEditEh>(p, "eSALDO", QStringLiteral("Сальдо на начало"),
        kEditLeft, 254, 90, kEditHeight, kCaptionWidth);

    gbRules = new QGroupBox(QStringLiteral("Контроль кассовых операций"), p);
    gbRules->setObjectName(QStringLiteral("gbRules"));
    // The group starts 6 pixels in and ends 10 short of the 483-pixel width. Its height fits six
    // rows of 24 plus 40.
    gbRules->setGeometry(6, kRulesTop, kClientWidth - 16, 6 * kRuleStep + 40);
    // The controls created below are positioned inside the group box, not pBlank.
    QWidget* g = gbRules;
    // Inside the group, kEditLeft − 6 plus the group's own 6 puts the limit editor at 140 on the
    // card, in line with the editors above.
    eLIMIT_S = MakeCaptionedEditor<TQorNumberEditEh>(g, "eLIMIT_S",
        QStringLiteral("Лимит остатка кассы"), kEditLeft - 6, 22, 90, kEditHeight,
        kCaptionWidth - 6);
    dLIMIT_D = MakeCaptionedEditor<TQorDateTimeEditEh>(
        g, "dLIMIT_D", QStringLiteral("действует с"), 338, 22, 100, kEditHeight, 78);
    // Row r sits at 22 + 24·r + 8 within the group: row 1 (K_OSTAT) at 54, row 5 (K_NOMER) at 150.
    // Rows start at 1, below the limit line at 22.
    const auto rule = [g](const char* name, const QString& caption, int row) {
        return MakeCaptionedEditor<TQorComboBoxEh>(g, name, caption, kRuleLeft,
            22 + row * kRuleStep + 8, 176, kEditHeight, kRuleCaptionWidth);
    };
    cbK_OSTAT = rule("cbK_OSTAT", QStringLiteral("Отрицательный остаток на конец дня"), 1);
    cbK_LIMIT = rule("cbK_LIMIT", QStringLiteral("Превышение лимита остатка"), 2);
    cbK_DOGOV = rule("cbK_DOGOV", QStringLiteral("Расчёты по договору свыше 100 000 руб."), 3);
    cbK_PASPO = rule("cbK_PASPO", QStringLiteral("Нет документа получателя в РКО"), 4);
    cbK_NOMER = rule("cbK_NOMER", QStringLiteral("Пропуски и нарушение порядка номеров"), 5);
}

void TS_OFFICBlank::FormShow()
{
    setWindowTitle(QString::fromUtf8(" Реквизиты"));
    // The row may have been read long ago: another workstation's save since then is shown,
    // and a save here is checked against what is shown.
    m_dm.qS_OFFIC.refreshRow();
    // The data source is set after the refresh, and before the inherited FormShow runs.
    DataSource = &m_dm.qS_OFFIC;
    Buttons = bbSave;
    TQorBlankForm::FormShow();

    qor::db::Dataset* ds = DataSource;
    const TEditButtonClick none;
    // SCHET, KOD_P and OKPO get an input pattern; the other texts take none.
    SetupEdit(eSCHET, QStringLiteral("SCHET"), none, none, QStringLiteral("99.99"), true, ds);
    SetupEdit(eNAMEP, QStringLiteral("NAMEP"), none, none, QString(), true, ds);
    SetupEdit(ePODRA, QStringLiteral("PODRA"), none, none, QString(), true, ds);
    SetupEdit(eKOD_P, QStringLiteral("KOD_P"), none, none, QStringLiteral("9999"), true, ds);
    SetupEdit(eOKPO, QStringLiteral("OKPO"), none, none, QStringLiteral("99999999999"), true, ds);
    SetupEdit(eRUK_FIO, QStringLiteral("RUK_FIO"), none, none, QString(), true, ds);
    SetupEdit(eRUK_DOL, QStringLiteral("RUK_DOL"), none, none, QString(), true, ds);
    SetupEdit(eGLB_FIO, QStringLiteral("GLB_FIO"), none, none, QString(), true, ds);
    SetupEdit(eBUH_FIO, QStringLiteral("BUH_FIO"), none, none, QString(), true, ds);
    SetupEdit(eKAS_FIO, QStringLiteral("KAS_FIO"), none, none, QString(), true, ds);
    SetupNumberEdit(eSALDO, QStringLiteral("SALDO"), 2, 10, true, ds);
    SetupNumberEdit(eLIMIT_S, QStringLiteral("LIMIT_S"), 2, 10, true, ds);
    SetupDateEdit(dLIMIT_D, QStringLiteral("LIMIT_D"), none, true, ds);
    // The keys follow RuleActions by position, so the stored values 0, 1 and 2 show «разрешить»,
    // «предупредить» and «запретить».
    const QStringList values = { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2") };
    for (TQorComboBoxEh* box : { cbK_OSTAT, cbK_LIMIT, cbK_DOGOV, cbK_PASPO, cbK_NOMER }) {
        box->setItems(RuleActions());
        box->setKeyItems(values);
        // The field name is the object name without "cb"; for example "cbK_DOGOV" binds to
        // K_DOGOV. Renaming a combo therefore changes its field.
        SetupComboBox(box, box->objectName().mid(2), true, ds);
    }
}

#include "uS_OFFICBlank.h"

#include "core/uDm.h"
#include "qorlib/QorCtrls.h"

namespace {

constexpr int kClientWidth = 483;
constexpr int kClientHeight = 330;
constexpr int kEditLeft = 140;
constexpr int kEditHeight = 21;
constexpr int kCaptionWidth = 134;

template <class Editor>
Editor* MakeEditor(QWidget* parent, const char* name, const char* caption, int left, int top,
    int width, int height = kEditHeight, int captionWidth = kCaptionWidth)
{
    auto* edit = new Editor(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(left, top, width, height);
    edit->Caption()->SetCaptionWidth(captionWidth);
    edit->Caption()->SetCaptionField(false); // the caption is its own text, not the field's
    edit->Caption()->SetCaption(QString::fromUtf8(caption));
    return edit;
}

} // namespace

TS_OFFICBlank::TS_OFFICBlank(TDm& dm, QWidget* parent)
    : TQorBlankForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("S_OFFICBlank"));
    SetClientSize(kClientWidth, kClientHeight);

    QWidget* p = pBlank;
    eSCHET = MakeEditor<TQorEditEh>(p, "eSCHET", "Счет", kEditLeft, 10, 41);
    eNAMEP = MakeEditor<TQorEditEh>(p, "eNAMEP", "Наименование", kEditLeft, 36, 321, 34);
    ePODRA = MakeEditor<TQorEditEh>(p, "ePODRA", "Подразделение", kEditLeft, 75, 253);
    eKOD_P = MakeEditor<TQorEditEh>(p, "eKOD_P", "код", 427, 75, 34, kEditHeight, 30);
    eOKPO = MakeEditor<TQorEditEh>(p, "eOKPO", "ОКПО", kEditLeft, 101, 83);
    eRUK_FIO = MakeEditor<TQorEditEh>(p, "eRUK_FIO", "Руководитель [ФИО]", kEditLeft, 127, 146);
    eRUK_DOL = MakeEditor<TQorEditEh>(p, "eRUK_DOL", "[должность]", kEditLeft, 150, 146);
    eGLB_FIO = MakeEditor<TQorEditEh>(p, "eGLB_FIO", "Гл. бухгалтер [ФИО]", kEditLeft, 176, 146);
    eBUH_FIO = MakeEditor<TQorEditEh>(p, "eBUH_FIO", "Бухгалтер [ФИО]", kEditLeft, 202, 146);
    eKAS_FIO = MakeEditor<TQorEditEh>(p, "eKAS_FIO", "Кассир [ФИО]", kEditLeft, 228, 146);
    eSALDO = MakeEditor<TQorNumberEditEh>(p, "eSALDO", "Сальдо на начало", kEditLeft, 254, 90);
}

void TS_OFFICBlank::FormShow()
{
    setWindowTitle(QString::fromUtf8(" Реквизиты"));
    // The row may have been read long ago: another workstation's save since then is shown,
    // and a save here is checked against what is shown.
    m_dm.qS_OFFIC.refreshRow();
    DataSource = &m_dm.qS_OFFIC;
    Buttons = bbSave;
    TQorBlankForm::FormShow();

    qor::db::Dataset* ds = DataSource;
    const TEditButtonClick none;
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
}

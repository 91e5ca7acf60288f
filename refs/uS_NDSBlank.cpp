/*
 * Builds and binds the VAT rate card. The constructor lays out the rate, the two dates bounding
 * when it is in force, the purpose and the switched-off tick. FormShow binds these controls to
 * qS_NDS after the inherited step, then hides the inherited status label.
 */
#include "uS_NDSBlank.h"

#include "core/uDm.h"
#include "qorlib/QorCtrls.h"

#include <QLabel>

namespace {

constexpr int kLeft = 100;
constexpr int kHeight = 21;

} // namespace

TS_NDSBlank::TS_NDSBlank(TDm& dm, QWidget* parent)
    : TS_RefersBlank(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("S_NDSBlank"));
    SetClientSize(442, 168);
    eSTAVKA = MakeCaptionedEditor<TQorNumberEditEh>(
        pBlank, "eSTAVKA", QStringLiteral("Ставка, %"), kLeft, 14, 41, kHeight, kLeft - 4);
    dD_BEG = MakeCaptionedEditor<TQorDateTimeEditEh>(
        pBlank, "dD_BEG", QStringLiteral("Действует с"), kLeft, 40, 110, kHeight, kLeft - 4);
    // The end date starts 146 pixels right of the start date, past its 110-wide editor, with a
    // 30-pixel caption.
    dD_END = MakeCaptionedEditor<TQorDateTimeEditEh>(
        pBlank, "dD_END", QStringLiteral("по"), kLeft + 146, 40, 110, kHeight, 30);
    eNAMEV = MakeEdit("eNAMEV", QStringLiteral("Назначение"), kLeft, 66, 321, kHeight);
    cSTS = new TQorCheckBoxEh(pBlank);
    cSTS->setObjectName(QStringLiteral("cSTS"));
    cSTS->setText(QStringLiteral("отключена"));
    // The tick lines up with the editors' left edge at kLeft.
    cSTS->setGeometry(kLeft, 94, 160, kHeight);
    // The entry has no code of its own; its record number is the only unique constraint.
    UniqueConstraint = QStringLiteral("PK_S_NDS");
}

void TS_NDSBlank::FormShow()
{
    setWindowTitle(QStringLiteral(" Карточка ставки НДС"));
    DataSource = &m_dm.qS_NDS;
    Buttons = bbSave;
    TS_RefersBlank::FormShow();
    // The label is hidden after the inherited step, which places and fills it.
    lSTS->hide();
    qor::db::Dataset* ds = DataSource;
    const TEditButtonClick none;
    SetupNumberEdit(eSTAVKA, QStringLiteral("STAVKA"), 0, 3, true, ds);
    // An empty rate is "без налога", not 0.
    eSTAVKA->OnExit = [](TQorNumberEditEh*) {};
    SetupDateEdit(dD_BEG, QStringLiteral("D_BEG"), none, true, ds);
    SetupDateEdit(dD_END, QStringLiteral("D_END"), none, true, ds);
    SetupEdit(eNAMEV, QStringLiteral("NAMEV"), none, none, QString(), true, ds);
    // A tick stores "#" and no tick stores an empty string, the same two values the list's Tab
    // toggles between.
    SetupCheckBox(cSTS, QStringLiteral("STS"), ds, true, false, QStringLiteral("#"), QString());
}

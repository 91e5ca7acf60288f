/*
 * The card of a template, one text field bound to SHABL of qS_SHABL. The kind is read from the
 * current row's T at each FormShow and decides both the window caption and the editor's label.
 */
#include "uS_SHABLBlank.h"

#include "core/uDm.h"
#include "qorlib/QorCtrls.h"

TS_SHABLBlank::TS_SHABLBlank(TDm& dm, QWidget* parent)
    : TS_RefersBlank(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("S_SHABLBlank"));
    SetClientSize(428, 120);
    eSHABL = MakeEdit("eSHABL", QString(), 86, 26, 321, 34);
}

void TS_SHABLBlank::FormShow()
{
    // Only "P" counts as an attachment; any other T, empty included, gets the basis caption and
    // label.
    const bool attachment
        = m_dm.qS_SHABL.field(QStringLiteral("T")).asString() == QLatin1String("P");
    setWindowTitle(attachment ? QStringLiteral(" Карточка приложения")
                              : QStringLiteral(" Карточка основания"));
    DataSource = &m_dm.qS_SHABL;
    Buttons = bbSave;
    TS_RefersBlank::FormShow();
    // The label is set after the family's FormShow, once the editor's caption exists.
    eSHABL->Caption()->SetCaption(
        attachment ? QStringLiteral("Приложение") : QStringLiteral("Основание"));
    const TEditButtonClick none;
    SetupEdit(eSHABL, QStringLiteral("SHABL"), none, none, QString(), true, DataSource);
}

/*
 * Builds the settings form of the insert sheet and the cashier's report. The constructor lays out
 * a group box holding one captioned combo box. FormShow opens the data module's qS_OFFIC if
 * needed, makes it the data source, runs the base show and binds the combo to its L_OSNOV field.
 */
#include "uPreviewBlankKnigaNastr.h"

#include "core/uDm.h"
#include "qorlib/QorCtrls.h"

#include <QGroupBox>

TPreviewBlankKnigaNastr::TPreviewBlankKnigaNastr(TDm& dm, QWidget* parent)
    : TQorBlankForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("PreviewBlankKnigaNastr"));
    SetClientSize(300, 110);
    gbKniga = new QGroupBox(QStringLiteral("Вкладной лист, Отчет кассира"), pBlank);
    gbKniga->setObjectName(QStringLiteral("gbKniga"));
    gbKniga->setGeometry(8, 6, 280, 54);
    cOSNOV = MakeCaptionedEditor<TQorComboBoxEh>(
        gbKniga, "cOSNOV", QStringLiteral("Основание"), 100, 22, 150, 21, 90);
}

void TPreviewBlankKnigaNastr::FormShow()
{
    setWindowTitle(QStringLiteral(" Настройки"));
    // Opened only when closed, so showing the form again neither reopens nor refreshes the
    // dataset.
    if (!m_dm.qS_OFFIC.isOpen())
        m_dm.qS_OFFIC.open();
    DataSource = &m_dm.qS_OFFIC;
    Buttons = bbSave;
    TQorBlankForm::FormShow();
    cOSNOV->setItems({ QStringLiteral("не выводить"), QStringLiteral("выводить") });
    // Key items go with the captions by position: "-" for "не выводить", "+" for "выводить".
    cOSNOV->setKeyItems({ QStringLiteral("-"), QStringLiteral("+") });
    SetupComboBox(cOSNOV, QStringLiteral("L_OSNOV"), true, DataSource);
    IgnoreDeleteKeyDown(cOSNOV);
}

/*
 * Builds a small settings form that edits the L_POLUC field of the requisites dataset qS_OFFIC
 * through one combo box inside a group box. FormShow first re-reads or opens the dataset, then
 * binds it as the form's data source with only Save offered, and only after that fills the combo's
 * shown texts and stored keys and binds the combo to the field.
 */
#include "uKASSABlankNastr.h"

#include "core/uDm.h"
#include "qorlib/QorCtrls.h"

#include <QGroupBox>

namespace {

constexpr int kClientWidth = 300;
constexpr int kClientHeight = 125;

} // namespace

TKASSABlankNastr::TKASSABlankNastr(TDm& dm, QWidget* parent)
    : TQorBlankForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("KASSABlankNastr"));
    SetClientSize(kClientWidth, kClientHeight);

    gbRASH = new QGroupBox(QStringLiteral("Расходный ордер [печатная форма]"), pBlank);
    gbRASH->setObjectName(QStringLiteral("gbRASH"));
    gbRASH->setGeometry(8, 6, pBlank->width() - 16, pBlank->height() - 12);
    cL_POLUC = MakeCaptionedEditor<TQorComboBoxEh>(
        gbRASH, "cL_POLUC", QStringLiteral("Получил:"), 90, 30, 150, 21, 80);
}

void TKASSABlankNastr::FormShow()
{
    setWindowTitle(QStringLiteral(" Настройки"));
    // Read anew: another workstation may have saved the requisites since they were read, and
    // a save here is checked against what is shown.
    qor::db::Dataset& offic = m_dm.qS_OFFIC;
    if (offic.isOpen())
        offic.refreshRow();
    else
        offic.open();
    DataSource = &offic;
    Buttons = bbSave;
    TQorBlankForm::FormShow();

    // The two lists pair by index: "не заполнять" stores an empty value, "заполнять" stores "a".
    QStringList shown { QStringLiteral("не заполнять"), QStringLiteral("заполнять") };
    QStringList stored { QString(), QStringLiteral("a") };
    const QVariant value = offic.field(QStringLiteral("L_POLUC")).value();
    // A non-null value that is not one of the keys is added to both lists as itself, so the combo
    // can show it. For example, a stored "b" gives three entries, the last being "b" as both text
    // and key.
    if (!value.isNull() && !stored.contains(value.toString())) {
        shown << value.toString();
        stored << value.toString();
    }
    cL_POLUC->setItems(shown);
    cL_POLUC->setKeyItems(stored);
    SetupComboBox(cL_POLUC, QStringLiteral("L_POLUC"), true, DataSource);
    IgnoreDeleteKeyDown(cL_POLUC);
}

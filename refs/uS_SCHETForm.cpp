/*
 * The list of correspondent accounts. The constructor fills the family's fields: the caption, the
 * width, "STS_" as the only parameter copied to the dataset, and SCHET as both the code and the
 * handed-back field. AddColumns and ShowCard are the hooks the family calls.
 */
#include "uS_SCHETForm.h"

#include "core/uDm.h"
#include "qorlib/qorForms.h"
#include "uS_SCHETBlank.h"

TS_SCHETForm::TS_SCHETForm(TDm& dm, QWidget* parent)
    : TS_RefersForm(dm.qS_SCHET, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("S_SCHETForm"));
    m_caption = QStringLiteral(" Корр/счета");
    m_width = 403;
    m_params = QStringList { QStringLiteral("STS_") };
    m_codeField = QStringLiteral("SCHET");
    m_handBack = QStringList { QStringLiteral("SCHET") };
}

void TS_SCHETForm::AddColumns()
{
    // The account column is 39 pixels wide, and the name column is given width 0.
    AddGridColumn(g, 0, QStringLiteral("SCHET"), QString(), QStringLiteral("к/сч"), 0, 39);
    AddGridColumn(g, 0, QStringLiteral("NAMEV"), QString(), QStringLiteral("Наименование"), 0, 0);
    AddGridColumn(g, 0, QStringLiteral("STS"), QString(), QString(), 1, 16);
}

int TS_SCHETForm::ShowCard()
{
    TS_SCHETBlank* card = nullptr;
    // The card's modal result is returned to the family's EditInCard.
    return ShowFormAt(card, 1, g, nullptr, m_dm);
}

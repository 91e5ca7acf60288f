/*
 * Configures the shared list for VAT rates. The constructor sets the caption and width, and names
 * the record number NMR both as the field to locate and as the one handed back. AddColumns adds
 * five columns. NextStatus replaces the base four-step cycle with a two-way toggle. NewEntry
 * clears the rate of a freshly inserted row.
 */
#include "uS_NDSForm.h"

#include "core/uDm.h"
#include "qorlib/qorForms.h"
#include "uS_NDSBlank.h"

TS_NDSForm::TS_NDSForm(TDm& dm, QWidget* parent)
    : TS_RefersForm(dm.qS_NDS, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("S_NDSForm"));
    m_caption = QStringLiteral(" Ставки НДС");
    m_width = 470;
    m_params = QStringList { QStringLiteral("STS_") };
    m_codeField = QStringLiteral("NMR");
    m_handBack = QStringList { QStringLiteral("NMR") };
}

void TS_NDSForm::AddColumns()
{
    // STAVKA_G is the display column of the rate, not the stored STAVKA.
    AddGridColumn(g, 0, QStringLiteral("STAVKA_G"), QString(), QStringLiteral("Ставка"), 0, 78);
    AddGridColumn(g, 0, QStringLiteral("D_BEG"), QString(), QStringLiteral("Действует с"), 1, 84);
    AddGridColumn(g, 0, QStringLiteral("D_END"), QString(), QStringLiteral("по"), 1, 84);
    AddGridColumn(g, 0, QStringLiteral("NAMEV"), QString(), QStringLiteral("Назначение"), 0, 0);
    AddGridColumn(g, 0, QStringLiteral("STS"), QString(), QString(), 1, 16);
}

int TS_NDSForm::ShowCard()
{
    TS_NDSBlank* card = nullptr;
    return ShowFormAt(card, 1, g, nullptr, m_dm);
}

QString TS_NDSForm::NextStatus(const QString& status) const
{
    // Anything but "#" becomes "#"; for example "" gives "#", "+" gives "#", and "#" gives "".
    return status == QLatin1String("#") ? QString() : QStringLiteral("#");
}

void TS_NDSForm::NewEntry()
{
    // This runs after EditInCard has inserted the row, cleared its fields and set NMR, so the card
    // opens with this Null rate.
    DataSet().field(QStringLiteral("STAVKA")).setValue(QVariant());
}

/*
 * The template list of one kind. At each FormShow the set's "T_" chooses the caption and the
 * column title before the family's FormShow builds the grid. The constructor asks for "T_" and
 * "STS_" to be copied into the dataset's parameters, and NewEntry gives a new row that same kind.
 */
#include "uS_SHABLForm.h"

#include "core/uDm.h"
#include "qorlib/qorForms.h"
#include "uS_SHABLBlank.h"

TS_SHABLForm::TS_SHABLForm(TDm& dm, QWidget* parent)
    : TS_RefersForm(dm.qS_SHABL, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("S_SHABLForm"));
    m_width = 363;
    m_params = QStringList { QStringLiteral("T_"), QStringLiteral("STS_") };
    m_codeField = QStringLiteral("SHABL");
    // A code given with surrounding blanks still finds its template.
    m_trimCode = true;
    m_handBack = QStringList { QStringLiteral("SHABL") };
}

void TS_SHABLForm::FormShow()
{
    // This is read before the family's FormShow because AddColumns, run from it, uses m_title. Any
    // kind but "P" is treated as a basis.
    const QString kind = GetPrms()->GetPrm(QStringLiteral("T_")).toString();
    m_caption
        = kind == QLatin1String("P") ? QStringLiteral(" Приложения") : QStringLiteral(" Основания");
    m_title
        = kind == QLatin1String("P") ? QStringLiteral("Приложение") : QStringLiteral("Основание");
    TS_RefersForm::FormShow();
}

void TS_SHABLForm::AddColumns()
{
    AddGridColumn(g, 0, QStringLiteral("SHABL"), QString(), m_title, 0, 0);
    AddGridColumn(g, 0, QStringLiteral("STS"), QString(), QString(), 1, 16);
}

int TS_SHABLForm::ShowCard()
{
    TS_SHABLBlank* card = nullptr;
    return ShowFormAt(card, 1, g, nullptr, m_dm);
}

void TS_SHABLForm::NewEntry()
{
    // The kind comes from the dataset's parameter, which the family filled from the set's "T_", so
    // a new template belongs to the kind the list shows.
    DataSet().field(QStringLiteral("T")).setValue(DataSet().param(QStringLiteral("T_")));
}

/*
 * Configures the shared list for the client book. The constructor sets the caption, the width, the
 * parameter the dataset opens with, the code field to locate, and the four fields handed back on a
 * choice. AddColumns adds the code and status columns. ShowCard opens TS_KLIENBlank on the current
 * row.
 */
#include "uS_KLIENForm.h"

#include "core/uDm.h"
#include "qorlib/qorForms.h"
#include "uS_KLIENBlank.h"

TS_KLIENForm::TS_KLIENForm(TDm& dm, QWidget* parent)
    : TS_RefersForm(dm.qS_KLIEN, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("S_KLIENForm"));
    m_caption = QStringLiteral(" Клиенты");
    m_width = 188;
    // FormShow passes "STS_" from the parameter set to the dataset before opening it.
    m_params = QStringList { QStringLiteral("STS_") };
    m_codeField = QStringLiteral("KLIEN");
    m_handBack = QStringList { QStringLiteral("KLIEN"), QStringLiteral("PRIOT"),
        QStringLiteral("VIDAT"), QStringLiteral("PASPO") };
}

void TS_KLIENForm::AddColumns()
{
    AddGridColumn(g, 0, QStringLiteral("KLIEN"), QString(), QStringLiteral("Клиент"), 0, 0);
    AddGridColumn(g, 0, QStringLiteral("STS"), QString(), QString(), 1, 16);
}

int TS_KLIENForm::ShowCard()
{
    TS_KLIENBlank* card = nullptr;
    return ShowFormAt(card, 1, g, nullptr, m_dm);
}

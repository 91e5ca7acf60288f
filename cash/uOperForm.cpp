/*
 * Builds the list of order kinds: the constructor adds the Enter legend and action, FormShow binds
 * Return and Enter to aEntExecute and, in mode "RIVER", fills the two rows, puts the cursor on the
 * first and clears Choice, and aEntExecute turns the current row into Choice before accepting.
 */
#include "uOperForm.h"

#include "qorlib/qorFuncsWnd.h"

#include <QAction>
#include <QLabel>
#include <QTableWidget>

TOperForm::TOperForm(QWidget* parent)
    : TQorListForm(192, 282, parent)
    , lEnt(AddLegend(p2, "lEnt", QStringLiteral("  Ent")))
    , aEnt(alGrid->NewAction(QStringLiteral("aEnt")))
{
    setObjectName(QStringLiteral("OperForm"));
    connect(g, &QTableWidget::cellDoubleClicked, this, [this] { gDblClick(); });
}

void TOperForm::FormShow()
{
    SetupAction(nullptr, Qt::Key_Return, aEnt, QString(), nullptr, [this] { aEntExecute(); });
    aEnt->setShortcuts({ Qt::Key_Return, Qt::Key_Enter });
    if (Mode == QLatin1String("RIVER")) {
        setWindowTitle(QStringLiteral(" "));
        FillList({ QStringLiteral("   Приходный ордер"), QStringLiteral("   Расходный ордер") });
        g->setCurrentCell(0, 0);
        Choice.clear();
    }
    TQorListForm::FormShow();
}

void TOperForm::aEntExecute()
{
    if (Mode == QLatin1String("RIVER")) {
        const int row = g->currentRow();
        // Row 0 gives "d" and row 1 gives "k"; any other row, or any other mode, accepts with
        // Choice left as it was.
        if (row == 0)
            Choice = QStringLiteral("d");
        else if (row == 1)
            Choice = QStringLiteral("k");
    }
    accept();
}

void TOperForm::gDblClick()
{
    // A double click acts only while aEnt is enabled, so it obeys the same switch as Enter.
    if (aEnt->isEnabled())
        aEntExecute();
}

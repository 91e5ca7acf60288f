/*
 * Turns a list of rule breaches into at most one dialog. Refusals are checked first and end the
 * call; warnings are asked about only when nothing is refused.
 */
#include "RuleBreachDlg.h"

#include "qorlib/QorErrors.h"
#include "qorlib/qorForms.h"

#include <QStringList>

namespace {

// Keeps the texts of one action in the order the breaches came.
QStringList Texts(const QList<TRuleBreach>& breaches, TRuleAction action)
{
    QStringList out;
    for (const TRuleBreach& b : breaches)
        if (b.action == action)
            out << b.text;
    return out;
}

} // namespace

bool BreachesAccepted(const QList<TRuleBreach>& breaches, const QString& refusedHead,
    const QString& question, QWidget* control)
{
    const QStringList refused = Texts(breaches, TRuleAction::Refuse);
    if (!refused.isEmpty()) {
        ShowErrorDlg(refusedHead + QLatin1Char('\n') + refused.join(QLatin1Char('\n')));
        return false;
    }
    const QStringList warned = Texts(breaches, TRuleAction::Warn);
    if (warned.isEmpty())
        return true;
    return AskYesNo(QString(), warned.join(QLatin1Char('\n')) + QLatin1Char('\n') + question,
        QString(), control, 0, 1);
}

#pragma once

#include "CashRules.h"

class QWidget;

/// Tells the user what the rules of cash handling found in a save or a deletion, by their
/// settings. When any breach is refused: one error dialog with the texts of the refused ones
/// under `refusedHead` (such as «Ордер не сохранён.»), and false. Otherwise, when any is warned
/// about: one question with their texts and `question` (such as «Сохранить ордер?») placed at
/// `control`, the focus on No, and true only on "Да". Without breaches: true, and nothing shown.
bool BreachesAccepted(const QList<TRuleBreach>& breaches, const QString& refusedHead,
    const QString& question, QWidget* control);

#pragma once

#include "qorlib/QorListForm.h"

#include <QString>

class QAction;
class QLabel;

/// The small list in which the user chooses the kind of a new order. The caller creates it,
/// sets Mode, shows it modally (centred on the main window), reads Choice and releases it.
/// In mode "RIVER" the rows are "   Приходный ордер" and "   Расходный ордер": Enter (or a
/// double click) sets Choice to "d" or "k" and closes; Esc closes with Choice empty.
class TOperForm : public TQorListForm
{
    Q_OBJECT
public:
    explicit TOperForm(QWidget* parent = nullptr);

    /// Which choice the list offers; set before showing.
    QString Mode;
    /// The result: "d", "k", or empty when nothing was chosen.
    QString Choice;

    QLabel* lEnt;
    QAction* aEnt;

public slots:
    void FormShow() override;
    void aEntExecute();
    void gDblClick();
};

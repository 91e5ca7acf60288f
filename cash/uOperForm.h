#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QTableWidget;
class QToolBar;

/// The small list in which the user chooses the kind of a new order. The caller creates it,
/// sets Mode, shows it modally (centred on the main window), reads Choice and releases it.
/// In mode "RIVER" the rows are "   Приходный ордер" and "   Расходный ордер": Enter (or a
/// double click) sets Choice to "d" or "k" and closes; Esc closes with Choice empty.
class TOperForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOperForm(QWidget* parent = nullptr);

    /// Which choice the list offers; set before showing.
    QString Mode;
    /// The result: "d", "k", or empty when nothing was chosen.
    QString Choice;

    QToolBar* tb; ///< an empty strip above the list
    QTableWidget* g;
    QLabel* lEnt;
    QAction* aEsc;
    QAction* aEnt;

    /// The modal loop; afterwards the window that opened this one has the keyboard again.
    int exec() override;

public slots:
    void FormShow();
    void aEntExecute();
    void aEscExecute();
    void gDblClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PlaceWindow();
    bool m_shown = false;
};

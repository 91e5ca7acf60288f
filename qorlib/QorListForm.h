#pragma once

#include <QDialog>

class QLabel;
class QMenu;
class QTableWidget;
class QToolBar;
class TActionList;
class QAction;

/// The shape the program's small list windows share (the choice of an order's kind, the
/// service lists): a tool bar, a one-column list of texts, a
/// keyboard legend at the bottom, the window's actions (Esc closes) and the list's pop-up
/// menu. Centred on the main window; when it closes, the window that opened it gets the
/// keyboard back. A descendant fills the list and binds its actions in FormShow; what FormShow
/// raises goes to the program's handling (one error dialog) and the window then closes.
class TQorListForm : public QDialog
{
    Q_OBJECT
public:
    TQorListForm(int width, int height, QWidget* parent);

    QToolBar* tb1;
    QTableWidget* g;
    QWidget* p2;
    QMenu* pmGrid;
    TActionList* alGrid;
    QAction* aEsc;

    int exec() override;

    /// The text of the current row; empty when there is none.
    QString CurrentName() const;
    /// Puts `names` into the list, one a row, the last one current; an empty list keeps one
    /// empty row.
    void FillList(const QStringList& names);

public slots:
    /// Binds Esc; descendants add their own actions and rows, then call this.
    virtual void FormShow();
    void aEscExecute();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};

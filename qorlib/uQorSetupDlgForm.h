#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QPushButton;
class TQorPanel;

/// The message and question window of the setup program: it sizes itself to its text and
/// places itself on the setup's main window. Created with new by the routines below, shown
/// modally and freed when it closes.
///
/// Results: Yes and Ok give 1, No 2, Cancel (and Esc, and the title bar's close) -1.
class TQorSetupDlgForm : public QDialog
{
    Q_OBJECT
public:
    /// Kind: the buttons shown. FocusButton: the one that gets the focus.
    enum : quint8 { kOk = 0, kOkCancel = 1, kYesNo = 2, kYesNoCancel = 3 };
    enum : quint8 { fbYes = 0, fbNo = 1, fbOk = 2, fbCancel = 3 };

    explicit TQorSetupDlgForm(QWidget* mainWindow, QWidget* parent = nullptr);

    quint8 Kind = kOk;
    quint8 FocusButton = fbOk;
    /// 0 centred on the main window, 1 at its right edge, any other value where it is.
    quint8 Placement = 0;
    QString DlgText;

    TQorPanel* pDlgOk;
    QLabel* lDlgOk;
    TQorPanel* pEnd;
    QPushButton* bYes;
    QPushButton* bNo;
    QPushButton* bOk;
    QPushButton* bCancel;
    QAction* aYes;
    QAction* aNo;
    QAction* aOk;
    QAction* aCancel; ///< shortcut Esc

    /// The window's outer size for a text of `length` characters and a kind (see FormShow).
    static QSize SizeFor(int length, quint8 kind);

public slots:
    /// Text and size, buttons, focus, placement, in that order.
    void FormShow();
    void aYesExecute();
    void aNoExecute();
    void aOkExecute();
    void aCancelExecute();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_main;
};

/// The window the setup's dialogs place themselves on; null centres them on the screen.
void SetSetupMainWindow(QWidget* mainWindow);

/// Creates the dialog and sets its placement (0 centred, 1 at the right edge).
TQorSetupDlgForm* CreateDialog(quint8 placement);
/// Ok only, focus on Ok, centred; the caption is the application's title. True on Ok.
bool ShowOkDialog(const QString& text);
/// Yes and No with the given caption, focus and placement; true on Yes.
bool AskYesNoDialog(const QString& text, const QString& caption, quint8 focus, quint8 placement);
/// ShowOkDialog of the part of `text` after "Exception 1.".
bool ShowErrorDialog(const QString& text);
/// The part of `text` after the first `marker`, or the whole text without one.
QString TextAfterMarker(const QString& marker, const QString& text);

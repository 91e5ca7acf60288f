#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QPushButton;
class QRect;

/// Modal results of the program's windows: what exec() of a dialog or ShowFormAt returns.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

/// A push button of a window's button row that stands for `action`: named `name`, placed at
/// `bounds` of `parent`, with the action's caption and hint; a click executes the action.
QPushButton* MakeActionButton(
    QWidget* parent, const char* name, const QRect& bounds, QAction* action);

/// The small modal window of every message, information and Yes/No question of the cash
/// program, and of its error dialog. The caller creates it with new, sets Kind, FocusButton,
/// the three texts and an empty window caption, places it (PlaceAtControl, CenterOnScreen) and
/// runs exec(); the window frees itself when it closes (exec() deletes it before returning;
/// shown modeless, it is deleted later), so callers hold it in a QPointer and delete what is
/// left of it. Never create it on the stack. With Text2 alone, a text longer than the window
/// holds (several sentences, one a line) makes the window taller rather than being cut off.
///
/// Results: Yes gives mrYes, No mrNo, the single button ("Отмена" or "Закрыть") mrOk; Esc gives
/// mrNo in every kind, also where the No button is hidden; closing the window with the title
/// bar's button gives mrCancel.
///
/// Keyboard: Enter (or Space) presses the focused button; Tab, Shift+Tab and the four arrow
/// keys move between the shown buttons. When no button has the focus Enter answers nothing.
class TQorDlgForm : public QDialog
{
    Q_OBJECT
public:
    /// Kind of dialog, FocusButton: the values the caller sets.
    enum : quint8 { kQuestion = 0, kMessage = 1, kInformation = 2 };
    enum : quint8 { fbYes = 0, fbNo = 1, fbReady = 2 };

    explicit TQorDlgForm(QWidget* parent = nullptr);

    /// 0 question (Yes and No shown), 1 message (only the "Отмена" button), 2 information (only
    /// the single button, captioned "Закрыть"); any other value leaves all three buttons shown.
    quint8 Kind = kQuestion;
    /// 0 Yes, 1 No, 2 the single button. A value naming no button, or a button the kind hides,
    /// leaves the focus on the window itself, so that Enter cannot give an answer by chance.
    quint8 FocusButton = fbYes;
    QString Text1;
    QString Text2;
    QString Text3;

    // Components, named as in the window's design.
    QWidget* Panel1; ///< the text area, above the buttons
    QLabel* lText1;
    QLabel* lText2;
    QLabel* lText3;
    QWidget* pEnd; ///< the button strip at the bottom
    QPushButton* bYes;
    QPushButton* bReady;
    QPushButton* bNo;
    QAction* aYes; ///< "Да"
    QAction* aNo; ///< "Нет", shortcut Esc
    QAction* aReady; ///< "Отмена"

public slots:
    /// Runs each time the window is shown: texts, then buttons, then the focus.
    void FormShow();
    /// Runs as the window closes; chooses the close action caFree, so the window frees itself.
    void FormClose();
    void aYesExecute();
    void aNoExecute();
    void aReadyExecute();
    /// Ends the dialog with a result; the window closes (FormClose) and, shown modeless,
    /// is freed once control returns to the event loop.
    void done(int result) override;
    /// Closing by the title bar's button (QDialog turns it into reject()) ends with mrCancel.
    void reject() override;
    /// The modal loop; returns the modal result. The window is freed before this returns
    /// when FormClose asked for it, as it does.
    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_inExec = false;
    bool m_freeOnClose = false; // the close action caFree, chosen by FormClose
};

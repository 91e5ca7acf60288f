#pragma once

// The error handling that both programs share: the error dialog, the silent abort, the
// application object that catches what no handler caught, and where logged exceptions go.
// The database's own messages (by Firebird status code) belong to the program that has a
// database module; it plugs them in through TQorApplication::OnException.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

/// The silent abort: ends the current operation without a message and without a log
/// entry (raised when the connection to the database server is lost).
class EAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

/// The text of any exception (ours carry Russian UTF-8 text).
QString ExceptionMessage(const std::exception& e);

/// Where the program writes the log block of an exception: it gets the exception's full
/// message. Set by the module that owns the error log; unset, nothing is logged.
using TErrorLogSink = std::function<void(const QString& Message)>;
void SetErrorLogSink(TErrorLogSink Sink);
/// Hands the exception's message to the sink, when one is set.
void LogException(const std::exception& e);

/// The program's error dialog: shows ErrorDlgText(message) centred on the screen; when an
/// exception is given, its full message is logged after the dialog was closed. Called from
/// another thread (a job's), it shows the dialog in the window thread and returns once closed.
void ShowErrorDlg(const QString& message, const std::exception* e = nullptr);

/// The shown part of an error message: after the first "Exception 1."; for an exception
/// raised by a stored procedure, its own text; otherwise all of it.
QString ErrorDlgText(const QString& message);

/// The application object: an exception that escapes an event handler or a command is
/// caught here and handed to OnException (the program keeps running); the silent abort is
/// swallowed. Without OnException the exception is logged and shown with its own message.
class TQorApplication : public QApplication
{
public:
    /// Also makes its handling the one that commands hand their exceptions to.
    TQorApplication(int& argc, char** argv);
    ~TQorApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

    /// The application's handler of exceptions nobody caught (Sender, the exception).
    using TExceptionEvent = std::function<void(QObject* Sender, const std::exception& e)>;
    static void SetOnException(TExceptionEvent Handler);

    /// Qt's own texts (the buttons of the standard dialogs, the print and file dialogs) in
    /// Russian, from qtbase_ru in Qt's translations folder; false, with the texts left in
    /// English, when that file is missing.
    static bool LoadQtTranslations();
};

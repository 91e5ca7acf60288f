#pragma once

#include <QApplication>
#include <QString>
#include <exception>

/// The silent abort: ends the current operation without a message and without a log
/// entry (raised when the connection to the database server is lost).
class EAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

/// The text of any exception (ours carry Russian UTF-8 text).
QString ExceptionMessage(const std::exception& e);

/// The program's error dialog: shows ErrorDlgText(message) centred on the screen; when an
/// exception is given, its full message is logged after the dialog was closed.
void ShowErrorDlg(const QString& message, const std::exception* e = nullptr);

/// The shown part of an error message: after the first "Exception 1."; for an exception
/// raised by a stored procedure, its own text; otherwise all of it.
QString ErrorDlgText(const QString& message);

/// The application object: an exception that escapes an event handler is caught here,
/// logged and shown (the program keeps running); the silent abort is swallowed.
class TQorApplication : public QApplication
{
public:
    /// Also makes its handling the one that commands hand their exceptions to.
    TQorApplication(int& argc, char** argv);
    ~TQorApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;
};

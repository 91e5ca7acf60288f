/*
 * Routes exceptions to the user and to the log. notify catches whatever escapes event delivery and
 * passes it to HandleProgramException, which the constructor also registers through
 * SetExceptionHandler and the destructor clears. That routine drops EAbort, calls the OnException
 * handler when one is set, and otherwise logs the exception and shows its message. ShowErrorDlg
 * strips the server's decoration through ErrorDlgText and runs the dialog on the window thread
 * even when called from a worker. The log sink and the handler live in function-local statics, so
 * they exist on first use.
 */
#include "QorErrors.h"

#include "db/DbError.h"
#include "qorFuncsWnd.h"
#include "qorPlacement.h"
#include "uQorDlgForm.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QTranslator>

namespace {

TErrorLogSink& LogSink()
{
    static TErrorLogSink sink;
    return sink;
}

TQorApplication::TExceptionEvent& OnException()
{
    static TQorApplication::TExceptionEvent handler;
    return handler;
}

// Rethrowing is how the exception's type is recovered from the exception_ptr.
void HandleProgramException(QObject* sender, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        // The operation ends silently.
    } catch (const std::exception& e) {
        // A set handler replaces the default logging and dialog entirely.
        if (OnException()) {
            OnException()(sender, e);
        } else {
            LogException(e);
            ShowErrorDlg(ExceptionMessage(e));
        }
    }
}

} // namespace

QString ExceptionMessage(const std::exception& e)
{
    // Database errors carry their own message text; any other exception's what() is read as UTF-8.
    if (const auto* ours = dynamic_cast<const qor::db::Error*>(&e))
        return ours->message();
    return QString::fromUtf8(e.what());
}

void SetErrorLogSink(TErrorLogSink Sink)
{
    LogSink() = std::move(Sink);
}

void LogException(const std::exception& e)
{
    if (LogSink())
        LogSink()(ExceptionMessage(e));
}

QString ErrorDlgText(const QString& message)
{
    static const QString marker = QStringLiteral("Exception 1.");
    // Everything after the marker is shown: "Ошибка Exception 1.Нет денег" gives "Нет денег".
    const qsizetype at = message.indexOf(marker);
    if (at >= 0)
        return message.mid(at + marker.size());
    // The server's own form of an exception raised by a stored procedure: its number, its
    // name, its text, and where it was raised. The user is shown the text alone.
    static const QRegularExpression psql(
        QStringLiteral(
            "^exception \\d+\\n-[A-Za-z0-9_$]+\\n-(.*?)(\\n-At (procedure|trigger|block)\\b.*)?$"),
        QRegularExpression::DotMatchesEverythingOption);
    // For example, "exception 5\n-E_NAME\n-Нет денег\n-At procedure P" gives "Нет денег".
    const QRegularExpressionMatch m = psql.match(message);
    return m.hasMatch() ? m.captured(1) : message;
}

void ShowErrorDlg(const QString& message, const std::exception* e)
{
    // A job on a worker thread tells its errors through the window thread and goes on once
    // the user has read them.
    QCoreApplication* app = QCoreApplication::instance();
    // The blocking connection holds the worker until the dialog closes, which is why capturing
    // message and e by reference is sound: the caller's frame outlives the call.
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [&] { ShowErrorDlg(message, e); }, Qt::BlockingQueuedConnection);
        return;
    }
    // The QPointer becomes null if the dialog deletes itself on closing, and deleting a null
    // pointer does nothing.
    QPointer<TQorDlgForm> dlg = new TQorDlgForm;
    dlg->Kind = TQorDlgForm::kMessage;
    dlg->FocusButton = TQorDlgForm::fbReady;
    dlg->Text1.clear();
    dlg->Text2 = ErrorDlgText(message);
    dlg->Text3.clear();
    dlg->setWindowTitle(QString());
    CenterOnScreen(dlg);
    dlg->exec();
    delete dlg; // normally freed by itself on closing
    // The user saw the trimmed text; the log receives the full message, and only after the dialog
    // was closed.
    if (e)
        LogException(*e);
}

TQorApplication::TQorApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    SetExceptionHandler(HandleProgramException);
}

TQorApplication::~TQorApplication()
{
    SetExceptionHandler({});
}

bool TQorApplication::LoadQtTranslations()
{
    // Parented to qApp so it lives as long as the application; on a failed load it is deleted at
    // once.
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void TQorApplication::SetOnException(TExceptionEvent Handler)
{
    OnException() = std::move(Handler);
}

bool TQorApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // After handling, the event counts as not handled and the program keeps running.
        HandleProgramException(receiver, std::current_exception());
    }
    return false;
}

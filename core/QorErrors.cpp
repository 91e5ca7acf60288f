/*
 * Turns exceptions into the text the user sees and the text that is logged, and sends every
 * exception that escapes an event handler to one place. TQorApplication::notify catches it and
 * hands it to HandleProgramException, which is also installed as the handler that commands use.
 * That handler swallows EAbort and passes any other std::exception to the data module's handler,
 * or to the error dialog when there is no data module.
 */
#include "QorErrors.h"

#include "db/DbError.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorFuncsWnd.h"
#include "uQorDm.h"

#include <QPointer>
#include <QRegularExpression>

QString ExceptionMessage(const std::exception& e)
{
    // Database errors carry their own message text; any other exception is read from what() as
    // UTF-8.
    if (const auto* ours = dynamic_cast<const qor::db::Error*>(&e))
        return ours->message();
    return QString::fromUtf8(e.what());
}

QString ErrorDlgText(const QString& message)
{
    static const QString marker = QStringLiteral("Exception 1.");
    const qsizetype at = message.indexOf(marker);
    if (at >= 0)
        return message.mid(at + marker.size());
    // The server's own form of an exception raised by a stored procedure: its number, its
    // name, its text, and where it was raised. The user is shown the text alone.
    static const QRegularExpression psql(
        QStringLiteral(
            "^exception \\d+\\n-[A-Za-z0-9_$]+\\n-(.*?)(\\n-At (procedure|trigger|block)\\b.*)?$"),
        QRegularExpression::DotMatchesEverythingOption);
    // Example: «exception 5\n-E_X\n-Text\n-At procedure P» gives «Text»; text that does not match
    // is shown whole.
    const QRegularExpressionMatch m = psql.match(message);
    return m.hasMatch() ? m.captured(1) : message;
}

void ShowErrorDlg(const QString& message, const std::exception* e)
{
    QPointer<TQorDlgForm> dlg = new TQorDlgForm;
    dlg->Kind = TQorDlgForm::kMessage;
    dlg->FocusButton = TQorDlgForm::fbReady;
    dlg->Text1.clear();
    dlg->Text2 = ErrorDlgText(message);
    dlg->Text3.clear();
    dlg->setWindowTitle(QString());
    CenterOnScreen(dlg);
    dlg->exec();
    // The QPointer turns null if the dialog has already deleted itself, so this delete then does
    // nothing.
    delete dlg; // normally freed by itself on closing
    if (e && QorDm)
        QorDm->QorLog.AddBlock(TQorDm::AppTitle(), ExceptionMessage(*e));
}

namespace {

void HandleProgramException(QObject* sender, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        // The operation ends silently.
    } catch (const std::exception& e) {
        if (QorDm)
            QorDm->aeMainException(sender, e);
        else
            ShowErrorDlg(ExceptionMessage(e));
    }
}

} // namespace

TQorApplication::TQorApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    SetExceptionHandler(HandleProgramException);
}

TQorApplication::~TQorApplication()
{
    SetExceptionHandler({});
}

bool TQorApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleProgramException(receiver, std::current_exception());
    }
    return false;
}

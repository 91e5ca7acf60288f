/*
 * Runs one script text on a local database through a script library loaded at run time. Run
 * encodes the script to cp1251 and loads the library, from SetupDir first and then by its bare
 * name. It resolves ConnectCtx and ExecScriptTextCtx, connects, executes and unloads the library
 * again. The library calls the static callbacks with `this` as context. They count finished and
 * failed statements, mark a refused connection and pass texts on to OnMessage. The counters are
 * reset at the start of each Run and describe that run afterwards.
 */
#include "ScriptClient.h"

#include "db/Cp1251.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

extern "C" {
// Signatures of the library's exported functions and callbacks. The void* argument is the context
// handed back unchanged to each callback.
typedef void (*ConnectErrorFn)(void*, const char*);
typedef int (*StatementErrorFn)(void*, const char*, const char*);
typedef int (*StatementFn)(void*, const char*, int);
typedef int (*ConnectFn)(const char*, ConnectErrorFn, void*);
typedef int (*ExecScriptTextFn)(const char*, StatementErrorFn, StatementFn, StatementFn, void*);
}

// Server texts arrive in cp1251, the character set the connection text asks for with
// lc_ctype=win1251.
QString fromServer(const char* text)
{
    return qor::db::cp1251::decode(text, qstrlen(text));
}

} // namespace

void TScriptClient::Message(const QString& text) const
{
    if (OnMessage)
        OnMessage(text);
}

void TScriptClient::OnConnectError(void* context, const char* text)
{
    auto* self = static_cast<TScriptClient*>(context);
    // Marking the failure here keeps Run from adding its own general "no connection" message on
    // top of the library's.
    self->ConnectFailed = true;
    self->Message(fromServer(text));
}

int TScriptClient::OnStatementError(void* context, const char* statement, const char* message)
{
    auto* self = static_cast<TScriptClient*>(context);
    // Each failing statement is counted, which makes Run return false. The statement text and the
    // server's message go out as two messages.
    ++self->StatementErrors;
    self->Message(fromServer(statement));
    self->Message(fromServer(message));
    return 0;
}

int TScriptClient::OnAfterStatement(void* context, const char*, int status)
{
    // Only a status of 1 counts as a finished statement.
    if (status != 1)
        return 1;
    ++static_cast<TScriptClient*>(context)->StatementsDone;
    return 0;
}

bool TScriptClient::Run(const QString& dbFile, const QString& script)
{
    StatementErrors = 0;
    StatementsDone = 0;
    ConnectFailed = false;
    // Checked before the library is loaded: a character with no cp1251 code stops the run, and the
    // first such character is named.
    const std::optional<QByteArray> text = qor::db::cp1251::encode(script);
    if (!text) {
        Message(QStringLiteral("Скрипт содержит символ «")
            + qor::db::cp1251::firstUnmappable(script)
            + QStringLiteral("», которого нет в кодировке базы данных."));
        return false;
    }
    // Looked for beside the setup program first, then where the system looks for libraries.
    const QString beside
        = QDir(SetupDir).filePath(QStringLiteral("lib") + Library + QStringLiteral(".so"));
    // For Library "qorscript" the file looked for is SetupDir/libqorscript.so. Otherwise QLibrary
    // gets the bare name and applies the platform's own prefix, suffix and search path.
    QLibrary lib(QFileInfo::exists(beside) ? beside : Library);
    if (!lib.load()) {
        Message(QStringLiteral("Не найдена библиотека выполнения скриптов ") + Library
            + QStringLiteral(": ") + lib.errorString());
        return false;
    }
    const auto connect = reinterpret_cast<ConnectFn>(lib.resolve("ConnectCtx"));
    const auto exec = reinterpret_cast<ExecScriptTextFn>(lib.resolve("ExecScriptTextCtx"));
    if (!connect || !exec) {
        Message(QStringLiteral("Библиотека выполнения скриптов ") + lib.fileName()
            + QStringLiteral(" не содержит функций ConnectCtx и ExecScriptTextCtx."));
        lib.unload();
        return false;
    }
    // The password goes to the library only; this text is shown and logged nowhere.
    const QByteArray connection = "db_name=127.0.0.1:" + dbFile.toUtf8()
        + "; password=" + Password.toUtf8() + "; user_name=SYSDBA;lc_ctype=win1251;"
        + (LockTimeout > 0 ? "lock_timeout=" + QByteArray::number(LockTimeout) + ";"
                           : QByteArray());
    // The connection text has lock_timeout only when LockTimeout is positive, so 0 leaves the
    // server's wait-until-release behaviour. OnConnectError reaches this object through the
    // context pointer.
    const int result = connect(connection.constData(), OnConnectError, this);
    // Called whether or not the connect succeeded.
    if (AfterAttach)
        AfterAttach();
    if (result == 0) {
        exec(text->constData(), OnStatementError, nullptr, OnAfterStatement, this);
    } else if (!ConnectFailed) {
        ConnectFailed = true;
        Message(QStringLiteral("Нет соединения с базой данных ") + dbFile);
    }
    lib.unload();
    // True only when the connection succeeded and no statement reported an error. Statements that
    // did not report status 1 are only left out of StatementsDone.
    return result == 0 && StatementErrors == 0;
}

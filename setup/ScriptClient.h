#pragma once

#include <QString>
#include <functional>

/// The client of the script library libqorscript, which setup loads at run time: runs one
/// script text on a database of the local server through the library's ConnectCtx and
/// ExecScriptTextCtx. The library's callbacks reach this object through their context
/// pointer; what they tell goes out through OnMessage.
class TScriptClient
{
public:
    /// The setup's folder, where the library is looked for first.
    QString SetupDir;
    /// The library's base name ("qorscript" for libqorscript.so).
    QString Library = QStringLiteral("qorscript");
    /// SYSDBA's password: given to the library only, never shown.
    QString Password;
    /// Seconds a statement waits for a row another transaction holds before it fails; 0: until
    /// that transaction ends.
    int LockTimeout = 0;
    /// Receives each message for the user: the library missing, the connection refused, a
    /// failing statement and the server's message about it.
    std::function<void(const QString& message)> OnMessage;
    /// Called after the library's attach to the database.
    std::function<void()> AfterAttach;

    /// Runs `script` (converted to the database's character set) on `dbFile`; true when it
    /// connected and no statement failed.
    bool Run(const QString& dbFile, const QString& script);

    // What the last Run saw.
    int StatementErrors = 0;
    int StatementsDone = 0;
    bool ConnectFailed = false;

private:
    void Message(const QString& text) const;
    static void OnConnectError(void* context, const char* text);
    static int OnStatementError(void* context, const char* statement, const char* message);
    static int OnAfterStatement(void* context, const char* statement, int status);
};

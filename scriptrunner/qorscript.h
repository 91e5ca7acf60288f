#pragma once

/* libqorscript: runs SQL scripts against a Firebird database; it takes the place of the
   Windows script library "IBEScript.dll" that setup loaded, with the same two functions and
   callbacks. Setup loads it at run time by name (QLibrary "qorscript"); qor-script links it.

   Connect(connection text, error callback) -> 0 when connected. The connection text is a list
   of "key=value" pairs separated by ";" (names without regard to case, blanks around them
   ignored): db_name (host:path, the path in UTF-8), user_name, password, lc_ctype (the
   character set of the script texts and of the texts given to the callbacks; default NONE),
   and for a new database create=yes with page_size and charset (its default character set);
   lock_timeout=n makes a statement wait n seconds at most for a row another transaction
   holds, then fail (without it, it waits until that transaction ends).
   A path cannot hold ";". The error callback gets the server's message.

   ExecScriptText(script text, statement error, before statement, after statement) runs the
   script over the connection Connect made, and closes that connection at the end (committed
   unless the script was stopped by an error). Returns the number of statement errors, or -1
   when there is no connection.

   The language: statements end with the terminator (";" at first); "SET TERM x ;" (ended by the
   current terminator) sets another, so that procedures' bodies can hold ";". Comments "--" to
   the end of the line and between slash-star and star-slash; a terminator within a comment,
   a quoted text or a quoted name ends nothing. COMMIT [WORK] and ROLLBACK [WORK] end the
   current transaction; RECONNECT commits and opens the connection anew; SET SQL DIALECT 3,
   SET NAMES and SET AUTODDL are accepted and change nothing (the runner always speaks
   dialect 3 and the connection text's character set). Every other statement goes to the
   server in one transaction, which is committed after each DDL statement (as isql's AUTODDL
   does); the rows of a SELECT are read and dropped.

   Callbacks, each may be null:
   - before(statement, number): called before a statement (number counts from 1); a result
     other than 0 skips it.
   - error(statement, message): a statement failed; result 0 stops the script there (the
     uncommitted work is rolled back), any other continues with the next statement.
   - after(statement, status): status 1 the statement succeeded, 0 it failed; a result other
     than 0 stops the script (work not yet committed is rolled back).
   The texts are zero-terminated, in the connection's character set, valid during the call.

   ConnectCtx and ExecScriptTextCtx are the same two functions for a caller with state of its
   own: their callbacks get the `context` pointer given, first, and nothing else differs. */

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*QorConnectError)(const char* message);
typedef int (*QorStatementError)(const char* statement, const char* message);
typedef int (*QorBeforeStatement)(const char* statement, int number);
typedef int (*QorAfterStatement)(const char* statement, int status);

int Connect(const char* connection, QorConnectError onError);
int ExecScriptText(const char* script, QorStatementError onError, QorBeforeStatement onBefore,
    QorAfterStatement onAfter);

typedef void (*QorConnectErrorCtx)(void* context, const char* message);
typedef int (*QorStatementErrorCtx)(void* context, const char* statement, const char* message);
typedef int (*QorBeforeStatementCtx)(void* context, const char* statement, int number);
typedef int (*QorAfterStatementCtx)(void* context, const char* statement, int status);

int ConnectCtx(const char* connection, QorConnectErrorCtx onError, void* context);
int ExecScriptTextCtx(const char* script, QorStatementErrorCtx onError,
    QorBeforeStatementCtx onBefore, QorAfterStatementCtx onAfter, void* context);

#ifdef __cplusplus
}
#endif

/*
 * Implements the exported functions over one global session. ConnectCtx parses the connection text
 * into g_session.params and attaches. ExecScriptTextCtx splits the script and runs each command in
 * a transaction that transaction() starts on demand; it reports to the callbacks and always
 * detaches at the end. Firebird failures arrive as FbException through ThrowStatusWrapper, and the
 * runner's own refusals arrive as ScriptError; both are caught per command and each counts as one
 * error. Connect and ExecScriptText put their context-free callbacks in a PlainCallbacks on the
 * stack and pass trampolines that call back through it.
 */
#include "qorscript.h"

#include "ScriptParser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <firebird/Interface.h>
#include <map>
#include <string>
#include <vector>

// The runner keeps one connection between Connect and the end of ExecScriptText, as the
// outside library it stands in for does; everything runs in the caller's thread.

using namespace Firebird;

namespace {

/// A statement the runner refuses itself.
struct ScriptError
{
    std::string message;
};

IMaster* master()
{
    return fb_get_master_interface();
}

struct Session
{
    std::map<std::string, std::string> params; // the connection text, names in lower case
    // Owned while set; null between detach and the next successful attach.
    IAttachment* att = nullptr;
    // The open transaction, or null; transaction() starts it lazily, and it is cleared after each
    // commit or rollback here.
    ITransaction* tra = nullptr;
};
Session g_session;

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Pieces without "=" and empty pieces, such as the one after a final ";", are skipped; a later
// duplicate name replaces an earlier one. Values keep their case. Example: "db_name=h:/x;
// User_Name = SYSDBA;" gives db_name "h:/x" and user_name "SYSDBA".
std::map<std::string, std::string> parseConnection(const std::string& text)
{
    std::map<std::string, std::string> out;
    size_t pos = 0;
    // The <= reads the piece after the last ";", or the whole text when there is none; pos then
    // passes size and the loop ends.
    while (pos <= text.size()) {
        size_t end = text.find(';', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(pos, end - pos);
        const size_t eq = part.find('=');
        if (eq != std::string::npos)
            out[lower(trim(part.substr(0, eq)))] = trim(part.substr(eq + 1));
        pos = end + 1;
    }
    return out;
}

std::string param(const std::string& name, const std::string& fallback = {})
{
    const auto it = g_session.params.find(name);
    // A name given with an empty value counts as absent, so "lc_ctype=;" yields the fallback.
    return it == g_session.params.end() || it->second.empty() ? fallback : it->second;
}

/// The message of a failed call, as the server formats it.
std::string message(const FbException& e)
{
    char buf[2048];
    master()->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
    return buf;
}

/// Rolls back what was not committed; a transaction lost with its connection is only released.
void rollback(ITransaction*& t)
{
    if (!t)
        return;
    ThrowStatusWrapper st(master()->getStatus());
    try {
        // t is cleared only after the call returns, so the catch still holds the handle to
        // release.
        t->rollback(&st);
        t = nullptr;
    } catch (const FbException&) {
        // The transaction is gone with its connection; only the handle is left.
        t->release();
        t = nullptr;
    }
    st.dispose();
}

void detach()
{
    rollback(g_session.tra);
    if (g_session.att) {
        ThrowStatusWrapper st(master()->getStatus());
        try {
            g_session.att->detach(&st);
        } catch (const FbException&) {
            // A failed detach still gives up the handle, and att is cleared either way so the next
            // attach starts fresh.
            g_session.att->release();
        }
        st.dispose();
        g_session.att = nullptr;
    }
}

/// Attaches (or creates the database, the first time, with create=yes); throws FbException.
void attach(ThrowStatusWrapper& st, bool create)
{
    IXpbBuilder* dpb
        = master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    struct Dispose
    {
        IXpbBuilder* b;
        ~Dispose() { b->dispose(); }
    } guard { dpb };
    // Marks db_name as UTF-8, which the header requires of the path.
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    dpb->insertString(&st, isc_dpb_user_name, param("user_name", "SYSDBA").c_str());
    dpb->insertString(&st, isc_dpb_password, param("password").c_str());
    dpb->insertString(&st, isc_dpb_lc_ctype, param("lc_ctype", "NONE").c_str());
    // Always dialect 3, the same dialect execute prepares with.
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    if (create) {
        // std::stoi throws std::invalid_argument or std::out_of_range for a bad page_size;
        // ConnectCtx catches it as std::exception.
        dpb->insertInt(&st, isc_dpb_page_size, std::stoi(param("page_size", "8192")));
        dpb->insertString(&st, isc_dpb_set_db_charset, param("charset", "NONE").c_str());
    }
    IProvider* prov = master()->getDispatcher();
    struct Release
    {
        IProvider* p;
        ~Release() { p->release(); }
    } provGuard { prov };
    const std::string name = param("db_name");
    // The attachment outlives the provider guard; g_session owns it until detach.
    g_session.att = create
        ? prov->createDatabase(&st, name.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st))
        : prov->attachDatabase(&st, name.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
}

ITransaction* transaction(ThrowStatusWrapper& st)
{
    if (g_session.tra)
        return g_session.tra;
    // atoi gives 0 for a missing or non-numeric value, so those take the server's default
    // transaction with an unbounded wait.
    const int lockTimeout = std::atoi(param("lock_timeout", "0").c_str());
    if (lockTimeout <= 0) {
        g_session.tra = g_session.att->startTransaction(&st, 0, nullptr);
        return g_session.tra;
    }
    // The server's default (concurrency, write, wait), the wait bounded.
    IXpbBuilder* tpb
        = master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    struct Dispose
    {
        IXpbBuilder* b;
        ~Dispose() { b->dispose(); }
    } guard { tpb };
    tpb->insertTag(&st, isc_tpb_concurrency);
    tpb->insertTag(&st, isc_tpb_write);
    tpb->insertTag(&st, isc_tpb_wait);
    // Example: lock_timeout=10 makes a statement give up after waiting 10 seconds for a locked
    // row.
    tpb->insertInt(&st, isc_tpb_lock_timeout, lockTimeout);
    g_session.tra
        = g_session.att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    return g_session.tra;
}

/// Runs one statement; throws FbException.
void execute(ThrowStatusWrapper& st, const std::string& sql)
{
    ITransaction* tra = transaction(st);
    IStatement* stmt = g_session.att->prepare(
        &st, tra, 0, sql.c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    struct Free
    {
        IStatement* s;
        ~Free() { s->release(); }
    } guard { stmt };
    const unsigned type = stmt->getType(&st);
    // The type is known once the statement is prepared, so a transaction-control statement is
    // refused before it runs.
    if (type == isc_info_sql_stmt_start_trans || type == isc_info_sql_stmt_commit
        || type == isc_info_sql_stmt_rollback) {
        // SET TRANSACTION and the like would leave a transaction we do not know of.
        throw ScriptError {
            "SET TRANSACTION, COMMIT RETAINING and the like are not allowed in a script"
        };
    }
    if (stmt->getFlags(&st) & IStatement::FLAG_HAS_CURSOR) {
        IMessageMetadata* meta = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> row(meta->getMessageLength(&st));
        IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        // The row buffer is overwritten on each fetch and never read; only running the query
        // matters.
        while (rs->fetchNext(&st, row.data()) == IStatus::RESULT_OK) { }
        rs->close(&st);
        meta->release();
    } else {
        stmt->execute(&st, tra, nullptr, nullptr, nullptr, nullptr);
    }
    // Clearing tra after the commit makes the next statement start a new transaction.
    if (type == isc_info_sql_stmt_ddl) {
        // A failed commit is the statement's error; the transaction is then rolled back.
        tra->commit(&st);
        g_session.tra = nullptr;
    }
}

/// The callbacks of the context-free functions, carried as the context of the others.
struct PlainCallbacks
{
    QorConnectError connectError = nullptr;
    QorStatementError statementError = nullptr;
    QorBeforeStatement before = nullptr;
    QorAfterStatement after = nullptr;
};

// Trampolines: each is passed only when the matching plain callback is non-null, so the call
// through c never meets a null pointer.
void plainConnectError(void* c, const char* message)
{
    static_cast<PlainCallbacks*>(c)->connectError(message);
}
int plainStatementError(void* c, const char* statement, const char* message)
{
    return static_cast<PlainCallbacks*>(c)->statementError(statement, message);
}
int plainBefore(void* c, const char* statement, int number)
{
    return static_cast<PlainCallbacks*>(c)->before(statement, number);
}
int plainAfter(void* c, const char* statement, int status)
{
    return static_cast<PlainCallbacks*>(c)->after(statement, status);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int ConnectCtx(
    const char* connection, QorConnectErrorCtx onError, void* context)
{
    // Calling Connect again drops any earlier connection and rolls back its uncommitted work.
    detach();
    g_session.params = parseConnection(connection ? connection : "");
    ThrowStatusWrapper st(master()->getStatus());
    int result = 0;
    try {
        // Only "yes", in any case, creates the database; any other value, or none, attaches to an
        // existing one.
        attach(st, lower(param("create")) == "yes");
    } catch (const FbException& e) {
        if (onError)
            onError(context, message(e).c_str());
        result = 1;
    } catch (const std::exception& e) { // a page size that is no number
        if (onError)
            onError(context, e.what());
        result = 1;
    }
    st.dispose();
    return result;
}

extern "C" __attribute__((visibility("default"))) int ExecScriptTextCtx(const char* script,
    QorStatementErrorCtx onError, QorBeforeStatementCtx onBefore, QorAfterStatementCtx onAfter,
    void* context)
{
    // Also -1 after an earlier ExecScriptTextCtx, since that call ends with detach; each script
    // needs its own Connect.
    if (!g_session.att)
        return -1;
    using qor::script::ScriptCommand;
    const std::vector<ScriptCommand> commands = qor::script::SplitScript(script ? script : "");
    int errors = 0;
    int number = 0;
    bool stopped = false;
    for (const ScriptCommand& cmd : commands) {
        // number counts every command, skipped ones included, so it matches the command's position
        // in the script.
        ++number;
        // A skipped command gets no after callback and cannot fail.
        if (onBefore && onBefore(context, cmd.text.c_str(), number) != 0)
            continue;
        ThrowStatusWrapper st(master()->getStatus());
        bool ok = true;
        std::string error;
        try {
            if (!g_session.att) // a RECONNECT that failed leaves no connection
                throw ScriptError { "no connection to the database" };
            switch (cmd.kind) {
            case ScriptCommand::Kind::Sql:
                execute(st, cmd.text);
                break;
            case ScriptCommand::Kind::Commit:
                if (g_session.tra) {
                    g_session.tra->commit(&st);
                    g_session.tra = nullptr;
                }
                break;
            case ScriptCommand::Kind::Rollback:
                if (g_session.tra) {
                    g_session.tra->rollback(&st);
                    g_session.tra = nullptr;
                }
                break;
            // Commits, detaches and attaches again with the same params and with create off; if
            // the new attach throws, att stays null and later commands fail with ScriptError.
            case ScriptCommand::Kind::Reconnect:
                if (g_session.tra) {
                    g_session.tra->commit(&st);
                    g_session.tra = nullptr;
                }
                g_session.att->detach(&st);
                g_session.att = nullptr;
                attach(st, false);
                break;
            case ScriptCommand::Kind::Ignored:
                break;
            }
        } catch (const FbException& e) {
            ok = false;
            error = message(e);
        } catch (const ScriptError& e) {
            ok = false;
            error = e.message;
        }
        st.dispose();
        if (!ok) {
            ++errors;
            const std::string where = "line " + std::to_string(cmd.line) + ": " + cmd.text;
            // With no error callback, the first failure stops the script.
            const bool goOn = onError ? onError(context, where.c_str(), error.c_str()) != 0 : false;
            // after also hears of the failure, whatever the error callback decided, and a non-zero
            // result stops the script too.
            if (onAfter && onAfter(context, cmd.text.c_str(), 0) != 0)
                stopped = true;
            if (!goOn)
                stopped = true;
        } else if (onAfter && onAfter(context, cmd.text.c_str(), 1) != 0) {
            stopped = true;
        }
        if (stopped)
            break;
    }
    // A stopped script skips this commit, so detach below rolls back its open work.
    if (g_session.tra && !stopped) {
        // The end of the script commits; a failing commit is an error of the script too.
        ThrowStatusWrapper st(master()->getStatus());
        try {
            g_session.tra->commit(&st);
            g_session.tra = nullptr;
        } catch (const FbException& e) {
            ++errors;
            if (onError)
                onError(context, "COMMIT", message(e).c_str());
        }
        st.dispose();
    }
    // The connection always ends here, whether the script succeeded or not.
    detach();
    return errors;
}

extern "C" __attribute__((visibility("default"))) int Connect(
    const char* connection, QorConnectError onError)
{
    PlainCallbacks plain;
    plain.connectError = onError;
    // plain lives only for this call, which ConnectCtx does not outlast.
    return ConnectCtx(connection, onError ? plainConnectError : nullptr, &plain);
}

extern "C" __attribute__((visibility("default"))) int ExecScriptText(const char* script,
    QorStatementError onError, QorBeforeStatement onBefore, QorAfterStatement onAfter)
{
    PlainCallbacks plain { nullptr, onError, onBefore, onAfter };
    return ExecScriptTextCtx(script, onError ? plainStatementError : nullptr,
        onBefore ? plainBefore : nullptr, onAfter ? plainAfter : nullptr, &plain);
}

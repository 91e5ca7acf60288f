/*
 * Exercises the script runner's C interface (Connect, ExecScriptText and their Ctx forms) against
 * a test database and records what each callback receives. The plain callbacks write into the
 * global g_seen, which SetUp resets before every test. The fixture's run connects and then
 * executes a script, and count reads results back through a separate connection. The tests cover a
 * full script with a procedure and runner commands, stopping or going on after an error, a lock
 * timeout, a failed connect, per-caller context pointers, and a connection that serves only one
 * script.
 */
#include "db/Query.h"
#include "qorscript.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using qor::test::TestDb;

// Everything the callbacks were given, in order. errorAnswer is what onStatementError returns: the
// tests show that 0 stops the script at the error and 1 lets it go on.
struct Seen
{
    std::vector<std::string> connectErrors;
    std::vector<std::pair<std::string, std::string>> statementErrors;
    std::vector<std::string> before;
    std::vector<std::pair<std::string, int>> after;
    int errorAnswer = 0;
};
// The context-free callbacks are plain function pointers with no place for user data, so they can
// reach their records only through this global.
Seen g_seen;

void onConnectError(const char* m)
{
    g_seen.connectErrors.emplace_back(m);
}
int onStatementError(const char* s, const char* m)
{
    g_seen.statementErrors.emplace_back(s, m);
    return g_seen.errorAnswer;
}
int onBefore(const char* s, int)
{
    // The comma expression records the statement and then returns 0, the answer every test here
    // gives before a statement.
    return g_seen.before.emplace_back(s), 0;
}
// The tests show a status of 1 after a statement that succeeded and 0 after one that failed.
int onAfter(const char* s, int status)
{
    return g_seen.after.emplace_back(s, status), 0;
}

class ScriptRunner : public testing::Test
{
protected:
    void SetUp() override { g_seen = {}; }
    std::string connection() const
    {
        // The string is a list of key=value pairs separated by semicolons. The trailing ';' lets
        // the lock-timeout test append "lock_timeout=1;" directly.
        return "db_name=" + db.databaseName().toStdString() + "; password="
            + qor::test::serverPassword().toStdString() + "; user_name=SYSDBA;lc_ctype=win1251;";
    }
    /// Connects and runs; the number of statement errors.
    int run(const std::string& script)
    {
        // -100 keeps a failed connect apart from any count of statement errors and from the -1
        // that ExecScriptText returns without a connection.
        if (Connect(connection().c_str(), onConnectError) != 0)
            return -100;
        return ExecScriptText(script.c_str(), onStatementError, onBefore, onAfter);
    }
    qint64 count(const QString& sql)
    {
        // count uses a connection of its own, so it sees only what the runner's connection
        // committed.
        auto c = db.connect();
        qor::db::Query q(*c, c->readTransaction());
        q.setSql(sql);
        q.open();
        // -1 when the query returns no row.
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    TestDb db;
};

TEST_F(ScriptRunner, RunsStatementsProceduresAndCommands)
{
    const std::string script = "RECONNECT;\r\n"
                               "CREATE TABLE T_X (A INTEGER, B VARCHAR(10)); -- autoddl commits\r\n"
                               "INSERT INTO T_X VALUES (1, 'a;b');\r\n"
                               "/* a comment; with a terminator */\r\n"
                               "SET TERM ^ ;\r\n"
                               "CREATE PROCEDURE P_X (N INTEGER) AS\r\n"
                               "BEGIN\r\n"
                               "  INSERT INTO T_X VALUES (:N, 'p');\r\n"
                               "END^\r\n"
                               "SET TERM ; ^\r\n"
                               "EXECUTE PROCEDURE P_X(2);\r\n"
                               "COMMIT;\r\n"
                               "INSERT INTO T_X VALUES (3, 'gone');\r\n"
                               "ROLLBACK;\r\n"
                               "RECONNECT;\r\n"
                               "SELECT * FROM T_X;\r\n"
                               "INSERT INTO T_X VALUES (4, 'end')\r\n";
    // The script holds 11 commands: two RECONNECTs, CREATE TABLE, three INSERTs, CREATE PROCEDURE,
    // EXECUTE PROCEDURE, COMMIT, ROLLBACK and SELECT. The SET TERM lines and the comment line
    // reach neither callback. Rows 1 and 2 are committed, 3 is rolled back, and 4 has no
    // terminator but is still committed when the script ends, which gives the count of 3.
    EXPECT_EQ(run(script), 0);
    EXPECT_TRUE(g_seen.statementErrors.empty());
    EXPECT_EQ(g_seen.before.size(), 11u);
    ASSERT_EQ(g_seen.after.size(), 11u);
    for (const auto& a : g_seen.after)
        EXPECT_EQ(a.second, 1) << a.first;
    EXPECT_EQ(count(QStringLiteral("select count(*) from T_X")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from T_X where B = 'a;b'")), 1);
}

TEST_F(ScriptRunner, StatementErrorStopsAndRollsBack)
{
    const std::string script = "CREATE TABLE T_Y (A INTEGER);\n"
                               "INSERT INTO T_Y VALUES (1);\n"
                               "INSERT INTO T_MISSING VALUES (2);\n"
                               "INSERT INTO T_Y VALUES (3);\n";
    // The failing insert is the third command. after holds three entries, the last with status 0,
    // so the fourth insert never ran.
    EXPECT_EQ(run(script), 1);
    ASSERT_EQ(g_seen.statementErrors.size(), 1u);
    EXPECT_NE(g_seen.statementErrors[0].first.find("INSERT INTO T_MISSING VALUES (2)"),
        std::string::npos);
    EXPECT_NE(g_seen.statementErrors[0].second.find("T_MISSING"), std::string::npos);
    ASSERT_EQ(g_seen.after.size(), 3u);
    EXPECT_EQ(g_seen.after[2].second, 0);
    // The table's DDL was committed; the insert before the error was not.
    EXPECT_EQ(count(QStringLiteral("select count(*) from T_Y")), 0);
}

TEST_F(ScriptRunner, ErrorCallbackMayGoOn)
{
    // Answering 1 lets the script go on. The 'x' insert and the SET TRANSACTION are the two
    // errors, and the rows 5 and 6 around them are still counted.
    g_seen.errorAnswer = 1;
    EXPECT_EQ(run("CREATE TABLE T_Z (A INTEGER);\nINSERT INTO T_Z VALUES ('x');\nINSERT INTO T_Z "
                  "VALUES (5);\n"
                  "SET TRANSACTION;\nINSERT INTO T_Z VALUES (6);"),
        2);
    EXPECT_EQ(g_seen.statementErrors.size(), 2u);
    EXPECT_EQ(count(QStringLiteral("select count(*) from T_Z")), 2);
}

// With lock_timeout a statement that meets a row another transaction holds fails after that
// many seconds instead of waiting for the holder; without it, it waits.
TEST_F(ScriptRunner, LockTimeoutBoundsTheWaitForAHeldRow)
{
    // Both the table and its row are committed when this script ends, so the holder below can
    // update the row.
    ASSERT_EQ(run("CREATE TABLE T_L (A INTEGER);\nINSERT INTO T_L VALUES (1);\n"), 0);
    auto holder = db.connect();
    qor::db::Query hold(*holder, holder->writeTransaction());
    hold.setSql(QStringLiteral("update T_L set A = 2"));
    // The update stays uncommitted in the holder's write transaction, so the row stays locked
    // until the commit further down.
    hold.execute();

    g_seen = {};
    // Connects directly rather than through run, to append lock_timeout to the connection string.
    // g_seen is reset just before, so only this script's records remain.
    ASSERT_EQ(Connect((connection() + "lock_timeout=1;").c_str(), onConnectError), 0);
    EXPECT_EQ(ExecScriptText("UPDATE T_L SET A = 3;\n", onStatementError, onBefore, onAfter), 1);
    ASSERT_EQ(g_seen.statementErrors.size(), 1u);
    EXPECT_NE(g_seen.statementErrors[0].second.find("concurrent transaction"), std::string::npos)
        << g_seen.statementErrors[0].second;
    holder->writeTransaction().commit();
    // After the holder commits, the value is the holder's 2, so the runner's failed update to 3
    // left nothing behind.
    EXPECT_EQ(count(QStringLiteral("select A from T_L")), 2);
}

TEST_F(ScriptRunner, ConnectErrorReachesTheCallback)
{
    const std::string conn
        = "db_name=127.0.0.1:/nonexistent/none.fdb; password=x; user_name=SYSDBA;";
    EXPECT_NE(Connect(conn.c_str(), onConnectError), 0);
    ASSERT_EQ(g_seen.connectErrors.size(), 1u);
    EXPECT_FALSE(g_seen.connectErrors[0].empty());
    // With no connection, ExecScriptText returns -1 without calling any callback.
    EXPECT_EQ(
        ExecScriptText("select 1 from rdb$database;", onStatementError, onBefore, onAfter), -1);
    EXPECT_TRUE(g_seen.before.empty());
}

// The context-taking functions hand each callback the caller's own pointer: two callers'
// records stay apart, and the context-free callbacks see nothing of them.
TEST_F(ScriptRunner, ContextReachesEveryCallback)
{
    // These lambdas capture nothing, so they convert to plain function pointers. Each casts the
    // context pointer back to the Seen that its caller passed.
    const auto connectError
        = [](void* c, const char* m) { static_cast<Seen*>(c)->connectErrors.emplace_back(m); };
    const auto statementError = [](void* c, const char* s, const char* m) {
        static_cast<Seen*>(c)->statementErrors.emplace_back(s, m);
        return 1;
    };
    const auto before = [](void* c, const char* s, int) {
        return static_cast<Seen*>(c)->before.emplace_back(s), 0;
    };
    const auto after = [](void* c, const char* s, int status) {
        return static_cast<Seen*>(c)->after.emplace_back(s, status), 0;
    };
    Seen first, second;
    const std::string bad
        = "db_name=127.0.0.1:/nonexistent/none.fdb; password=x; user_name=SYSDBA;";
    // The failed connect reports to first alone; the good connect and the script below report to
    // second.
    EXPECT_NE(ConnectCtx(bad.c_str(), connectError, &first), 0);
    EXPECT_EQ(first.connectErrors.size(), 1u);
    ASSERT_EQ(ConnectCtx(connection().c_str(), connectError, &second), 0);
    EXPECT_EQ(ExecScriptTextCtx("CREATE TABLE T_C (A INTEGER);\nINSERT INTO T_MISSING VALUES (1);\n"
                                "INSERT INTO T_C VALUES (2);\n",
                  statementError, before, after, &second),
        1);
    EXPECT_TRUE(second.connectErrors.empty());
    ASSERT_EQ(second.statementErrors.size(), 1u);
    EXPECT_NE(second.statementErrors[0].second.find("T_MISSING"), std::string::npos);
    EXPECT_EQ(second.before.size(), 3u);
    ASSERT_EQ(second.after.size(), 3u);
    // Returning 1 let the script go on: all three commands reached after, the failing second one
    // with status 0, and the count of 1 is the third insert's row.
    EXPECT_EQ(second.after[1].second, 0);
    EXPECT_TRUE(first.before.empty());
    // The context-free records in g_seen stay empty, since only the Ctx functions were called.
    EXPECT_TRUE(g_seen.connectErrors.empty() && g_seen.before.empty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from T_C")), 1);
}

TEST_F(ScriptRunner, TheConnectionEndsWithTheScript)
{
    EXPECT_EQ(run("select 1 from rdb$database;"), 0);
    // Once a script has run, the connection is gone: a second ExecScriptText without a new Connect
    // returns -1.
    EXPECT_EQ(ExecScriptText("select 1 from rdb$database;", nullptr, nullptr, nullptr), -1);
}

} // namespace

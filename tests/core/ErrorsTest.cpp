/*
 * Checks how database errors reach the user and the log: ErrorDlgText cutting a message down to
 * the user's part, TQorDm's dialogs for known codes, for other errors and for stored-procedure
 * exceptions, and an operation ending when the connection drops. Each Errors test copies the
 * template database into its own temporary folder in SetUp, then start writes river.ini and builds
 * the data module while a DialogWatcher answers any dialog. Relay sits between client and server
 * so a test can sever the link mid-session. logBlocks counts exception headers in the log, so a
 * test can tell how often an error was logged.
 */
#include "core/uQorDm.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "qorlib/QorErrors.h"
#include "support/DialogWatcher.h"
#include "support/GuiApp.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace qor;
using namespace qor::test;

TEST(ErrorDlgText, ShowsTheUsersPartOfTheMessage)
{
    struct Case
    {
        const char* message;
        const char* shown;
    };
    // Each case traces the cut: the text after the first "Exception 1." marker, so the second case
    // keeps its later marker; for an "exception N" block, the line after the "-E_…" code line up
    // to the "-At procedure" line, with its own line breaks kept; a message with no marker is
    // returned whole, and "" stays "".
    const Case cases[] = {
        { "EXECUTE PROCEDURE ... Exception 1.Менять местами нельзя", "Менять местами нельзя" },
        { "a Exception 1. b Exception 1. c", " b Exception 1. c" },
        { "exception 2\n-E_NOT_FOUND\n-Запись не найдена\n-At procedure 'RIVER_CHNMR' line: 23, "
          "col: 9",
            "Запись не найдена" },
        { "exception 7\n-E_X\n-Две\nстроки", "Две\nстроки" },
        { "Сообщение без метки", "Сообщение без метки" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorDlgText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown))
            << c.message;
}

namespace {

/// A TCP relay between the client and the local server that can be cut, as a network
/// failure would cut it.
class Relay
{
public:
    Relay()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        // A zeroed address leaves the port at 0, so bind takes a free loopback port, which
        // getsockname then reads back for port().
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        ::listen(m_listen, 4);
        // The thread starts only after the listening socket and port are set, since run reads
        // them.
        m_thread = std::thread([this] { run(); });
    }
    // Setting both flags and shutting the listening socket lets run leave pump and its accept loop
    // within one 50 ms poll, so join returns.
    ~Relay()
    {
        m_stop = true;
        cut();
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }
    int port() const { return m_port; }
    // m_cut stays set, so the current pump returns and its sockets are closed, and any later
    // connection is accepted and closed at once.
    void cut() { m_cut = true; }

private:
    void run()
    {
        while (!m_stop) {
            pollfd p { m_listen, POLLIN, 0 };
            // The 50 ms timeout makes the loop recheck m_stop even when no client arrives.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                continue;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a {};
            a.sin_family = AF_INET;
            // Each accepted client gets its own connection to the server at loopback port 3050; if
            // that connect fails, the client is closed straight away.
            a.sin_port = htons(3050);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
                pump(client, server);
            ::close(server);
            ::close(client);
        }
    }
    void pump(int c, int s)
    {
        char buf[16384];
        while (!m_cut) {
            pollfd p[2] = { { c, POLLIN, 0 }, { s, POLLIN, 0 } };
            if (::poll(p, 2, 50) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                // POLLHUP is taken too, so a closed peer gives recv 0 and ends the relay.
                if (!(p[i].revents & (POLLIN | POLLHUP)))
                    continue;
                const ssize_t n = ::recv(p[i].fd, buf, sizeof buf, 0);
                // Either side closing, a receive error or a short send ends this connection; run
                // then closes both sockets.
                if (n <= 0 || ::send(p[1 - i].fd, buf, size_t(n), MSG_NOSIGNAL) != n)
                    return;
            }
        }
    }
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_cut { false }, m_stop { false };
    std::thread m_thread;
};

class Errors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        guiApp();
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        dbPath = dir.filePath(QStringLiteral("data/river.fdb"));
        // Each test works on its own copy, so rows one test adds never reach another.
        ASSERT_TRUE(QFile::copy(QStringLiteral(RIVER_TEMPLATE_DB), dbPath));
    }

    void start(const QString& server = QString())
    {
        QFile f(dir.filePath(QStringLiteral("river.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((QStringLiteral("[db]\r\nserver=") + server + QStringLiteral("\r\npath=") + dbPath
            + QStringLiteral("\r\npassword=") + serverPassword() + QStringLiteral("\r\n"))
                    .toUtf8());
        f.close();
        // The watcher answers any dialog raised while the data module starts, and its collected
        // messages explain a false Ready.
        DialogWatcher w;
        dm = std::make_unique<TQorDm>(dir.path());
        ASSERT_TRUE(dm->Ready) << w.messages.join(QLatin1Char(';')).toStdString();
    }

    int logBlocks() const
    {
        int n = 0;
        // Only lines exactly equal to "Исключение: " count, one per logged error.
        for (const QString& l : dm->QorLog.Lines())
            n += l == QStringLiteral("Исключение: ");
        return n;
    }

    // A database error of the given kind, as an operation would catch it.
    db::DbError errorOf(const QString& statement)
    {
        try {
            dm->sql.setSql(statement);
            dm->sql.execute();
        } catch (const db::DbError& e) {
            return e;
        }
        ADD_FAILURE() << "no error from " << statement.toStdString();
        // If the statement succeeds, the test is marked failed and an empty error is returned so
        // the caller can go on.
        return db::DbError(QString(), intptr_t(0));
    }

    QTemporaryDir dir { QStringLiteral("/tmp/river-err-XXXXXX") };
    QString dbPath;
    std::unique_ptr<TQorDm> dm;
};

} // namespace

TEST_F(Errors, KnownCodesShowTheirMessageAndAreLoggedOnceOrTwice)
{
    start();
    const QString dup
        = QStringLiteral("execute procedure S_SCHET_INS(gen_id(ENTITY_ID, 1), '50', 'Касса', '')");
    // The first run adds account '50'; errorOf runs the same call again, and the repeated code
    // raises the unique-key violation.
    dm->sql.setSql(dup);
    dm->sql.execute();
    const db::DbError unique = errorOf(dup);
    EXPECT_EQ(unique.code(), db::gds::unique_key_violation);
    {
        DialogWatcher w;
        dm->ShowDbError(nullptr, unique);
        EXPECT_EQ(w.messages, QStringList { QStringLiteral("Счёт с таким кодом уже есть") });
    }
    EXPECT_EQ(logBlocks(), 1) << "caught by an operation: logged once";
    {
        DialogWatcher w;
        // The application's handler is expected to log the same error twice more, taking the count
        // from 1 to 3.
        dm->aeMainException(nullptr, unique);
        EXPECT_EQ(w.messages, QStringList { QStringLiteral("Счёт с таким кодом уже есть") });
    }
    EXPECT_EQ(logBlocks(), 3) << "reaching the application's handler: logged twice more";
    // The log holds the library's full text, not the translation.
    EXPECT_TRUE(
        dm->QorLog.Lines().join(QLatin1Char('\n')).contains(QStringLiteral("UNQ$S_SCHET_SCHET")));
}

TEST_F(Errors, OtherErrorsShowTheirOwnTextUnlogged)
{
    start();
    const db::DbError syntax = errorOf(QStringLiteral("selec 1 from rdb$database"));
    EXPECT_FALSE(syntax.code() == 0);
    DialogWatcher w;
    dm->ShowDbError(nullptr, syntax);
    ASSERT_EQ(w.messages.size(), 1);
    // The shown text is the library's message unchanged.
    EXPECT_EQ(w.messages[0], syntax.message());
    // A stored procedure's own exception: only its sentence is shown.
    dm->sql.setSql(QStringLiteral("execute procedure RIVER_CHNMR(1, 2)"));
    // FAIL is reached only if the procedure returns without raising.
    try {
        dm->sql.execute();
        FAIL();
    } catch (const db::DbError& e) {
        dm->ShowDbError(nullptr, e);
    }
    ASSERT_EQ(w.messages.size(), 2);
    EXPECT_EQ(w.messages[1],
        QStringLiteral("Запись не найдена: возможно, её удалил другой пользователь"));
    EXPECT_EQ(logBlocks(), 0);
}

TEST_F(Errors, ALostConnectionEndsTheOperationSilently)
{
    Relay relay;
    // Giving the relay's port as the server address lets the test cut the link without touching
    // the server.
    start(QStringLiteral("127.0.0.1/%1").arg(relay.port()));
    // A first successful NewId shows the relayed connection works before the cut.
    EXPECT_GT(dm->NewId().toLongLong(), 0);
    relay.cut();
    // After the cut, NewId ends in EAbort and logBlocks stays 0.
    EXPECT_THROW(dm->NewId(), EAbort);
    EXPECT_EQ(logBlocks(), 0);
}

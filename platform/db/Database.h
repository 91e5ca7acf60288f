#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace qor::db {

class Database;

/// One Firebird transaction of a connection. Started on first use.
class Transaction
{
public:
    enum class Kind {
        /// read committed, read only: may stay open for the whole session and always
        /// sees what other transactions have committed
        Read,
        /// read committed, no wait: a locked record is reported at once (lock_conflict)
        Write,
    };

    Transaction(Database& db, Kind kind);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Kind kind() const { return m_kind; }
    /// From the next start on, a row that another transaction has changed and not yet ended
    /// is waited for up to `seconds`, then reported (deadlock with the number of that
    /// transaction, isc_concurrent_transaction), instead of being reported at once (Write) or
    /// read in its last committed version (Read). 0: the kind's own behaviour.
    void setLockWait(int seconds) { m_lockWait = seconds; }
    bool isActive() const { return m_handle != nullptr; }
    void start();
    void commit();
    void rollback();
    /// The handle, starting the transaction when it is not active.
    Firebird::ITransaction* handle();

private:
    friend class Database;
    void forget();

    Database& m_db;
    Kind m_kind;
    int m_lockWait = 0;
    Firebird::ITransaction* m_handle = nullptr;
};

/// Connection parameters. The password is kept in memory only: never logged or shown.
struct ConnectParams
{
    QString databaseName; ///< host:path as the server sees it
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString charset = QStringLiteral("WIN1251");
    int dialect = 3;
};

/// One connection with its read and write transactions.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setParams(const ConnectParams& params);
    const ConnectParams& params() const { return m_params; }

    /// Attaches; throws DbError (wrong path 335544344, wrong password 335544472, ...). The
    /// file name goes to the server in UTF-8, so any folder name the file system takes works.
    void open();
    /// Commits the open transactions and detaches; harmless when closed.
    void close();
    bool isOpen() const { return m_attachment != nullptr; }
    /// Counts the attachments made: a statement prepared under an earlier one is stale
    /// once the connection was closed and opened again, and is prepared anew.
    quint64 attachmentCount() const { return m_attachments; }

    Transaction& readTransaction() { return *m_read; }
    Transaction& writeTransaction() { return *m_write; }

    /// gen_id(generator, step) in its own committed statement.
    qint64 genId(const QString& generator, int step = 1);

    /// Input parameter names of a stored procedure in call order (cached per connection).
    QStringList procedureInputs(const QString& procedure);

    /// The attachment; throws when the connection is not open.
    Firebird::IAttachment* attachment();

private:
    ConnectParams m_params;
    Firebird::IAttachment* m_attachment = nullptr;
    std::unique_ptr<Transaction> m_read;
    std::unique_ptr<Transaction> m_write;
    QHash<QString, QStringList> m_procInputs;
    quint64 m_attachments = 0;
};

} // namespace qor::db

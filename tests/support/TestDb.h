#pragma once

#include "db/Database.h"
#include "support/QtPrinters.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace qor::test {

/// The SYSDBA password of the local test server (QOR_DB_PASSWORD, else "quorvinel").
QString serverPassword();

/// Runs one statement in a transaction of its own and commits it. `paramCheck` off for
/// statements whose ":" is no parameter (EXECUTE BLOCK bodies).
void Exec(db::Database& database, const QString& sql, bool paramCheck = true);

/// A fresh copy of the cash database built from database/, in a folder of its own that
/// disappears with the object, and connections to it through the local server.
class TestDb
{
public:
    TestDb();
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    /// "127.0.0.1:<path>"
    QString databaseName() const;
    db::ConnectParams params() const;
    /// An open connection to the copy.
    std::unique_ptr<db::Database> connect() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace qor::test

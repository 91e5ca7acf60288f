#pragma once

#include "db/Database.h"
#include "support/QtPrinters.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

namespace qor::test {

/// The SYSDBA password of the local test server (QOR_DB_PASSWORD, else "quorvinel").
QString serverPassword();

/// Parameters of a statement by name.
using Params = QList<QPair<QString, QVariant>>;

/// Runs one statement in the write transaction and commits it. `paramCheck` off for
/// statements whose ":" is no parameter (EXECUTE BLOCK bodies).
void Exec(
    db::Database& database, const QString& sql, const Params& params = {}, bool paramCheck = true);
void Exec(db::Database& database, const QString& sql, bool paramCheck);

/// The first column of every row of a select, read in the read transaction (read committed:
/// it sees what other transactions have committed).
QVariantList Column(db::Database& database, const QString& sql, const Params& params = {});
/// The same as texts.
QStringList Texts(db::Database& database, const QString& sql, const Params& params = {});
/// The first column of the first row; null when there is no row.
QVariant Scalar(db::Database& database, const QString& sql, const Params& params = {});

/// An open connection through the local server to the database file `file`.
std::unique_ptr<db::Database> ConnectFile(const QString& file);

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

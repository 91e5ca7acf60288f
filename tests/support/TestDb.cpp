/*
 * Implements the test database helpers. Statements run in the write transaction with auto-commit,
 * and selects read their first column through the read transaction; Texts and Scalar reshape that
 * column. ConnectFile opens a file through the local server address with the server password.
 * TestDb copies the template database into a temporary folder and connects to it through
 * ConnectFile.
 */
#include "TestDb.h"

#include "db/Query.h"

#include <QFile>
#include <stdexcept>

namespace qor::test {

QString serverPassword()
{
    const QByteArray env = qgetenv("QOR_DB_PASSWORD");
    // An empty variable counts as unset, so the default password is used then too.
    return env.isEmpty() ? QStringLiteral("quorvinel") : QString::fromUtf8(env);
}

void Exec(db::Database& database, const QString& sql, const Params& params, bool paramCheck)
{
    db::Query q(database, database.writeTransaction());
    // Auto-commit commits the statement as it runs, so a later Column read in the read transaction
    // sees the change.
    q.setAutoCommit(true);
    q.setParamCheck(paramCheck);
    q.setSql(sql);
    for (const auto& [name, value] : params)
        q.setParam(name, value);
    q.execute();
}

void Exec(db::Database& database, const QString& sql, bool paramCheck)
{
    Exec(database, sql, {}, paramCheck);
}

QVariantList Column(db::Database& database, const QString& sql, const Params& params)
{
    db::Query q(database, database.readTransaction());
    q.setSql(sql);
    for (const auto& [name, value] : params)
        q.setParam(name, value);
    q.open();
    QVariantList values;
    while (q.next())
        values << q.value(0);
    q.close();
    return values;
}

QStringList Texts(db::Database& database, const QString& sql, const Params& params)
{
    QStringList texts;
    for (const QVariant& v : Column(database, sql, params))
        texts << v.toString();
    return texts;
}

QVariant Scalar(db::Database& database, const QString& sql, const Params& params)
{
    const QVariantList values = Column(database, sql, params);
    // An empty result and a null first value both give a null QVariant, so callers cannot tell
    // them apart.
    return values.isEmpty() ? QVariant() : values.front();
}

std::unique_ptr<db::Database> ConnectFile(const QString& file)
{
    auto db = std::make_unique<db::Database>();
    db::ConnectParams p;
    p.databaseName = QStringLiteral("127.0.0.1:") + file;
    p.password = serverPassword();
    db->setParams(p);
    db->open();
    return db;
}

TestDb::TestDb()
    : m_dir(QStringLiteral("/tmp/river-test-XXXXXX"))
{
    // QTemporaryDir fills in the XXXXXX with a unique suffix; if it cannot create the folder it is
    // only invalid, so that is turned into an exception here.
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    m_path = m_dir.filePath(QStringLiteral("river.fdb"));
    if (!QFile::copy(QStringLiteral(RIVER_TEMPLATE_DB), m_path))
        throw std::runtime_error("cannot copy the template database " RIVER_TEMPLATE_DB);
    // The permissions are set rather than kept from the template: read and write for owner and
    // group, nothing for others.
    QFile::setPermissions(
        m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

QString TestDb::databaseName() const
{
    return QStringLiteral("127.0.0.1:") + m_path;
}

db::ConnectParams TestDb::params() const
{
    db::ConnectParams p;
    p.databaseName = databaseName();
    p.password = serverPassword();
    return p;
}

std::unique_ptr<db::Database> TestDb::connect() const
{
    return ConnectFile(m_path);
}

} // namespace qor::test

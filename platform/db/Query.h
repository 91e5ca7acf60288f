#pragma once

#include "Values.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace qor::db {

class Database;
class Transaction;

/// SQL text with named parameters (":NAME") turned into Firebird's positional "?".
struct NamedSql
{
    QString sql; ///< the text with every :NAME replaced by ?
    QStringList positions; ///< the upper-cased name of each ?, in order; a name may repeat

    /// Parses `text`; colons inside literals, quoted names and comments are left alone.
    static NamedSql parse(const QString& text);
};

/// A statement with parameters by name and results by name or position: the shared one-off
/// select, statement and procedure components build on it, and so does Dataset.
class Query
{
public:
    Query(Database& db, Transaction& tr);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    /// Sets the statement text; closes an open cursor and forgets the old parameter values.
    void setSql(const QString& sql);
    /// Off: the text goes to the server as written, with no named parameters (needed for
    /// EXECUTE BLOCK and DDL with PSQL bodies, whose ":var" are the block's own).
    /// Takes effect at the next setSql().
    void setParamCheck(bool on) { m_paramCheck = on; }
    QString sql() const { return m_text; }
    void setTransaction(Transaction& tr);
    /// Commit after execute() (roll back on error) and after closing a cursor.
    void setAutoCommit(bool on) { m_autoCommit = on; }

    /// Parameter names in first-appearance order.
    QStringList paramNames() const;
    bool hasParam(const QString& name) const;
    /// Sets a parameter; a null QVariant is SQL NULL. Throws Error for an unknown name.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    /// Runs a SELECT (or a selectable procedure) and positions before its first row.
    void open();
    /// Fetches the next row; false at the end (the cursor stays open until close()).
    bool next();
    /// Runs a statement that returns at most one row (EXECUTE PROCEDURE, INSERT ...
    /// RETURNING); its values are then read with value().
    void execute();
    void close();
    bool isOpen() const;
    /// True when the last next() or execute() delivered a row.
    bool hasRow() const;

    const std::vector<Column>& columns();
    int columnIndex(const QString& name) const; ///< -1 when absent (case-insensitive)
    QVariant value(int index) const;
    /// Throws Error for an unknown column name.
    QVariant value(const QString& name) const;

    /// The current row as Firebird delivered it, laid out as columns() say.
    const unsigned char* rowBuffer() const;
    unsigned rowLength() const;

private:
    struct Impl;
    void prepare();
    void bind();
    void finish(bool ok);

    Database& m_db;
    Transaction* m_tr;
    QString m_text;
    NamedSql m_named;
    QStringList m_names;
    std::vector<QVariant> m_values; // per name of m_names
    bool m_autoCommit = false;
    bool m_paramCheck = true;
    std::unique_ptr<Impl> d;
};

/// Calls a stored procedure by name with parameters by name: "EXECUTE PROCEDURE NAME(...)"
/// built from the procedure's own parameter list.
class StoredProc
{
public:
    StoredProc(Database& db, Transaction& tr);
    ~StoredProc();

    void setProcName(const QString& name);
    QString procName() const { return m_name; }
    void setAutoCommit(bool on);
    void setParam(const QString& name, const QVariant& value);
    void execute();
    QVariant value(const QString& name) const;
    void close();

private:
    Database& m_db;
    Query m_query;
    QString m_name;
};

} // namespace qor::db

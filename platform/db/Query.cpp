/*
 * Runs SQL with named parameters against Firebird. NamedSql::parse rewrites each :NAME as ?, and
 * Query keeps one value for each distinct name. prepare compiles the statement lazily and compiles
 * it again once Database::attachmentCount() has changed. bind then writes each ? position from the
 * value of its name into the input message. open leaves a cursor for next(). execute runs a
 * statement in one step. Both hand the outcome to finish, which commits or rolls back only under
 * auto-commit. StoredProc builds an EXECUTE PROCEDURE text from the procedure's input names and
 * delegates to its Query.
 */
#include "Query.h"

#include "Cp1251.h"
#include "Database.h"
#include "DbError.h"
#include "FbClient.h"

#include <QRegularExpression>
#include <ibase.h>

namespace qor::db {

using Firebird::ThrowStatusWrapper;

NamedSql NamedSql::parse(const QString& text)
{
    NamedSql out;
    out.sql.reserve(text.size());
    const qsizetype n = text.size();
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        // An unterminated literal runs to the end of the text: j stops at n, the rest of the text
        // is copied, and i = n + 1 ends the loop.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) { // literal or quoted name
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) { // doubled quote inside
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.sql += text.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            // A line comment is copied up to its newline. The newline itself is copied as an
            // ordinary character on the next pass.
            const qsizetype j = text.indexOf(QLatin1Char('\n'), i);
            const qsizetype end = j < 0 ? n : j;
            out.sql += text.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const qsizetype j = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype end = j < 0 ? n : j + 2;
            out.sql += text.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(text[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(text[j]))
                ++j;
            out.positions << text.mid(i + 1, j - i - 1).toUpper();
            out.sql += QLatin1Char('?');
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

struct Query::Impl
{
    Firebird::IStatement* stmt = nullptr;
    Firebird::IResultSet* cursor = nullptr;
    Firebird::IMessageMetadata* inMeta = nullptr;
    Firebird::IMessageMetadata* outMeta = nullptr;
    std::vector<Column> inCols;
    std::vector<Column> outCols;
    std::vector<unsigned char> inBuf;
    std::vector<unsigned char> outBuf;
    bool hasRow = false;
    bool isSelect = false;
    quint64 attachment = 0; ///< Database::attachmentCount() when prepared

    // release swallows errors because it runs in the destructor and before every new prepare.
    ~Impl() { release(); }
    void release()
    {
        if (cursor) {
            try {
                // A successful close() or free() ends the interface, so the pointer is dropped.
                // When the call throws, the pointer is still set and release() lets it go instead.
                fb::call([&](ThrowStatusWrapper& st) { cursor->close(&st); });
                cursor = nullptr;
            } catch (...) { }
            if (cursor)
                cursor->release();
            cursor = nullptr;
        }
        if (stmt) {
            try {
                fb::call([&](ThrowStatusWrapper& st) { stmt->free(&st); });
                stmt = nullptr;
            } catch (...) { }
            if (stmt)
                stmt->release();
            stmt = nullptr;
        }
        if (inMeta)
            inMeta->release();
        if (outMeta)
            outMeta->release();
        inMeta = outMeta = nullptr;
        hasRow = false;
    }
};

Query::Query(Database& db, Transaction& tr)
    : m_db(db)
    , m_tr(&tr)
    , d(std::make_unique<Impl>())
{ }

Query::~Query()
{
    try {
        close();
    } catch (...) { }
}

void Query::setSql(const QString& sql)
{
    close();
    d->release();
    m_text = sql;
    // With parameter checking off, positions stays empty. prepare then expects the statement to
    // have no inputs.
    m_named = m_paramCheck ? NamedSql::parse(sql) : NamedSql { sql, {} };
    m_names.clear();
    // m_names keeps each name once, in the order of its first appearance. m_values is indexed in
    // step with it.
    for (const QString& n : m_named.positions)
        if (!m_names.contains(n))
            m_names << n;
    m_values.assign(m_names.size(), QVariant());
}

void Query::setTransaction(Transaction& tr)
{
    close();
    d->release();
    m_tr = &tr;
}

QStringList Query::paramNames() const
{
    return m_names;
}

bool Query::hasParam(const QString& name) const
{
    return m_names.contains(name.toUpper());
}

void Query::setParam(const QString& name, const QVariant& value)
{
    // The name is upper-cased, just as parse stored it, so "id" and "ID" address the same value.
    const qsizetype i = m_names.indexOf(name.toUpper());
    if (i < 0)
        throw Error(QStringLiteral("Параметр %1 не найден в запросе").arg(name));
    m_values[i] = value;
}

QVariant Query::param(const QString& name) const
{
    const qsizetype i = m_names.indexOf(name.toUpper());
    return i < 0 ? QVariant() : m_values[i];
}

void Query::prepare()
{
    // A statement from an earlier attachment is no longer valid. A changed count therefore forces
    // a new prepare even when stmt is set.
    if (d->stmt && d->attachment == m_db.attachmentCount())
        return;
    d->release(); // prepared under an attachment that is gone
    // The text is encoded to WIN1251 before it is sent. A character outside that set makes this
    // call throw, so nothing reaches the server.
    const QByteArray text = cp1251::encodeOrThrow(m_named.sql);
    Firebird::IAttachment* att = m_db.attachment();
    Firebird::ITransaction* tra = m_tr->handle();
    fb::call([&](ThrowStatusWrapper& st) {
        d->stmt = att->prepare(
            &st, tra, 0, text.constData(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        d->isSelect = d->stmt->getType(&st) == isc_info_sql_stmt_select
            || d->stmt->getType(&st) == isc_info_sql_stmt_select_for_upd;
        d->inMeta = d->stmt->getInputMetadata(&st);
        d->outMeta = d->stmt->getOutputMetadata(&st);
        d->inCols = describe(d->inMeta, st);
        d->outCols = describe(d->outMeta, st);
        d->inBuf.assign(d->inMeta->getMessageLength(&st), 0);
        d->outBuf.assign(d->outMeta->getMessageLength(&st), 0);
    });
    d->attachment = m_db.attachmentCount();
    // The server may count more ? than parse found, for example a literal ? left in text with
    // checking off. The statement is then dropped, so the next call prepares it again.
    if (d->inCols.size() != size_t(m_named.positions.size())) {
        d->release();
        throw Error(
            QStringLiteral("Число параметров запроса не совпадает с его текстом: %1").arg(m_text));
    }
}

void Query::bind()
{
    // Every value is checked and converted before the statement is sent.
    for (size_t i = 0; i < d->inCols.size(); ++i) {
        // k is never negative, because every position name was added to m_names in setSql.
        const qsizetype k = m_names.indexOf(m_named.positions[qsizetype(i)]);
        // A copy of the input column, so encode gets the parameter's name while inCols keeps the
        // server's description.
        Column col = d->inCols[i];
        col.name = m_named.positions[qsizetype(i)];
        encode(col, m_values[k], d->inBuf.data());
    }
}

void Query::open()
{
    close();
    prepare();
    bind();
    Firebird::ITransaction* tra = m_tr->handle();
    try {
        fb::call([&](ThrowStatusWrapper& st) {
            d->cursor = d->stmt->openCursor(&st, tra, d->inMeta, d->inBuf.data(), d->outMeta, 0);
        });
    } catch (...) {
        finish(false);
        throw;
    }
}

bool Query::next()
{
    if (!d->cursor)
        return false;
    // Any result other than RESULT_OK, that is the end of the data, leaves hasRow false. The
    // fetched row stays in outBuf until the next fetch.
    const int rc = fb::call(
        [&](ThrowStatusWrapper& st) { return d->cursor->fetchNext(&st, d->outBuf.data()); });
    d->hasRow = rc == Firebird::IStatus::RESULT_OK;
    return d->hasRow;
}

void Query::execute()
{
    close();
    prepare();
    bind();
    Firebird::ITransaction* tra = m_tr->handle();
    try {
        // The cursor is opened, read once and closed inside a single call. A select therefore
        // leaves no cursor open after execute.
        if (d->isSelect) { // a singleton select: take its first row
            fb::call([&](ThrowStatusWrapper& st) {
                d->cursor
                    = d->stmt->openCursor(&st, tra, d->inMeta, d->inBuf.data(), d->outMeta, 0);
                d->hasRow
                    = d->cursor->fetchNext(&st, d->outBuf.data()) == Firebird::IStatus::RESULT_OK;
                d->cursor->close(&st);
                d->cursor = nullptr;
            });
        } else {
            fb::call([&](ThrowStatusWrapper& st) {
                // The output buffer is passed only when the statement has output columns. When it
                // has them, hasRow is set after the call.
                d->stmt->execute(&st, tra, d->inMeta, d->inBuf.data(), d->outMeta,
                    d->outCols.empty() ? nullptr : d->outBuf.data());
            });
            d->hasRow = !d->outCols.empty();
        }
    } catch (...) {
        finish(false);
        throw;
    }
    // finish(true) commits only once the statement has fully succeeded.
    finish(true);
}

void Query::finish(bool ok)
{
    if (!m_autoCommit)
        return;
    if (ok) {
        m_tr->commit();
    } else {
        // A rollback that fails is swallowed, so the caller's rethrow still reports the
        // statement's error.
        try {
            m_tr->rollback();
        } catch (const DbError&) {
            // The statement's own error is the one to report.
        }
    }
}

void Query::close()
{
    if (!d || !d->cursor)
        return;
    // The pointer is taken first, so the query counts as closed even when close() fails. On
    // failure the interface is released, the transaction is rolled back and the error is rethrown.
    Firebird::IResultSet* cursor = std::exchange(d->cursor, nullptr);
    d->hasRow = false;
    try {
        fb::call([&](ThrowStatusWrapper& st) { cursor->close(&st); });
    } catch (...) {
        cursor->release();
        finish(false);
        throw;
    }
    finish(true);
}

bool Query::isOpen() const
{
    return d->cursor != nullptr;
}

bool Query::hasRow() const
{
    return d->hasRow;
}

const std::vector<Column>& Query::columns()
{
    // Preparing here makes the columns known before the query is opened.
    prepare();
    return d->outCols;
}

int Query::columnIndex(const QString& name) const
{
    // A linear, case-insensitive search; the first matching column wins.
    for (size_t i = 0; i < d->outCols.size(); ++i)
        if (d->outCols[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant Query::value(int index) const
{
    // Gives an empty QVariant when no row has been delivered or the index is out of range.
    if (!d->hasRow || index < 0 || size_t(index) >= d->outCols.size())
        return {};
    return decode(d->outCols[size_t(index)], d->outBuf.data());
}

QVariant Query::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Поле %1 не найдено").arg(name));
    return value(i);
}

const unsigned char* Query::rowBuffer() const
{
    return d->outBuf.data();
}

unsigned Query::rowLength() const
{
    return unsigned(d->outBuf.size());
}

StoredProc::StoredProc(Database& db, Transaction& tr)
    : m_db(db)
    , m_query(db, tr)
{ }

StoredProc::~StoredProc() = default;

void StoredProc::setProcName(const QString& name)
{
    // The name is placed into the SQL text as it is, so only an unquoted identifier is allowed.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!ident.match(name).hasMatch())
        throw Error(QStringLiteral("Недопустимое имя процедуры: %1").arg(name));
    m_name = name.toUpper();
    QStringList placeholders;
    // Each input name of the procedure becomes a :NAME placeholder. Inputs A and B give "EXECUTE
    // PROCEDURE P(:A, :B)". With no inputs the text has no parentheses.
    for (const QString& p : m_db.procedureInputs(m_name))
        placeholders << QLatin1Char(':') + p;
    m_query.setSql(QStringLiteral("EXECUTE PROCEDURE %1%2")
                       .arg(m_name,
                           placeholders.isEmpty() ? QString()
                                                  : QLatin1Char('(')
                                   + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')')));
}

void StoredProc::setAutoCommit(bool on)
{
    m_query.setAutoCommit(on);
}

void StoredProc::setParam(const QString& name, const QVariant& value)
{
    m_query.setParam(name, value);
}

void StoredProc::execute()
{
    m_query.execute();
}

QVariant StoredProc::value(const QString& name) const
{
    return m_query.value(name);
}

void StoredProc::close()
{
    m_query.close();
}

} // namespace qor::db

/*
 * Wraps the Firebird client interfaces into one connection with two transactions that start on
 * first use. Database owns the attachment and both Transaction objects; close commits whatever
 * they hold before detaching. open counts attachments and empties the cache of procedure inputs,
 * so neither prepared statements nor cached names outlive an attachment. genId and procedureInputs
 * each run a Query of their own over the write or the read transaction. Destructors swallow the
 * client's errors; the other methods let them through.
 */
#include "Database.h"

#include "DbError.h"
#include "FbClient.h"
#include "Query.h"

#include <QRegularExpression>
#include <ibase.h>

namespace qor::db {

using Firebird::ThrowStatusWrapper;

Transaction::Transaction(Database& db, Kind kind)
    : m_db(db)
    , m_kind(kind)
{ }

Transaction::~Transaction()
{
    // A live handle means neither commit nor rollback ran; if rollback throws, forget still
    // releases the interface.
    if (m_handle) {
        // Leaving without commit or rollback: roll back, never throw from here.
        try {
            rollback();
        } catch (...) {
            forget();
        }
    }
}

void Transaction::start()
{
    // A call on an active transaction keeps it, so handle() starts the transaction only once.
    if (m_handle)
        return;
    Firebird::IAttachment* att = m_db.attachment();
    m_handle = fb::call([&](ThrowStatusWrapper& st) {
        fb::Ref<Firebird::IXpbBuilder> tpb(
            fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(&st, isc_tpb_read_committed);
        // With a lock wait set, no_rec_version makes even a read committed transaction wait on an
        // uncommitted change instead of reading the last committed version.
        tpb->insertTag(&st, m_lockWait > 0 ? isc_tpb_no_rec_version : isc_tpb_rec_version);
        tpb->insertTag(&st, m_kind == Kind::Read ? isc_tpb_read : isc_tpb_write);
        // Example: setLockWait(5) gives wait with lock_timeout 5 for either kind; with 0, only
        // Write gets nowait and Read adds no wait tag.
        if (m_lockWait > 0) {
            tpb->insertTag(&st, isc_tpb_wait);
            tpb->insertInt(&st, isc_tpb_lock_timeout, m_lockWait);
        } else if (m_kind == Kind::Write) {
            tpb->insertTag(&st, isc_tpb_nowait);
        }
        return att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    });
}

void Transaction::commit()
{
    if (!m_handle)
        return;
    fb::call([&](ThrowStatusWrapper& st) { m_handle->commit(&st); });
    // Cleared only after a successful commit: when commit throws, the handle stays active and the
    // destructor still rolls back.
    m_handle = nullptr; // commit released the interface
}

void Transaction::rollback()
{
    if (!m_handle)
        return;
    // A failed rollback drops the handle anyway, so no later call reuses the broken interface, and
    // the error is rethrown.
    try {
        fb::call([&](ThrowStatusWrapper& st) { m_handle->rollback(&st); });
        m_handle = nullptr;
    } catch (...) {
        forget();
        throw;
    }
}

Firebird::ITransaction* Transaction::handle()
{
    start();
    return m_handle;
}

// Releases the interface without ending the transaction on the server; used when commit or
// rollback failed.
void Transaction::forget()
{
    if (m_handle)
        m_handle->release();
    m_handle = nullptr;
}

Database::Database()
    : m_read(std::make_unique<Transaction>(*this, Transaction::Kind::Read))
    , m_write(std::make_unique<Transaction>(*this, Transaction::Kind::Write))
{ }

Database::~Database()
{
    // close rethrows a failed detach, and a destructor must not throw.
    try {
        close();
    } catch (...) {
        // The connection is gone either way.
    }
}

void Database::setParams(const ConnectParams& params)
{
    m_params = params;
}

void Database::open()
{
    // Opening an open connection does nothing, and attachmentCount does not grow.
    if (m_attachment)
        return;
    // The file name travels as UTF-8, the file system's own encoding here, and says so in
    // the DPB; the connection's character set is the data's, not the file name's. With the
    // flag the client reads the user name and password as UTF-8 too.
    const QByteArray name = m_params.databaseName.toUtf8();
    const QByteArray user = m_params.user.toUtf8();
    const QByteArray password = m_params.password.toUtf8();
    const QByteArray charset = m_params.charset.toLatin1();
    m_attachment = fb::call(
        [&](ThrowStatusWrapper& st) {
            fb::Ref<Firebird::IXpbBuilder> dpb(
                fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0));
            dpb->insertTag(&st, isc_dpb_utf8_filename);
            dpb->insertString(&st, isc_dpb_user_name, user.constData());
            dpb->insertString(&st, isc_dpb_password, password.constData());
            dpb->insertString(&st, isc_dpb_lc_ctype, charset.constData());
            dpb->insertInt(&st, isc_dpb_sql_dialect, m_params.dialect);
            fb::Ref<Firebird::IProvider> provider(fb::master()->getDispatcher());
            return provider->attachDatabase(
                &st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        },
        fb::ErrorText::Utf8);
    // The new count makes statements prepared earlier prepare again, and the procedure inputs are
    // read afresh from this attachment.
    ++m_attachments;
    m_procInputs.clear();
}

void Database::close()
{
    if (!m_attachment)
        return;
    // If either commit fails, both handles are only released, so the detach below still runs.
    try {
        m_read->commit();
        m_write->commit();
    } catch (const DbError&) {
        m_read->forget();
        m_write->forget();
    }
    // The member is cleared before detaching, so the Database counts as closed even when detach
    // throws.
    Firebird::IAttachment* att = std::exchange(m_attachment, nullptr);
    try {
        fb::call([&](ThrowStatusWrapper& st) { att->detach(&st); });
    } catch (const DbError&) {
        att->release(); // a lost connection cannot be detached cleanly
        throw;
    }
}

Firebird::IAttachment* Database::attachment()
{
    if (!m_attachment)
        throw DbError(QStringLiteral("Нет соединения с базой данных"), gds::network_error);
    return m_attachment;
}

qint64 Database::genId(const QString& generator, int step)
{
    // The name goes into the statement text: only a plain identifier is accepted.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    // Names with quotes or spaces, or starting with a digit or underscore, are refused.
    if (!ident.match(generator).hasMatch())
        throw Error(QStringLiteral("Недопустимое имя генератора: %1").arg(generator));
    // Generators stand outside transactions; the write transaction only carries the call.
    Query q(*this, writeTransaction());
    q.setAutoCommit(true);
    // Example: genId("ENTITY_ID") runs select gen_id(ENTITY_ID, 1) from rdb$database and returns
    // the value taken.
    q.setSql(QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(generator).arg(step));
    q.execute();
    return q.value(0).toLongLong();
}

QStringList Database::procedureInputs(const QString& procedure)
{
    // Upper-cased keys let "cash_in" and "CASH_IN" share one cache entry and match unquoted names
    // in the system table.
    const QString key = procedure.toUpper();
    auto it = m_procInputs.constFind(key);
    if (it != m_procInputs.constEnd())
        return *it;
    Query q(*this, readTransaction());
    // Parameter type 0 selects inputs, packaged procedures are left out, and trim drops the
    // padding of the name column.
    q.setSql(QStringLiteral("select trim(rdb$parameter_name) from rdb$procedure_parameters "
                            "where rdb$procedure_name = :P and rdb$parameter_type = 0 "
                            "and rdb$package_name is null order by rdb$parameter_number"));
    q.setParam(QStringLiteral("P"), key);
    q.open();
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    q.close();
    // An unknown procedure caches an empty list too, and is not asked for again until the next
    // open.
    m_procInputs.insert(key, names);
    return names;
}

} // namespace qor::db

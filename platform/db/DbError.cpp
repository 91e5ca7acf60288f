#include "DbError.h"

#include <algorithm>
#include <firebird/Interface.h>
#include <ibase.h>

namespace qor::db {

Error::Error(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{ }

namespace {

// Walks the clusters of a status vector; only isc_arg_gds carries an error code.
std::vector<intptr_t> copyVector(const intptr_t* status)
{
    std::vector<intptr_t> v;
    if (!status)
        return v;
    for (const intptr_t* p = status; *p != isc_arg_end;) {
        const intptr_t kind = *p;
        const int width = (kind == isc_arg_cstring) ? 3 : 2;
        v.insert(v.end(), p, p + width);
        p += width;
    }
    v.push_back(isc_arg_end);
    return v;
}

} // namespace

DbError::DbError(const QString& message, const intptr_t* status)
    : Error(message)
    , m_vector(copyVector(status))
{
    for (size_t i = 0; i + 1 < m_vector.size();) {
        const intptr_t kind = m_vector[i];
        if (kind == isc_arg_gds)
            m_codes.push_back(m_vector[i + 1]);
        i += (kind == isc_arg_cstring) ? 3 : 2;
    }
    if (!m_codes.empty()) {
        std::vector<ISC_STATUS> isc(m_vector.begin(), m_vector.end());
        m_sqlCode = isc_sqlcode(isc.data());
    }
}

DbError::DbError(const QString& message, intptr_t gdsCode)
    : Error(message)
    , m_vector { isc_arg_gds, gdsCode, isc_arg_end }
    , m_codes { gdsCode }
{ }

namespace {
ErrorHook& hookSlot()
{
    static ErrorHook hook;
    return hook;
}
} // namespace

void setErrorHook(ErrorHook hook)
{
    hookSlot() = std::move(hook);
}

const ErrorHook& errorHook()
{
    return hookSlot();
}

bool DbError::hasCode(intptr_t gdsCode) const
{
    return std::find(m_codes.begin(), m_codes.end(), gdsCode) != m_codes.end();
}

bool DbError::isLostConnection() const
{
    // The codes a client library treats as a broken link to the server: shutdown,
    // the network errors 335544721 and 335544723..335544727, and 335544741 (lost_db_connection).
    const intptr_t c = code();
    return c == gds::shutdown || c == gds::network_error || (c >= 335544723 && c <= 335544727)
        || c == 335544741;
}

} // namespace qor::db

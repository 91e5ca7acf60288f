#include "DbError.h"

#include <algorithm>
#include <firebird/Interface.h>
#include <ibase.h>

namespace qor::db {

Error::Error(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{ }

DbError::DbError(const QString& message, const intptr_t* status)
    : Error(message)
{
    // The client's strings live only as long as the status object they came with: the
    // error keeps copies. An isc_arg_cstring cluster has three elements (kind, length,
    // pointer), every other one two; only isc_arg_gds carries an error code.
    auto strings = std::make_shared<std::vector<std::string>>();
    std::vector<size_t> pointerAt; // where the pointer of each copied string stands in m_vector
    for (const intptr_t* p = status; p && *p != isc_arg_end;) {
        const intptr_t kind = *p;
        const int width = (kind == isc_arg_cstring) ? 3 : 2;
        if (kind == isc_arg_gds) {
            m_codes.push_back(p[1]);
        } else if (kind == isc_arg_cstring) {
            strings->emplace_back(reinterpret_cast<const char*>(p[2]), size_t(p[1]));
            pointerAt.push_back(m_vector.size() + 2);
        } else if (kind == isc_arg_string || kind == isc_arg_interpreted
            || kind == isc_arg_sql_state) {
            strings->emplace_back(reinterpret_cast<const char*>(p[1]));
            pointerAt.push_back(m_vector.size() + 1);
        }
        m_vector.insert(m_vector.end(), p, p + width);
        p += width;
    }
    if (status)
        m_vector.push_back(isc_arg_end);
    // Only now that no string moves any more do the arguments point at the copies.
    for (size_t i = 0; i < pointerAt.size(); ++i)
        m_vector[pointerAt[i]] = reinterpret_cast<intptr_t>((*strings)[i].c_str());
    m_strings = std::move(strings);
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

QStringList DbError::arguments() const
{
    QStringList out;
    // The copies are in the order the vector refers to them.
    if (m_strings)
        for (const std::string& s : *m_strings)
            out << QString::fromLatin1(s.data(), qsizetype(s.size()));
    return out;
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

#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qor::db {

/// Base of every error of the database layer. what() is the UTF-8 form of message().
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// An error reported by the Firebird client or server, with its whole status vector.
class DbError : public Error
{
public:
    /// `status` is a Firebird status vector (isc_arg_* clusters ending with isc_arg_end).
    DbError(const QString& message, const intptr_t* status);
    /// An error of the layer itself with a Firebird code (no server involved).
    DbError(const QString& message, intptr_t gdsCode);

    /// The first GDS code, e.g. 335544344 for a wrong database path; 0 if none.
    intptr_t code() const { return m_codes.empty() ? 0 : m_codes.front(); }
    /// Every GDS code of the vector in order (the main code and its secondary ones).
    const std::vector<intptr_t>& codes() const { return m_codes; }
    bool hasCode(intptr_t gdsCode) const;
    /// The SQL code Firebird derives from the vector (e.g. -803 for a duplicate key).
    int sqlCode() const { return m_sqlCode; }
    /// The vector as received, for whoever needs the arguments; its strings are the error's
    /// own copies, valid as long as the error or a copy of it lives.
    const std::vector<intptr_t>& statusVector() const { return m_vector; }
    /// The text arguments of the vector in order: the names of a broken constraint, index,
    /// column or exception, as the server put them (ASCII for names of this system).
    QStringList arguments() const;
    /// True for the codes that mean the connection to the server is gone.
    bool isLostConnection() const;

private:
    /// Shared by the copies of the error: the vector's string arguments point into it.
    std::shared_ptr<const std::vector<std::string>> m_strings;
    std::vector<intptr_t> m_vector;
    std::vector<intptr_t> m_codes;
    int m_sqlCode = 0;
};

/// Text that code page 1251 cannot hold; raised before anything reaches the server.
class EncodingError : public Error
{
public:
    using Error::Error;
};

/// A write refused because another connection changed or deleted the row since the dataset
/// read it; nothing of the write was kept.
class RowConflict : public Error
{
public:
    enum class Kind { Changed, Deleted };
    RowConflict(Kind kind, const QString& message)
        : Error(message)
        , m_kind(kind)
    { }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

/// Sees every error reported by the Firebird client or server before it is thrown; it may
/// throw something else instead (a program ends the current operation silently when the
/// connection is lost). Empty: errors are thrown as they are.
using ErrorHook = std::function<void(const DbError&)>;
void setErrorHook(ErrorHook hook);
const ErrorHook& errorHook();

/// Firebird codes that the layer and its users refer to by name.
namespace gds {
inline constexpr intptr_t deadlock = 335544336;
inline constexpr intptr_t io_error = 335544344;
inline constexpr intptr_t lock_conflict = 335544345;
inline constexpr intptr_t no_dup = 335544349;
inline constexpr intptr_t unavailable = 335544375;
inline constexpr intptr_t update_conflict = 335544451;
inline constexpr intptr_t foreign_key = 335544466;
inline constexpr intptr_t login = 335544472;
inline constexpr intptr_t shutdown = 335544528;
inline constexpr intptr_t check_constraint = 335544558;
inline constexpr intptr_t unique_key_violation = 335544665;
inline constexpr intptr_t network_error = 335544721;
inline constexpr intptr_t net_connect_err = 335544722;
inline constexpr intptr_t net_read_err = 335544726;
inline constexpr intptr_t net_write_err = 335544727;
inline constexpr intptr_t att_shutdown = 335544856;
inline constexpr intptr_t dsql_error = 335544569;
inline constexpr intptr_t random = 335544382;
inline constexpr intptr_t bad_db_format = 335544323;
inline constexpr intptr_t io_open_err = 335544734;
} // namespace gds

} // namespace qor::db

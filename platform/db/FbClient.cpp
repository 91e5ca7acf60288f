#include "FbClient.h"

#include "Cp1251.h"
#include "DbError.h"

#include <QString>
#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace qor::db::fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = [] {
        // The client turns a UTF-8 file name into the character set of the locale for its
        // own use and back: under the C locale no name outside ASCII gets through. File names
        // are UTF-8 here whatever the locale says.
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
            std::setlocale(LC_CTYPE, "C.UTF-8");
        return Firebird::fb_get_master_interface();
    }();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

void raise(Firebird::IStatus* status, ErrorText text)
{
    char buffer[2048];
    util()->formatStatus(buffer, sizeof buffer, status);
    // Messages of the server (and texts of PSQL exceptions) arrive in the connection's
    // character set, WIN1251.
    const qsizetype size = qsizetype(std::strlen(buffer));
    DbError error(
        text == ErrorText::Utf8 ? QString::fromUtf8(buffer, size) : cp1251::decode(buffer, size),
        status->getErrors());
    if (const ErrorHook& hook = errorHook())
        hook(error);
    throw error;
}

} // namespace qor::db::fb

#include "FbClient.h"

#include "Cp1251.h"
#include "DbError.h"

#include <QString>
#include <cstring>

namespace qor::db::fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

void raise(Firebird::IStatus* status)
{
    char text[2048];
    util()->formatStatus(text, sizeof text, status);
    // Messages of the server (and texts of PSQL exceptions) arrive in the connection's
    // character set, WIN1251.
    DbError error(cp1251::decode(text, qsizetype(std::strlen(text))), status->getErrors());
    if (const ErrorHook& hook = errorHook())
        hook(error);
    throw error;
}

} // namespace qor::db::fb

#pragma once

#include "db/Database.h"

#include <QString>

/// The connection to the database file `dbFile` on this machine's server as SYSDBA.
inline qor::db::ConnectParams LocalDatabase(const QString& dbFile, const QString& password)
{
    qor::db::ConnectParams p;
    p.databaseName = QStringLiteral("127.0.0.1:") + dbFile;
    p.password = password;
    return p;
}

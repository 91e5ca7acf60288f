#pragma once

#include "service/qorDbCopy.h"
#include "support/TestDb.h"

#include <QString>

namespace qor::test {

/// The server's full validation of the database file `file` (gfix -v -full -n, nobody else
/// attached): empty when it finds nothing, else what it said, with its exit code when it failed.
inline QString ServerValidation(const QString& file)
{
    db::ConnectParams params;
    params.databaseName = QStringLiteral("127.0.0.1:") + file;
    params.password = serverPassword();
    QString output;
    const int code = RunFirebirdTool(QStringLiteral("gfix"),
        { QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-n"),
            params.databaseName },
        params, output);
    return code == 0 ? output : QStringLiteral("exit %1: ").arg(code) + output;
}

} // namespace qor::test

#pragma once

#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <stdexcept>

namespace qor::test {

/// Lays a program folder as an installation has it: a copy of the cash database in data/
/// and a river.ini pointing at it (with the test server's password).
inline void LayProgramFolder(const QString& folder)
{
    QDir(folder).mkpath(QStringLiteral("data"));
    if (!QFile::copy(QStringLiteral(RIVER_TEMPLATE_DB),
            QDir(folder).filePath(QStringLiteral("data/river.fdb"))))
        throw std::runtime_error("cannot copy the template database");
    QFile ini(QDir(folder).filePath(QStringLiteral("river.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write river.ini");
    ini.write((QStringLiteral("[db]\r\nserver=\r\npath=\\data\\river.fdb\r\npassword=")
        + serverPassword() + QStringLiteral("\r\n"))
                  .toUtf8());
}

} // namespace qor::test

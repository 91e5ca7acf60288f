#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

/// Runs LibreOffice headless on `files`, converting them to `format` in `outDir`; false
/// (a test failure) when it fails. LibreOffice takes its time: a few seconds per start.
inline bool Convert(
    const QString& soffice, const QString& format, const QStringList& files, const QString& outDir)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice,
        QStringList {
            QStringLiteral("-env:UserInstallation=file://") + outDir + QStringLiteral("/profile"),
            QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
            QStringLiteral("--outdir"), outDir }
            + files);
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "soffice failed: " << p.readAll().toStdString();
        return false;
    }
    return true;
}

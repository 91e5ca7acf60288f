#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace qor::test {

/// To look at a window as a test leaves it: QOR_SHOTS names a folder that gets a picture of
/// it as `name`.png; without it nothing is written.
inline void Shot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("QOR_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace qor::test

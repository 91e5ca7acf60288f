#include "os/ServerControl.h"

#include <gtest/gtest.h>

// The test machine's server listens on 127.0.0.1:3050 (scripts/firebird); without systemd
// the routines find it by that port.
TEST(ServerControl, TheRunningServerIsFoundWithItsCommandLine)
{
    const QString unit = QStringLiteral("firebird3.0");
    EXPECT_TRUE(qor::os::IsServiceRunning(unit));
    const QString path = qor::os::GetServicePath(unit);
    EXPECT_TRUE(
        path.contains(QStringLiteral("firebird")) || path.contains(QStringLiteral("fbguard")))
        << path.toStdString();
    // Already running: nothing is started, the answer comes at once.
    EXPECT_TRUE(qor::os::StartServiceAndWait(unit, 1000));
}

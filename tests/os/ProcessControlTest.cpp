#include "os/ProcessControl.h"

#include "db/Database.h"
#include "db/Query.h"
#include "support/GuiApp.h"
#include "support/TestDb.h"

#include <QDialog>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace qor;
using namespace qor::test;

// A stop signal arrives while a modal dialog runs inside the application's loop, after
// the Firebird client has set up its own handlers with the first attach.
TEST(StopSignals, LeaveEveryEventLoopWithTheSignalsExitCode)
{
    QApplication& app = guiApp();
    TestDb t;
    auto db = t.connect();
    const struct
    {
        const char* what;
        int signal;
        int exitCode;
    } cases[] = { { "SIGTERM", SIGTERM, 0 }, { "SIGINT", SIGINT, os::kExitOnInterrupt } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        os::ExitOnStopSignals();
        bool dialogLeft = false;
        bool laterDialogReturned = false;
        QTimer::singleShot(0, &app, [&] {
            QDialog dialog;
            QTimer::singleShot(50, &dialog, [&] { ::kill(::getpid(), c.signal); });
            dialog.exec();
            dialogLeft = true;
            // What runs on the way out may open another dialog: it returns at once.
            QDialog later;
            later.exec();
            laterDialogReturned = true;
        });
        // Instead of hanging when the signal went elsewhere.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &app, [] { QCoreApplication::exit(-1); });
        guard.start(10000);
        EXPECT_EQ(app.exec(), c.exitCode);
        EXPECT_TRUE(dialogLeft);
        EXPECT_TRUE(laterDialogReturned);
        // The client's own handling (which closes every attachment) did not run.
        db::Query q(*db, db->readTransaction());
        q.setSql(QStringLiteral("select 1 from rdb$database"));
        q.open();
        EXPECT_TRUE(q.next());
        q.close();
    }
}

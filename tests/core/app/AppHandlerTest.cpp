// The program's application object in a test program of its own: here it is the one
// QApplication, as in river.

#include "core/uQorDm.h"
#include "qorlib/QorErrors.h"
#include "support/DialogWatcher.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs its action while receiving a User event, so an exception thrown there escapes through event
// delivery to the application object's handler.
class Thrower : public QObject
{
public:
    std::function<void()> action;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            action();
        return QObject::event(e);
    }
};

} // namespace

TEST(TQorApplication, ExceptionsEscapingHandlersAreShownLoggedAndSurvived)
{
    QTemporaryDir dir;
    std::unique_ptr<TQorDm> dm;
    {
        qor::test::DialogWatcher w; // no river.ini: the module exists, not ready
        // The first watcher lives only through construction, so the start-up refusal for the
        // missing river.ini is not counted by the second one.
        dm = std::make_unique<TQorDm>(dir.path());
    }
    const int before = dm->QorLog.Lines().size();
    Thrower t;
    qor::test::DialogWatcher w;
    t.action = [] { throw std::runtime_error("Сбой в обработчике"); };
    QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
    // The posted event is delivered here, on this thread, before the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.messages, QStringList { QStringLiteral("Сбой в обработчике") });
    EXPECT_EQ(dm->QorLog.Lines().size(), before + 7)
        << "one block for an exception outside the table";

    // EAbort is the silent case: nothing is shown and nothing is logged.
    t.action = [] { throw EAbort(); };
    QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.messages.size(), 1) << "the silent abort shows nothing";
    EXPECT_EQ(dm->QorLog.Lines().size(), before + 7) << "and logs nothing";

    // The loop goes on delivering events.
    bool delivered = false;
    t.action = [&] { delivered = true; };
    QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_TRUE(delivered);
}

int main(int argc, char** argv)
{
    // Set before the application object is built, so dialogs and windows need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TQorApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

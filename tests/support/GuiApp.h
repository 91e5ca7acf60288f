#pragma once

#include <QApplication>

namespace qor::test {

/// The QApplication that widget tests need, created once for the test program
/// (ctest runs the tests with the offscreen platform).
inline QApplication& guiApp()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    static int argc = 1;
    static char name[] = "river-tests";
    static char* argv[] = { name, nullptr };
    // Never destroyed: a static QApplication would be torn down after Qt's own globals.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace qor::test

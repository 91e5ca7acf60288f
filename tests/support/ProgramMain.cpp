// The main of the test programs of the program's windows: the application object is the
// program's own, as in river, so that a fault raised by a command of a window reaches the
// program's handler and its error dialog. Exports are not opened in another application.

#include "qorlib/QorErrors.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Test discovery runs the program too, without the environment of the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QOR_NO_OPEN", "1");
    TQorApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The test program of the cash journal windows: the application object is the program's own,
// as in river, so that a fault raised by a command of a window reaches the program's handler
// and its error dialog.

#include "qorlib/QorErrors.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Test discovery runs the program too, without the environment of the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TQorApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

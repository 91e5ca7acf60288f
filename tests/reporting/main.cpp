// The test program of the report windows: the application object is the program's own, as in
// river, so that faults raised inside the windows reach its handler.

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

/*
 * Checks only that a TestDb's template database can be connected to and reports itself open.
 */
#include "support/TestDb.h"

#include <gtest/gtest.h>

TEST(Placeholder, TemplateDatabaseOpens)
{
    qor::test::TestDb t;
    EXPECT_TRUE(t.connect()->isOpen());
}

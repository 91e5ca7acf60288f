#pragma once

// The ground of the tests of the program's windows and datasets: a fresh cash database
// connected, the program's process-wide formats, and its data-access module over it.

#include "core/uDm.h"
#include "core/uQorDm.h"
#include "support/GuiApp.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace qor::test {

class DataModuleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        guiApp();
        // The program's own formats, decimal comma included.
        TQorDm::SetProcessFormats();
        db = testDb.connect();
        dm = std::make_unique<TDm>(*db);
    }

    /// Runs each statement (UTF-8) in a transaction of its own.
    void Seed(std::initializer_list<const char*> statements)
    {
        for (const char* sql : statements)
            Exec(*db, QString::fromUtf8(sql));
    }

    TestDb testDb;
    std::unique_ptr<db::Database> db;
    std::unique_ptr<TDm> dm;
};

} // namespace qor::test

#pragma once

#include "db/Database.h"
#include "db/Query.h"
#include "support/TestDb.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace qor::test {

/// A fresh database with two tables of our own, so that the layer is tested apart from
/// the cash schema: PEOPLE (a bit of every type) and VISITS referencing it.
class DbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = testDb.connect();
        for (const char* ddl :
            { "create table PEOPLE (ID integer not null primary key, NAME varchar(20) not null, "
              "CITY varchar(20), BORN date, AMOUNT numeric(15,2), RATE double precision, "
              "FLAG boolean, STAMP timestamp, CODE char(3), BIG bigint, "
              "constraint UNQ$PEOPLE_NAME unique (NAME))",
                "create table VISITS (ID integer not null primary key, PERSON integer, "
                "constraint FK$VISITS_PERSON foreign key (PERSON) references PEOPLE (ID))",
                "create generator G_TEST" })
            exec(QString::fromLatin1(ddl));
    }

    void exec(const QString& sql, const Params& params = {}) { Exec(*db, sql, params); }
    QVariant scalar(const QString& sql) { return Scalar(*db, sql); }

    TestDb testDb;
    std::unique_ptr<db::Database> db;
};

} // namespace qor::test

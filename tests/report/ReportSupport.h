#pragma once

#include "db/Database.h"
#include "db/Dataset.h"
#include "report/Report.h"
#include "support/TestDb.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace qor::test {

/// UTF-8 literals as a list of texts.
QStringList strings(std::initializer_list<const char*> items);

/// A template around `bands`: one page with the given attributes.
QByteArray reportXml(
    const QString& bands, const QString& pageAttributes = QStringLiteral("paper=\"A4\""));

/// The texts of the items named `name` on page `page`, in drawing order (all pages: -1).
QStringList textsOf(const report::PreparedReport& r, const QString& name, int page = -1);
/// Every text of a page in drawing order.
QStringList pageTexts(const report::PreparedReport& r, int page);
/// The n-th item of that name on the page; fails the test when there is none.
const report::PreparedItem& itemOf(
    const report::PreparedReport& r, int page, const QString& name, int n = 0);

/// A fresh database per test suite with tables of our own, and for each test datasets
/// over them registered in a report under the names frxSALES, frxITEMS and frxNUMS:
///
///   SALES: ID, DATA, CLIENT, AMOUNT numeric(15,2), NOTE      six sales on three days
///   ITEMS: ID, SALE, NAME, QTY                               items of sales 1 and 3
///   NUMS:  N 1..120, V = N * 1.5                             rows for page breaks
///
/// frxITEMS follows frxSALES (SALE = the sale's ID); frxNUMS reads the rows up to its parameter
/// MAXN (120).
class ReportDbTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    void load(const QString& bands, const QString& pageAttributes = QStringLiteral("paper=\"A4\""));
    const report::PreparedReport& prepared() const { return report.prepared(); }

    static inline std::unique_ptr<TestDb> testDb;
    static inline std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Dataset> sales, items, nums;
    report::Report report;
};

} // namespace qor::test

// The journal's memory: the resident memory a dataset adds by opening RIVER_SEL over 100,000
// orders, against the bytes of the values those rows hold as fetched (a text its bytes, a
// number or a date its size, a Null nothing), counted in the same run.

#include "JournalOrders.h"
#include "RatioReporter.h"
#include "db/Dataset.h"
#include "db/Query.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

using namespace qor;

namespace {

double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    if (!(statm >> size >> resident))
        throw std::runtime_error("cannot read /proc/self/statm");
    return double(resident) * double(::sysconf(_SC_PAGESIZE));
}

struct Fetched
{
    double valueBytes = 0;
    double messageBytes = 0;
    long long rows = 0;
};

// Every row of the select as the server sends it, measured value by value.
Fetched valuesOf(db::Database& db, const char* sql)
{
    db::Query q(db, db.readTransaction());
    q.setSql(QString::fromLatin1(sql));
    q.open();
    Fetched f;
    while (q.next()) {
        ++f.rows;
        f.messageBytes += q.rowLength();
        for (const db::Column& c : q.columns()) {
            if (const auto text = db::textBytes(c, q.rowBuffer()))
                f.valueBytes += double(text->size());
            else if (!db::decode(c, q.rowBuffer()).isNull())
                f.valueBytes += c.length;
        }
    }
    q.close();
    return f;
}

} // namespace

int main()
{
    try {
        bench::JournalOrders journal;
        const Fetched fetched = valuesOf(journal.db, bench::kJournalSelect);
        db::Dataset ds(journal.db);
        ds.setSelectSql(QString::fromLatin1(bench::kJournalSelect));
        ds.prepare(); // the statement and its field list are not the rows' memory
        const double before = residentBytes();
        ds.open();
        const double added = residentBytes() - before;
        if (ds.recordCount() != fetched.rows)
            throw std::runtime_error("the dataset holds another number of rows");
        std::printf("journal_memory: %lld orders, values %.1f MB as fetched (%.1f MB as the "
                    "select's messages), resident memory added by the open %.1f MB\n",
            fetched.rows, fetched.valueBytes / 1e6, fetched.messageBytes / 1e6, added / 1e6);
        bench::PrintRatio("journal_memory", added, fetched.valueBytes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "journal_memory: %s\n", e.what());
        return 1;
    }
    return 0;
}

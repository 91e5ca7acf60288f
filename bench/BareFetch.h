#pragma once

// The baseline of the benchmarks that open a dataset: the same select run through the bare
// Firebird API, every row fetched into one buffer and nothing else done with it.

#include "db/Database.h"
#include "db/Query.h"

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <vector>

namespace qor::bench {

/// Runs `namedSql` (":NAME" parameters, all passed as null) once per iteration of `state`
/// in the read transaction of `db` and fetches every row; counts the rows.
inline void BareFetchLoop(benchmark::State& state, db::Database& db, const char* namedSql)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    IAttachment* att = db.attachment();
    ITransaction* tra = db.readTransaction().handle();
    const auto named = db::NamedSql::parse(QString::fromUtf8(namedSql));
    IStatement* stmt = att->prepare(
        &st, tra, 0, named.sql.toUtf8().constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* in = stmt->getInputMetadata(&st);
    IMessageMetadata* out = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> inBuf(in->getMessageLength(&st));
    for (unsigned i = 0; i < in->getCount(&st); ++i) // every parameter null: no restriction
        *reinterpret_cast<short*>(inBuf.data() + in->getNullOffset(&st, i)) = -1;
    std::vector<unsigned char> row(out->getMessageLength(&st));
    int64_t rows = 0;
    for (auto _ : state) {
        IResultSet* rs = stmt->openCursor(&st, tra, in, inBuf.data(), out, 0);
        while (rs->fetchNext(&st, row.data()) == IStatus::RESULT_OK)
            ++rows;
        rs->close(&st);
        benchmark::DoNotOptimize(row.data());
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    in->release();
    out->release();
    stmt->free(&st);
    st.dispose();
}

} // namespace qor::bench

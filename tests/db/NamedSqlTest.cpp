#include "db/Query.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using qor::db::NamedSql;

TEST(NamedSql, NamesBecomePositionsOutsideLiteralsAndComments)
{
    struct Case
    {
        const char* text;
        const char* sql;
        std::vector<const char*> names;
    };
    const Case cases[] = {
        { "select * from RIVER_SEL(:DF_, :dt_)", "select * from RIVER_SEL(?, ?)",
            { "DF_", "DT_" } },
        { "where (:A is null or X = :A)", "where (? is null or X = ?)", { "A", "A" } },
        { "select ':NOT' from T where Y = :Y", "select ':NOT' from T where Y = ?", { "Y" } },
        { "select 'it''s :X' from T", "select 'it''s :X' from T", {} },
        { "select \"A:B\" from T -- :C\nwhere Z = :Z", "select \"A:B\" from T -- :C\nwhere Z = ?",
            { "Z" } },
        { "/* :P */ select :Q$1 from T", "/* :P */ select ? from T", { "Q$1" } },
        { "select 1 from T where a = 1:", "select 1 from T where a = 1:", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const NamedSql n = NamedSql::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(n.sql, QString::fromUtf8(c.sql));
        QStringList want;
        for (const char* name : c.names)
            want << QString::fromLatin1(name);
        EXPECT_EQ(n.positions, want);
    }
}

/*
 * Checks that SplitScript cuts a script into commands, each with a kind, a text without its
 * terminator and a line number. One parameterized test runs the kCases table and compares every
 * command's kind and text in order; a separate test checks the line numbers. The cases show
 * several rules. A terminator inside a comment or inside quoted text does not split. SET TERM
 * changes the terminator but gives no command of its own. Empty and comment-only pieces give
 * nothing. Some runner commands get their own kinds, while COMMIT RETAINING stays SQL.
 */
#include "ScriptParser.h"

#include <gtest/gtest.h>

using qor::script::ScriptCommand;
using qor::script::SplitScript;
using Kind = ScriptCommand::Kind;

namespace {

// One table row: name appears only in failure messages, and expected lists each command's kind and
// exact text in the order SplitScript must return them.
struct Case
{
    const char* name;
    std::string script;
    std::vector<std::pair<Kind, std::string>> expected;
};

class SplitScriptTest : public testing::TestWithParam<Case>
{
};

TEST_P(SplitScriptTest, Commands)
{
    const Case& c = GetParam();
    const std::vector<ScriptCommand> got = SplitScript(c.script);
    // The count is asserted first, so the loop below never indexes past the expected list when
    // SplitScript returns more commands.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, c.expected[i].first) << c.name << " #" << i;
        EXPECT_EQ(got[i].text, c.expected[i].second) << c.name << " #" << i;
    }
}

// Texts come back trimmed of surrounding blanks and line breaks, and a leading comment stays part
// of the statement it precedes. In "set term and body" the inner ';' of the procedure stays
// because the terminator is '^' until "SET TERM ; ^", after which "COMMIT;" ends at ';' again.
const Case kCases[] = {
    { "plain", "create table t (a int);\ninsert into t values (1);",
        { { Kind::Sql, "create table t (a int)" }, { Kind::Sql, "insert into t values (1)" } } },
    { "last without terminator", "select 1 from rdb$database; select 2 from rdb$database",
        { { Kind::Sql, "select 1 from rdb$database" },
            { Kind::Sql, "select 2 from rdb$database" } } },
    { "empty statements dropped", " ; ;\n; ", {} },
    { "line comment with terminator", "-- one; two\ninsert into t values (1);",
        { { Kind::Sql, "-- one; two\ninsert into t values (1)" } } },
    { "block comment with terminator", "/* a; b */ insert into t values (2);",
        { { Kind::Sql, "/* a; b */ insert into t values (2)" } } },
    { "comment only", "/* nothing; here */\n-- nor here;\n", {} },
    { "quoted text with terminator", "insert into t values ('a;b''c;');",
        { { Kind::Sql, "insert into t values ('a;b''c;')" } } },
    { "quoted name with terminator", "create table \"X;Y\" (a int);",
        { { Kind::Sql, "create table \"X;Y\" (a int)" } } },
    { "set term and body",
        "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN\n  INSERT INTO T VALUES (1);\nEND^\nSET TERM ; "
        "^\nCOMMIT;",
        { { Kind::Sql, "CREATE PROCEDURE P AS BEGIN\n  INSERT INTO T VALUES (1);\nEND" },
            { Kind::Commit, "COMMIT" } } },
    { "longer terminator",
        "set term !! ;\nexecute block as begin end!!\nset term ; !!\nrollback work;",
        { { Kind::Sql, "execute block as begin end" }, { Kind::Rollback, "rollback work" } } },
    { "runner commands",
        "RECONNECT;\ncommit work;\nSet Sql Dialect 3;\nSET NAMES UTF8;\nset autoddl on;",
        { { Kind::Reconnect, "RECONNECT" }, { Kind::Commit, "commit work" },
            { Kind::Ignored, "Set Sql Dialect 3" }, { Kind::Ignored, "SET NAMES UTF8" },
            { Kind::Ignored, "set autoddl on" } } },
    { "commit retaining goes to the server", "commit retaining;",
        { { Kind::Sql, "commit retaining" } } },
    { "crlf lines", "RECONNECT;\r\ninsert into t values (3);\r\n",
        { { Kind::Reconnect, "RECONNECT" }, { Kind::Sql, "insert into t values (3)" } } },
};

INSTANTIATE_TEST_SUITE_P(Table, SplitScriptTest, testing::ValuesIn(kCases));

TEST(SplitScript, LinesOfCommands)
{
    const auto got = SplitScript(
        "\n-- c\ninsert into t values (1);\n\n/* x\n y */ select 1\nfrom rdb$database;");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].line, 3);
    EXPECT_EQ(got[1].line, 6);
}

} // namespace

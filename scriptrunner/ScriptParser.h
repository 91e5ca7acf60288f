#pragma once

#include <string>
#include <vector>

namespace qor::script {

/// One command of a script, as the runner sees it.
struct ScriptCommand
{
    enum class Kind {
        Sql, ///< a statement for the server
        Commit, ///< COMMIT [WORK]
        Rollback, ///< ROLLBACK [WORK]
        Reconnect, ///< RECONNECT
        Ignored, ///< SET SQL DIALECT, SET NAMES, SET AUTODDL: accepted, nothing to do
    };
    Kind kind = Kind::Sql;
    std::string text; ///< the statement as written, without its terminator, trimmed
    int line = 0; ///< the line (from 1) where it begins
};

/// Splits a script into its commands by the rules of qorscript.h: the terminator, SET TERM,
/// comments, quoted texts and names. Text after the last terminator is a command too. A
/// SET TERM leaves no command; a statement made of comments only is dropped.
std::vector<ScriptCommand> SplitScript(const std::string& script);

} // namespace qor::script

/*
 * Cuts a script into commands in one pass over its characters. Comments and quoted texts are
 * copied whole, so a terminator inside them ends nothing. Each terminator hands the text gathered
 * so far to finish, which trims it, turns a SET TERM into a new terminator and otherwise
 * classifies it by its upper-cased words. The words helper drops comments, so classify and setTerm
 * see only what a statement says.
 */
#include "ScriptParser.h"

#include <algorithm>
#include <cctype>

namespace qor::script {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Removes from both ends the same six blank characters that isBlank accepts; an all-blank string
// gives an empty one.
std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

/// The words of a statement in upper case, comments left out (enough to recognise the
/// runner's own commands).
std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> out;
    std::string w;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // A comment ends the word before it, as a blank does: "COMMIT--done" gives the single word
        // COMMIT.
        if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            // i lands on the comment's closing slash and the loop's ++i steps past it; an unclosed
            // comment swallows the rest of the text.
            i = end == std::string::npos ? s.size() : end + 1;
        } else if (!isBlank(c)) {
            w += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            continue;
        }
        if (!w.empty())
            out.push_back(std::move(w));
        w.clear();
    }
    if (!w.empty())
        out.push_back(std::move(w));
    return out;
}

ScriptCommand classify(std::string text, int line)
{
    ScriptCommand cmd;
    cmd.line = line;
    const std::vector<std::string> w = words(text);
    cmd.text = std::move(text);
    // True only for an exact word-for-word match, so "COMMIT WORK NOW" stays Sql.
    auto is = [&](std::initializer_list<const char*> seq) {
        if (w.size() != seq.size())
            return false;
        return std::equal(w.begin(), w.end(), seq.begin(),
            [](const std::string& a, const char* b) { return a == b; });
    };
    // A statement that matches none of these keeps the default kind Sql and goes to the server;
    // SET SQL DIALECT is ignored only with exactly one word after it, as in "SET SQL DIALECT 3".
    if (is({ "COMMIT" }) || is({ "COMMIT", "WORK" }))
        cmd.kind = ScriptCommand::Kind::Commit;
    else if (is({ "ROLLBACK" }) || is({ "ROLLBACK", "WORK" }))
        cmd.kind = ScriptCommand::Kind::Rollback;
    else if (is({ "RECONNECT" }))
        cmd.kind = ScriptCommand::Kind::Reconnect;
    else if (w.size() >= 2 && w[0] == "SET"
        && (w[1] == "NAMES" || w[1] == "AUTODDL"
            || (w.size() == 4 && w[1] == "SQL" && w[2] == "DIALECT")))
        cmd.kind = ScriptCommand::Kind::Ignored;
    return cmd;
}

/// "SET TERM x" (the words before the current terminator): the new terminator, else empty.
std::string setTerm(const std::string& text)
{
    const std::vector<std::string> w = words(text);
    // Example: "SET TERM ^ ;" reaches here as "SET TERM ^" and gives "^"; any other word count
    // gives empty, and the text then becomes an ordinary command.
    if (w.size() == 3 && w[0] == "SET" && w[1] == "TERM")
        return w[2];
    return {};
}

} // namespace

std::vector<ScriptCommand> SplitScript(const std::string& script)
{
    std::vector<ScriptCommand> out;
    std::string term = ";";
    std::string current;
    int line = 1;
    int startLine = 0; // the line of the first character of `current` that is not blank
    bool onlyComments = true; // `current` holds nothing but blanks and comments so far

    auto finish = [&] {
        std::string text = trimmed(current);
        // Trimming first means a statement of blanks, such as two terminators in a row, leaves no
        // command; onlyComments drops one that holds just comments.
        if (!text.empty() && !onlyComments) {
            const std::string newTerm = setTerm(text);
            if (!newTerm.empty())
                term = newTerm;
            else
                out.push_back(classify(std::move(text), startLine));
        }
        current.clear();
        onlyComments = true;
        startLine = 0;
    };
    // Called on the first character that is neither blank nor comment, so a command's line skips
    // the comments and blank lines before it.
    auto mark = [&] {
        if (onlyComments) {
            onlyComments = false;
            startLine = line;
        }
    };

    const size_t n = script.size();
    size_t i = 0;
    while (i < n) {
        const char c = script[i];
        if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            const size_t end = script.find('\n', i);
            const size_t stop = end == std::string::npos ? n : end;
            current.append(script, i, stop - i);
            i = stop;
            continue;
        }
        if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            const size_t end = script.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? n : end + 2;
            // The newlines inside the comment are counted here because the main loop never sees
            // them; a "--" comment stops before its newline, which the loop counts below.
            line += static_cast<int>(std::count(script.begin() + i, script.begin() + stop, '\n'));
            current.append(script, i, stop - i);
            i = stop;
            continue;
        }
        if (c == '\'' || c == '"') {
            mark();
            // A quote is doubled inside: the loop sees the pair as the end and a new start.
            const size_t end = script.find(c, i + 1);
            const size_t stop = end == std::string::npos ? n : end + 1;
            line += static_cast<int>(std::count(script.begin() + i, script.begin() + stop, '\n'));
            current.append(script, i, stop - i);
            i = stop;
            continue;
        }
        // Checked only after comments and quotes, so a terminator inside them is copied as text;
        // the terminator itself is not kept.
        if (script.compare(i, term.size(), term) == 0) {
            i += term.size();
            finish();
            continue;
        }
        if (c == '\n')
            ++line;
        else if (!isBlank(c))
            mark();
        current += c;
        ++i;
    }
    // Text after the last terminator becomes a command too.
    finish();
    return out;
}

} // namespace qor::script

/*
 * Parses report expressions into Node trees and evaluates them. Lexer cuts the source into tokens,
 * and Parser builds the tree by recursive descent, from loosest to tightest: or, and, not, one
 * comparison, + and -, then * / div mod, then signs, then literals, brackets, names, fields and
 * calls. Each composite node passes through settle, which gives it a depth and refuses trees
 * deeper than Expression::kMaxDepth. evaluate walks a tree and hands names, fields, aggregates and
 * other calls to an EvalContext. parseText splits a text into literal runs and bracketed
 * expressions, and the value helpers convert, combine and compare QVariants for evaluate.
 */
#include "Expression.h"

#include "ReportError.h"
#include "db/DisplayFormat.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <optional>

namespace qor::report {

namespace {

// Brackets, calls and signs nested deeper than this are refused rather than risking the
// stack on a damaged file: the parser goes down several calls for each.
constexpr int kMaxNesting = 120;

// pos is the zero-based index of the token's first character after whitespace, and messages show
// it plus one; number is set only for Number, text for the other kinds.
struct Token
{
    enum class Type { End, Number, String, Quoted, Ident, Symbol };
    Type type = Type::End;
    QString text; ///< identifier, string contents or symbol
    double number = 0;
    int pos = 0;
};

// m_s is a reference, so the string given to the constructor must outlive the lexer; Expression
// passes its own m_source.
class Lexer
{
public:
    explicit Lexer(const QString& s)
        : m_s(s)
    { }

    Token next()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
        Token t;
        t.pos = int(m_i);
        // At the end it returns an End token whose pos is the text length, so "expression cut
        // short" errors point just past the text.
        if (m_i >= m_s.size())
            return t;
        const QChar c = m_s[m_i];
        // Digits with an optional fraction, taken only when a digit follows the dot: "12.50" gives
        // 12.5, "3." gives 3 and then the symbol ".", and "1e3" gives 1 and then the identifier
        // "e3". There is no sign here; "-2" is unary minus on 2.
        if (c.isDigit()) {
            const qsizetype start = m_i;
            while (m_i < m_s.size() && m_s[m_i].isDigit())
                ++m_i;
            if (m_i + 1 < m_s.size() && m_s[m_i] == QLatin1Char('.') && m_s[m_i + 1].isDigit()) {
                ++m_i;
                while (m_i < m_s.size() && m_s[m_i].isDigit())
                    ++m_i;
            }
            t.type = Token::Type::Number;
            t.number = m_s.mid(start, m_i - start).toDouble();
            return t;
        }
        // Single quotes give a string literal and double quotes a Quoted name, which the parser
        // accepts only after "dataset."; a doubled quote inside stands for one, so 'It''s' yields
        // It's.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            t.type = c == QLatin1Char('\'') ? Token::Type::String : Token::Type::Quoted;
            ++m_i;
            for (;;) {
                if (m_i >= m_s.size())
                    throw ReportError(
                        QStringLiteral("не закрыты кавычки %1 (позиция %2)").arg(c).arg(t.pos + 1));
                if (m_s[m_i] == c) {
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == c) {
                        t.text += c;
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                t.text += m_s[m_i++];
            }
            return t;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = m_i;
            while (
                m_i < m_s.size() && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == QLatin1Char('_')))
                ++m_i;
            // One trailing '#' is kept as part of the identifier's text.
            if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('#'))
                ++m_i;
            t.type = Token::Type::Ident;
            t.text = m_s.mid(start, m_i - start);
            return t;
        }
        // Two-character operators are tried before single ones, so "<=" is not split into "<" and
        // "="; near the end, mid returns a shorter view rather than reading past the text.
        static const QString twoChar[]
            = { QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=") };
        for (const QString& op : twoChar) {
            if (QStringView(m_s).mid(m_i, 2) == op) {
                m_i += 2;
                t.type = Token::Type::Symbol;
                t.text = op;
                return t;
            }
        }
        // The comma separates call arguments and the dot joins a dataset to its field; a decimal
        // comma is never part of a number here.
        if (QStringLiteral("+-*/=<>(),.").contains(c)) {
            ++m_i;
            t.type = Token::Type::Symbol;
            t.text = c;
            return t;
        }
        throw ReportError(
            QStringLiteral("недопустимый знак «%1» (позиция %2)").arg(c).arg(t.pos + 1));
    }

private:
    const QString& m_s;
    qsizetype m_i = 0;
};

class Parser
{
public:
    explicit Parser(const QString& s)
        : m_lex(s)
    {
        // Reads the first token, so m_tok always holds the current lookahead for every parse
        // method.
        advance();
    }

    // A blank source is refused, and so is anything left after one whole expression: "1 2" fails
    // at the "2".
    std::unique_ptr<Node> parseAll()
    {
        if (m_tok.type == Token::Type::End)
            throw ReportError(QStringLiteral("пустое выражение"));
        auto n = orExpr();
        if (m_tok.type != Token::Type::End)
            fail(QStringLiteral("лишнее «%1»")
                     .arg(m_tok.text.isEmpty() ? QStringLiteral("...") : m_tok.text));
        return n;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        throw ReportError(QStringLiteral("%1 (позиция %2)").arg(what).arg(m_tok.pos + 1));
    }

    void advance() { m_tok = m_lex.next(); }

    bool isSymbol(const char* s) const
    {
        // Only Symbol tokens match, so a quoted string that reads "(" is never taken for a
        // bracket.
        return m_tok.type == Token::Type::Symbol && m_tok.text == QLatin1String(s);
    }
    bool isWord(const char* w) const
    {
        // Keywords are matched without regard to case, so "AND", "and" and "And" are the same
        // operator.
        return m_tok.type == Token::Type::Ident
            && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    void expect(const char* s)
    {
        if (!isSymbol(s))
            fail(QStringLiteral("ожидается «%1»").arg(QLatin1String(s)));
        advance();
    }

    static std::unique_ptr<Node> make(Node::Kind k, int pos)
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->pos = pos;
        return n;
    }
    // Builds a two-argument node; the callers set op afterwards, because settle does not look at
    // it.
    static std::unique_ptr<Node> join(
        Node::Kind k, std::unique_ptr<Node> a, std::unique_ptr<Node> b, int pos)
    {
        auto n = make(k, pos);
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return settle(std::move(n));
    }
    /// `n` with its arguments in place: its depth set, or refused when too deep.
    static std::unique_ptr<Node> settle(std::unique_ptr<Node> n)
    {
        // A node sits one level above its deepest argument. The loops build left-deep trees, so
        // a+b+c+d puts each + one level above the last, and a long flat sum can be refused even
        // with no brackets at all.
        for (const auto& a : n->args)
            n->depth = std::max(n->depth, a->depth + 1);
        if (n->depth > Expression::kMaxDepth)
            throw ReportError(
                QStringLiteral("выражение слишком длинное или вложено слишком глубоко (позиция %1)")
                    .arg(n->pos + 1));
        return n;
    }

    // Counts parser recursion, not tree depth: each bracket and argument list passes orExpr, and
    // chains of not and signs pass here too. The destructor also runs when an exception unwinds,
    // so the count stays right.
    struct Depth
    {
        explicit Depth(Parser& p)
            : p(p)
        {
            if (++p.m_depth > kMaxNesting)
                p.fail(QStringLiteral("выражение вложено слишком глубоко"));
        }
        ~Depth() { --p.m_depth; }
        Parser& p;
    };

    // The loosest level; the loop makes "a or b or c" group as (a or b) or c.
    std::unique_ptr<Node> orExpr()
    {
        Depth d(*this);
        auto n = andExpr();
        while (isWord("or")) {
            const int pos = m_tok.pos;
            advance();
            n = join(Node::Kind::Or, std::move(n), andExpr(), pos);
        }
        return n;
    }

    std::unique_ptr<Node> andExpr()
    {
        auto n = notExpr();
        while (isWord("and")) {
            const int pos = m_tok.pos;
            advance();
            n = join(Node::Kind::And, std::move(n), notExpr(), pos);
        }
        return n;
    }

    // not binds looser than comparisons, so "not a = b" means not (a = b), and "not not x"
    // recurses once for each word.
    std::unique_ptr<Node> notExpr()
    {
        if (isWord("not")) {
            Depth d(*this);
            auto n = make(Node::Kind::Not, m_tok.pos);
            advance();
            n->args.push_back(notExpr());
            return settle(std::move(n));
        }
        return comparison();
    }

    // At most one comparison is taken, so "a < b < c" leaves the second "<" to parseAll, which
    // refuses it as extra. "<=" never matches the "<" entry, because the lexer already made it a
    // single token.
    std::unique_ptr<Node> comparison()
    {
        auto n = additive();
        static const std::pair<const char*, Node::Op> ops[]
            = { { "=", Node::Op::Eq }, { "<>", Node::Op::Ne }, { "<", Node::Op::Lt },
                  { "<=", Node::Op::Le }, { ">", Node::Op::Gt }, { ">=", Node::Op::Ge } };
        for (const auto& [sym, op] : ops) {
            if (isSymbol(sym)) {
                const int pos = m_tok.pos;
                advance();
                n = join(Node::Kind::Binary, std::move(n), additive(), pos);
                n->op = op;
                break;
            }
        }
        return n;
    }

    // Left-associative: 7 - 2 - 1 groups as (7 - 2) - 1 and gives 4.
    std::unique_ptr<Node> additive()
    {
        auto n = multiplicative();
        while (isSymbol("+") || isSymbol("-")) {
            const Node::Op op = isSymbol("+") ? Node::Op::Add : Node::Op::Sub;
            const int pos = m_tok.pos;
            advance();
            n = join(Node::Kind::Binary, std::move(n), multiplicative(), pos);
            n->op = op;
        }
        return n;
    }

    // div and mod are words matched through isWord; the loop ends by returning as soon as no
    // operator follows.
    std::unique_ptr<Node> multiplicative()
    {
        auto n = unary();
        for (;;) {
            Node::Op op;
            if (isSymbol("*"))
                op = Node::Op::Mul;
            else if (isSymbol("/"))
                op = Node::Op::Div;
            else if (isWord("div"))
                op = Node::Op::IntDiv;
            else if (isWord("mod"))
                op = Node::Op::Mod;
            else
                return n;
            const int pos = m_tok.pos;
            advance();
            n = join(Node::Kind::Binary, std::move(n), unary(), pos);
            n->op = op;
        }
    }

    // A plus sign adds no node and just returns its operand; a minus adds a Negate. Signs bind
    // tighter than *, so "-2*3" is (-2)*3.
    std::unique_ptr<Node> unary()
    {
        if (isSymbol("-") || isSymbol("+")) {
            Depth d(*this);
            const bool minus = isSymbol("-");
            const int pos = m_tok.pos;
            advance();
            auto operand = unary();
            if (!minus)
                return operand;
            auto n = make(Node::Kind::Negate, pos);
            n->args.push_back(std::move(operand));
            return settle(std::move(n));
        }
        return primary();
    }

    std::unique_ptr<Node> primary()
    {
        // The token is copied before advance() replaces m_tok, so its text and position stay
        // available for the node and for errors.
        const Token t = m_tok;
        switch (t.type) {
        case Token::Type::Number: {
            advance();
            auto n = make(Node::Kind::Literal, t.pos);
            n->value = t.number;
            return n;
        }
        case Token::Type::String: {
            advance();
            auto n = make(Node::Kind::Literal, t.pos);
            n->value = t.text;
            return n;
        }
        // Any symbol other than "(" breaks out to the final fail, which names it: a stray ")"
        // reports that ")" was not expected.
        case Token::Type::Symbol:
            if (t.text == QLatin1String("(")) {
                advance();
                auto n = orExpr();
                expect(")");
                return n;
            }
            break;
        case Token::Type::Ident:
            return identifier();
        case Token::Type::Quoted:
            // fail never returns, so these cases do not fall through into one another.
            fail(QStringLiteral("имя в двойных кавычках без набора данных перед ним"));
        case Token::Type::End:
            fail(QStringLiteral("выражение оборвано"));
        }
        fail(QStringLiteral("неожиданное «%1»").arg(t.text));
    }

    std::unique_ptr<Node> identifier()
    {
        const Token t = m_tok;
        advance();
        // true and false, in any case, become bool literals before a dot or bracket is looked for.
        if (t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || t.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            auto n = make(Node::Kind::Literal, t.pos);
            n->value = t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            return n;
        }
        if (isSymbol(".")) {
            advance();
            // The field may be a plain identifier or a double-quoted name, so a field name with
            // spaces can be written as Orders."Total sum".
            if (m_tok.type != Token::Type::Quoted && m_tok.type != Token::Type::Ident)
                fail(QStringLiteral("ожидается имя поля после «%1.»").arg(t.text));
            auto n = make(Node::Kind::Field, t.pos);
            n->name = t.text;
            n->field = m_tok.text;
            advance();
            return n;
        }
        // A bare identifier becomes a Name, which the context resolves during evaluation.
        if (!isSymbol("(")) {
            auto n = make(Node::Kind::Name, t.pos);
            n->name = t.text;
            return n;
        }
        advance();
        Depth d(*this);
        std::vector<std::unique_ptr<Node>> args;
        // An empty list such as COUNT() is allowed; otherwise arguments are read until no comma
        // follows.
        if (!isSymbol(")")) {
            for (;;) {
                args.push_back(orExpr());
                if (!isSymbol(","))
                    break;
                advance();
            }
        }
        expect(")");
        return call(t, std::move(args));
    }

    std::unique_ptr<Node> call(const Token& t, std::vector<std::unique_ptr<Node>> args)
    {
        // Built-ins are recognised by the upper-cased name, so iif and Sum work as well; any other
        // name stays a Call with its written name.
        const QString upper = t.text.toUpper();
        auto n = make(Node::Kind::Call, t.pos);
        n->name = t.text;
        auto argError = [&](const QString& what) {
            throw ReportError(
                QStringLiteral("%1: %2 (позиция %3)").arg(upper, what).arg(t.pos + 1));
        };
        if (upper == QLatin1String("IIF")) {
            if (args.size() != 3)
                argError(
                    QStringLiteral("нужны три аргумента: условие, значение «да», значение «нет»"));
            n->kind = Node::Kind::Iif;
        } else if (upper == QLatin1String("SUM") || upper == QLatin1String("COUNT")) {
            // values is how many expressions the aggregate needs: one for SUM and none for COUNT;
            // a band name may follow as one more argument.
            const size_t values = upper == QLatin1String("SUM") ? 1 : 0;
            if (args.size() < values || args.size() > values + 1)
                argError(values ? QStringLiteral("нужны выражение и, по желанию, имя бэнда данных")
                                : QStringLiteral("нужно только имя бэнда данных, или ничего"));
            // A trailing band name must be a bare Name. It moves into field and leaves args:
            // SUM(Price*Qty, Detail) keeps args [Price*Qty] with field "Detail", and COUNT(Detail)
            // keeps no args.
            if (args.size() == values + 1) {
                if (args.back()->kind != Node::Kind::Name)
                    argError(QStringLiteral("последний аргумент — имя бэнда данных"));
                n->field = args.back()->name;
                args.pop_back();
            }
            // forEachNode walks each argument tree, so SUM(x + COUNT()) is refused as well as
            // SUM(SUM(x)).
            for (const auto& a : args)
                forEachNode(*a, [&](const Node& inner) {
                    if (inner.kind == Node::Kind::Aggregate)
                        argError(QStringLiteral("итог внутри итога"));
                });
            n->kind = Node::Kind::Aggregate;
            n->name = upper;
        }
        n->args = std::move(args);
        return settle(std::move(n));
    }

    Lexer m_lex;
    Token m_tok;
    int m_depth = 0;
};

// A whole number as roubles, for arithmetic with amounts; nullopt for any other value.
std::optional<Money> wholeRoubles(const QVariant& v)
{
    if (db::isInteger(v))
        return Money::fromRoubles(v.toLongLong());
    if (!db::isReal(v))
        return std::nullopt;
    const double d = v.toDouble();
    // A real counts only when it is whole and below 2^53 in magnitude, where the cast to qint64 is
    // exact: 12.0 gives 12 roubles, and 12.5 gives nullopt.
    if (d != std::trunc(d) || std::fabs(d) >= 0x1p53)
        return std::nullopt;
    return Money::fromRoubles(qint64(d));
}

// Amounts stay exact through what keeps them amounts: sums and differences of amounts (a
// whole number counts as roubles), an amount times a whole number. nullopt for the rest.
std::optional<Money> amountArithmetic(Node::Op op, const QVariant& a, const QVariant& b)
{
    const auto amount = [](const QVariant& v) {
        return isMoney(v) ? std::optional(v.value<Money>()) : wholeRoubles(v);
    };
    // Both sides must be amounts: an amount plus 5 adds 5 roubles, while an amount plus 0.5
    // returns nullopt and is then done in doubles.
    if (op == Node::Op::Add || op == Node::Op::Sub) {
        const auto x = amount(a), y = amount(b);
        if (!x || !y)
            return std::nullopt;
        return op == Node::Op::Add ? *x + *y : *x - *y;
    }
    // Exactly one side may be money and the other must be whole: an amount times 3 stays exact,
    // while amount times amount, amount times 1.5 and any division return nullopt.
    if (op == Node::Op::Mul) {
        const QVariant& times = isMoney(a) ? b : a;
        if (isMoney(times) || !wholeRoubles(times))
            return std::nullopt;
        return (isMoney(a) ? a : b).value<Money>() * qint64(valueNumber(times));
    }
    return std::nullopt;
}

// The order of checks decides the result: text joining for +, then dates, then exact money, then
// doubles.
QVariant arithmetic(Node::Op op, const QVariant& a, const QVariant& b)
{
    const bool da = isDateLike(a), db = isDateLike(b);
    if (op == Node::Op::Add || op == Node::Op::Sub) {
        // For +, a text on either side makes the whole result text, made of both sides' valueText.
        if (op == Node::Op::Add
            && (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString))
            return valueText(a) + valueText(b);
        // Date minus date is the signed count of days from b to a, as a double.
        if (da && db && op == Node::Op::Sub)
            return double(b.toDate().daysTo(a.toDate()));
        // A date plus or minus a number, or a number plus a date, moves the date by that many
        // days, rounded through valueWhole. A date-time keeps its time, and a number minus a date
        // is not handled here.
        if (da || (db && op == Node::Op::Add)) {
            const QVariant& date = da ? a : b;
            const qint64 days = valueWhole(da ? b : a);
            const qint64 n = op == Node::Op::Sub ? -days : days;
            if (date.typeId() == QMetaType::QDateTime)
                return date.toDateTime().addDays(n);
            return date.toDate().addDays(n);
        }
    }
    if (isMoney(a) || isMoney(b))
        if (const std::optional<Money> exact = amountArithmetic(op, a, b))
            return QVariant::fromValue(*exact);
    const double x = valueNumber(a), y = valueNumber(b);
    switch (op) {
    case Node::Op::Add:
        return x + y;
    case Node::Op::Sub:
        return x - y;
    case Node::Op::Mul:
        return x * y;
    case Node::Op::Div:
        if (y == 0)
            throw ReportError(QStringLiteral("деление на ноль"));
        return x / y;
    case Node::Op::IntDiv:
    case Node::Op::Mod: {
        // Both operands are truncated first: 7.9 div 2.2 is 7 div 2, which gives 3; fmod keeps the
        // dividend's sign, so -7 mod 2 gives -1.
        const double xi = std::trunc(x), yi = std::trunc(y);
        if (yi == 0)
            throw ReportError(QStringLiteral("деление на ноль"));
        return op == Node::Op::IntDiv ? std::trunc(xi / yi) : std::fmod(xi, yi);
    }
    default:
        break;
    }
    // Comparison ops never get here, because evaluate handles them itself; reaching this gives an
    // invalid QVariant.
    return {};
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

// Blank text counts as 0, and a decimal comma is accepted, so "1,5" gives 1.5; a result that is
// infinite or NaN is refused.
bool parseNumber(const QString& s, double& out)
{
    const QString t = s.trimmed();
    if (t.isEmpty()) {
        out = 0;
        return true;
    }
    QString c = t;
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    out = c.toDouble(&ok);
    return ok && std::isfinite(out);
}

} // namespace

// Parsing happens at construction, so a bad source throws ReportError here and never gives an
// Expression.
Expression::Expression(const QString& source)
    : m_source(source)
{
    Parser p(m_source);
    m_root = p.parseAll();
}

// Recursion here follows tree depth, which settle has bounded.
QVariant evaluate(const Node& n, EvalContext& ctx)
{
    switch (n.kind) {
    case Node::Kind::Literal:
        return n.value;
    case Node::Kind::Name:
        return ctx.name(n);
    case Node::Kind::Field:
        return ctx.field(n);
    case Node::Kind::Negate:
        return -valueNumber(evaluate(*n.args[0], ctx));
    case Node::Kind::Not:
        return !valueBool(evaluate(*n.args[0], ctx));
    case Node::Kind::And:
        // C++ && and || stop early, so in "x <> 0 and 10 / x > 1" the division is skipped when x
        // is 0.
        return valueBool(evaluate(*n.args[0], ctx)) && valueBool(evaluate(*n.args[1], ctx));
    case Node::Kind::Or:
        return valueBool(evaluate(*n.args[0], ctx)) || valueBool(evaluate(*n.args[1], ctx));
    case Node::Kind::Iif:
        // Only the chosen branch is evaluated, so the other branch may hold something that would
        // fail.
        return evaluate(*n.args[valueBool(evaluate(*n.args[0], ctx)) ? 1 : 2], ctx);
    case Node::Kind::Aggregate:
        // The context gets the node itself with its arguments unevaluated, so it can run them over
        // the band's rows.
        return ctx.aggregate(n);
    case Node::Kind::Call: {
        QVariantList args;
        args.reserve(qsizetype(n.args.size()));
        // Ordinary calls get every argument evaluated, from left to right, before the context sees
        // them.
        for (const auto& a : n.args)
            args.append(evaluate(*a, ctx));
        return ctx.call(n, args);
    }
    case Node::Kind::Binary: {
        const QVariant a = evaluate(*n.args[0], ctx);
        const QVariant b = evaluate(*n.args[1], ctx);
        switch (n.op) {
        case Node::Op::Eq:
            return compareValues(a, b) == 0;
        case Node::Op::Ne:
            return compareValues(a, b) != 0;
        case Node::Op::Lt:
            return compareValues(a, b) < 0;
        case Node::Op::Le:
            return compareValues(a, b) <= 0;
        case Node::Op::Gt:
            return compareValues(a, b) > 0;
        case Node::Op::Ge:
            return compareValues(a, b) >= 0;
        default:
            return arithmetic(n.op, a, b);
        }
    }
    }
    return {};
}

// Scans from just after the opening bracket and returns the first ']' outside quotes with closed
// true, so [IIF(a, ']', 'b')] ends at the last bracket. A non-null stop ends the scan even inside
// quotes, with closed false, and so does running out of text.
ExpressionEnd expressionEnd(QStringView text, qsizetype open, QChar stop)
{
    QChar quote;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!stop.isNull() && c == stop)
            return { i, false };
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u']') {
            return { i, true };
        }
    }
    return { text.size(), false };
}

// Literal characters collect into runs; each bracketed part becomes a piece with an Expression and
// no text. "Total: [SUM(x)] rub" gives "Total: ", SUM(x) and " rub".
std::vector<TextPiece> parseText(const QString& text)
{
    std::vector<TextPiece> out;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty()) {
            out.push_back(TextPiece { literal, nullptr });
            literal.clear();
        }
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // "[[" stands for one literal "["; a "]" outside brackets needs no escape.
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
            literal += c;
            i += 2;
            continue;
        }
        const auto [j, closed] = expressionEnd(text, i);
        if (!closed)
            throw ReportError(QStringLiteral("не закрыта скобка «[» (позиция %1)").arg(i + 1));
        flush();
        const QString source = text.mid(i + 1, j - i - 1);
        try {
            out.push_back(TextPiece { QString(), std::make_unique<Expression>(source) });
        } catch (const ReportError& e) {
            // The position tells where the fault is; the text only which expression it is in,
            // and a damaged one may run to many pages.
            constexpr qsizetype kShown = 60;
            // Only the first 60 characters of a long expression are shown, followed by an
            // ellipsis.
            const QString shown
                = source.size() > kShown ? source.left(kShown) + QStringLiteral("…") : source;
            throw ReportError(QStringLiteral("в выражении [%1]: %2").arg(shown, e.message()));
        }
        // Goes on just past the closing ']'.
        i = j + 1;
    }
    flush();
    return out;
}

bool isDateLike(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Null or invalid gives 0 and a bool gives 1 or 0; a text is read by parseNumber, so "" gives 0
// and "abc" throws.
double valueNumber(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (isNumber(v))
        return v.toDouble();
    double d = 0;
    if (isText(v) && parseNumber(v.toString(), d))
        return d;
    throw ReportError(QStringLiteral("не число: «%1»").arg(valueText(v)));
}

qint64 valueWhole(const QVariant& v)
{
    // std::round rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    const double x = std::round(valueNumber(v));
    if (!std::isfinite(x))
        throw ReportError(QStringLiteral("не число: «%1»").arg(valueText(v)));
    // Every double of magnitude below 2^63 is exact in a qint64, and so is its negation.
    if (std::fabs(x) >= 0x1p63)
        throw ReportError(
            QStringLiteral("число слишком велико для целого: «%1»").arg(valueText(v)));
    return qint64(x);
}

// Null gives false and a number gives whether it is non-zero. Text counts only as "true" or
// "false", trimmed and in any case, so the text "1" throws.
bool valueBool(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    throw ReportError(QStringLiteral("не логическое значение: «%1»").arg(valueText(v)));
}

int compareValues(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal; when a date is involved, a null sorts before any date.
    const bool na = a.isNull() || !a.isValid(), nb = b.isNull() || !b.isValid();
    if (na && nb)
        return 0;
    if (isDateLike(a) || isDateLike(b)) {
        if (na)
            return -1;
        if (nb)
            return 1;
        // A date paired with a value that is neither null nor a date falls through to the number
        // and text comparison below.
        if (isDateLike(a) && isDateLike(b)) {
            // By the date and the time as they read, without time zones.
            auto key = [](const QVariant& v) {
                if (v.typeId() == QMetaType::QDate)
                    return std::pair(v.toDate().toJulianDay(), 0);
                const QDateTime dt = v.toDateTime();
                return std::pair(dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay());
            };
            const auto x = key(a), y = key(b);
            return x < y ? -1 : (y < x ? 1 : 0);
        }
    }
    // Both sides as numbers where that makes sense: no text at all, or a text holding a number
    // against a number; two texts always compare as texts.
    auto number = [](const QVariant& v, double& out) {
        // A null counts as 0 here, so a null equals 0 and also equals a blank text.
        if (v.isNull() || !v.isValid() || v.typeId() == QMetaType::Bool || isNumber(v)) {
            out = valueNumber(v);
            return true;
        }
        return isText(v) && parseNumber(v.toString(), out);
    };
    double x = 0, y = 0;
    if (!(isText(a) && isText(b)) && number(a, x) && number(b, y)) {
        // Equality allows a relative 1e-9 tolerance, so 0.1 + 0.2 compares equal to 0.3.
        const double tolerance = 1e-9 * std::max({ 1.0, std::fabs(x), std::fabs(y) });
        if (std::fabs(x - y) <= tolerance)
            return 0;
        return x < y ? -1 : 1;
    }
    // Falls back to the two texts compared case-sensitively: "abc" against 5 compares the text
    // forms, because "abc" is not a number.
    const int c = valueText(a).compare(valueText(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace qor::report

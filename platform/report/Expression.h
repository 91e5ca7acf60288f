#pragma once

#include "db/DisplayFormat.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace qor::report {

/// One node of a parsed expression. The tree is read-only once parsed, except `binding`,
/// which whoever evaluates the tree may set to find its own data for the node quickly
/// (the engine puts there an index into its tables of fields, variables, functions and
/// sums).
struct Node
{
    enum class Kind {
        Literal, ///< `value`: a number (double), a text, or true/false
        Name, ///< `name`: a variable or a built-in value (Page, TotalPages, Line)
        Field, ///< `name`."`field`": a field of a report dataset
        Negate, ///< -args[0]
        Not, ///< not args[0]
        Binary, ///< args[0] `op` args[1]
        And, ///< args[0] and args[1], the second only when the first is true
        Or, ///< args[0] or args[1], the second only when the first is false
        Iif, ///< IIF(args[0], args[1], args[2]): only the chosen branch is evaluated
        Call, ///< `name`(args...): a built-in or registered function
        Aggregate, ///< `name` is "SUM" (args[0] the summand) or "COUNT"; `field` the band named
    };
    enum class Op { Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Le, Gt, Ge };

    Kind kind = Kind::Literal;
    Op op = Op::Add;
    QVariant value;
    QString name;
    QString field;
    std::vector<std::unique_ptr<Node>> args;
    int pos = 0; ///< 0-based offset of the node in the expression's text
    int depth = 1; ///< levels of the tree from this node down, itself included
    mutable int binding = -1;
};

/// A parsed expression of the template language (the reports/README.md page describes it).
class Expression
{
public:
    /// The deepest tree an expression may have. Evaluating and freeing a tree go down it one
    /// call a level, and a chain such as 1+1+...+1 is as deep as it is long: a deeper one is
    /// a damaged template, refused before it can exhaust the stack.
    static constexpr int kMaxDepth = 1000;

    /// Parses `source`; throws ReportError naming the fault and its position.
    explicit Expression(const QString& source);
    Expression(Expression&&) noexcept = default;
    Expression& operator=(Expression&&) noexcept = default;

    const QString& source() const { return m_source; }
    const Node& root() const { return *m_root; }

private:
    QString m_source;
    std::unique_ptr<Node> m_root;
};

/// What an expression reads from the world it is evaluated in.
class EvalContext
{
public:
    virtual ~EvalContext() = default;
    virtual QVariant name(const Node& node) = 0;
    virtual QVariant field(const Node& node) = 0;
    /// A function other than IIF, SUM and COUNT, with its arguments evaluated.
    virtual QVariant call(const Node& node, const QVariantList& args) = 0;
    virtual QVariant aggregate(const Node& node) = 0;
};

/// Evaluates a tree; throws ReportError for a value of the wrong kind or a division by zero
/// (and passes on whatever the context throws).
QVariant evaluate(const Node& node, EvalContext& context);

/// Calls `visit` for `node` and every node below it.
template <class F> void forEachNode(const Node& node, F&& visit)
{
    visit(node);
    for (const auto& a : node.args)
        forEachNode(*a, visit);
}

/// The text of a text object: literal text with expressions in square brackets, as in
/// «Итого: [SUM(frxRIVER."SUMMA")] руб.». "[[" stands for a literal "[".
struct TextPiece
{
    QString literal; ///< used when `expr` is null
    std::unique_ptr<Expression> expr;
};
/// Splits a text into its pieces; throws ReportError for an unclosed bracket or an
/// expression that does not parse (the position counts from the text's start).
std::vector<TextPiece> parseText(const QString& text);
/// Where the expression whose '[' stands at `open` ends: the first ']' after it outside
/// quotes (a field name may hold ']'). When a `stop` character or the end of the text comes
/// first: the position of that stop, or the text's size.
struct ExpressionEnd
{
    qsizetype at;
    bool closed; ///< `at` is the closing ']'
};
ExpressionEnd expressionEnd(QStringView text, qsizetype open, QChar stop = {});

// Values. An expression's value is a QVariant: null, bool, a number (double; fields give
// int, qlonglong and double too), an amount (qor::Money, from money fields; sums and
// differences of amounts and an amount times a whole number stay exact amounts), QString,
// QDate, QDateTime or QTime.

/// The text of a value without a display format, and by one: the program's one rule
/// (platform/db), so that a report shows a value as the grids and printed forms do.
using db::formatValue;
using db::valueText;
/// A value as a number: null and empty text are 0, true is 1, a text must hold a number
/// ("." or "," as the decimal point); throws ReportError otherwise.
double valueNumber(const QVariant& v);
/// A value as a whole number, rounded half away from zero: for counts, positions and days.
/// Throws ReportError as valueNumber does, and for a number that is not finite or is 2^63
/// or more either way (so that the result may be negated).
qint64 valueWhole(const QVariant& v);
/// A value as a condition: numbers are true when not 0, texts "true"/"false" in any case;
/// null is false; throws ReportError for anything else.
bool valueBool(const QVariant& v);
using db::isNumber;
using db::midnight;
bool isDateLike(const QVariant& v);
/// -1, 0 or 1. Null counts as the empty value of the other side's kind (0, "", no date);
/// numbers within a relative 1e-9 of each other are equal; a number and a text holding a
/// number compare as numbers, other texts compare as texts.
int compareValues(const QVariant& a, const QVariant& b);

} // namespace qor::report

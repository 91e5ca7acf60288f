// The expression language on its own: a small context of variables and fields stands in
// for the engine, so that each case shows one rule of the language.

#include "report/Expression.h"

#include "report/Functions.h"
#include "report/ReportError.h"
#include "support/QtPrinters.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <limits>

using namespace qor::report;

namespace {

// Stands in for the engine: variables and fields come from two hash tables, functions from a real
// FunctionTable, and every aggregate gives a fixed number. Lookups lower-case what they are given,
// so templates may spell names in any case.
class TableContext : public EvalContext
{
public:
    // Keys must be stored in lower case. name() lower-cases only the name it looks up, so a key
    // inserted as "X" would never be found.
    QHash<QString, QVariant> names; // lower case
    // The key is the dataset name, a dot and the field name, all lower-cased. For example,
    // frxRIVER."SUMMA" is looked up as "frxriver.summa".
    QHash<QString, QVariant> fields; // "dataset.field", lower case
    FunctionTable functions;

    // An unknown variable is an error, and the message carries the name as the template wrote it.
    // The faults test matches on that spelling, as in «nope».
    QVariant name(const Node& n) override
    {
        const auto it = names.constFind(n.name.toLower());
        if (it == names.cend())
            throw ReportError(QStringLiteral("неизвестная переменная «%1»").arg(n.name));
        return *it;
    }
    QVariant field(const Node& n) override
    {
        // Unlike name(), a missing field is no error. QHash::value gives an invalid QVariant,
        // which the language then treats as null.
        return fields.value((n.name + QLatin1Char('.') + n.field).toLower());
    }
    QVariant call(const Node& n, const QVariantList& args) override
    {
        // find() gives a negative index for an unknown name. The check on argument count happens
        // inside call(), as the Copy fault case shows.
        const int f = functions.find(n.name);
        if (f < 0)
            throw ReportError(QStringLiteral("неизвестная функция «%1»").arg(n.name));
        return functions.call(f, args);
    }
    // The node is ignored, so every SUM or COUNT is 42. That is why "SUM(...) + COUNT()" is
    // expected to give 42 + 42 = 84.
    QVariant aggregate(const Node&) override { return 42.0; }
};

// Builds a fresh context for each use, so a case that adds names never leaks them into another
// case.
TableContext context()
{
    TableContext c;
    c.names.insert(QStringLiteral("x"), 5);
    c.names.insert(QStringLiteral("zero"), 0);
    c.names.insert(QStringLiteral("d"), QDate(2024, 3, 5));
    // An invalid QVariant is how null enters the tests. It reads as 0 in arithmetic and as empty
    // in texts.
    c.names.insert(QStringLiteral("nothing"), QVariant());
    c.fields.insert(QStringLiteral("frxriver.summa"), 100.5);
    c.fields.insert(QStringLiteral("frxriver.klien"), QStringLiteral("К-100"));
    return c;
}

// Parses and evaluates against a fresh context, then returns the text form of the result. Unlike
// the table-driven loops, it adds no "page#" variable.
QString eval(const QString& source)
{
    TableContext c = context();
    Expression e(source);
    return valueText(evaluate(e.root(), c));
}

// Both strings are UTF-8 literals and are turned into QString with fromUtf8, so Cyrillic sources
// and results compare correctly.
struct Case
{
    const char* source;
    const char* expected;
};

} // namespace

TEST(Expression, EvaluatesTheLanguage)
{
    // Some results show rules that are easy to miss. "-7 mod 3" is -1, so mod keeps the dividend's
    // sign. "7 div 2" drops the fraction. "'abc' = 'ABC'" is False, so texts compare
    // case-sensitively. "'10' = 10" is True, so a text meets a number as a number. "IntToStr(2.5)"
    // and "Round(-2.5)" round half away from zero.
    const Case cases[] = {
        // arithmetic and its precedence
        { "1 + 2 * 3", "7" },
        { "(1 + 2) * 3", "9" },
        { "7 / 2", "3.5" },
        { "7 div 2", "3" },
        { "-7 mod 3", "-1" },
        { "-2 * -x", "10" },
        { "0.1 + 0.2 = 0.3", "True" },
        // texts: concatenation with +, doubled quotes, numbers joined as text
        { "'Итого: ' + x + ' руб.'", "Итого: 5 руб." },
        { "'it''s'", "it's" },
        // comparison and logic, keywords in any case
        { "1 < 2 AND 2 <= 2 and not (3 <> 3)", "True" },
        { "x > 10 Or x = 5", "True" },
        { "'abc' = 'ABC'", "False" },
        { "'10' = 10", "True" },
        { "'Б' > 'А'", "True" },
        // null: 0 in arithmetic, empty in texts, equal to both
        { "nothing + 1", "1" },
        { "'[' + nothing + ']'", "[]" },
        { "nothing = ''", "True" },
        { "nothing = 0", "True" },
        // IIF evaluates only the branch it takes
        { "IIF(x > 0, 'плюс', 'минус')", "плюс" },
        { "iif(zero <> 0, 10 / zero, -1)", "-1" },
        // fields in both spellings, dataset and field names in any case
        { "frxRIVER.\"SUMMA\" * 2", "201" },
        { "FRXRIVER.summa - 0.5", "100" },
        { "frxRIVER.\"KLIEN\"", "К-100" },
        // dates
        { "d + 1", "06.03.2024" },
        { "d - 5", "29.02.2024" },
        { "d - d", "0" },
        { "d > d - 1", "True" },
        // built-in functions, names in any case
        { "FormatFloat('### ##0.00', 1234.5)", "1 234.50" },
        { "formatfloat('0.00', nothing)", "" },
        { "FORMATDATETIME('dd.mm.yyyy', d)", "05.03.2024" },
        { "DateToStr(d)", "05.03.2024" },
        { "IntToStr(2.5)", "3" },
        { "UpperCase('касса')", "КАССА" },
        { "Copy('Касса', 2, 3)", "асс" },
        { "Copy('Касса', 9, 3)", "" },
        { "Length('abc') + 1", "4" },
        { "Round(-2.5)", "-3" },
        { "Round(1234.5678, 2)", "1234.57" },
        { "Round(1.005, 2)", "1.01" }, // as written, though held as 1.00499999...
        { "Trim('  a  ') + '|'", "a|" },
        { "Abs(-3)", "3" },
        // aggregates go to the context
        { "SUM(frxRIVER.\"SUMMA\") + COUNT()", "84" },
        { "Page#", "5" },
    };
    // Each case gets its own context. Catching ReportError turns a throw into one failure and lets
    // the remaining cases still run.
    for (const Case& c : cases) {
        TableContext ctx = context();
        // Stored as "page#" because name() lower-cases "Page#" before looking it up.
        ctx.names.insert(QStringLiteral("page#"), 5);
        try {
            Expression e(QString::fromUtf8(c.source));
            EXPECT_EQ(valueText(evaluate(e.root(), ctx)), QString::fromUtf8(c.expected))
                << c.source;
        } catch (const ReportError& e) {
            ADD_FAILURE() << c.source << ": " << e.what();
        }
    }
}

// Amounts from money fields stay whole kopecks through sums, differences and whole
// multiples: a double would keep only 15 or 16 of the 16 digits below.
TEST(Expression, AmountsStayExactThroughTheirArithmetic)
{
    // big is 999999999999997 kopecks, or 9999999999999.97. Times 3 it is 2999999999999991 kopecks,
    // printed as 29999999999999.91 with every digit kept. small is 141 kopecks, so "Round(small *
    // 100) mod 100" is 141 mod 100 = 41.
    const Case cases[] = {
        { "big * 3", "29999999999999.91" },
        { "big + 1 - small", "9999999999999.56" },
        { "2 * big - big", "9999999999999.97" },
        { "big - big", "0" },
        { "FormatFloat('0.00', big * 3)", "29999999999999.91" },
        { "Round(big, 1)", "10000000000000" },
        { "Round(0 - big, 1)", "-10000000000000" },
        { "Abs(0 - small)", "1.41" },
        { "FloatToStr(small)", "1.41" },
        // as the printed orders take roubles and kopecks apart
        { "Round(small * 100) mod 100", "41" },
        { "IntToStr(Round(small * 100) div 100)", "1" },
        // what is no amount any more is a number
        { "small * 1.5", "2.115" },
        { "small / 3", "0.47" },
        { "big > small", "True" },
        { "small = 1.41", "True" },
    };
    for (const Case& c : cases) {
        TableContext ctx = context();
        // The amounts go in as qor::Money values wrapped in QVariant, not as doubles. This is what
        // lets them stay in whole kopecks.
        ctx.fields.insert(QStringLiteral("frxriver.big"),
            QVariant::fromValue(qor::Money::fromKopecks(999999999999997)));
        ctx.fields.insert(
            QStringLiteral("frxriver.small"), QVariant::fromValue(qor::Money::fromKopecks(141)));
        // Short names in the table are rewritten into field references before parsing. Because
        // field() lower-cases, frxRIVER.BIG finds "frxriver.big".
        QString source = QString::fromUtf8(c.source);
        source.replace(QStringLiteral("big"), QStringLiteral("frxRIVER.BIG"))
            .replace(QStringLiteral("small"), QStringLiteral("frxRIVER.SMALL"));
        try {
            Expression e(source);
            EXPECT_EQ(valueText(evaluate(e.root(), ctx)), QString::fromUtf8(c.expected))
                << c.source;
        } catch (const ReportError& e) {
            ADD_FAILURE() << c.source << ": " << e.what();
        }
    }
}

TEST(Expression, ReportsFaultsWithTheirPlace)
{
    // The expected text only has to be contained in the message. Positions count from 1, and the
    // end of the text is its length plus one. For example, "1 +" has length 3, so the cut-off is
    // reported at position 4.
    const Case cases[] = {
        { "1 / 0", "деление на ноль" },
        { "x mod zero", "деление на ноль" },
        { "'abc' * 2", "не число: «abc»" },
        { "IIF('maybe', 1, 2)", "не логическое значение" },
        { "1 +", "выражение оборвано (позиция 4)" },
        { "(1 + 2", "ожидается «)» (позиция 7)" },
        { "1 2", "лишнее «...» (позиция 3)" },
        { "'abc", "не закрыты кавычки ' (позиция 1)" },
        { "1 $ 2", "недопустимый знак «$» (позиция 3)" },
        { "frxRIVER.", "ожидается имя поля после «frxRIVER.» (позиция 10)" },
        { "\"SUMMA\"", "имя в двойных кавычках без набора данных" },
        { "", "пустое выражение" },
        { "NoSuch(1)", "неизвестная функция «NoSuch»" },
        { "nope + 1", "неизвестная переменная «nope»" },
        { "IIF(1, 2)", "IIF: нужны три аргумента" },
        { "SUM()", "SUM: нужны выражение" },
        { "SUM(1, 2)", "последний аргумент — имя бэнда данных" },
        { "COUNT(x, y)", "COUNT: нужно только имя бэнда" },
        { "SUM(COUNT())", "итог внутри итога" },
        { "Copy('a', 1)", "Copy: аргументов 2, а нужно 3" },
        { "FormatDateTime('dd', 'завтра')", "FormatDateTime: не дата: «завтра»" },
    };
    // A case that evaluates without throwing is itself a failure. The value it produced is printed
    // to show what was accepted.
    for (const Case& c : cases) {
        TableContext ctx = context();
        try {
            Expression e(QString::fromUtf8(c.source));
            const QVariant v = evaluate(e.root(), ctx);
            ADD_FAILURE() << c.source << " gave " << valueText(v).toStdString();
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected)))
                << c.source << ": " << e.what();
        }
    }
}

// Brackets, unary minus, not and IIF each nest by a different rule of the grammar, so each is
// tried at a depth of thousands. The refusal must come from the Expression constructor, before any
// evaluation.
TEST(Expression, RefusesNestingDeeperThanItCanTake)
{
    // A damaged template must give an error, not exhaust the stack.
    for (const QString& deep :
        { QString(5000, QLatin1Char('(')) + QStringLiteral("1") + QString(5000, QLatin1Char(')')),
            QString(5000, QLatin1Char('-')) + QStringLiteral("1"),
            QStringLiteral("not ").repeated(5000) + QStringLiteral("true"),
            QStringLiteral("iif(").repeated(3000) + QStringLiteral("1") }) {
        try {
            // The constructor is expected to throw, so merely building the expression is enough to
            // test the refusal.
            Expression e(deep);
            ADD_FAILURE() << "parsed " << deep.left(20).toStdString();
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("слишком глубоко"))) << e.what();
        }
    }
    // Moderate nesting is fine.
    EXPECT_EQ(
        eval(QString(50, QLatin1Char('(')) + QStringLiteral("2") + QString(50, QLatin1Char(')'))),
        QStringLiteral("2"));
}

// A damaged template can hold an expression of any length. Evaluating a tree and freeing it
// go down it one call a level, so long chains must be refused as deep nesting is: with an
// error that tells where, never with the stack exhausted.
TEST(Expression, RefusesChainsAndNestsTooDeepToWalk)
{
    // 100000 terms lies far beyond the depth limit for every kind of chain and nest below.
    constexpr int kTerms = 100000;
    // Gives terms copies of term joined by op. For example, chain("1", "+", 3) is "1+1+1".
    auto chain = [](const char* term, const char* op, int terms) {
        return QStringList(terms, QString::fromUtf8(term)).join(QString::fromUtf8(op));
    };
    // Wraps inner in levels openers and levels closers. For example, nest("-(", "1", ")", 2) is
    // "-(-(1))".
    auto nest = [](const char* open, const QString& inner, const char* close, int levels) {
        return QString::fromUtf8(open).repeated(levels) + inner
            + QString::fromUtf8(close).repeated(levels);
    };
    const QString tooLong = QStringLiteral("слишком длинное");
    const QString tooDeep = QStringLiteral("вложено слишком глубоко");
    struct Case
    {
        QString source;
        QString message;
    };
    // Every binary operator of arithmetic and logic is tried, along with literal, text, variable
    // and comparison terms. Each is refused as too long rather than too deep.
    std::vector<Case> cases;
    for (const char* op : { "+", "-", "*", "/", " div ", " mod " })
        cases.push_back({ chain("1", op, kTerms), tooLong });
    cases.push_back({ chain("'a'", "+", kTerms), tooLong });
    cases.push_back({ chain("x", "+", kTerms), tooLong });
    cases.push_back({ chain("true", " and ", kTerms), tooLong });
    cases.push_back({ chain("true", " or ", kTerms), tooLong });
    cases.push_back({ chain("1 = 1", " or ", kTerms), tooLong });
    // A comparison takes two sides only: a chain of them stops at the second.
    for (const char* op : { "=", "<>", "<", "<=", ">", ">=" })
        cases.push_back({ chain("1", op, kTerms), QStringLiteral("лишнее") });
    // Chains inside brackets, calls and sums, and nests of every kind.
    cases.push_back({ QStringLiteral("(%1) * 2").arg(chain("1", "+", kTerms)), tooLong });
    cases.push_back({ QStringLiteral("Abs(%1)").arg(chain("1", "-", kTerms)), tooLong });
    cases.push_back({ QStringLiteral("IIF(x > 0, %1, 0)").arg(chain("x", "*", kTerms)), tooLong });
    cases.push_back({ QStringLiteral("SUM(%1)").arg(chain("x", "+", kTerms)), tooLong });
    cases.push_back({ nest("(", chain("1", "+", kTerms), ")", 50), tooLong });
    // Brackets as the right side of "+", calls, IIF branches and negated brackets each nest one
    // level per repeat. They are refused as too deep rather than too long.
    cases.push_back({ nest("1 + (", QStringLiteral("1"), ")", kTerms), tooDeep });
    cases.push_back({ nest("Abs(", QStringLiteral("1"), ")", kTerms), tooDeep });
    cases.push_back({ nest("IIF(true, ", QStringLiteral("1"), ", 0)", kTerms), tooDeep });
    cases.push_back({ nest("-(", QStringLiteral("1"), ")", kTerms), tooDeep });
    for (const Case& c : cases) {
        const std::string head = c.source.left(30).toStdString();
        try {
            Expression e(c.source);
            ADD_FAILURE() << "parsed " << head;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << head << ": " << e.what();
            // Every refusal must also name where it happened.
            EXPECT_TRUE(e.message().contains(QStringLiteral("(позиция ")))
                << head << ": " << e.what();
        }
    }
}

TEST(Expression, LongChainsWithinTheLimitEvaluate)
{
    auto chain = [](const char* term, const char* op, int terms) {
        return QStringList(terms, QString::fromUtf8(term)).join(QString::fromUtf8(op));
    };
    // Ties the boundary cases to the parser's own limit, so changing the limit keeps this test
    // valid.
    constexpr int kMax = Expression::kMaxDepth;
    // What a template may well hold: a few hundred terms.
    EXPECT_EQ(eval(chain("1", " + ", 300)), QStringLiteral("300"));
    // The chain holds 200 x, each "5", joined by 199 blanks. With '<' and '>' the text has 2 + 200
    // + 199 = 401 characters.
    EXPECT_EQ(eval(QStringLiteral("'<' + %1 + '>'").arg(chain("x", " + ' ' + ", 200))).size(),
        2 + 200 + 199);
    // The deepest trees taken are evaluated and freed; one level more is refused.
    EXPECT_EQ(eval(chain("1", "+", kMax)), QString::number(kMax));
    // The Abs call takes one level itself, so only kMax - 1 terms fit inside it. The result is 5 −
    // 5·(kMax − 2) = −5·(kMax − 3), and Abs makes it 5·(kMax − 3).
    EXPECT_EQ(eval(QStringLiteral("Abs(%1)").arg(chain("x", "-", kMax - 1))),
        QString::number(5 * (kMax - 3)));
    EXPECT_EQ(eval(chain("true", " and ", kMax)), QStringLiteral("True"));
    // One term past the limit is refused at parsing, and so is the Abs chain of kMax terms on the
    // next line.
    EXPECT_THROW(Expression(chain("1", "+", kMax + 1)), ReportError);
    EXPECT_THROW(Expression(QStringLiteral("Abs(%1)").arg(chain("x", "-", kMax))), ReportError);
}

// Where a number is taken as a whole one (IntToStr, the positions of Copy, the digits of
// Round, the days added to a date) it is rounded half away from zero; one that is not finite
// or of 2^63 or more is a template's fault, told as such, not some integer of the machine's.
TEST(Expression, WholeNumbersMustBeFiniteAndFitIn64Bits)
{
    // refused says whether a throw is expected. expected is then either the exact result or a part
    // of the message.
    struct WholeCase
    {
        const char* source;
        const char* expected; // the value, or a part of the error message
        bool refused;
    };
    // 9223372036854774784 is 2^63 − 1024, the largest double below 2^63, so it still converts.
    // "Copy('Касса', -5, 2)" gives "Ка", so a start below 1 acts as 1. "Round(2.5, 0.4)" rounds
    // its digits to 0. In "d + 1.5" the 1.5 days round to 2, giving 07.03.2024.
    const WholeCase cases[] = {
        { "IntToStr(2.5)", "3", false },
        { "IntToStr(-2.5)", "-3", false },
        { "IntToStr(9223372036854774784)", "9223372036854774784", false }, // below 2^63
        { "IntToStr(-9223372036854774784)", "-9223372036854774784", false },
        { "IntToStr(9223372036854775808)", "слишком велико", true }, // 2^63
        { "IntToStr(-9223372036854775808)", "слишком велико", true },
        { "d - -9223372036854775808", "слишком велико", true },
        { "IntToStr(huge)", "слишком велико для целого: «1e+30»", true },
        { "IntToStr(-huge)", "слишком велико", true },
        { "IntToStr(inf)", "не число: «inf»", true },
        { "IntToStr(-inf)", "не число", true },
        { "IntToStr(nan)", "не число: «nan»", true },
        { "Copy('Касса', -5, 2)", "Ка", false },
        { "Copy('Касса', 4, 9223372036854774784)", "са", false },
        { "Copy('Касса', huge, 1)", "слишком велико", true },
        { "Copy('Касса', 1, huge)", "слишком велико", true },
        { "Copy('Касса', nan, 1)", "не число", true },
        { "Copy('Касса', 2, inf)", "не число", true },
        { "Round(1234.5678, -2)", "1200", false },
        { "Round(2.5, 0.4)", "3", false },
        { "Round(1, 16)", "от -15 до 15", true },
        { "Round(1, huge)", "слишком велико", true },
        { "Round(1, -huge)", "слишком велико", true },
        { "Round(1, nan)", "не число", true },
        { "d + 1.5", "07.03.2024", false },
        { "d - 2.5", "02.03.2024", false },
        { "d + huge", "слишком велико", true },
        { "d - huge", "слишком велико", true },
        { "d + nan", "не число", true },
        { "inf + d", "не число", true },
    };
    for (const WholeCase& c : cases) {
        TableContext ctx = context();
        // huge, inf and nan exist only for this test. Each loop pass adds them to a fresh context.
        ctx.names.insert(QStringLiteral("huge"), 1e30);
        ctx.names.insert(QStringLiteral("inf"), std::numeric_limits<double>::infinity());
        ctx.names.insert(QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN());
        const QString expected = QString::fromUtf8(c.expected);
        try {
            Expression e(QString::fromUtf8(c.source));
            const QString v = valueText(evaluate(e.root(), ctx));
            // A case meant to be refused that yields a value is reported together with that value.
            // Only accepted cases have their text compared.
            EXPECT_FALSE(c.refused) << c.source << " gave " << v.toStdString();
            if (!c.refused) {
                EXPECT_EQ(v, expected) << c.source;
            }
        } catch (const ReportError& e) {
            EXPECT_TRUE(c.refused) << c.source << ": " << e.what();
            EXPECT_TRUE(e.message().contains(expected)) << c.source << ": " << e.what();
        }
    }
}

TEST(Expression, TextsMixLiteralsAndBracketedExpressions)
{
    struct TextCase
    {
        const char* text;
        const char* expected;
    };
    // "[[" stands for a literal "[", which is why "[[x] is [x]" gives "[x] is 5". A lone "]"
    // outside brackets stays literal. A quoted "]" inside an expression does not close it.
    const TextCase cases[] = {
        { "Итого: [x * 2] руб.", "Итого: 10 руб." },
        { "[x][x]", "55" },
        { "[[x] is [x]", "[x] is 5" },
        { "a ] b", "a ] b" },
        { "[frxRIVER.\"KLIEN\" + ']']!", "К-100]!" },
        { "", "" },
    };
    for (const TextCase& c : cases) {
        TableContext ctx = context();
        QString out;
        // A piece either holds a parsed expression or, when expr is empty, literal text. The
        // pieces are joined in order to form the output.
        for (const TextPiece& p : parseText(QString::fromUtf8(c.text)))
            out += p.expr ? valueText(evaluate(p.expr->root(), ctx)) : p.literal;
        EXPECT_EQ(out, QString::fromUtf8(c.expected)) << c.text;
    }
    // An unclosed bracket, a broken expression and empty brackets are all refused when the text is
    // parsed.
    for (const char* broken : { "a [b", "[1 +] c", "[]" }) {
        EXPECT_THROW(parseText(QString::fromUtf8(broken)), ReportError) << broken;
    }
}

TEST(Expression, ValuesCompareAndFormatByKind)
{
    // A date equals a date-time at midnight on that day, and null sorts before a date.
    EXPECT_EQ(compareValues(QDate(2024, 1, 2), QDateTime(QDate(2024, 1, 2), QTime(0, 0))), 0);
    EXPECT_LT(compareValues(QVariant(), QDate(2024, 1, 2)), 0);
    EXPECT_EQ(compareValues(2, 2.0), 0);
    // Text against a number compares as numbers, so "10" > 9. Two texts compare as texts, so "10"
    // < "9".
    EXPECT_GT(compareValues(QStringLiteral("10"), 9), 0);
    EXPECT_LT(compareValues(QStringLiteral("10"), QStringLiteral("9")), 0); // two texts: as texts
    EXPECT_EQ(formatValue(1234.5, QStringLiteral("### ##0.00")), QStringLiteral("1 234.50"));
    EXPECT_EQ(
        formatValue(QDate(2024, 3, 5), QStringLiteral("dd.mm.yy")), QStringLiteral("05.03.24"));
    EXPECT_EQ(
        formatValue(QStringLiteral("текст"), QStringLiteral("0.00")), QStringLiteral("текст"));
    EXPECT_EQ(valueText(QDateTime(QDate(2024, 3, 5), QTime(14, 30))),
        QStringLiteral("05.03.2024 14:30:00"));
    // Doubles print with 15 significant digits.
    EXPECT_EQ(valueText(1.0 / 3), QStringLiteral("0.333333333333333"));
}

TEST(FunctionTable, FindsFunctionsWithoutRegardToCase)
{
    FunctionTable t;
    // The function takes exactly one argument, and the next lines show that a call with none is
    // refused. The same name is then found in any mix of case.
    t.add(
        QStringLiteral("QorSummaString"),
        [](const QVariantList& a) {
            return QVariant(QStringLiteral("сумма %1").arg(valueText(a[0])));
        },
        1, 1);
    const int f = t.find(QStringLiteral("QorSummaString"));
    ASSERT_GE(f, 0);
    for (const char* spelling : { "qorsummastring", "QORSUMMASTRING", "qORsUMMAsTRING" })
        EXPECT_EQ(t.find(QString::fromLatin1(spelling)), f) << spelling;
    EXPECT_EQ(t.call(f, { 5 }).toString(), QStringLiteral("сумма 5"));
    EXPECT_THROW(t.call(f, {}), ReportError);

    // Adding a name again replaces the function, built-in ones too.
    t.add(QStringLiteral("UPPERCASE"),
        [](const QVariantList&) { return QVariant(QStringLiteral("своя")); });
    EXPECT_EQ(t.call(t.find(QStringLiteral("uppercase")), { QStringLiteral("x") }).toString(),
        QStringLiteral("своя"));
    EXPECT_EQ(t.names()
                  .filter(QRegularExpression(
                      QStringLiteral("^uppercase$"), QRegularExpression::CaseInsensitiveOption))
                  .size(),
        1);

    // The language's own words cannot be replaced, and a name must be an identifier.
    for (const char* name : { "iif", "Sum", "COUNT", "", "two words", "1st" })
        EXPECT_THROW(
            t.add(QString::fromLatin1(name), [](const QVariantList&) { return QVariant(); }),
            ReportError)
            << name;
}

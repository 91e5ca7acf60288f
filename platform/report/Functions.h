#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace qor::report {

/// A function that templates call by name: it gets its arguments evaluated and returns the
/// value. It may throw ReportError for arguments it cannot take (the engine adds the
/// template, object and line); anything else it throws passes through the engine.
using Function = std::function<QVariant(const QVariantList& args)>;

/// Functions by name, without regard to letter case. A new table holds the built-in
/// functions (FormatFloat, FormatDateTime, DateToStr, IntToStr, FloatToStr, UpperCase,
/// LowerCase, Trim, Length, Copy, Round, Abs); a program adds its own, and a name added
/// again replaces the earlier function, a built-in one included. IIF, SUM and COUNT are
/// part of the language and cannot be replaced.
class FunctionTable
{
public:
    FunctionTable();

    /// `minArgs` and `maxArgs` bound the number of arguments (maxArgs -1: no limit); a call
    /// outside them is an error of the template. Throws ReportError for IIF, SUM, COUNT
    /// and for a name that is not an identifier.
    void add(const QString& name, Function function, int minArgs = 0, int maxArgs = -1);
    /// The index of the function, -1 when there is none.
    int find(const QString& name) const;
    /// Throws ReportError when function `index` (from find()) takes no `count` arguments.
    void checkArgs(int index, int count) const;
    /// Calls function `index` (from find()), checking the number of arguments first.
    QVariant call(int index, const QVariantList& args) const;
    /// The names as they were added.
    QStringList names() const;

private:
    struct Entry
    {
        QString name;
        Function function;
        int minArgs = 0;
        int maxArgs = -1;
    };
    std::vector<Entry> m_entries;
    QHash<QString, int> m_index; // lower-case name -> entry
};

} // namespace qor::report

#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace qor::report {

/// The one error of the report engine: a template that cannot be read, an expression that
/// cannot be parsed or evaluated (unknown field, function or variable, division by zero),
/// or an export that cannot be written. It names where the fault is: the template, the
/// object (or band) and the line of the template file; what() is the UTF-8 form of text().
///
/// Errors of the program's own code (a registered function, a dataset that reopens for its
/// master) are not turned into this type: they pass through the engine unchanged.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString& message);

    /// The fault alone, e.g. «деление на ноль».
    QString message() const { return m_message; }
    /// The template's name (its file name without folder), empty when unknown.
    QString templateName() const { return m_template; }
    /// The name of the object or band where the fault is, empty when unknown.
    QString objectName() const { return m_object; }
    /// 1-based line of the template file; 0 when unknown.
    int line() const { return m_line; }
    /// The message with whatever is known of the place, e.g.
    /// «Шаблон «p_river», объект «Summa», строка 12: деление на ноль».
    QString text() const;
    const char* what() const noexcept override { return m_what.constData(); }

    /// Fills in the parts of the place that are still unknown (an inner part of the engine
    /// knows the fault, an outer part knows where it was).
    void setContext(const QString& templateName, const QString& objectName, int line);

private:
    void update();

    QString m_message;
    QString m_template;
    QString m_object;
    int m_line = 0;
    QByteArray m_what;
};

} // namespace qor::report

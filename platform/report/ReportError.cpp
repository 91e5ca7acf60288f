/*
 * Builds the engine's error text from a message and whatever is known of the fault's place,
 * keeping what() in step with text() whenever the place changes.
 */
#include "ReportError.h"

#include <QStringList>

namespace qor::report {

ReportError::ReportError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
    // what() must hold text from construction on, before any context is set.
    update();
}

QString ReportError::text() const
{
    QStringList place;
    if (!m_template.isEmpty())
        place << QStringLiteral("Шаблон «%1»").arg(m_template);
    if (!m_object.isEmpty())
        place << QStringLiteral("объект «%1»").arg(m_object);
    if (m_line > 0)
        place << QStringLiteral("строка %1").arg(m_line);
    if (place.isEmpty())
        return m_message;
    return place.join(QStringLiteral(", ")) + QStringLiteral(": ") + m_message;
}

void ReportError::setContext(const QString& templateName, const QString& objectName, int line)
{
    // Each part is taken only while still unknown, so the innermost place found is kept when outer
    // parts add theirs.
    if (m_template.isEmpty())
        m_template = templateName;
    if (m_object.isEmpty())
        m_object = objectName;
    if (m_line <= 0)
        m_line = line;
    update();
}

void ReportError::update()
{
    m_what = text().toUtf8();
}

} // namespace qor::report

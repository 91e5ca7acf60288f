/*
 * PeriodFrom asks the latest-order callback afresh until SetPeriodFrom stores a value; any stored
 * value, null included, then wins.
 */
#include "uSession.h"

TSession::TSession(std::function<QVariant()> latestOrderDate)
    : m_latestOrderDate(std::move(latestOrderDate))
{ }

QVariant TSession::PeriodFrom() const
{
    if (m_periodFromSet)
        return m_periodFrom;
    return m_latestOrderDate ? m_latestOrderDate() : QVariant();
}

void TSession::SetPeriodFrom(const QVariant& value)
{
    m_periodFrom = value;
    m_periodFromSet = true;
}

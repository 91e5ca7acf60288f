#pragma once

#include <QDate>
#include <QVariant>
#include <QVariantMap>
#include <functional>

/// The values of one working session that several windows use: the work date that new orders
/// get, the report period last chosen and the journal's filter. The main window owns it and hands
/// it to the windows that read or set them.
class TSession
{
public:
    /// `latestOrderDate` gives the date of the latest cash order (null for an empty journal);
    /// unset, there is none.
    explicit TSession(std::function<QVariant()> latestOrderDate = {});

    /// Today, until the user sets another.
    QDate WorkDate = QDate::currentDate();
    /// The end of the report period: null until a report form stored one.
    QVariant PeriodTo;
    /// The journal's filter, its parameters by name; empty until one is applied. It lasts
    /// until the program ends, whenever the journal is shown again.
    QVariantMap JournalFilter;

    /// The start of the report period: until a report form stored one, the date of the latest
    /// cash order, asked afresh each time.
    QVariant PeriodFrom() const;
    void SetPeriodFrom(const QVariant& value);
    /// True once a report form stored the start of the period.
    bool PeriodFromSet() const { return m_periodFromSet; }

private:
    std::function<QVariant()> m_latestOrderDate;
    QVariant m_periodFrom;
    bool m_periodFromSet = false;
};

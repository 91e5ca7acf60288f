/*
 * Numbers the sheets of the cash book's insert sheet while a report template is prepared, then
 * records them. DayStarts is called for each day heading: on page 1 it may start a new report and
 * read the printed days into m_printed, and it records the day's first page in m_first after
 * dropping later days left from an earlier layout. Sheet, FirstSheet, SheetsSince and Run derive
 * numbers from m_printed, m_first and m_start. Seal writes Run's days through KNIGA_SEAL and
 * updates m_printed to match.
 */
#include "KnigaSheets.h"

#include "db/Database.h"
#include "db/Query.h"

#include <algorithm>
#include <iterator>

namespace {

// The letters that tell apart the pages a reprinted day has beyond its own numbers.
const QString kExtraLetters = QStringLiteral("абвгдежзиклмнопрстуфхцчшщэюя");

QDate YearStart(const QDate& d)
{
    return QDate(d.year(), 1, 1);
}

// A null bound is open, so when both are null every date is within.
bool Within(const QDate& d, const QDate& from, const QDate& to)
{
    return (from.isNull() || d >= from) && (to.isNull() || d <= to);
}

} // namespace

TKnigaSheets::TKnigaSheets(qor::db::Database& db)
    : m_db(db)
{ }

// Example: a day of from's year printed with LIST_F 10 and LIST_N 3 ends on 12, so 13 is proposed;
// a year without rows gives a null max, and stored is returned.
int TKnigaSheets::ProposedStart(qor::db::Database& db, const QDate& from, int stored)
{
    if (!from.isValid())
        return stored;
    qor::db::Query q(db, db.readTransaction());
    q.setSql(QStringLiteral("select max(LIST_F + LIST_N - 1) from KNIGA_DAY"
                            " where DATA between :DF_ and :DT_"));
    q.setParam(QStringLiteral("DF_"), YearStart(from));
    q.setParam(QStringLiteral("DT_"), QDate(from.year(), 12, 31));
    q.open();
    const QVariant last = q.next() ? q.value(0) : QVariant();
    q.close();
    return last.isNull() ? stored : last.toInt() + 1;
}

void TKnigaSheets::Clear()
{
    m_printed.clear();
    m_first.clear();
    m_from = m_to = QDate();
    m_start = 1;
}

std::map<QDate, TKnigaSheets::Printed> TKnigaSheets::ReadPrinted(
    qor::db::Database& db, const QDate& from, const QDate& to)
{
    std::map<QDate, Printed> days;
    qor::db::Query q(db, db.readTransaction());
    q.setSql(
        QStringLiteral("select DATA, LIST_F, LIST_N, PAGES, SEALED, UNSEALED, REASON from KNIGA_DAY"
                       " where DATA >= :DF_ and DATA <= :DT_"));
    q.setParam(QStringLiteral("DF_"), from);
    q.setParam(QStringLiteral("DT_"), to);
    q.open();
    // A second row for the same date replaces the first, and SEALED counts as set only when it is
    // 1.
    while (q.next()) {
        Printed p;
        p.first = q.value(1).toInt();
        p.count = q.value(2).toInt();
        p.pages = q.value(3).toInt();
        p.sealed = q.value(4).toInt() == 1;
        p.unsealed = q.value(5).toDateTime();
        p.reason = q.value(6).toString();
        days[q.value(0).toDate()] = p;
    }
    q.close();
    return days;
}

std::optional<TKnigaSheets::Printed> TKnigaSheets::PrintedDay(
    qor::db::Database& db, const QDate& day)
{
    const auto days = ReadPrinted(db, day, day);
    if (days.empty())
        return std::nullopt;
    return days.begin()->second;
}

QString TKnigaSheets::DayStarts(
    const QDate& day, int page, const QDate& from, const QDate& to, int start)
{
    // A new report (or the engine's next pass) starts with its first day on page 1; a later day
    // whose heading is tried on page 1 before it moves on belongs to the report under way.
    const bool sameRun = from == m_from && to == m_to && std::max(start, 1) == m_start;
    // A new report starts when the range or start changed, when nothing is laid out yet, or when
    // the day is not after the earliest laid-out day, as on the engine's second pass.
    if (page == 1 && (!sameRun || m_first.empty() || day <= m_first.cbegin()->first)) {
        Clear();
        m_from = from;
        m_to = to;
        m_start = std::max(start, 1);
        // The whole year of the first day: the month and year notes count its earlier sheets.
        m_printed = ReadPrinted(m_db, from.isValid() ? YearStart(from) : QDate(1, 1, 1),
            to.isValid() ? to : QDate(9999, 12, 31));
    }
    // A heading laid out before its band moved to the next page left a day (and maybe later
    // ones) with an earlier page: this call is the one that holds.
    m_first.erase(m_first.upper_bound(day), m_first.end());
    // Example: days 3, 4 and 5 stand on pages 1, 2 and 2; a new call for day 4 on page 3 erases
    // day 5 and records day 4 on page 3.
    m_first[day] = page;
    return Sheet(day, page);
}

int TKnigaSheets::FirstPage(const QDate& day) const
{
    const auto it = m_first.find(day);
    return it == m_first.end() ? 0 : it->second;
}

int TKnigaSheets::DayPages(std::map<QDate, int>::const_iterator day) const
{
    const auto next = std::next(day);
    // Example: a day on page 1 followed by one on page 3 has 2 pages.
    return next == m_first.end() ? 0 : next->second - day->second;
}

int TKnigaSheets::FirstSheet(const QDate& day) const
{
    if (const auto p = m_printed.find(day); p != m_printed.end())
        return p->second.first;
    // Example: with m_start 20, an unprinted day on pages 1-2 and then a printed day, the next
    // unprinted day starts at 22, because printed days hold numbers of their own.
    int sheet = m_start;
    for (auto it = m_first.cbegin(); it != m_first.cend() && it->first < day; ++it)
        if (!m_printed.count(it->first))
            sheet += DayPages(it);
    return sheet;
}

QString TKnigaSheets::Sheet(const QDate& day, int page) const
{
    const int first = FirstPage(day);
    const int index = first > 0 ? page - first : 0;
    const auto p = m_printed.find(day);
    if (p == m_printed.end() || index < p->second.count)
        return QString::number(FirstSheet(day) + index);
    // Example: a day printed with first 12 and count 2 owns 12 and 13; index 2 gives «13а» and
    // index 3 gives «13б»; past the last letter the dash form is used.
    const int extra = index - p->second.count;
    const QString last = QString::number(p->second.first + p->second.count - 1);
    return extra < kExtraLetters.size() ? last + kExtraLetters.at(extra)
                                        : last + QLatin1Char('-') + QString::number(extra + 1);
}

int TKnigaSheets::SheetsSince(const QDate& since, const QDate& day, int page) const
{
    int sheets = 0;
    // Printed days inside the report's range are left to the second loop, so a day of this report
    // is not counted twice.
    for (const auto& [date, p] : m_printed)
        if (date >= since && date <= day && !Within(date, m_from, m_to))
            sheets += p.pages;
    for (auto it = m_first.cbegin(); it != m_first.cend() && it->first <= day; ++it) {
        if (it->first < since)
            continue;
        // Example: the asked day started on page 5 and page 6 is asked, so it adds 2.
        sheets += it->first == day ? page - it->second + 1 : DayPages(it);
    }
    return sheets;
}

QString TKnigaSheets::CorrectionNote(const QDate& day, const QDate& printedOn) const
{
    const auto p = m_printed.find(day);
    if (p == m_printed.end() || p->second.unsealed.isNull())
        return {};
    const Printed& d = p->second;
    return QStringLiteral("Исправлено %1: день распечатан %2 в %3, причина: %4. Лист перепечатан "
                          "взамен прежнего с теми же номерами. Исправление подтверждаем: "
                          "кассир ______________  главный бухгалтер ______________")
        .arg(printedOn.toString(QStringLiteral("dd.MM.yyyy")),
            d.unsealed.date().toString(QStringLiteral("dd.MM.yyyy")),
            d.unsealed.time().toString(QStringLiteral("hh:mm")), d.reason);
}

std::vector<TKnigaSheets::RunDay> TKnigaSheets::Run(int pageCount) const
{
    std::vector<RunDay> days;
    for (auto it = m_first.cbegin(); it != m_first.cend(); ++it) {
        const bool last = std::next(it) == m_first.cend();
        // Example: pageCount 7 with the last day starting on page 5 gives that day 3 pages.
        days.push_back({ it->first, it->second, last ? pageCount - it->second + 1 : DayPages(it),
            FirstSheet(it->first) });
    }
    return days;
}

void TKnigaSheets::Seal(int pageCount)
{
    const std::vector<RunDay> days = Run(pageCount);
    if (days.empty())
        return;
    // One write transaction holds every KNIGA_SEAL call, and it is committed only after all of
    // them have run.
    qor::db::Transaction tr(m_db, qor::db::Transaction::Kind::Write);
    qor::db::Query q(m_db, tr);
    q.setSql(QStringLiteral("execute procedure KNIGA_SEAL(:DATA_, :LIST_F_, :PAGES_)"));
    for (const RunDay& d : days) {
        q.setParam(QStringLiteral("DATA_"), d.date);
        q.setParam(QStringLiteral("LIST_F_"), d.firstSheet);
        q.setParam(QStringLiteral("PAGES_"), d.pages);
        q.execute();
    }
    tr.commit();
    for (const RunDay& d : days) {
        Printed& p = m_printed[d.date];
        // A day not yet in m_printed is created here with count 0 and takes this run's numbers; a
        // day printed before keeps its first and count, and only its pages change.
        if (p.count == 0) {
            p.first = d.firstSheet;
            p.count = d.pages;
        }
        p.pages = d.pages;
        p.sealed = true;
    }
}

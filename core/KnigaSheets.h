#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace qor::db {
class Database;
} // namespace qor::db

/// The sheets of the cash book's insert sheet (КО-4): every printed page is one sheet with a
/// number of its own, consecutive through the calendar year, and every day starts a sheet.
/// A day printed before (a row of KNIGA_DAY) keeps the numbers it got then, so that a reprint
/// after a correction replaces the same sheets; a day never printed takes the numbers that
/// follow on from the run's first number ("Начать с листа", ProposedStart proposes it).
///
/// The template of the insert sheet drives it while the report is prepared: the day's heading
/// calls DayStarts with the page it stands on (the engine lays a band out again when it moves
/// to the next page, and the last call for a day holds), a continued page asks Sheet, the
/// notes at the day's end ask SheetsSince and CorrectionNote. Page 1 starts a new report, so
/// the two passes of the engine (the first counts the pages) and a repeated preparation give
/// the same numbers. After preparing, Run tells the days with their pages and numbers, and
/// Seal records them as printed.
class TKnigaSheets
{
public:
    /// A day printed before: its row of KNIGA_DAY.
    struct Printed
    {
        int first = 0; ///< the first of its sheet numbers
        int count = 0; ///< how many numbers it got when it was first printed
        int pages = 0; ///< the sheets its last print had
        bool sealed = false;
        QDateTime unsealed; ///< when it was last unsealed; null: never
        QString reason; ///< why
    };
    /// A day of the report prepared last.
    struct RunDay
    {
        QDate date;
        int firstPage = 0; ///< from 1
        int pages = 0;
        int firstSheet = 0;
    };

    explicit TKnigaSheets(qor::db::Database& db);

    /// The first sheet number of a run of days from `from`: one after the highest number
    /// printed in from's year; when none was (or `from` is null), `stored`, the requisites'
    /// LIST as the user set it.
    static int ProposedStart(qor::db::Database& db, const QDate& from, int stored);

    /// The day as printed before; none when it never was.
    static std::optional<Printed> PrintedDay(qor::db::Database& db, const QDate& day);

    /// Forgets the report prepared last (a preview does it before it prepares one).
    void Clear();

    /// The heading of `day` stands on `page`; returns the day's first sheet number as printed.
    /// On page 1 a new report begins: the days printed before are read for the years from
    /// `from` (null: all) to `to` (null: all), and `start` (below 1 counts as 1) is the first
    /// number of the days never printed.
    QString DayStarts(const QDate& day, int page, const QDate& from, const QDate& to, int start);
    /// The sheet number of `page` of `day` as printed: «12»; a page beyond the numbers a
    /// reprinted day owns takes the day's last number with a letter («13а», «13б»).
    QString Sheet(const QDate& day, int page) const;
    /// The sheets the book holds from `since` up to `page` of `day`: the pages of this report,
    /// and of days outside it the sheets their last print had.
    int SheetsSince(const QDate& since, const QDate& day, int page) const;
    /// The note for the signatures on a day's sheet that is printed again after an unseal,
    /// `printedOn` the day of this print; empty when the day was never unsealed.
    QString CorrectionNote(const QDate& day, const QDate& printedOn) const;

    /// The days of the report prepared last, in order; `pageCount` is its number of pages.
    std::vector<RunDay> Run(int pageCount) const;
    /// Records the days of the report prepared last as printed (KNIGA_SEAL each, in one
    /// transaction): they are sealed, and a day printed for the first time keeps its numbers.
    void Seal(int pageCount);

    /// The days printed before, as read for the report prepared last.
    const std::map<QDate, Printed>& PrintedDays() const { return m_printed; }

private:
    /// The printed days from `from` to `to`, both included.
    static std::map<QDate, Printed> ReadPrinted(
        qor::db::Database& db, const QDate& from, const QDate& to);
    /// The page `day` starts on in this report, 0 when it is not in it.
    int FirstPage(const QDate& day) const;
    /// The pages of a day of this report that another day follows (the last one: 0).
    int DayPages(std::map<QDate, int>::const_iterator day) const;
    /// The sheet number of the first page of `day` (a day of this report).
    int FirstSheet(const QDate& day) const;

    qor::db::Database& m_db;
    std::map<QDate, Printed> m_printed;
    std::map<QDate, int> m_first; // day -> the page its heading stands on
    QDate m_from, m_to;
    int m_start = 1;
};

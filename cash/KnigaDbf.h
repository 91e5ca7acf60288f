#pragma once

#include <QDate>
#include <QString>
#include <stdexcept>

class QIODevice;

namespace qor::db {
class Dataset;
}

namespace cash {

/// An export that cannot be done or did not get written; the message is Russian and names the
/// order or the file concerned.
class ExportError : public std::runtime_error
{
public:
    explicit ExportError(const QString& message);
};

/// The journal's orders as the dBase III table kniga.dbf (no memo) for another program to
/// read. The header is 225 bytes: 32 bytes of table data (version 3, the export date, the
/// record count, 225, 292), six field descriptors of 32 bytes (OPER C1, KLIEN C20, DATA D8,
/// DOKU C12, SUMMA N10.2, OSNOV C240) and the byte 13. Then one record of 292 bytes per row of
/// the journal in the journal's order, and the byte 26. Numbers are little-endian. A field gets
/// its text from its start, cut at its length; the rest of the field stays zero bytes, as does
/// the deletion flag at byte 0. Texts are written in code page 1251; the amount as "#0.00" with
/// a point; the date as "yyyymmdd".
class KnigaDbf
{
public:
    static constexpr int HeaderLength = 225;
    static constexpr int RecordLength = 292;

    /// `journal`: the rows to write, all of them as the dataset holds them now (an open journal
    /// dataset with the fields OPER, KLIEN, DATA, DOKU, SUMMA, OSNOV). It is read without being
    /// moved, and must outlive this object. `exportDate` is stamped into the header.
    KnigaDbf(qor::db::Dataset& journal, const QDate& exportDate);

    /// Refuses an amount whose text would not fit SUMMA's 10 characters (the database holds
    /// up to 13 digits before the point), naming the order by its date and number: the amount
    /// is never cut. Throws ExportError.
    void CheckAmounts() const;

    /// Writes the whole table to `out`. False when the device refused a write (its
    /// errorString() says why). Throws ExportError for an amount that does not fit or a text
    /// that code page 1251 cannot hold, possibly after part of the table was written.
    bool Write(QIODevice& out) const;

    /// Checks the amounts, then writes the table to a temporary file beside `path` and renames
    /// it over `path` only once it is complete, so a refused or failed export leaves an earlier
    /// file as it was. Throws ExportError naming the file when it cannot be written.
    void Save(const QString& path) const;

private:
    qor::db::Dataset& m_journal;
    QDate m_date;
    int m_oper, m_klien, m_data, m_doku, m_summa, m_osnov; // field indices
};

} // namespace cash

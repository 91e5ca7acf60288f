#pragma once

#include "db/Dataset.h"

#include <QDate>
#include <QDialog>
#include <QVariant>

class QLabel;

namespace qor::dbaware {
class DbGrid;
} // namespace qor::dbaware

/// The change log (RIVER_LOG) of one cash order or of one day, read-only: one row per entry
/// in the chain's order, with when, which workstation, user and program, what was done, and the
/// order before and after (a note's text stands in "Стало"). Esc closes it. The log of a day holds
/// the entries of its orders (a deletion by the day the order had) and the day's notes (seal,
/// unseal). A database error of the reading goes on to the caller.
class TRiverLogForm : public QDialog
{
public:
    /// The log of the order `nmr` when it is not null, else the log of `day`; `title` heads it.
    TRiverLogForm(qor::db::Database& db, const QVariant& nmr, const QDate& day,
        const QString& title, QWidget* parent = nullptr);

    /// What the log's KIND says, in words: «ввод», «изменение», «удаление», or a note's kind
    /// as it stands.
    static QString KindText(const QString& kind);

    QLabel* lTitle;
    qor::dbaware::DbGrid* g;

private:
    qor::db::Dataset m_log;
};

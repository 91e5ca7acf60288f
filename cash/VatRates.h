#pragma once

#include <QDate>
#include <QList>

namespace qor::db {
class Database;
}

/// The VAT rates, in whole per cent and ascending, that a receipt order dated `date` offers
/// after "без налога (НДС)" and 0 %. Orders dated before 01.01.2019 were entered with 10, 18
/// and 20 % whatever their year, and keep exactly that list; from that day on, the rates the
/// book of VAT rates has in force on the date (S_NDS_NA), not switched off. Database errors
/// are thrown.
QList<int> VatRatesOn(qor::db::Database& db, const QDate& date);

#pragma once

#include "db/Dataset.h"

#include <QMap>
#include <QObject>
#include <QString>

namespace qor::db {
class Database;
}

/// Every long-lived dataset of the program: the cash journal, the reference books and the
/// report datasets over the report procedures of the cash database. Windows bind to them;
/// report templates find them under their report names (frxRIVER, frxPR_KNIGA, ...).
/// The journal and reference datasets write only through their stored procedures and read
/// a changed row back through their refresh statement; an update or delete of a row that
/// another workstation changed or deleted since it was read is refused (RowConflict). The
/// report datasets are read-only.
class TDm : public QObject
{
    Q_OBJECT
public:
    explicit TDm(qor::db::Database& db, QObject* parent = nullptr);
    ~TDm() override;

    qor::db::Dataset qRIVER;
    qor::db::Dataset qS_KLIEN;
    qor::db::Dataset qS_SCHET;
    qor::db::Dataset qS_SHABL;
    qor::db::Dataset qS_NDS;
    qor::db::Dataset qS_OFFIC;
    qor::db::Dataset qPR_SALDO;
    qor::db::Dataset qPR_OPERA;
    qor::db::Dataset qPR_OBORO;
    qor::db::Dataset qPR_RASH;
    qor::db::Dataset qPR_REGIS;
    qor::db::Dataset qPR_KNIGA;
    qor::db::Dataset qPR_SCHET;
    qor::db::Dataset qPR_SCHET_DET;
    qor::db::Dataset qCurrentTime;

    /// Closes every dataset (before the connection is closed).
    void CloseAll();

    /// The datasets offered to report templates, by report dataset name ("frxRIVER" ...).
    const QMap<QString, qor::db::Dataset*>& ReportDatasets() const { return m_report; }

    // Calculated fields and the detail's before-open handler.
    static void qRIVERCalcFields(qor::db::Dataset& ds);
    static void qS_NDSCalcFields(qor::db::Dataset& ds);
    static void qPR_OPERACalcFields(qor::db::Dataset& ds);
    static void qPR_KNIGACalcFields(qor::db::Dataset& ds);
    static void qPR_SCHET_DETCalcFields(qor::db::Dataset& ds);
    void qPR_SCHET_DETBeforeOpen(qor::db::Dataset& ds);

private:
    void DataModuleCreate();
    QMap<QString, qor::db::Dataset*> m_report;
};

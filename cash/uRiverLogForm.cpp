/*
 * Shows the rows of RIVER_LOG_SEL in a grid under a title label. All the work is done in the
 * constructor: it lays out the dialog, sets up the dataset with a calculated column that puts KIND
 * into words through KindText, opens it for the order or the day, and then binds the grid's
 * columns to the opened dataset.
 */
#include "uRiverLogForm.h"

#include "dbaware/DbGrid.h"
#include "qorlib/qorFuncsWnd.h"

#include <QLabel>
#include <QVBoxLayout>

TRiverLogForm::TRiverLogForm(qor::db::Database& db, const QVariant& nmr, const QDate& day,
    const QString& title, QWidget* parent)
    : QDialog(parent)
    , lTitle(new QLabel(title, this))
    , g(new qor::dbaware::DbGrid(this))
    , m_log(db, this)
{
    setObjectName(QStringLiteral("RiverLogForm"));
    setWindowTitle(QStringLiteral("Журнал изменений"));
    lTitle->setObjectName(QStringLiteral("lTitle"));
    g->setObjectName(QStringLiteral("g"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lTitle);
    layout->addWidget(g, 1);

    m_log.setSelectSql(QStringLiteral("select ID, STAMP, HOST, USR, PROG, KIND, NMR, DATA, "
                                      "ROW_OLD, ROW_NEW from RIVER_LOG_SEL(:NMR_, :D_)"));
    // KIND_G is a calculated string of up to 20 characters, filled for each row by the handler
    // below from KindText, so the grid shows words instead of the one-letter code.
    m_log.addCalcField(QStringLiteral("KIND_G"), qor::db::FieldType::String, 20);
    m_log.setCalcHandler([](qor::db::Dataset& ds) {
        ds.field(QStringLiteral("KIND_G"))
            .setValue(KindText(ds.field(QStringLiteral("KIND")).asString()));
    });
    m_log.setDefaultDisplayFormat(
        qor::db::FieldType::DateTime, QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    m_log.setParam(QStringLiteral("NMR_"), nmr);
    // Only one key reaches the procedure: with an order number the day goes as null, and only with
    // a null number is the day passed, so a null nmr and 31.01.2011 give NMR_ null and D_
    // 31.01.2011.
    m_log.setParam(QStringLiteral("D_"), nmr.isNull() ? QVariant(day) : QVariant());
    m_log.open();

    g->setDataset(&m_log);
    AddGridColumn(g, 0, QStringLiteral("ID"), QString(), QStringLiteral("№"), 2, 50);
    AddGridColumn(g, 0, QStringLiteral("STAMP"), QString(), QStringLiteral("Время"), 0, 130);
    AddGridColumn(g, 0, QStringLiteral("HOST"), QString(), QStringLiteral("Рабочее место"), 0, 140);
    AddGridColumn(g, 0, QStringLiteral("USR"), QString(), QStringLiteral("Пользователь"), 0, 100);
    AddGridColumn(g, 0, QStringLiteral("PROG"), QString(), QStringLiteral("Программа"), 0, 120);
    AddGridColumn(g, 0, QStringLiteral("KIND_G"), QString(), QStringLiteral("Действие"), 0, 80);
    AddGridColumn(g, 0, QStringLiteral("ROW_OLD"), QString(), QStringLiteral("Было"), 0, 0);
    AddGridColumn(g, 0, QStringLiteral("ROW_NEW"), QString(), QStringLiteral("Стало"), 0, 0);
    resize(1100, 420);
    // The grid takes the focus so that the keyboard scrolls the log at once.
    g->setFocus();
}

QString TRiverLogForm::KindText(const QString& kind)
{
    if (kind == QLatin1String("I"))
        return QStringLiteral("ввод");
    if (kind == QLatin1String("U"))
        return QStringLiteral("изменение");
    if (kind == QLatin1String("D"))
        return QStringLiteral("удаление");
    return kind;
}

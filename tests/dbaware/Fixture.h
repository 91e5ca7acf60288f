#pragma once

#include "db/Database.h"
#include "db/Dataset.h"
#include "db/DisplayFormat.h"
#include "db/Query.h"
#include "support/GuiApp.h"
#include "support/TestDb.h"
#include "support/Text.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace qor::test {

/// Types `text` into `widget` key by key, as the keyboard would (any script).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(
            QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

/// A fresh database with two small tables of our own (the widgets know nothing of the cash
/// schema): ITEMS, five rows of every kind of value the editors show, and GRPS, the list of
/// a lookup. The decimal separator is the comma and thousands are grouped by a blank, as in
/// the program.
class WidgetDbFixture : public ::testing::Test
{
protected:
    // Before the members of the tests, which may be widgets.
    WidgetDbFixture() { guiApp(); }

    void SetUp() override
    {
        m_savedFormats = db::FormatSettings::global();
        db::FormatSettings::global().decimalSeparator = QLatin1Char(',');
        db::FormatSettings::global().thousandSeparator = QLatin1Char(' ');

        db = testDb.connect();
        exec(QStringLiteral(
            "create table GRPS (ID integer not null primary key, TITLE varchar(20))"));
        exec(QStringLiteral(
            "create table ITEMS (ID integer not null primary key, NAME varchar(30) not null, "
            "QTY numeric(15,2), BOUGHT date, KIND char(1), MARK smallint, GRP integer, "
            "constraint UNQ$ITEMS_NAME unique (NAME))"));
        exec(U("insert into GRPS values (1, 'Дерево')"));
        exec(U("insert into GRPS values (2, 'Камень')"));
        exec(U("insert into GRPS values (3, 'Металл')"));
        exec(U("insert into ITEMS values (1, 'Кирпич', 10.5, '2024-03-01', 'd', 1, 2)"));
        exec(U("insert into ITEMS values (2, 'Доска', 3, '2024-03-02', 'r', 0, 1)"));
        exec(U("insert into ITEMS values (3, 'кирка', null, null, null, 0, null)"));
        exec(U("insert into ITEMS values (4, 'Гвозди', 1234.56, '2024-03-04', 'r', 1, 3)"));
        exec(U("insert into ITEMS values (5, 'Клей', 0, '2024-02-29', 'd', 0, 2)"));

        items = makeItems(true);
        groups = std::make_unique<db::Dataset>(*db);
        groups->setSelectSql(QStringLiteral("select ID, TITLE from GRPS order by ID"));
    }

    void TearDown() override
    {
        db::FormatSettings::global() = m_savedFormats;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// The items dataset; a read-only one has no insert, update or delete statement.
    std::unique_ptr<db::Dataset> makeItems(bool writable)
    {
        auto ds = std::make_unique<db::Dataset>(*db);
        ds->setSelectSql(
            QStringLiteral("select ID, NAME, QTY, BOUGHT, KIND, MARK, GRP from ITEMS order by ID"));
        if (writable) {
            ds->setInsertSql(
                QStringLiteral("insert into ITEMS (ID, NAME, QTY, BOUGHT, KIND, MARK, GRP) "
                               "values (:ID, :NAME, :QTY, :BOUGHT, :KIND, :MARK, :GRP)"));
            ds->setUpdateSql(QStringLiteral(
                "update ITEMS set NAME = :NAME, QTY = :QTY, BOUGHT = :BOUGHT, KIND = :KIND, "
                "MARK = :MARK, GRP = :GRP where ID = :OLD_ID"));
            ds->setDeleteSql(QStringLiteral("delete from ITEMS where ID = :ID"));
            ds->setRefreshSql(QStringLiteral(
                "select ID, NAME, QTY, BOUGHT, KIND, MARK, GRP from ITEMS where ID = :ID"));
        }
        ds->setKeyFields({ QStringLiteral("ID") });
        return ds;
    }

    void exec(const QString& sql) { Exec(*db, sql); }

    /// A value as the database holds it now (what was posted).
    QVariant stored(const QString& column, int id)
    {
        return Scalar(
            *db, QStringLiteral("select %1 from ITEMS where ID = %2").arg(column).arg(id));
    }

    QVariant field(const char* name) { return items->field(QLatin1String(name)).value(); }

    /// Shows `window` and waits until it has the keyboard.
    static void showActive(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    TestDb testDb;
    std::unique_ptr<db::Database> db;
    std::unique_ptr<db::Dataset> items;
    std::unique_ptr<db::Dataset> groups;

private:
    db::FormatSettings m_savedFormats;
};

} // namespace qor::test

#include "core/uDm.h"
#include "core/uQorDm.h"
#include "db/Query.h"
#include "report/PreparedReport.h"
#include "report/ReportError.h"
#include "support/DialogWatcher.h"
#include "support/GuiApp.h"
#include "support/ProgramFolder.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace qor;
using namespace qor::test;

namespace {

/// A started program: a folder with river.ini and a copy of the cash database, the data
/// module ready and the data-access module created.
class ReportFunctions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        guiApp();
        LayProgramFolder(dir.path());
        DialogWatcher w;
        qorDm = std::make_unique<TQorDm>(dir.path());
        ASSERT_TRUE(qorDm->Ready) << w.messages.join(QLatin1Char(';')).toStdString();
        dm = std::make_unique<TDm>(qorDm->db);
        qorDm->SetDataModule(dm.get());
    }
    void TearDown() override
    {
        dm.reset();
        qorDm.reset();
    }

    // The texts of a one-band report whose text objects hold these expressions.
    QStringList prepared(const QStringList& expressions)
    {
        QString xml
            = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\">\n"
                             "<page paper=\"A4\">\n<band type=\"reportTitle\" height=\"%1\">\n")
                  .arg(expressions.size() * 6);
        for (int i = 0; i < expressions.size(); ++i)
            xml += QStringLiteral("<text top=\"%1\" width=\"180\" height=\"5\">[%2]</text>\n")
                       .arg(i * 6)
                       .arg(expressions[i].toHtmlEscaped());
        xml += QStringLiteral("</band>\n</page>\n</report>\n");
        qorDm->frxReport.loadFromXml(xml.toUtf8(), QStringLiteral("functions"));
        qorDm->frxReport.prepare();
        QStringList out;
        for (const auto& item : qorDm->frxReport.prepared().page(0).items)
            out << item.text;
        return out;
    }

    QTemporaryDir dir { QStringLiteral("/tmp/river-fn-XXXXXX") };
    std::unique_ptr<TQorDm> qorDm;
    std::unique_ptr<TDm> dm;
};

} // namespace

TEST_F(ReportFunctions, TemplatesCallTheFunctionsInAnyLetterCase)
{
    // A date from a dataset, as templates take it: the version date of the requisites.
    dm->qS_OFFIC.open();
    qorDm->frxReport.setDataset(QStringLiteral("frxS_OFFIC"), &dm->qS_OFFIC);
    const QStringList texts = prepared({ QStringLiteral("QorSummaString(123.45)"),
        QStringLiteral("qorsummastring(1)"), QStringLiteral("QORDATETOSTR(frxS_OFFIC.\"VER\")"),
        QStringLiteral("qorPropisInOut(0, 3)"), QStringLiteral("QorPropisInOut(5, 0)"),
        QStringLiteral("QorPropisInOut(21, 2)"), QStringLiteral("QorPropisInOut(0, 0)") });
    EXPECT_EQ(texts,
        QStringList({ QStringLiteral("Сто двадцать три рубля 45 копеек"),
            QStringLiteral("Один рубль 00 копеек"), QStringLiteral("15 декабря 2026 г."),
            QStringLiteral(" ноль приходных и три расходных"),
            QStringLiteral("пять приходных и ноль расходных"),
            QStringLiteral("двадцать один приходных и два расходных"),
            QStringLiteral(" ноль приходных и ноль расходных") }));
}

// The counts of orders come from the template: rounded as IntToStr rounds, and one that no
// 64-bit integer holds is the template's fault rather than some negative count.
TEST_F(ReportFunctions, PropisInOutTakesCountsAsWholeNumbers)
{
    const QString fn = QStringLiteral("QorPropisInOut");
    EXPECT_EQ(qorDm->frxReportUserFunction(fn, { 2.4, 0.5 }).toString(),
        QStringLiteral("два приходных и один расходных"));
    for (const double bad : { 1e19, -1e30, std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN() }) {
        EXPECT_THROW(qorDm->frxReportUserFunction(fn, { 1, bad }), report::ReportError) << bad;
        EXPECT_THROW(qorDm->frxReportUserFunction(fn, { bad, 1 }), report::ReportError) << bad;
    }
}

// The cash book's functions over a report of two days: the second day's heading on page 3
// after the first day's two pages, numbers from the requisites' first sheet.
TEST_F(ReportFunctions, SheetFunctionsNumberThePagesAndCountThemInTheNotes)
{
    dm->qS_OFFIC.open();
    dm->qS_OFFIC.edit();
    dm->qS_OFFIC.field(QStringLiteral("LIST")).setValue(7);
    dm->qS_OFFIC.post();
    dm->qPR_KNIGA.setParam(QStringLiteral("DF_"), QDate(2011, 10, 1));
    dm->qPR_KNIGA.setParam(QStringLiteral("DT_"), QDate(2011, 10, 31));
    const auto call = [this](const char* fn, const QVariantList& args) {
        return qorDm->frxReportUserFunction(QString::fromLatin1(fn), args).toString();
    };
    const QDate d1(2011, 10, 3), d2(2011, 10, 5);
    EXPECT_EQ(call("QorSheetStart", { d1, 1 }), QStringLiteral("7"));
    EXPECT_EQ(call("qorsheet", { d1, 2 }), QStringLiteral("8"));
    // Laid out on page 2 first, then moved to page 3 with its band: the last call holds.
    call("QorSheetStart", { d2, 2 });
    EXPECT_EQ(call("QorSheetStart", { d2, 3 }), QStringLiteral("9"));
    struct Case
    {
        QVariant kind;
        bool last;
        const char* text;
    };
    const Case cases[] = {
        { QVariant(), true, "" },
        { QStringLiteral("m"), false, "" },
        { QStringLiteral("m"), true, "В кассовой книге за октябрь месяц 2011 г.  всего 3 листа" },
        { QStringLiteral("g"), true,
            "В кассовой книге за октябрь месяц 2011 г.  всего 3 листа\r\nВ кассовой книге за 2011 "
            "г.  всего 3 листа" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toString().toStdString());
        dm->qPR_KNIGA.setParam(QStringLiteral("L_LAST_"), c.kind);
        EXPECT_EQ(call("QorDayNotes", { d2, 3, c.last }), QString::fromUtf8(c.text));
    }
    const auto run = qorDm->KnigaSheets.Run(3);
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(run[0].pages, 2);
    EXPECT_EQ(run[1].firstPage, 3);
    EXPECT_EQ(run[1].firstSheet, 9);
    EXPECT_FALSE(qorDm->frxReportUserFunction(QStringLiteral("NoSuchFunction"), {}).isValid());
}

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

TEST_F(ReportFunctions, LastListFollowsTheCashBookKindAndCountsUpToTheDate)
{
    db::Query q(qorDm->db, qorDm->db.writeTransaction());
    q.setAutoCommit(true);
    int number = 0;
    for (const char* day :
        { "03.10.2011", "05.10.2011", "05.10.2011", "20.10.2011", "12.02.2011" }) {
        q.setSql(QStringLiteral(
            "execute procedure RIVER_INS(gen_id(ENTITY_ID, 1), 'd', null, null, '%1', '%2', 10, "
            "'', '', '', '', '', '', 0)")
                     .arg(QString::fromLatin1(day), QString::number(++number)));
        q.execute();
    }
    struct Case
    {
        QVariant kind;
        const char* text;
    };
    const Case cases[] = {
        { QVariant(), "" },
        { QStringLiteral("x"), "" },
        // The middle of October counts the dates up to the 10th only.
        { QStringLiteral("m"), "В кассовой книге за октябрь месяц 2011 г.  всего 2 листа" },
        { QStringLiteral("g"),
            "В кассовой книге за октябрь месяц 2011 г.  всего 2 листа\r\nВ кассовой книге за 2011 "
            "г.  всего 3 листа" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toString().toStdString());
        dm->qPR_KNIGA.setParam(QStringLiteral("L_LAST_"), c.kind);
        EXPECT_EQ(
            qorDm->frxReportUserFunction(QStringLiteral("qorlastlist"), { QDate(2011, 10, 10) })
                .toString(),
            QString::fromUtf8(c.text));
    }
    EXPECT_FALSE(qorDm->frxReportUserFunction(QStringLiteral("NoSuchFunction"), {}).isValid());
}

// The cash book's insert sheets of a year: 250 working days with 40 orders each, PR_KNIGA run
// through its report dataset, the template pr_kniga_1 prepared and exported to PDF, against a
// bare loop in the same run that fetches PR_KNIGA through the Firebird API and draws the same
// texts and frames of each day's sheet with QPdfWriter.

#include "BenchSupport.h"
#include "core/uDm.h"
#include "core/uQorDm.h"
#include "reporting/ReportVariables.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <firebird/Interface.h>
#include <stdexcept>

using namespace qor;

namespace {

// kDays working days of kOrdersPerDay orders each, 10,000 orders in all; fill passes both into its
// block as %1 and %2.
constexpr int kDays = 250;
constexpr int kOrdersPerDay = 40;
// The bare select names the same two dates as literals, so both benchmarks read the rows of the
// same period.
const QDate kFrom(2011, 1, 1);
const QDate kTo(2011, 12, 31);

/// A program folder whose river.ini points at a fresh copy of the cash database holding a
/// year of orders on the working days, clients with names of a believable length.
struct Program
{
    QTemporaryDir dir { QStringLiteral("/tmp/river-bench-XXXXXX") };

    Program()
    {
        // The data folder is made first because QFile::copy does not create missing directories.
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        if (!QFile::copy(
                QStringLiteral(RIVER_TEMPLATE_DB), dir.filePath(QStringLiteral("data/river.fdb"))))
            throw std::runtime_error("cannot copy the template database");
        const QByteArray env = qgetenv("QOR_DB_PASSWORD");
        QFile ini(dir.filePath(QStringLiteral("river.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write river.ini");
        // The ini names the database relative to the folder, with an empty server, and takes the
        // password from QOR_DB_PASSWORD or else the same default as FreshDatabase.
        ini.write("[db]\r\nserver=\r\npath=\\data\\river.fdb\r\npassword="
            + (env.isEmpty() ? QByteArray("quorvinel") : env) + "\r\n");
    }

    // Writes the whole year in one EXECUTE BLOCK, committed by autocommit; the colon names in it
    // are the block's own variables.
    void fill(db::Database& db)
    {
        db::Query q(db, db.writeTransaction());
        q.setAutoCommit(true);
        q.setParamCheck(false);
        // Working days: Monday to Friday from 10 January on, 250 of them.
        q.setSql(QStringLiteral(
            "execute block as declare d date = '2011-01-10'; declare n integer = 0; "
            "declare i integer; begin "
            "insert into S_SCHET (NMR, SCHET, NAMEV, STS) values (gen_id(ENTITY_ID, 1), '71.01', "
            "'Расчёты с подотчётными лицами', ''); "
            "update S_OFFIC set SALDO = 100000, LIST = 1; "
            "while (n < %1) do begin "
            "  if (extract(weekday from d) between 1 and 5) then begin "
            "    i = 0; while (i < %2) do begin "
            "      insert into RIVER (NMR, OPER, SCHET, DATA, DOKU, SUMMA, NAMEP, OSNOV, STS) "
            "      values (gen_id(ENTITY_ID, 1), iif(mod(:i, 3) = 0, 'k', 'd'), '71.01', :d, "
            "      :n * %2 + :i + 1, 100 + mod(:i * 37, 10000) / 100.0, "
            "      'Иванова Мария Петровна, ООО «Клиент номер ' || :i || '»', "
            "      'Возврат неиспользованного аванса', 0); "
            "      i = i + 1; end "
            "    n = n + 1; end "
            "  d = d + 1; end "
            "end")
                     .arg(kDays)
                     .arg(kOrdersPerDay));
        // 10 January 2011 is a Monday, so 250 weekdays are 50 full weeks and the last orders fall
        // on Friday 23 December, inside kTo. On each day, DOKU runs n*40+1 to n*40+40, and rows
        // with i divisible by 3 get OPER 'k', which is 14 of the 40.
        q.execute();
    }
};

// Set by main before the benchmarks run and left in place until it returns.
Program* program = nullptr;
TQorDm* qorDm = nullptr;
TDm* dm = nullptr;
QString folder;

// Each iteration repeats the whole path of a printed report: the dataset opened with the year's
// parameters, the template loaded, datasets and variables bound, the report prepared and exported
// to PDF.
void BM_CashbookPrepareAndExport(benchmark::State& state)
{
    db::Dataset& ds = dm->qPR_KNIGA;
    auto& report = qorDm->frxReport;
    const QString code = QStringLiteral("pr_kniga_1");
    int pages = 0;
    for (auto _ : state) {
        // Closed first so that the open below, with the new parameters, falls inside the timed
        // loop on every iteration.
        ds.close();
        ds.setParam(QStringLiteral("DF_"), kFrom);
        ds.setParam(QStringLiteral("DT_"), kTo);
        // '-' and 'g' are the same third and fourth arguments that the bare select passes to
        // PR_KNIGA.
        ds.setParam(QStringLiteral("L_OSNOV_"), QStringLiteral("-"));
        ds.setParam(QStringLiteral("L_LAST_"), QStringLiteral("g"));
        ds.open();
        report.loadFromFile(QStringLiteral(RIVER_REPORTS_DIR "/pr_kniga_1.fr3"));
        // Every dataset that the data module offers to reports is bound by its key, not PR_KNIGA
        // alone.
        for (auto it = dm->ReportDatasets().cbegin(); it != dm->ReportDatasets().cend(); ++it)
            report.setDataset(it.key(), it.value());
        report.clearVariables();
        for (const auto& [name, value] : ReportCodeVariables(code, *dm, nullptr))
            report.setVariable(name, value);
        report.prepare();
        // The counter keeps the last iteration's page count, which can be compared with the bare
        // loop's sheet count.
        pages = report.pageCount();
        report.exportTo(QStringLiteral("pdf"), folder);
    }
    state.counters["pages"] = pages;
}

// Takes an integer number of hundredths: 10037 becomes "100,37" in the Russian locale.
QString Money(qint64 cents)
{
    return QLocale(QLocale::Russian).toString(double(cents) / 100.0, 'f', 2);
}

// Preparing, the metadata and the column offsets are done once before the timed loop; each
// iteration writes a new PDF, fetches every row and draws it.
void BM_BareFetchAndDraw(benchmark::State& state)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    IUtil* util = master->getUtilInterface();
    IAttachment* att = qorDm->db.attachment();
    ITransaction* tra = qorDm->db.readTransaction().handle();
    IStatement* stmt = att->prepare(&st, tra, 0,
        "select * from PR_KNIGA(date '2011-01-01', date '2011-12-31', '-', 'g')", 3,
        IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* out = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> row(out->getMessageLength(&st));
    // Returns a column's data offset and null-indicator offset, found by name; a missing column
    // throws before any timing starts.
    auto offset = [&](const char* name) {
        for (unsigned i = 0; i < out->getCount(&st); ++i)
            if (std::strcmp(out->getField(&st, i), name) == 0)
                return std::pair { out->getOffset(&st, i), out->getNullOffset(&st, i) };
        throw std::runtime_error(std::string("no column ") + name);
    };
    const auto list = offset("LIST"), data = offset("DATA"), doku = offset("DOKU"),
               namep = offset("NAMEP"), schet = offset("SCHET"), saldoF = offset("SALDO_F"),
               debit = offset("DEBIT"), credit = offset("CREDIT"), saldoT = offset("SALDO_T"),
               numD = offset("NUM_D"), numK = offset("NUM_K");
    // In a Firebird message a nonzero null indicator marks the column null.
    const auto isNull = [&](const std::pair<unsigned, unsigned>& c) {
        return *reinterpret_cast<short*>(row.data() + c.second) != 0;
    };
    // A VARCHAR in the message is a two-byte length followed by that many bytes.
    const auto text = [&](const std::pair<unsigned, unsigned>& c) {
        const auto* v = row.data() + c.first;
        return QString::fromLatin1(reinterpret_cast<const char*>(v) + 2,
            *reinterpret_cast<const unsigned short*>(v)); // the bytes, not decoded: a bare loop
    };
    // Reads the raw 8-byte value without applying its scale; Money then treats it as hundredths.
    const auto whole = [&](const std::pair<unsigned, unsigned>& c) {
        return *reinterpret_cast<const qint64*>(row.data() + c.first);
    };
    const auto integer = [&](const std::pair<unsigned, unsigned>& c) {
        return *reinterpret_cast<const int*>(row.data() + c.first);
    };
    const QString path = QDir(folder).filePath(QStringLiteral("bare.pdf"));
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(300);
        QPainter p(&pdf);
        // Device pixels per millimetre at 300 dpi: about 11.81, so x = 20 mm starts near pixel
        // 236.
        const double mm = 300 / 25.4;
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(9);
        p.setFont(font);
        // Draws a frame and its text inset half a millimetre from each side, vertically centred.
        const auto cell = [&](double x, double y, double w, double h, const QString& s) {
            const QRectF r(x * mm, y * mm, w * mm, h * mm);
            p.drawRect(r);
            p.drawText(r.adjusted(mm / 2, 0, -mm / 2, 0), Qt::AlignVCenter | Qt::AlignLeft, s);
        };
        // No input message: the select's arguments are literals.
        IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, out, 0);
        // -1 means no sheet has been started, so the first row opens a page without first drawing
        // a footer.
        int sheet = -1;
        double y = 0;
        qint64 dayD = 0, dayK = 0, endSaldo = 0;
        int nD = 0, nK = 0;
        // Draws the day's totals just below the last row at y, then the signature lines further
        // down.
        const auto footer = [&] {
            cell(20, y, 124, 5, QStringLiteral("Итого за день"));
            cell(144, y, 28, 5, Money(dayD));
            cell(172, y, 28, 5, Money(dayK));
            cell(20, y + 5, 124, 5, QStringLiteral("Остаток на конец дня"));
            cell(144, y + 5, 28, 5, Money(endSaldo));
            p.drawText(QPointF(20 * mm, (y + 20) * mm), QStringLiteral("Кассир"));
            p.drawText(QPointF(20 * mm, (y + 30) * mm),
                QStringLiteral("Записи в кассовой книге проверил и документы в количестве"));
            p.drawText(QPointF(20 * mm, (y + 35) * mm), TQorDm::PropisInOut(nD, nK));
            p.drawText(QPointF(20 * mm, (y + 45) * mm), QStringLiteral("Бухгалтер"));
        };
        pages = 0;
        while (rs->fetchNext(&st, row.data()) == IStatus::RESULT_OK) {
            // A new sheet starts when LIST changes or the page is full. Rows start at 37 mm and
            // take 5 mm each, so after 47 rows y is 272 and the 48th row goes to a new page; a day
            // of 40 orders ends at 237 and fits on one sheet.
            if (integer(list) != sheet || y > 270) {
                if (sheet >= 0) {
                    footer();
                    pdf.newPage();
                }
                ++pages;
                sheet = integer(list);
                unsigned yy, mo, dd;
                // The date in the heading comes from the row that opens the sheet.
                util->decodeDate(
                    *reinterpret_cast<ISC_DATE*>(row.data() + data.first), &yy, &mo, &dd);
                p.drawText(QPointF(20 * mm, 15 * mm),
                    QStringLiteral("КАССА за «%1» %2").arg(dd, 2, 10, QLatin1Char('0')).arg(yy));
                p.drawText(QPointF(170 * mm, 15 * mm), QStringLiteral("Лист %1").arg(sheet));
                cell(20, 20, 20, 12, QStringLiteral("Номер документа"));
                cell(40, 20, 78, 12, QStringLiteral("От кого получено или кому выдано"));
                cell(118, 20, 26, 12, QStringLiteral("Номер корр. счета"));
                cell(144, 20, 28, 12, QStringLiteral("Приход, руб. коп."));
                cell(172, 20, 28, 12, QStringLiteral("Расход, руб. коп."));
                cell(20, 32, 124, 5, QStringLiteral("Остаток на начало дня"));
                cell(144, 32, 28, 5, Money(whole(saldoF)));
                // Rows start under the 12 mm header at 20 mm and the 5 mm opening-balance line at
                // 32 mm.
                y = 37;
                dayD = dayK = 0;
                // The document counts are read from the row that opens the sheet and shown later
                // by its footer.
                nD = integer(numD);
                nK = integer(numK);
            }
            // Overwritten on every row, so the footer shows SALDO_T of the sheet's last row.
            endSaldo = whole(saldoT);
            cell(20, y, 20, 5, text(doku));
            cell(40, y, 78, 5, text(namep));
            cell(118, y, 26, 5, text(schet));
            cell(144, y, 28, 5, isNull(debit) ? QString() : Money(whole(debit)));
            cell(172, y, 28, 5, isNull(credit) ? QString() : Money(whole(credit)));
            dayD += isNull(debit) ? 0 : whole(debit);
            dayK += isNull(credit) ? 0 : whole(credit);
            y += 5;
        }
        // Closes the last sheet; with no rows nothing is drawn and pages stays 0.
        if (sheet >= 0)
            footer();
        rs->close(&st);
        // Ends painting, which finishes the PDF before the writer goes out of scope at the end of
        // the iteration.
        p.end();
    }
    state.counters["pages"] = pages;
    out->release();
    stmt->free(&st);
    st.dispose();
}

BENCHMARK(BM_BareFetchAndDraw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CashbookPrepareAndExport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The order matters: the program folder must exist before TQorDm opens it, fill needs its open
    // database, and the data module for reports is made over the filled data.
    bench::OffscreenByDefault();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TQorDm::SetProcessFormats();
    Program prog;
    program = &prog;
    TQorDm data(prog.dir.path());
    if (!data.Ready) {
        std::fprintf(stderr, "cashbook: the program did not start\n");
        return 1;
    }
    qorDm = &data;
    prog.fill(data.db);
    TDm reports(data.db);
    data.SetDataModule(&reports);
    dm = &reports;
    // The export folder is created before any benchmark exports into it.
    folder = prog.dir.filePath(QStringLiteral("temp"));
    QDir().mkpath(folder);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.time("BM_CashbookPrepareAndExport");
    const double base = reporter.time("BM_BareFetchAndDraw");
    std::printf("cashbook: %d days of %d orders, prepared and exported %.0f ms, bare fetch and "
                "draw %.0f ms\n",
        kDays, kOrdersPerDay, ours, base);
    bench::PrintRatio("cashbook", ours, base);
    benchmark::Shutdown();
    return 0;
}

/*
 * Carries out a year's end over the cash orders. It audits the year's numbering from a server
 * check plus a scan of the year's orders, and prepares the year's cash book from two report
 * templates into one. It builds an archive folder holding that book, the audit text, a database
 * copy and their checksums, and clears the old orders. PrepareYearBook must run before
 * WriteYearArchive, because the export reads whatever the shared report object holds as prepared.
 * Failures surface as qor::db::Error or as a cancel from the job progress, and the archive appears
 * under its final name only after every file in it is written.
 */
#include "qorYearEnd.h"

#include "core/uDm.h"
#include "core/uQorDm.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DisplayFormat.h"
#include "db/Query.h"
#include "qorlib/QorJob.h"
#include "qorlib/qorParams.h"
#include "reporting/uPreviewBlank.h"
#include "reporting/uPreviewForm.h"
#include "service/qorDbCopy.h"
#include "service/qorFileUtils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>

namespace {

QString KindName(const QString& oper)
{
    // Only "d" maps to receipts; every other code, an unexpected one included, is named as
    // disbursements.
    return oper == QLatin1String("d") ? QStringLiteral("Приходные") : QStringLiteral("Расходные");
}

QString DateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// "4, 7–9, 12": consecutive numbers as one range.
QString Ranges(const QList<qint64>& numbers)
{
    QStringList parts;
    // Each pass extends j while the next number is one more than the current, so the input must be
    // ascending with no repeats; the run from i to j becomes one part and i jumps past it.
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        while (j + 1 < numbers.size() && numbers.at(j + 1) == numbers.at(j) + 1)
            ++j;
        parts << (i == j ? QString::number(numbers.at(i))
                         : QStringLiteral("%1–%2").arg(numbers.at(i)).arg(numbers.at(j)));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

// The number of an order when it is plain digits (no sign, no blank), else -1.
qint64 PlainNumber(const QString& doku)
{
    const QString t = doku.trimmed();
    // A sign, an inner space or a letter makes the order unnumbered for the audit, and so does an
    // empty or blank number.
    if (t.isEmpty() || !std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }))
        return -1;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Digits too many for qint64 fail the conversion and count as unnumbered, so "0042" gives 42
    // but twenty nines give -1.
    return ok ? n : -1;
}

void WriteTextFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed or short
    // write leaves no partial file under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw qor::db::Error(QStringLiteral("Невозможно записать файл ") + path
            + QStringLiteral(": ") + file.errorString());
}

} // namespace

QString TYearAudit::Text() const
{
    QString text = QStringLiteral("Проверка нумерации кассовых ордеров за %1 год").arg(year);
    // An empty list still yields a two-line text, so the archive's audit file always states the
    // outcome.
    if (findings.isEmpty())
        return text + QStringLiteral("\nНарушений нумерации нет");
    return text + QLatin1Char('\n') + findings.join(QLatin1Char('\n'));
}

QStringList NumberingFindings(const QList<TNumberedOrder>& orders)
{
    // Sorted by number and then by date, so repeats of one number sit together in date order.
    struct Numbered
    {
        qint64 number;
        QDate data;
        bool operator<(const Numbered& o) const
        {
            return number != o.number ? number < o.number : data < o.data;
        }
    };
    QMap<QString, QList<Numbered>> byKind;
    // Orders whose number is not plain digits are dropped here; the rest are grouped by operation
    // code, and QMap keeps the kinds in key order in the output.
    for (const TNumberedOrder& order : orders)
        if (const qint64 n = PlainNumber(order.doku); n >= 0)
            byKind[order.oper] << Numbered { n, order.data };

    QStringList findings;
    for (auto it = byKind.begin(); it != byKind.end(); ++it) {
        QList<Numbered>& numbers = it.value();
        std::sort(numbers.begin(), numbers.end());
        const QString kind = KindName(it.key());
        QList<qint64> missing;
        // Worked example: numbers 2, 3, 3, 6 first record 1 as missing, then 4 and 5, so the
        // finding reads "1, 4–5"; a number 0 records nothing.
        qint64 expected = 1;
        for (const Numbered& n : numbers) {
            for (; expected < n.number; ++expected)
                missing << expected;
            // std::max keeps expected from moving back, so a repeated number leaves it unchanged
            // instead of reporting a gap again.
            expected = std::max(expected, n.number + 1);
        }
        if (!missing.isEmpty())
            findings << kind + QStringLiteral(": пропущены номера ") + Ranges(missing);
        // A number is out of order when a lower number of its kind is dated after it.
        const Numbered* latest = nullptr;
        // latest points at the latest-dated order among all lower or equal numbers seen so far, so
        // each order dated strictly before it yields one finding. For example, № 6 dated two days
        // before № 5 is reported against № 5. Equal dates give nothing, and a repeat sorted after
        // its own copy never does. The pointer stays valid because numbers is not changed in this
        // loop.
        for (const Numbered& n : numbers) {
            if (latest && n.data < latest->data)
                findings << kind
                        + QStringLiteral(": № %1 от %2 раньше № %3 от %4")
                              .arg(n.number)
                              .arg(DateText(n.data))
                              .arg(latest->number)
                              .arg(DateText(latest->data));
            if (!latest || n.data > latest->data)
                latest = &n;
        }
    }
    return findings;
}

TYearAudit AuditYear(qor::db::Database& db, int year)
{
    // Findings keep an order: repeated numbers from RIVER_AUDIT first, then gaps and misdated
    // numbers per kind.
    TYearAudit audit;
    audit.year = year;
    // One query object serves both reads; it is closed before the next SQL text and parameters are
    // set.
    qor::db::Query q(db, db.readTransaction());
    q.setSql(QStringLiteral("select OPER, DOKU, NUM from RIVER_AUDIT(:GOD_)"));
    q.setParam(QStringLiteral("GOD_"), year);
    q.open();
    // Each row holds a kind, the repeated number as stored (trimmed for the message) and how many
    // orders carry it.
    while (q.next())
        audit.findings << KindName(q.value(0).toString())
                + QStringLiteral(": номер %1 у %2 ордеров")
                      .arg(q.value(1).toString().trimmed(), q.value(2).toString());
    q.close();

    QList<TNumberedOrder> orders;
    q.setSql(QStringLiteral("select OPER, DOKU, DATA from RIVER where DATA between :D1 and :D2"));
    // Both ends of between are inclusive, so the whole calendar year from its first to its last
    // day is read.
    q.setParam(QStringLiteral("D1"), QDate(year, 1, 1));
    q.setParam(QStringLiteral("D2"), QDate(year, 12, 31));
    q.open();
    while (q.next())
        orders << TNumberedOrder { q.value(0).toString(), q.value(1).toString(),
            q.value(2).toDate() };
    q.close();
    audit.findings << NumberingFindings(orders);
    return audit;
}

int ProposedYear(qor::db::Database& db, const QDate& today)
{
    qor::db::Query q(db, db.readTransaction());
    q.setSql(QStringLiteral("select max(DATA) from RIVER where DATA < :D"));
    q.setParam(QStringLiteral("D"), QDate(today.year(), 1, 1));
    q.open();
    // max over no rows still returns one row holding NULL, which becomes an invalid QDate and so
    // the fallback. For example, in year Y with the last earlier order in year Y−2 the proposal is
    // Y−2, and with none it is Y−1.
    const QDate last = q.next() ? q.value(0).toDate() : QDate();
    q.close();
    return last.isValid() ? last.year() : today.year() - 1;
}

qor::Money BalanceBefore(qor::db::Database& db, const QDate& before)
{
    qor::db::Query q(db, db.readTransaction());
    q.setSql(QStringLiteral("select CASH_SALDO_BEFORE(:D) from RDB$DATABASE"));
    // An invalid date is sent as SQL NULL.
    q.setParam(QStringLiteral("D"), before.isValid() ? QVariant(before) : QVariant());
    q.open();
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.close();
    // When no row comes back or moneyOf yields nothing, the result is a default-constructed
    // qor::Money rather than an error.
    return qor::moneyOf(v).value_or(qor::Money());
}

void PrepareYearBook(const TReportContext& context, int year, TJobProgress* progress)
{
    TDm& dm = context.dm;
    auto& report = context.qorDm.frxReport;
    // The requisites must be open because L_OSNOV is read from them for the insert sheets below.
    if (!dm.qS_OFFIC.isOpen())
        dm.qS_OFFIC.open();
    // A template may print the server's time of printing.
    if (dm.qCurrentTime.isOpen())
        dm.qCurrentTime.fullRefresh();
    else
        dm.qCurrentTime.open();
    // The handler holds the raw progress pointer, which is why it is removed before return. A null
    // progress makes it do nothing, and CheckCancelled may throw out of report.prepare().
    report.setProgressHandler([progress](int page) {
        if (!progress)
            return;
        progress->CheckCancelled();
        progress->SetText(QStringLiteral("Кассовая книга: лист %1 ...").arg(page));
    });
    // Its destructor clears the handler on every exit, a cancel or a missing template included, so
    // the shared report never calls into a progress that has gone.
    struct HandlerOff
    {
        qor::report::Report& report;
        ~HandlerOff() { report.setProgressHandler({}); }
    } off { report };

    // A missing template would leave an empty book: the year's end names it instead.
    const auto load = [&](const QString& code, const TPrms* prms) {
        LoadReport(context, code, prms);
        if (!report.hasTemplate())
            throw qor::db::Error(QStringLiteral("Нет шаблона отчета ")
                + ReportTemplatePath(context.qorDm.ProgramDir, code));
    };
    TPrms cover;
    cover.SetPrm(QStringLiteral("GOD_"), QString::number(year));
    load(QStringLiteral("pr_kniga_o"), &cover);
    // Each template's pages are copied into book before the next load and prepare replace what the
    // report holds.
    report.prepare();
    qor::report::PreparedReport book;
    book.append(report.prepared());

    TReportParams p;
    // The insert sheets span the whole year, from its first to its last day.
    p.DF_ = QDate(year, 1, 1);
    p.DT_ = QDate(year, 12, 31);
    p.L_OSNOV_ = dm.qS_OFFIC.field(QStringLiteral("L_OSNOV")).value();
    p.L_LAST_ = QStringLiteral("g");
    ApplyReportParams(dm.qPR_KNIGA, p);
    load(QStringLiteral("pr_kniga_1"), nullptr);
    report.prepare();
    book.append(report.prepared());
    // The joined cover and sheets become the report's prepared result, which WriteYearArchive
    // later exports to PDF.
    report.setPrepared(std::move(book));
}

QString TYearArchiveFiles::Book(int year)
{
    // For year Y the names are kniga_Y.pdf, audit_Y.txt and river_Y.fdb, next to SHA256SUMS in one
    // archive folder.
    return QStringLiteral("kniga_%1.pdf").arg(year);
}

QString TYearArchiveFiles::Audit(int year)
{
    return QStringLiteral("audit_%1.txt").arg(year);
}

QString TYearArchiveFiles::Database(int year)
{
    return QStringLiteral("river_%1.fdb").arg(year);
}

QString TYearArchiveFiles::Sums()
{
    return QStringLiteral("SHA256SUMS");
}

QString FileSha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData with a device reads the file to its end; an open or read failure throws rather than
    // returning a partial hash.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw qor::db::Error(QStringLiteral("Невозможно прочитать файл ") + path
            + QStringLiteral(": ") + file.errorString());
    // toHex gives 64 lower-case hex digits for the 32-byte digest.
    return QString::fromLatin1(hash.result().toHex());
}

QString WriteYearArchive(const TReportContext& context, const TYearAudit& audit,
    const QString& stamp, TJobProgress& progress)
{
    TQorDm& qorDm = context.qorDm;
    const int year = audit.year;
    QString archiveDir = qorDm.ArchiveDir;
    if (!ForceDir(archiveDir))
        throw qor::db::Error(QStringLiteral("Невозможно создать каталог '") + archiveDir
            + QStringLiteral("'\nАрхив года НЕ создан"));
    const QString name = QStringLiteral("%1_%2_%3").arg(qorDm.ProgCode).arg(year).arg(stamp);
    const QString target = archiveDir + QLatin1Char('/') + name;
    // An existing archive of the same name is refused before any work, so an earlier archive is
    // never overwritten.
    if (QFileInfo::exists(target))
        throw qor::db::Error(QStringLiteral("Архив года ") + target + QStringLiteral(" уже есть."));
    // Hidden while it is built, as a program archive is: a run that was killed leaves it to
    // RecoverInterruptedWork, and a failure here removes it with the temporary folder.
    QTemporaryDir made(archiveDir + QStringLiteral("/.") + name + QLatin1String(kCopySuffix)
        + QStringLiteral("-XXXXXX"));
    // The temporary folder sits inside the archive folder, so the final rename stays on one file
    // system. Its XXXXXX is replaced by random characters, so a leftover or concurrent attempt
    // does not collide with it.
    if (!made.isValid())
        throw qor::db::Error(QStringLiteral("Невозможно создать каталог в '") + archiveDir
            + QStringLiteral("'\nАрхив года НЕ создан"));
    const QString temp = made.path();
    const TInUse building(temp);
    // QTemporaryDir creates the folder for its owner only; widening it to rwxr-xr-x lets others
    // read the finished archive.
    QFile::setPermissions(temp,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther);
    const auto in = [&temp](const QString& file) { return temp + QLatin1Char('/') + file; };

    progress.SetText(QStringLiteral("Архив года: кассовая книга ..."));
    // Exports whatever frxReport holds as prepared, so PrepareYearBook must have run for this year
    // first.
    qorDm.frxReport.exporters()
        .find(QStringLiteral("pdf"))
        ->exportToFile(qorDm.frxReport.prepared(), in(TYearArchiveFiles::Book(year)));
    WriteTextFile(in(TYearArchiveFiles::Audit(year)), audit.Text().toUtf8() + '\n');
    // Checking here lets a cancel after the book and audit stop before the long database copy.
    progress.CheckCancelled();

    progress.SetText(QStringLiteral("Архив года: копия базы данных ..."));
    CopyLiveDatabase(qorDm.db, qorDm.DBPath, in(TYearArchiveFiles::Database(year)),
        progress.CancellableCopy(), "archive.locked");

    progress.SetText(QStringLiteral("Архив года: контрольные суммы ..."));
    QByteArray sums;
    // Hashes are taken after all three files are final, and the sums file lists exactly those
    // three, not itself.
    for (const QString& file : { TYearArchiveFiles::Book(year), TYearArchiveFiles::Audit(year),
             TYearArchiveFiles::Database(year) })
        sums += FileSha256(in(file)).toLatin1() + "  " + file.toUtf8() + '\n';
    WriteTextFile(in(TYearArchiveFiles::Sums()), sums);

    // The rename publishes the archive in one step; a failure here, like any earlier throw, leaves
    // made to remove the temporary folder.
    if (!QDir().rename(temp, target))
        throw qor::db::Error(QStringLiteral("Невозможно создать каталог '") + target
            + QStringLiteral("'\nАрхив года НЕ создан"));
    return target;
}

qor::Money ClearBeforeYear(qor::db::Database& db, int year)
{
    // For year Y the cutoff is the first day of Y+1, so every order up to that year's last day is
    // cleared.
    const QDate before(year + 1, 1, 1);
    qor::db::StoredProc sp(db, db.writeTransaction());
    // Auto-commit commits the procedure's work before the balance is read.
    sp.setAutoCommit(true);
    sp.setProcName(QStringLiteral("RIVER_YEAR_CLEAR"));
    sp.setParam(QStringLiteral("BEFORE_"), before);
    sp.execute();
    sp.close();
    // The balance is read afterwards in a fresh read transaction, so it reflects the committed
    // clearing.
    return BalanceBefore(db, before);
}

QString AmountText(qor::Money amount)
{
    // trimmed drops the blanks left around a short amount, so the text fits inside a sentence.
    return qor::db::formatMoney(amount, QStringLiteral("### ### ##0.00")).trimmed();
}

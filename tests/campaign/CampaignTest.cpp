// The kill campaign. Each operation runs in a child process (campaign_driver) on a fresh test
// installation and is ended with SIGKILL, at seeded random moments of its run and at the
// narrow windows its crash points name (RIVER_CRASH_AT). Then the start-up recovery runs, as
// river runs it, and what is left is checked:
// - intact: the database opens, the server's full validation finds nothing, every table and
//   the journal read, it holds exactly the orders from before or those from after the
//   operation, and every earlier backup, the earlier kniga.dbf and the earlier archive copy are
//   whole, as is any new backup or archive copy that exists;
// - online: neither shut down nor under the backup lock;
// - no leftovers: nothing on disk that neither the installation before nor the completed
//   operation has (no "*.part", no hidden folder, no ".delta").
// The figures are printed per operation; any miss fails the test.
//
// RIVER_CAMPAIGN_SEED (default 27) fixes the random moments, RIVER_CAMPAIGN_KILLS (default 6)
// their number per operation.

#include "cash/KnigaDbf.h"
#include "core/uDm.h"
#include "core/uQorDm.h"
#include "db/Query.h"
#include "service/qorDbCopy.h"
#include "service/qorRecovery.h"
#include "setup/SetupFixture.h"
#include "support/ServerValidation.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <unistd.h>

namespace qor::test {
namespace {

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// A child gets this long for an operation of a test installation; one that takes longer hangs.
constexpr int kChildLimitMs = 120000;

unsigned EnvNumber(const char* name, unsigned fallback)
{
    bool ok = false;
    const unsigned value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? value : fallback;
}

/// How a child ended.
struct ChildEnd
{
    bool killed = false; ///< by SIGKILL, ours or its own crash point
    bool finished = false; ///< within the limit
    int exitCode = -1;
    QString output;
    qint64 ms = 0;
};

/// The environment of a driver: the server's password, and a runtime folder of its own, which Qt
/// asks for.
QProcessEnvironment DriverEnvironment()
{
    static const QTemporaryDir runtime(
        QDir::tempPath() + QStringLiteral("/campaign-runtime-XXXXXX"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QOR_DB_PASSWORD"), serverPassword());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    return env;
}

/// Runs the driver with `args`; `killAfterMs` after it said it is ready (when not negative)
/// kills its process group, so the tools it started go along, as they would with the machine.
/// The limit ends it in any case.
ChildEnd RunDriver(const QStringList& args, qint64 killAfterMs, const QString& crashAt = {})
{
    QProcess p;
    QProcessEnvironment env = DriverEnvironment();
    if (!crashAt.isEmpty())
        env.insert(QStringLiteral("RIVER_CRASH_AT"), crashAt);
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    QElapsedTimer limit;
    limit.start();
    p.start(QStringLiteral(CAMPAIGN_DRIVER), args);
    ChildEnd end;
    if (!p.waitForStarted(10000)) {
        end.output = p.errorString();
        return end;
    }
    const qint64 pid = p.processId();
    while (!p.canReadLine() && p.state() == QProcess::Running && limit.elapsed() < kChildLimitMs)
        p.waitForReadyRead(100);
    QElapsedTimer timer;
    timer.start();
    const bool ready = p.readLine().trimmed() == "ready";
    const qint64 wait = ready && killAfterMs >= 0 ? killAfterMs : kChildLimitMs - limit.elapsed();
    if (!p.waitForFinished(int(std::max<qint64>(wait, 1)))) {
        ::kill(pid_t(-pid), SIGKILL);
        p.waitForFinished(10000);
        end.killed = true;
        end.finished = ready && killAfterMs >= 0;
    } else {
        end.finished = true;
        end.killed = p.exitStatus() == QProcess::CrashExit;
        end.exitCode = p.exitCode();
    }
    end.ms = timer.elapsed();
    // A tool the child had started may outlive a crash point that ended the child alone.
    ::kill(pid_t(-pid), SIGKILL);
    end.output = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return end;
}

QString Sha(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(&f);
    return QString::fromLatin1(h.result().toHex());
}

/// An entry of an installation: its path and, for a file, its checksum ("/" for a folder).
struct Entry
{
    QString path;
    QString sha;
};

/// Every entry under `root`, hidden ones too, by relative path. In the names that the backup
/// and archive folders hold, each run of digits reads "#": a copy made at another time is the
/// same entry (the update's archive copy and any backup carry their time in their names).
using Entries = std::map<QString, Entry>;
Entries Tree(const QString& root)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    Entries tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        QStringList parts = QDir(root).relativeFilePath(fi.filePath()).split(QLatin1Char('/'));
        if (parts.size() > 1
            && (parts[0] == QLatin1String("archive") || parts[0] == QLatin1String("backup")))
            parts[1].replace(digits, QStringLiteral("#"));
        tree[parts.join(QLatin1Char('/'))]
            = { fi.filePath(), fi.isDir() ? QStringLiteral("/") : Sha(fi.filePath()) };
    }
    return tree;
}

/// The orders of a database file, one text each, in the order of their record numbers.
QStringList Orders(const QString& file)
{
    auto c = ConnectFile(file);
    return Texts(*c,
        QStringLiteral(
            "select OPER || ' ' || DOKU || ' ' || DATA || ' ' || SUMMA || ' ' || "
            "coalesce(KLIEN, '') || ' ' || coalesce(OSNOV, '') from RIVER order by NMR"));
}

/// Opens the journal as the journal window does with no filter: every parameter null.
void OpenJournal(TDm& data)
{
    for (const char* name : { "DF_", "DT_", "KLIEN_", "SCHET_", "STS_" })
        data.qRIVER.setParam(QLatin1String(name), QVariant());
    data.qRIVER.open();
}

/// Reads every table of the database and, in data of the delivered version, its journal
/// through the program's own dataset (the procedures' code is parsed on the way); empty when
/// all of it reads, else the error. Older data, put back after a killed update, is what the
/// older program reads: the program of today refuses it by its version.
QString ReadEverything(db::Database& c)
{
    try {
        for (const QString& table : Texts(c,
                 QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                "where RDB$SYSTEM_FLAG = 0 and RDB$VIEW_BLR is null")))
            Scalar(c, QStringLiteral("select count(*) from ") + table);
        if (Scalar(c, QStringLiteral("select VER from S_OFFIC")).toDate()
            != QDate::fromString(kDelivered, QStringLiteral("dd.MM.yyyy")))
            return QString();
        TDm data(c);
        OpenJournal(data);
        data.qRIVER.close();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

/// One operation of the campaign and what it leaves when it completes.
struct Operation
{
    const char* name;
    /// The driver's arguments for the installation `inst`.
    std::function<QStringList(const QString& inst)> args;
    /// The crash points at its narrow windows.
    QStringList crashPoints;
    /// Orders may stop anywhere between the old and the new list (one transaction per order);
    /// otherwise they are one list or the other.
    bool ordersOneByOne = false;
};

/// The state of an installation that the checks compare with.
struct State
{
    QStringList orders;
    Entries tree;
    QString fingerprint; ///< of the database: its tables, procedures, version
};

struct Figures
{
    int kills = 0, intact = 0, online = 0, clean = 0;
    int late = 0; ///< random moments that came after the operation had completed
};

std::map<std::string, Figures>& Table()
{
    static std::map<std::string, Figures> table;
    return table;
}

/// The two workstations' receipts saved and numbers stored twice, once counted.
std::optional<std::pair<int, int>>& TwoWorkstations()
{
    static std::optional<std::pair<int, int>> counts;
    return counts;
}

/// Prints the figures of every operation run, once all of them are done.
class PrintFigures : public testing::Environment
{
public:
    void TearDown() override
    {
        std::printf(
            "\n%-10s %6s %8s %8s %14s\n", "operation", "kills", "intact", "online", "no leftovers");
        for (const auto& [op, f] : Table())
            std::printf("%-10s %6d %5d/%-3d %5d/%-3d %10d/%-3d\n", op.c_str(), f.kills, f.intact,
                f.kills, f.online, f.kills, f.clean, f.kills);
        if (const auto& counts = TwoWorkstations())
            std::printf("two workstations: %d receipts saved, %d numbers stored twice\n",
                counts->first, counts->second);
        std::fflush(stdout);
    }
};
const auto* const kPrintFigures = testing::AddGlobalTestEnvironment(new PrintFigures);

class Campaign : public SetupFixture
{
protected:
    Campaign()
        : seed(EnvNumber("RIVER_CAMPAIGN_SEED", 27))
        , kills(EnvNumber("RIVER_CAMPAIGN_KILLS", 6))
        , random(seed)
    {
        TQorDm::SetProcessFormats();
        rounds = base + U("/rounds");
        golden = base + U("/installation");
    }

    /// A current installation in `golden`: the program, river.ini, the database with a
    /// client, an account and five orders, a whole backup taken after the third, an earlier
    /// archive copy and an earlier kniga.dbf.
    void LayCurrentInstallation()
    {
        WriteFile(golden + U("/river"), "the program\n");
        WriteFile(golden + U("/river.ini"),
            "[db]\r\nserver=localhost\r\npath=\\data\\river.fdb\r\npassword="
                + serverPassword().toUtf8()
                + "\r\n[backup]\r\ndir=\\backup\r\n[archive]\r\ndir=\\archive\r\n"
                  "[buffer]\r\ndir=\\buffer\r\n");
        QDir().mkpath(golden + U("/data"));
        const QString db = golden + U("/data/river.fdb");
        ASSERT_TRUE(QFile::copy(QStringLiteral(RIVER_TEMPLATE_DB), db));
        QFile::setPermissions(
            db, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        {
            auto c = ConnectFile(db);
            AddReferences(*c);
            AddOrders(*c, 1, 3);
            QDir().mkpath(golden + U("/backup"));
            CopyLiveDatabase(*c, db, golden + U("/backup/prev.fdb"));
            AddOrders(*c, 4, 5);
            TDm data(*c);
            OpenJournal(data);
            QDir().mkpath(golden + U("/buffer"));
            cash::KnigaDbf(data.qRIVER, QDate(2011, 9, 27)).Save(golden + U("/buffer/kniga.dbf"));
        }
        WriteFile(golden + U("/archive/river_2011/river"), "an earlier program\n");
        WriteFile(golden + U("/archive/river_2011/river.ini"), "[db]\r\n");
    }

    /// An installation of data version 01.01.2010 in `golden` for setup's update, with the
    /// same orders and an earlier kniga.dbf.
    void LayOlderOne()
    {
        LayOlderInstallation(golden, false, U("01.01.2010"));
        auto c = ConnectFile(golden + U("/data/river.fdb"));
        AddReferences(*c);
        AddOrders(*c, 1, 5);
        WriteFile(golden + U("/buffer/kniga.dbf"), "an earlier export\n");
    }

    static void AddReferences(db::Database& c)
    {
        Exec(c,
            U("insert into S_KLIEN (NMR, KLIEN, NAMEP, STS) values (gen_id(ENTITY_ID, 1), 'ABC', "
              "'ООО АБЦ', '')"));
        Exec(c,
            U("insert into S_SCHET (NMR, SCHET, NAMEV, STS) values (gen_id(ENTITY_ID, 1), "
              "'50.01', 'Касса', '')"));
    }

    static void AddOrders(db::Database& c, int from, int to)
    {
        for (int i = from; i <= to; ++i)
            Exec(c,
                U("insert into RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, OSNOV, STS) "
                  "values (gen_id(ENTITY_ID, 1), 'k', 'ABC', '50.01', '2011-09-%1', '%1', %2, "
                  "'Выдача %1', 0)")
                    .arg(i)
                    .arg(i * 111));
    }

    /// A fresh copy of the golden installation for one run.
    QString Fresh()
    {
        const QString inst = rounds + QStringLiteral("/%1").arg(++roundNo);
        QDir().mkpath(rounds);
        QProcess cp;
        cp.start(QStringLiteral("cp"), { QStringLiteral("-a"), golden, inst });
        EXPECT_TRUE(cp.waitForFinished(60000) && cp.exitCode() == 0);
        return inst;
    }

    State Read(const QString& inst, bool withFingerprint) const
    {
        State s;
        const QString db = inst + U("/data/river.fdb");
        s.orders = Orders(db);
        s.tree = Tree(inst);
        if (withFingerprint)
            s.fingerprint = Fingerprint(db);
        return s;
    }

    /// Runs `op` to its end on a fresh installation: the state before and after, and how long
    /// it took, for the random moments.
    void Calibrate(const Operation& op)
    {
        const QString inst = Fresh();
        before = Read(inst, true);
        const ChildEnd end = RunDriver(op.args(inst), -1);
        ASSERT_TRUE(end.finished && !end.killed && end.exitCode == 0)
            << op.name << ": " << end.output.toStdString();
        after = Read(inst, true);
        ASSERT_NE(Checksums(after.tree), Checksums(before.tree)) << op.name << " changed nothing";
        duration = end.ms;
        QDir(inst).removeRecursively();
    }

    /// Kills `op` once, lets the recovery run and checks what is left.
    void KillOnce(const Operation& op, qint64 afterMs, const QString& crashAt)
    {
        const QString inst = Fresh();
        const QString what = crashAt.isEmpty() ? QStringLiteral("after %1 ms").arg(afterMs)
                                               : QStringLiteral("at ") + crashAt;
        const ChildEnd end = RunDriver(op.args(inst), crashAt.isEmpty() ? afterMs : -1, crashAt);
        Figures& f = Table()[op.name];
        const auto miss = [&](const QString& text) {
            ADD_FAILURE() << op.name << " killed " << what.toStdString() << ": "
                          << text.toStdString();
        };
        if (!end.killed) {
            // The operation was over before the moment came (random), or passed its crash
            // point without stopping there (aimed): no kill to count.
            if (!crashAt.isEmpty() || end.exitCode != 0)
                miss(QStringLiteral("not killed; exit %1: %2").arg(end.exitCode).arg(end.output));
            else
                ++f.late;
            QDir(inst).removeRecursively();
            return;
        }
        if (!end.finished)
            miss(QStringLiteral("hung until its limit"));
        ++f.kills;
        const QString db = inst + U("/data/river.fdb");
        db::ConnectParams params;
        params.databaseName = QStringLiteral("127.0.0.1:") + db;
        params.password = serverPassword();
        TInstallationFolders folders;
        folders.Program = inst;
        folders.Server = QStringLiteral("localhost");
        folders.Database = db;
        folders.Backup = inst + U("/backup");
        folders.Archive = inst + U("/archive");
        folders.Exchange = inst + U("/buffer");
        try {
            RecoverInterruptedWork(params, db, folders);
        } catch (const std::exception& e) {
            miss(QStringLiteral("recovery: ") + QString::fromUtf8(e.what()));
        }

        QStringList faults;
        bool online = false;
        try {
            auto c = ConnectFile(db);
            const QVariantList state = Column(*c,
                QStringLiteral(
                    "select MON$SHUTDOWN_MODE * 10 + MON$BACKUP_STATE from MON$DATABASE"));
            online = state.size() == 1 && state[0].toInt() == 0;
            if (!online)
                faults << QStringLiteral("shutdown*10+backup state %1").arg(state.value(0).toInt());
            if (const QString error = ReadEverything(*c); !error.isEmpty())
                faults << QStringLiteral("unreadable: ") + error;
        } catch (const std::exception& e) {
            faults << QStringLiteral("does not open: ") + QString::fromUtf8(e.what());
        }
        if (online) {
            if (const QString v = ServerValidation(db); !v.isEmpty())
                faults << QStringLiteral("validation: ") + v;
            CheckOrders(op, Orders(db), faults);
            if (!before.fingerprint.isEmpty()) {
                const QString fp = Fingerprint(db);
                if (fp != before.fingerprint && fp != after.fingerprint)
                    faults << QStringLiteral("the database is neither the old nor the new one: ")
                            + fp.simplified();
            }
        }
        const Entries tree = Tree(inst);
        CheckWhole(tree, faults);
        const QStringList left = Leftovers(tree);

        if (online)
            ++f.online;
        else
            miss(QStringLiteral("not online"));
        if (faults.isEmpty())
            ++f.intact;
        else
            miss(faults.join(QStringLiteral("; ")));
        if (left.isEmpty())
            ++f.clean;
        else
            miss(QStringLiteral("left on disk: ") + left.join(QStringLiteral(", ")));
        QDir(inst).removeRecursively();
    }

    void CheckOrders(const Operation& op, const QStringList& orders, QStringList& faults) const
    {
        const bool ok = op.ordersOneByOne
            ? orders.size() >= before.orders.size() && orders.size() <= after.orders.size()
                && orders == after.orders.mid(0, orders.size())
                && orders.mid(0, before.orders.size()) == before.orders
            : orders == before.orders || orders == after.orders;
        if (!ok)
            faults << QStringLiteral("orders neither old nor new (%1 of them)").arg(orders.size());
    }

    static QStringList Checksums(const Entries& tree)
    {
        QStringList all;
        for (const auto& [path, entry] : tree)
            all << path + QLatin1Char(' ') + entry.sha;
        return all;
    }

    /// Every earlier file of the backup folder, kniga.dbf and the earlier archive copy is
    /// whole: in place, or (a backup) moved into an archive copy, or (kniga.dbf) the completed
    /// export's. A new backup or archive copy that is there holds the data as they were.
    void CheckWhole(const Entries& tree, QStringList& faults) const
    {
        const auto has = [&](const QString& path, const QString& sha) {
            const auto it = tree.find(path);
            return it != tree.end() && it->second.sha == sha;
        };
        for (const auto& [path, entry] : before.tree) {
            const QString name = QFileInfo(entry.path).fileName();
            bool whole = has(path, entry.sha);
            if (path.startsWith(U("backup/")))
                for (const auto& [p, e] : tree)
                    whole = whole
                        || (p.startsWith(U("archive/")) && e.path.endsWith(U("/backup/") + name)
                            && e.sha == entry.sha);
            else if (path == U("buffer/kniga.dbf"))
                whole = whole || has(path, after.tree.at(path).sha);
            else if (!path.startsWith(U("archive/")))
                continue;
            if (!whole)
                faults << path + QStringLiteral(" is not whole");
        }
        for (const auto& [path, entry] : tree) {
            if (before.tree.count(path))
                continue;
            const bool newBackup = path.startsWith(U("backup/")) && path.endsWith(U(".fdb"));
            const bool archivedData = path.startsWith(U("archive/"))
                && path.endsWith(U("/data/river.fdb")) && path.count(QLatin1Char('/')) == 3;
            if (!newBackup && !archivedData)
                continue;
            try {
                if (Orders(entry.path) != before.orders)
                    faults << path + QStringLiteral(" holds other orders");
            } catch (const std::exception& e) {
                faults << path + QStringLiteral(" does not open: ") + QString::fromUtf8(e.what());
            }
        }
    }

    /// What is on disk that neither the installation before nor the completed operation has.
    QStringList Leftovers(const Entries& tree) const
    {
        QStringList left;
        for (const auto& [path, entry] : tree)
            if (!before.tree.count(path) && !after.tree.count(path))
                left << path;
        return left;
    }

    /// The whole campaign of one operation: the calibration, the random kills, the aimed ones.
    void Run(const Operation& op)
    {
        std::printf("%s: seed %u, %u random kills, crash points %s\n", op.name, seed, kills,
            qPrintable(op.crashPoints.join(QLatin1Char(' '))));
        Calibrate(op);
        if (HasFatalFailure())
            return;
        std::uniform_int_distribution<qint64> moment(0, duration);
        for (unsigned i = 0; i < kills; ++i)
            KillOnce(op, moment(random), QString());
        for (const QString& point : op.crashPoints)
            KillOnce(op, -1, point);
        const Figures& f = Table()[op.name];
        std::printf("%s: %d kills, intact %d/%d, online %d/%d, no leftovers %d/%d; %d moments "
                    "came after it had completed\n",
            op.name, f.kills, f.intact, f.kills, f.online, f.kills, f.clean, f.kills, f.late);
        EXPECT_GT(f.kills, 0) << op.name << ": no kill landed within the operation";
    }

    const unsigned seed;
    const unsigned kills;
    std::mt19937 random;
    QString rounds;
    QString golden;
    int roundNo = 0;
    State before;
    State after;
    qint64 duration = 0;
};

TEST_F(Campaign, Backup)
{
    ASSERT_NO_FATAL_FAILURE(LayCurrentInstallation());
    Run({ "backup",
        [](const QString& inst) {
            return QStringList { U("backup"), inst, U("new.fdb") };
        },
        { U("backup.locked"), U("backup.copied") } });
}

TEST_F(Campaign, Restore)
{
    ASSERT_NO_FATAL_FAILURE(LayCurrentInstallation());
    Run({ "restore",
        [](const QString& inst) {
            return QStringList { U("restore"), inst, U("prev.fdb") };
        },
        { U("restore.checked"), U("restore.shutdown"), U("restore.renamed") } });
}

TEST_F(Campaign, Archive)
{
    ASSERT_NO_FATAL_FAILURE(LayCurrentInstallation());
    Run({ "archive",
        [](const QString& inst) {
            return QStringList { U("archive"), inst, U("river_new") };
        },
        { U("archive.locked"), U("backup.copied") } });
}

TEST_F(Campaign, Clearing)
{
    ASSERT_NO_FATAL_FAILURE(LayCurrentInstallation());
    Run({ "clearing",
        [](const QString& inst) {
            return QStringList { U("clear"), inst, U("before_clearing.fdb") };
        },
        { U("clear.locked"), U("backup.copied") } });
}

TEST_F(Campaign, Export)
{
    ASSERT_NO_FATAL_FAILURE(LayCurrentInstallation());
    Run({ "export",
        [](const QString& inst) {
            return QStringList { U("export"), inst };
        },
        { U("export.written") } });
}

TEST_F(Campaign, OrderSave)
{
    ASSERT_NO_FATAL_FAILURE(LayCurrentInstallation());
    Run({ "order save",
        [](const QString& inst) {
            return QStringList { U("orders"), inst, U("20") };
        },
        {}, true });
}

TEST_F(Campaign, SetupUpdate)
{
    ASSERT_NO_FATAL_FAILURE(LayOlderOne());
    const QString desktop = base + U("/desktop");
    Run({ "update",
        [this, desktop](const QString& inst) {
            return QStringList { U("update"), dist, inst, desktop };
        },
        { U("backup.locked"), U("update.archived"), U("update.scripts") } });
}

// Two workstations save 500 receipts each at the same time, the way the program saves them;
// no number of a kind and year may be stored twice.
TEST_F(Campaign, TwoWorkstationsNeverShareANumber)
{
    ASSERT_NO_FATAL_FAILURE(LayCurrentInstallation());
    const QString inst = Fresh();
    const QStringList args { U("orders"), inst, U("500") };
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int i = 0; i < 2; ++i) {
        stations.push_back(std::make_unique<QProcess>());
        stations.back()->setProcessEnvironment(DriverEnvironment());
        stations.back()->setProcessChannelMode(QProcess::MergedChannels);
        stations.back()->start(QStringLiteral(CAMPAIGN_DRIVER), args);
    }
    for (auto& p : stations) {
        ASSERT_TRUE(p->waitForFinished(2 * kChildLimitMs));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    auto c = ConnectFile(inst + U("/data/river.fdb"));
    const int saved = Scalar(*c, U("select count(*) from RIVER where OPER = 'd'")).toInt();
    const int twice = Scalar(*c,
        U("select count(*) from (select OPER from RIVER group by OPER, extract(year from DATA), "
          "DOKU "
          "having count(*) > 1)"))
                          .toInt();
    TwoWorkstations() = { saved, twice };
    EXPECT_EQ(saved, 1000);
    EXPECT_EQ(twice, 0);
}

} // namespace
} // namespace qor::test

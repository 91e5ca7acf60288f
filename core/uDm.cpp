/*
 * Sets up the data module's fifteen datasets: the statements each one runs, its calculated fields
 * and display formats, and the names under which report templates find them. The constructor
 * creates every dataset with this module as its Qt parent and then runs DataModuleCreate, whose
 * display-format loop relies on that parentage to find them all. BindBook binds the journal and
 * the reference books to their families of procedures, while the settings row and the report
 * datasets get their statements one by one. The static calc handlers fill calculated fields from a
 * row's stored fields, sharing the helpers DocumentLabel and DebitCredit.
 */
#include "uDm.h"

#include "qorlib/qorFuncs.h"

using qor::db::Dataset;
using qor::db::FieldType;

namespace {

QString Select(const QString& procedure, const QString& params)
{
    // Example: procedure S_SCHET_SEL with params ":STS_" gives «select * from S_SCHET_SEL(:STS_)»;
    // with no params the parentheses are left out, as for S_OFFIC_REF.
    return QStringLiteral("select * from %1%2")
        .arg(
            procedure, params.isEmpty() ? QString() : QLatin1Char('(') + params + QLatin1Char(')'));
}

QString Execute(const QString& procedure, const QString& params)
{
    // Unlike Select, this always writes the parentheses, so an empty list gives «P()».
    return QStringLiteral("execute procedure %1(%2)").arg(procedure, params);
}

// The journal and the reference books: selected, inserted, updated, deleted and re-read
// through the procedures named after the book, which is also the name of its table. The
// procedures write every column, so a change is checked against the row as read (the
// refresh statement) with the table's row locked.
void BindBook(Dataset& ds, const QString& book, const QString& selectParams, const QString& fields)
{
    // Example: book S_SCHET selects through S_SCHET_SEL(:STS_), writes through S_SCHET_INS and
    // S_SCHET_UPD with the fields list, deletes through S_SCHET_DEL(:NMR) and locks its row in the
    // S_SCHET table by NMR.
    ds.setSelectSql(Select(book + QStringLiteral("_SEL"), selectParams));
    ds.setInsertSql(Execute(book + QStringLiteral("_INS"), fields));
    ds.setUpdateSql(Execute(book + QStringLiteral("_UPD"), fields));
    ds.setDeleteSql(Execute(book + QStringLiteral("_DEL"), QStringLiteral(":NMR")));
    ds.setRefreshSql(Select(book + QStringLiteral("_REF"), QStringLiteral(":NMR")));
    ds.setLockSql(QStringLiteral("select NMR from %1 where NMR = :NMR with lock").arg(book));
    ds.setKeyFields({ QStringLiteral("NMR") });
}

// The document label of the journal and the statements: «05.10.11,       12».
QString DocumentLabel(Dataset& ds)
{
    return DateNumberText(ds.field(QStringLiteral("DATA")).value(),
        ds.field(QStringLiteral("DOKU")).value(), 8, QStringLiteral("dd.mm.yy"));
}

// Receipt and disbursement amounts on their own sides; any other kind shows neither.
void DebitCredit(Dataset& ds)
{
    const QString oper = ds.field(QStringLiteral("OPER")).asString();
    const QVariant summa = ds.field(QStringLiteral("SUMMA")).value();
    // Example: OPER «k» with SUMMA 150 leaves DT null and puts 150 in KT; the comparison is
    // case-sensitive.
    ds.field(QStringLiteral("DT")).setValue(oper == QLatin1String("d") ? summa : QVariant());
    ds.field(QStringLiteral("KT")).setValue(oper == QLatin1String("k") ? summa : QVariant());
}

} // namespace

TDm::TDm(qor::db::Database& db, QObject* parent)
    : QObject(parent)
    , qRIVER(db, this)
    , qS_KLIEN(db, this)
    , qS_SCHET(db, this)
    , qS_SHABL(db, this)
    , qS_NDS(db, this)
    , qS_OFFIC(db, this)
    , qPR_SALDO(db, this)
    , qPR_OPERA(db, this)
    , qPR_OBORO(db, this)
    , qPR_RASH(db, this)
    , qPR_REGIS(db, this)
    , qPR_KNIGA(db, this)
    , qPR_SCHET(db, this)
    , qPR_SCHET_DET(db, this)
    , qCurrentTime(db, this)
{
    // Runs only after every member dataset exists, because it configures them all and searches the
    // module's children.
    DataModuleCreate();
}

TDm::~TDm() = default;

void TDm::CloseAll()
{
    // The list must name each member dataset, since any dataset left out of it stays open.
    for (qor::db::Dataset* ds : { &qRIVER, &qS_KLIEN, &qS_SCHET, &qS_SHABL, &qS_NDS, &qS_OFFIC,
             &qPR_SALDO, &qPR_OPERA, &qPR_OBORO, &qPR_RASH, &qPR_REGIS, &qPR_KNIGA, &qPR_SCHET,
             &qPR_SCHET_DET, &qCurrentTime })
        ds->close();
}

void TDm::DataModuleCreate()
{
    BindBook(qRIVER, QStringLiteral("RIVER"), QStringLiteral(":DF_, :DT_, :KLIEN_, :SCHET_, :STS_"),
        QStringLiteral(":NMR, :OPER, :KLIEN, :SCHET, :DATA, :DOKU, :SUMMA, :NAMEP, :OSNOV, :NDS, "
                       ":PRILO, :PASPO, :PRM, :STS, :KONTR, :ZARPL"));
    BindBook(qS_KLIEN, QStringLiteral("S_KLIEN"), QStringLiteral(":STS_"),
        QStringLiteral(":NMR, :KLIEN, :NAMEP, :PRIOT, :VIDAT, :PASPO, :STS, :VID"));
    BindBook(qS_SCHET, QStringLiteral("S_SCHET"), QStringLiteral(":STS_"),
        QStringLiteral(":NMR, :SCHET, :NAMEV, :STS"));
    BindBook(qS_SHABL, QStringLiteral("S_SHABL"), QStringLiteral(":T_, :STS_"),
        QStringLiteral(":NMR, :T, :SHABL, :STS"));
    BindBook(qS_NDS, QStringLiteral("S_NDS"), QStringLiteral(":STS_"),
        QStringLiteral(":NMR, :STAVKA, :D_BEG, :D_END, :NAMEV, :STS"));

    // The settings dataset has a single row: it is read and updated, but it gets no insert,
    // delete, key fields or generator.
    qS_OFFIC.setSelectSql(Select(QStringLiteral("S_OFFIC_REF"), QString()));
    qS_OFFIC.setUpdateSql(Execute(QStringLiteral("S_OFFIC_UPD"),
        QStringLiteral(":SCHET, :NAMEP, :PODRA, :KOD_P, :OKPO, :RUK_DOL, :RUK_FIO, :GLB_FIO, "
                       ":BUH_FIO, :KAS_FIO, "
                       ":SALDO, :LIST, :L_POLUC, :L_OSNOV, :PROGR, :VER, :LIMIT_S, :LIMIT_D, "
                       ":K_OSTAT, :K_LIMIT, :K_DOGOV, :K_PASPO, :K_NOMER")));
    qS_OFFIC.setRefreshSql(Select(QStringLiteral("S_OFFIC_REF"), QString()));
    qS_OFFIC.setLockSql(QStringLiteral("select SCHET from S_OFFIC with lock")); // the one row

    const QString period = QStringLiteral(":DF_, :DT_");
    // The report datasets only select, and they get no write, refresh or lock statements.
    qPR_SALDO.setSelectSql(Select(QStringLiteral("PR_SALDO"), period));
    qPR_OPERA.setSelectSql(Select(QStringLiteral("PR_OPERA"), period));
    qPR_OBORO.setSelectSql(Select(QStringLiteral("PR_OBORO"), QStringLiteral(":DF_, :DT_, :STS_")));
    qPR_RASH.setSelectSql(
        Select(QStringLiteral("PR_RASH"), QStringLiteral(":OPER_, :DF_, :DT_, :KLIEN_, :SCHET_")));
    qPR_REGIS.setSelectSql(Select(QStringLiteral("PR_REGIS"), period));
    qPR_KNIGA.setSelectSql(
        Select(QStringLiteral("PR_KNIGA"), QStringLiteral(":DF_, :DT_, :L_OSNOV_, :L_LAST_")));
    qPR_SCHET.setSelectSql(
        Select(QStringLiteral("PR_SCHET"), QStringLiteral(":DF_, :DT_, :KLIEN_, :SCHET_")));
    qPR_SCHET_DET.setSelectSql(Select(
        QStringLiteral("PR_SCHET_DET"), QStringLiteral(":DF_, :DT_, :MAS_KLIEN, :MAS_SCHET")));
    qCurrentTime.setSelectSql(
        QStringLiteral("select current_timestamp as CURRENTTIME from RDB$DATABASE"));

    // A new row takes its number from the generator as soon as it is created.
    for (Dataset* ds : { &qRIVER, &qS_SCHET, &qS_SHABL })
        ds->setAutoKey(QStringLiteral("NMR"), QStringLiteral("ENTITY_ID"));

    // Calculated fields come first in their datasets, with the sizes of their columns.
    qRIVER.addCalcField(QStringLiteral("DOK_G"), FieldType::String, 17);
    qRIVER.addCalcField(QStringLiteral("DT"), FieldType::Money);
    qRIVER.addCalcField(QStringLiteral("KT"), FieldType::Money);
    qRIVER.addCalcField(QStringLiteral("DT_G"), FieldType::String, 18);
    qRIVER.addCalcField(QStringLiteral("KT_G"), FieldType::String, 18);
    qRIVER.addCalcField(QStringLiteral("_data_"), FieldType::Boolean);
    // The handler receives the dataset itself, so the static handlers need no module instance.
    qRIVER.setCalcHandler(&TDm::qRIVERCalcFields);

    qS_NDS.addCalcField(QStringLiteral("STAVKA_G"), FieldType::String, 12);
    qS_NDS.setCalcHandler(&TDm::qS_NDSCalcFields);
    qS_NDS.setDefaultDisplayFormat(FieldType::Date, QStringLiteral("dd.mm.yyyy"));

    qPR_OPERA.addCalcField(QStringLiteral("DOK"), FieldType::String, 17);
    qPR_OPERA.addCalcField(QStringLiteral("DT"), FieldType::Money);
    qPR_OPERA.addCalcField(QStringLiteral("KT"), FieldType::Money);
    qPR_OPERA.addCalcField(QStringLiteral("_data_"), FieldType::Boolean);
    qPR_OPERA.setCalcHandler(&TDm::qPR_OPERACalcFields);

    qPR_KNIGA.addCalcField(QStringLiteral("NAMEP_G"), FieldType::String, 183);
    qPR_KNIGA.addCalcField(QStringLiteral("_data_"), FieldType::Boolean);
    qPR_KNIGA.setCalcHandler(&TDm::qPR_KNIGACalcFields);

    qPR_SCHET_DET.addCalcField(QStringLiteral("DOK_G"), FieldType::String, 18);
    qPR_SCHET_DET.addCalcField(QStringLiteral("_data_"), FieldType::Boolean);
    qPR_SCHET_DET.setCalcHandler(&TDm::qPR_SCHET_DETCalcFields);

    // The detail's MAS_KLIEN and MAS_SCHET parameters are taken from the master row's KLIEN and
    // SCHET fields; the period is not a master field, so the before-open handler copies it.
    qPR_SCHET_DET.setMaster(&qPR_SCHET,
        { { QStringLiteral("MAS_KLIEN"), QStringLiteral("KLIEN") },
            { QStringLiteral("MAS_SCHET"), QStringLiteral("SCHET") } });
    qPR_SCHET_DET.setBeforeOpen([this](Dataset& ds) { qPR_SCHET_DETBeforeOpen(ds); });

    // Display formats: numbers everywhere; dates and times of the report datasets. The
    // procedures hand amounts out as DOUBLE PRECISION: they are read as amounts.
    const QString number = QStringLiteral("### ### ##0.00");
    // Only direct children are found, and that is every member dataset, since each one was
    // constructed with this module as its parent.
    for (Dataset* ds : findChildren<Dataset*>(QString(), Qt::FindDirectChildrenOnly)) {
        ds->setFloatsAreAmounts(true);
        ds->setDefaultDisplayFormat(FieldType::Float, number);
        ds->setDefaultDisplayFormat(FieldType::Money, number);
    }
    const std::pair<const char*, Dataset*> reports[] = { { "frxPR_SALDO", &qPR_SALDO },
        { "frxPR_OPERA", &qPR_OPERA }, { "frxPR_OBORO", &qPR_OBORO }, { "frxPR_RASH", &qPR_RASH },
        { "frxPR_REGIS", &qPR_REGIS }, { "frxPR_KNIGA", &qPR_KNIGA }, { "frxPR_SCHET", &qPR_SCHET },
        { "frxPR_SCHET_DET", &qPR_SCHET_DET } };
    for (const auto& [name, ds] : reports) {
        ds->setDefaultDisplayFormat(FieldType::DateTime, QStringLiteral("dd.mm.yy hh:mm AMPM"));
        ds->setDefaultDisplayFormat(FieldType::Date, QStringLiteral("dd.mm.yy"));
        ds->setDefaultDisplayFormat(FieldType::Time, QStringLiteral("hh:nn"));
        // Each report dataset is offered to templates under its report name, eleven names in all
        // once the three added below are counted.
        m_report.insert(QString::fromLatin1(name), ds);
    }
    m_report.insert(QStringLiteral("frxRIVER"), &qRIVER);
    m_report.insert(QStringLiteral("frxS_OFFIC"), &qS_OFFIC);
    m_report.insert(QStringLiteral("frxCurrentTime"), &qCurrentTime);
    // qCurrentTime is not among the report datasets above, so it gets its own timestamp format,
    // with a four-digit year, here.
    qCurrentTime.setDefaultDisplayFormat(
        FieldType::DateTime, QStringLiteral("dd.mm.yyyy hh:mm AMPM"));
}

void TDm::qRIVERCalcFields(Dataset& ds)
{
    // The journal builds its label and debit/credit fields with the same helpers the operations
    // report uses.
    ds.field(QStringLiteral("DOK_G")).setValue(DocumentLabel(ds));
    DebitCredit(ds);
    // DT and KT are formatted before a spoiled order clears them, so DT_G and KT_G still show its
    // amount while totals over DT and KT leave it out.
    ds.field(QStringLiteral("DT_G"))
        .setValue(FormatAmountDash(ds.field(QStringLiteral("DT")).value(), 2, QStringLiteral(" ")));
    ds.field(QStringLiteral("KT_G"))
        .setValue(FormatAmountDash(ds.field(QStringLiteral("KT")).value(), 2, QStringLiteral(" ")));
    // A spoiled order shows its amount (struck through) but counts in no total of the journal.
    if (ds.field(QStringLiteral("ISPOR")).asInteger() == 1) {
        ds.field(QStringLiteral("DT")).clear();
        ds.field(QStringLiteral("KT")).clear();
    }
}

void TDm::qS_NDSCalcFields(Dataset& ds)
{
    const QVariant rate = ds.field(QStringLiteral("STAVKA")).value();
    ds.field(QStringLiteral("STAVKA_G"))
        .setValue(
            rate.isNull() ? QStringLiteral("без налога") : rate.toString() + QLatin1Char('%'));
}

void TDm::qPR_OPERACalcFields(Dataset& ds)
{
    ds.field(QStringLiteral("DOK")).setValue(DocumentLabel(ds));
    DebitCredit(ds);
}

void TDm::qPR_SCHET_DETCalcFields(Dataset& ds)
{
    ds.field(QStringLiteral("DOK_G")).setValue(DocumentLabel(ds));
}

void TDm::qPR_KNIGACalcFields(Dataset& ds)
{
    const QVariant name = ds.field(QStringLiteral("NAMEP")).value();
    // Unless the L_OSNOV_ parameter is «+», the line is the name alone, whether or not it is null.
    if (ds.param(QStringLiteral("L_OSNOV_")).toString() != QLatin1String("+")) {
        ds.field(QStringLiteral("NAMEP_G")).setValue(name);
        return;
    }
    // Joined as nullable values: a missing name or basis leaves the line empty.
    const QVariant basis = ds.field(QStringLiteral("OSNOV")).value();
    // Example: name A and basis B give «A / B».
    ds.field(QStringLiteral("NAMEP_G"))
        .setValue(name.isNull() || basis.isNull()
                ? QVariant()
                : QVariant(name.toString() + QStringLiteral(" / ") + basis.toString()));
}

void TDm::qPR_SCHET_DETBeforeOpen(Dataset& ds)
{
    // The detail shares the master's period: DF_ and DT_ are copied from the master's parameters
    // each time the detail opens, as set up with setBeforeOpen.
    ds.setParam(QStringLiteral("DF_"), qPR_SCHET.param(QStringLiteral("DF_")));
    ds.setParam(QStringLiteral("DT_"), qPR_SCHET.param(QStringLiteral("DT_")));
}

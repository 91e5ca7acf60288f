/*
 * Implements fields and a client-side dataset over a select statement. Field accessors pass
 * through the owning Dataset's currentValue/setCurrentValue and convert values by field type for
 * display. Dataset prepares the select once to learn its columns and row length, then on open
 * binds its parameters and stores every row, with m_order mapping each position to a stored slot.
 * Editing works on a copy of the row in m_editBuf (m_oldBuf keeps it as read); post writes it
 * through execWrite, optionally after checkUnchanged's lock and compare, then re-reads it and
 * stores it. Calculated values are cached for one row at a time (m_calcRow, -2 for none), details
 * reopen when their master moves, and signals wait while m_disabled is above zero.
 */
#include "Dataset.h"

#include "Database.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "Query.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace qor::db {

// ---- Field ----

QVariant Field::value() const
{
    // Reads through the dataset: the current row, or the row being computed while the calc handler
    // runs.
    return m_ds->currentValue(*this);
}

void Field::setValue(const QVariant& value)
{
    // setCurrentValue throws unless the dataset is editing or inserting, or, for a calculated
    // field, computing a row.
    m_ds->setCurrentValue(*this, value);
}

QString Field::asString() const
{
    // Converted to the field's type first, so a Float calculated field set from the text "3.5" is
    // handled as the double 3.5.
    return valueText(typedValue(value()));
}

double Field::asFloat() const
{
    return value().toDouble();
}

Money Field::asMoney() const
{
    // Both Null and a value moneyOf cannot read give the default-constructed Money.
    return moneyOf(value()).value_or(Money());
}

int Field::asInteger() const
{
    const QVariant v = value();
    // Amounts are rounded to whole units before the kopecks are divided by 100, so the division
    // leaves no remainder.
    if (isMoney(v))
        return int(v.value<Money>().rounded(0).kopecks() / 100);
    // Float values round half away from zero (llround): 2.5 gives 3 and -2.5 gives -3.
    return m_type == FieldType::Float ? int(std::llround(v.toDouble())) : v.toInt();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    // A timestamp keeps only its date part.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    // A bare date becomes the start of that day in local time.
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

bool Field::asBoolean() const
{
    return value().toBool();
}

QString Field::displayFormat() const
{
    // The dataset's default for the type may itself be empty.
    return m_format.isEmpty() ? m_ds->defaultDisplayFormat(m_type) : m_format;
}

QString Field::displayText() const
{
    return displayText(value());
}

QString Field::displayText(const QVariant& v, const QString& ownFormat) const
{
    // The field's own format or the dataset's default, unless one is given.
    return formatValue(typedValue(v), ownFormat.isEmpty() ? displayFormat() : ownFormat);
}

QVariant Field::typedValue(const QVariant& v) const
{
    // Null passes through without any conversion attempt.
    if (v.isNull())
        return v;
    // String fields keep QString as the target, so any other value is turned into text.
    int type = QMetaType::QString;
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::BigInt:
    case FieldType::Float:
    case FieldType::Money:
        // Any number is shown as it is; a whole double and an integer read alike.
        if (isNumber(v))
            return v;
        // For Money fields, a non-number that moneyOf can read becomes a Money variant; otherwise
        // the value comes back as given, with no numeric conversion tried.
        if (m_type == FieldType::Money) {
            const std::optional<Money> amount = moneyOf(v);
            return amount ? QVariant::fromValue(*amount) : v;
        }
        // Integer converts to Int, BigInt to LongLong, Float to Double.
        type = m_type == FieldType::Integer ? QMetaType::Int
            : m_type == FieldType::BigInt   ? QMetaType::LongLong
                                            : QMetaType::Double;
        break;
    case FieldType::Date:
        type = QMetaType::QDate;
        break;
    case FieldType::Time:
        type = QMetaType::QTime;
        break;
    case FieldType::DateTime:
        type = QMetaType::QDateTime;
        break;
    case FieldType::Boolean:
        type = QMetaType::Bool;
        break;
    case FieldType::String:
        break;
    }
    // Already of the target type: returned without converting.
    if (v.typeId() == type)
        return v;
    QVariant typed = v;
    // What does not convert (a text that is no number) is shown as it was given.
    return typed.convert(QMetaType(type)) ? typed : v;
}

// ---- Dataset ----

struct Dataset::Statements
{
    // Only the select is prepared and kept (selectQuery); each write, lock or refresh builds a new
    // Query from its text.
    QString select, insert, update, remove, refresh, lock;
    std::unique_ptr<Query> selectQuery;
    // Parallel lists: paramValues[i] belongs to paramNames[i], and setSelectSql keeps them the
    // same length.
    QStringList paramNames;
    QVariantList paramValues;
};

Dataset::Dataset(Database& db, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_sql(std::make_unique<Statements>())
{ }

Dataset::~Dataset()
{
    // Leaves the master's detail list so it keeps no pointer to this object; details lose their
    // master but stay open.
    if (m_master)
        m_master->m_details.erase(
            std::remove(m_master->m_details.begin(), m_master->m_details.end(), this),
            m_master->m_details.end());
    for (Dataset* d : m_details)
        d->m_master = nullptr;
}

void Dataset::setSelectSql(const QString& sql)
{
    // Closed first because stored rows follow the old statement's column layout.
    close();
    m_sql->select = sql;
    m_sql->selectQuery.reset();
    // The next prepare() reads the new statement's columns.
    m_prepared = false;
    const NamedSql named = NamedSql::parse(sql);
    QStringList names;
    // A name may occur at several positions; it is listed once, in first-seen order, so positions
    // A, B, A give names A, B.
    for (const QString& n : named.positions)
        if (!names.contains(n))
            names << n;
    // Values of parameters that the new text keeps stay as they were.
    QVariantList values;
    for (const QString& n : names) {
        const qsizetype old = m_sql->paramNames.indexOf(n);
        // Example: old names A, B with values 1, 2 and new names B, C give values 2 and Null.
        values << (old < 0 ? QVariant() : m_sql->paramValues[old]);
    }
    m_sql->paramNames = names;
    m_sql->paramValues = values;
}

void Dataset::setInsertSql(const QString& sql)
{
    m_sql->insert = sql;
}
void Dataset::setUpdateSql(const QString& sql)
{
    m_sql->update = sql;
}
void Dataset::setDeleteSql(const QString& sql)
{
    m_sql->remove = sql;
}
void Dataset::setRefreshSql(const QString& sql)
{
    m_sql->refresh = sql;
}
void Dataset::setLockSql(const QString& sql)
{
    m_sql->lock = sql;
}
QString Dataset::selectSql() const
{
    return m_sql->select;
}

void Dataset::setAutoKey(const QString& keyField, const QString& generator)
{
    m_autoKeyField = keyField;
    m_autoKeyGenerator = generator;
}

QStringList Dataset::paramNames() const
{
    return m_sql->paramNames;
}

void Dataset::setParam(const QString& name, const QVariant& value)
{
    // Looked up by the upper-cased name, compared exactly with the names parse produced.
    const qsizetype i = m_sql->paramNames.indexOf(name.toUpper());
    // An unknown name throws here, while param() returns Null for it.
    if (i < 0)
        throw Error(QStringLiteral("Параметр %1 не найден в запросе набора данных").arg(name));
    m_sql->paramValues[i] = value;
}

QVariant Dataset::param(const QString& name) const
{
    const qsizetype i = m_sql->paramNames.indexOf(name.toUpper());
    return i < 0 ? QVariant() : m_sql->paramValues[i];
}

Field& Dataset::addCalcField(const QString& name, FieldType type, int size)
{
    auto f = std::make_unique<Field>();
    f->m_ds = this;
    f->m_name = name;
    f->m_type = type;
    f->m_size = size;
    f->m_calculated = true;
    // Provisional position; prepare() renumbers with calculated fields first.
    f->m_index = int(m_fields.size());
    m_fields.push_back(std::move(f));
    ++m_calcFieldCount;
    // -2 is a value no row position, nor -1, equals, so the calculated-value cache counts as
    // empty.
    m_calcRow = -2;
    return *m_fields.back();
}

void Dataset::prepare()
{
    if (m_prepared)
        return;
    if (m_sql->select.isEmpty())
        throw Error(QStringLiteral("У набора данных нет запроса на выборку"));
    // Prepared in the read transaction and kept in selectQuery for every later fetchAll.
    auto q = std::make_unique<Query>(m_db, m_db.readTransaction());
    q->setSql(m_sql->select);
    m_columns = q->columns();
    // The column itself changes type, so stored values of these columns read back as Money.
    if (m_floatsAreAmounts)
        for (Column& c : m_columns)
            if (c.type == FieldType::Float && c.scale == 0)
                c.type = FieldType::Money;
    m_rowLength = q->rowLength(); // every stored row is laid out as the statement's message
    m_rows.setLayout(m_columns, m_rowLength);

    // Stored fields keep their settings when the statement is prepared again.
    std::vector<std::unique_ptr<Field>> fields;
    // Calculated fields go first, in declaration order, followed by stored fields in column order.
    for (auto& f : m_fields)
        if (f->m_calculated)
            fields.push_back(std::move(f));
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        // Existing fields are matched by name, ignoring case, and reused so their labels and
        // formats survive; slots already moved out are null and skipped.
        auto it = std::find_if(m_fields.begin(), m_fields.end(), [&](const auto& f) {
            return f && f->m_name.compare(c.name, Qt::CaseInsensitive) == 0;
        });
        auto f = it != m_fields.end() ? std::move(*it) : std::make_unique<Field>();
        f->m_ds = this;
        f->m_name = c.name;
        f->m_type = c.type;
        f->m_size = c.size;
        f->m_column = int(i);
        f->m_calculated = false;
        fields.push_back(std::move(f));
    }
    // Stored fields whose names are no longer among the columns go away with the old list here.
    m_fields = std::move(fields);
    // Example: two calculated fields and three columns give indexes 0 and 1, then 2, 3 and 4.
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = int(i);
    m_sql->selectQuery = std::move(q);
    m_prepared = true;
}

int Dataset::fieldCount()
{
    // May throw when there is no select text.
    prepare();
    return int(m_fields.size());
}

Field& Dataset::field(int index)
{
    prepare();
    return *m_fields.at(size_t(index));
}

Field* Dataset::findField(const QString& name)
{
    // Without select text only calculated fields are searched, and a missing statement raises no
    // error here.
    if (!m_sql->select.isEmpty())
        prepare();
    for (auto& f : m_fields)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& Dataset::field(const QString& name)
{
    if (Field* f = findField(name))
        return *f;
    throw Error(QStringLiteral("Поле %1 не найдено в наборе данных").arg(name));
}

void Dataset::open()
{
    if (isOpen())
        return;
    if (m_master) {
        // Each pair names a parameter and a master field; a closed or empty master supplies Null.
        for (const auto& [param, fieldName] : m_masterLink)
            setParam(param,
                m_master->isOpen() && !m_master->isEmpty() ? m_master->field(fieldName).value()
                                                           : QVariant());
    }
    // Runs after the master's values are copied and before prepare(), so it can still change
    // parameters or statements.
    if (m_beforeOpen)
        m_beforeOpen(*this);
    prepare();
    fetchAll();
    // The first row becomes current; bof is true, and eof only when no row was read.
    m_cur = m_order.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_order.empty();
    setState(State::Browse);
    // While controls are disabled these signals are skipped; enableControls later sends reset and
    // currentChanged.
    if (!m_disabled) {
        emit opened();
        emit reset();
        emit currentChanged(m_cur);
    }
    // Open details reopen with parameters from the new current row.
    for (Dataset* d : m_details)
        d->followMaster();
}

void Dataset::fetchAll()
{
    // Needs prepare() to have run, since selectQuery must exist.
    Query& q = *m_sql->selectQuery;
    for (qsizetype i = 0; i < m_sql->paramNames.size(); ++i)
        q.setParam(m_sql->paramNames[i], m_sql->paramValues[i]);
    // Old rows are dropped before the query opens, so a failing open leaves no rows while the
    // state stays as it was.
    m_rows.clear();
    m_order.clear();
    m_calcRow = -2;
    q.open();
    // On error the query is closed before rethrowing, so the next fetch can open it again.
    try {
        while (q.next())
            m_order.push_back(storeRow(q.rowBuffer()));
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
}

qint64 Dataset::storeRow(const unsigned char* data)
{
    // The returned slot is what m_order and bookmarks hold.
    return m_rows.append(data);
}

void Dataset::close()
{
    if (!isOpen())
        return;
    // Details close before this dataset's rows are discarded.
    for (Dataset* d : m_details)
        d->close();
    m_rows.clear();
    m_order.clear();
    m_editBuf.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    m_calcRow = -2;
    setState(State::Inactive);
    if (!m_disabled) {
        emit closed();
        emit reset();
    }
}

void Dataset::fullRefresh()
{
    if (!isOpen()) {
        open();
        return;
    }
    // A pending edit is posted first; if posting throws, no refresh happens.
    if (m_state != State::Browse)
        post();
    QVariantList key;
    // Key values are taken before fetchAll discards the rows; Null when there is no current row.
    for (const QString& k : m_keyFields)
        key << (m_cur >= 0 ? field(k).value() : QVariant());
    const int oldPos = m_cur;
    fetchAll();
    m_cur = -1;
    // Searches linearly for the first row whose key fields all equal the saved values.
    if (!m_keyFields.isEmpty() && oldPos >= 0) {
        for (int row = 0; row < recordCount() && m_cur < 0; ++row) {
            bool same = true;
            for (qsizetype i = 0; i < m_keyFields.size() && same; ++i)
                same = value(row, field(m_keyFields[i]).index()) == key[i];
            if (same)
                m_cur = row;
        }
    }
    if (m_cur < 0)
        m_cur = m_order.empty() ? -1 : std::clamp(oldPos, 0, recordCount() - 1);
    // Both flags are false unless the new result is empty.
    m_bof = m_eof = m_order.empty();
    emitReset();
    for (Dataset* d : m_details)
        d->followMaster();
}

bool Dataset::editing(int row) const
{
    return (m_state == State::Edit || m_state == State::Insert) && row == m_cur;
}

std::vector<unsigned char> Dataset::rowMessage(int row) const
{
    // The row being edited returns its edit buffer, so readers see unposted changes.
    if (editing(row))
        return m_editBuf;
    std::vector<unsigned char> msg(m_rowLength);
    // Unpacks the stored row into a full message of m_rowLength bytes.
    m_rows.expand(m_order[size_t(row)], msg.data());
    return msg;
}

bool Dataset::holds(int row, int fieldIndex) const
{
    return row >= 0 && row < recordCount() && fieldIndex >= 0
        && size_t(fieldIndex) < m_fields.size();
}

QVariant Dataset::value(int row, int fieldIndex) const
{
    if (!holds(row, fieldIndex))
        return {};
    const Field& f = *m_fields[size_t(fieldIndex)];
    // Calculated values are computed on demand for any row, not only the current one.
    if (f.m_calculated)
        return calcValue(row, fieldIndex);
    // Unposted changes show only for the row being edited.
    if (editing(row))
        return decode(m_columns[size_t(f.m_column)], m_editBuf.data());
    return m_rows.value(m_order[size_t(row)], size_t(f.m_column));
}

std::optional<QByteArrayView> Dataset::textBytes(int row, int fieldIndex) const
{
    if (!holds(row, fieldIndex))
        return std::nullopt;
    const Field& f = *m_fields[size_t(fieldIndex)];
    if (f.m_calculated)
        return std::nullopt;
    // Points into the edit buffer, so the view lasts only until that buffer changes.
    if (editing(row))
        return db::textBytes(m_columns[size_t(f.m_column)], m_editBuf.data());
    return m_rows.textBytes(m_order[size_t(row)], size_t(f.m_column));
}

QVariant Dataset::currentValue(const Field& f) const
{
    // While the calc handler runs, field reads go to the row being computed.
    const int row = m_computing >= 0 ? m_computing : m_cur;
    // A calculated field read during computation returns what the handler has set so far (Null if
    // not yet set) without starting another computation.
    if (f.m_calculated && m_computing >= 0)
        return m_calcValues[size_t(f.m_index)];
    return value(row, f.m_index);
}

void Dataset::computeCalc(int row) const
{
    // Every slot starts as Null; slots of stored fields stay unused.
    m_calcValues.assign(m_fields.size(), QVariant());
    if (m_calc) {
        // The previous m_computing is restored on both normal and exceptional exit.
        const int saved = m_computing;
        m_computing = row;
        try {
            // The handler needs a non-const dataset to set fields.
            m_calc(const_cast<Dataset&>(*this));
        } catch (...) {
            m_computing = saved;
            throw;
        }
        m_computing = saved;
    }
    // Set only after the handler returns without throwing.
    m_calcRow = row;
}

QVariant Dataset::calcValue(int row, int fieldIndex) const
{
    // Recomputes for another row, and always during a computation, so a nested read does not take
    // the outer row's cache.
    if (m_calcRow != row || m_computing >= 0)
        computeCalc(row);
    return m_calcValues[size_t(fieldIndex)];
}

void Dataset::setCurrentValue(Field& f, const QVariant& v)
{
    if (f.m_calculated) {
        if (m_computing < 0)
            throw Error(QStringLiteral("Вычисляемое поле %1 задаётся только при расчёте строки")
                            .arg(f.m_name));
        QVariant value = v;
        // Calculated texts are cut to the field size: size 3 turns "Hello" into "Hel".
        if (f.m_type == FieldType::String && f.m_size > 0 && !v.isNull())
            value = v.toString().left(f.m_size);
        m_calcValues[size_t(f.m_index)] = value;
        return;
    }
    // Stored fields can be set only in Edit or Insert state.
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(
            QStringLiteral("Набор данных не в режиме редактирования (поле %1)").arg(f.m_name));
    QVariant value = v;
    if (f.m_type == FieldType::String && v.typeId() == QMetaType::QString && v.toString().isNull())
        value = QString(QLatin1String("")); // an empty text stays an empty text, not NULL
    // Changes only the edit buffer; the stored row stays as it was until post().
    encode(m_columns[size_t(f.m_column)], value, m_editBuf.data());
    // Calculated values may depend on this field, so the cache is dropped.
    m_calcRow = -2;
    if (!m_disabled)
        emit rowChanged(m_cur);
}

void Dataset::moveTo(int row)
{
    // Leaving an edited row posts it first; if posting throws, the position stays.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // An empty dataset keeps m_cur as it is.
    if (m_order.empty())
        return;
    // Out-of-range rows are clamped: row 10 of 4 rows gives 3, and a negative row gives 0.
    row = std::clamp(row, 0, recordCount() - 1);
    const bool moved = row != m_cur;
    m_cur = row;
    // Only a real move notifies and reloads the details.
    if (moved) {
        if (!m_disabled)
            emit currentChanged(m_cur);
        for (Dataset* d : m_details)
            d->followMaster();
    }
}

void Dataset::setRecNo(int row)
{
    moveTo(row);
    m_bof = m_eof = false;
}

void Dataset::first()
{
    moveTo(0);
    m_bof = true;
    m_eof = m_order.empty();
}

void Dataset::last()
{
    // On an empty dataset moveTo returns at once, so only the flags change.
    moveTo(recordCount() - 1);
    m_eof = true;
    m_bof = m_order.empty();
}

void Dataset::next()
{
    if (m_cur + 1 < recordCount()) {
        moveTo(m_cur + 1);
        m_bof = m_eof = false;
    } else {
        // Moving to the same row still posts a pending edit; with 3 rows, next() on row 2 sets
        // eof.
        moveTo(m_cur);
        m_eof = true;
    }
}

void Dataset::prior()
{
    if (m_cur > 0) {
        moveTo(m_cur - 1);
        m_bof = m_eof = false;
    } else {
        moveTo(m_cur);
        m_bof = true;
    }
}

bool Dataset::locate(const QString& fieldName, const QVariant& value, int options)
{
    return locate(QStringList { fieldName }, QVariantList { value }, options);
}

bool Dataset::locate(const QStringList& fields, const QVariantList& values, int options)
{
    // A closed dataset or lists of unequal length give false without moving; an unknown field name
    // throws.
    if (!isOpen() || fields.size() != values.size())
        return false;
    std::vector<const Field*> fs;
    for (const QString& n : fields)
        fs.push_back(&field(n));
    const Qt::CaseSensitivity cs
        = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < recordCount(); ++row) {
        bool match = true;
        for (size_t i = 0; i < fs.size() && match; ++i) {
            const QVariant have = value(row, fs[i]->index());
            const QVariant& want = values[qsizetype(i)];
            // Null matches only Null.
            if (have.isNull() || want.isNull())
                match = have.isNull() && want.isNull();
            else if (fs[i]->type() == FieldType::String)
                match = (options & PartialKey) ? have.toString().startsWith(want.toString(), cs)
                                               : have.toString().compare(want.toString(), cs) == 0;
            else if (fs[i]->type() == FieldType::Date)
                match = have.toDate()
                    == (want.typeId() == QMetaType::QDateTime ? want.toDateTime().date()
                                                              : want.toDate());
            else if (fs[i]->type() == FieldType::Money)
                match = moneyOf(have) == moneyOf(want);
            else
                match = QVariant::compare(have, want) == QPartialOrdering::Equivalent;
        }
        if (match) {
            // The first matching row wins; setRecNo posts any pending edit.
            setRecNo(row);
            return true;
        }
    }
    return false;
}

Dataset::Bookmark Dataset::bookmark() const
{
    // A stored slot rather than a position, so it keeps pointing at its row when other rows are
    // inserted or removed; a row inserted but not yet posted gives -1.
    return m_cur < 0 ? -1 : m_order[size_t(m_cur)];
}

bool Dataset::bookmarkValid(Bookmark b) const
{
    return b >= 0 && std::find(m_order.begin(), m_order.end(), b) != m_order.end();
}

void Dataset::gotoBookmark(Bookmark b)
{
    const auto it = std::find(m_order.begin(), m_order.end(), b);
    if (b < 0 || it == m_order.end())
        throw Error(QStringLiteral("Закладка набора данных больше не указывает на запись"));
    setRecNo(int(it - m_order.begin()));
}

void Dataset::setState(State s)
{
    // Setting the same state sends no signal.
    if (m_state == s)
        return;
    m_state = s;
    if (!m_disabled)
        emit stateChanged(s);
}

void Dataset::edit()
{
    // Already editing: nothing to do.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_state != State::Browse || m_order.empty())
        throw Error(QStringLiteral("Нет записи для редактирования"));
    if (m_sql->update.isEmpty())
        throw Error(QStringLiteral("Набор данных только для чтения"));
    // m_oldBuf supplies OLD_ parameters and the as-read row for the conflict check.
    m_editBuf = rowMessage(m_cur);
    m_oldBuf = m_editBuf;
    setState(State::Edit);
}

void Dataset::beginEdit(State, int insertAt)
{
    if (!isOpen())
        throw Error(QStringLiteral("Набор данных не открыт"));
    if (m_sql->insert.isEmpty())
        throw Error(QStringLiteral("Набор данных только для чтения"));
    // A pending edit is posted first; if that throws, nothing is inserted.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // -1 means append after the last row.
    if (insertAt < 0)
        insertAt = int(m_order.size());
    // Zeroed first, then every column is encoded as Null.
    m_editBuf.assign(m_rowLength, 0);
    for (const Column& c : m_columns)
        encode(c, QVariant(), m_editBuf.data());
    // OLD_ parameters of a new row read Null.
    m_oldBuf = m_editBuf;
    // The -1 placeholder also makes the bookmark of this row invalid.
    m_order.insert(m_order.begin() + insertAt, -1); // no stored row until posted
    m_cur = insertAt;
    m_calcRow = -2;
    m_bof = m_eof = false;
    setState(State::Insert);
    // Set after the state becomes Insert, because setValue requires it; if genId throws, the new
    // row stays inserted in Insert state.
    if (!m_autoKeyField.isEmpty())
        field(m_autoKeyField).setValue(m_db.genId(m_autoKeyGenerator));
    if (!m_disabled) {
        emit rowInserted(m_cur);
        emit currentChanged(m_cur);
    }
}

void Dataset::insert()
{
    // Before the current row, or at position 0 when there is none.
    beginEdit(State::Insert, m_cur < 0 ? 0 : m_cur);
}

void Dataset::append()
{
    beginEdit(State::Insert, -1);
}

QVariant Dataset::rowParam(
    const QString& name, const unsigned char* row, const unsigned char* old) const
{
    auto fieldValue = [&](const QString& n, const unsigned char* buf) -> std::optional<QVariant> {
        for (const auto& f : m_fields)
            if (!f->m_calculated && f->m_name.compare(n, Qt::CaseInsensitive) == 0)
                return decode(m_columns[size_t(f->m_column)], buf);
        return std::nullopt;
    };
    // An exact field name comes first, so a field really named OLD_X takes precedence over the
    // prefix.
    if (auto v = fieldValue(name, row))
        return *v;
    // The prefix check is case-sensitive; the rest of the name must be a stored field of the old
    // buffer.
    if (name.startsWith(QLatin1String("OLD_")))
        if (auto v = fieldValue(name.mid(4), old))
            return *v;
    if (name.startsWith(QLatin1String("NEW_")))
        if (auto v = fieldValue(name.mid(4), row))
            return *v;
    // The select's own parameters are the last fallback (exact-case match).
    if (m_sql->paramNames.contains(name))
        return param(name);
    // An unresolved name throws before the statement runs.
    throw Error(QStringLiteral("Для параметра %1 нет поля в наборе данных").arg(name));
}

void Dataset::bindRow(Query& q, const unsigned char* row, const unsigned char* old) const
{
    for (const QString& n : q.paramNames())
        q.setParam(n, rowParam(n, row, old));
}

void Dataset::execWrite(Write kind, const unsigned char* row, const unsigned char* old)
{
    // Check, lock and write share one transaction, so the lock holds until the commit.
    Transaction& tr = m_db.writeTransaction();
    try {
        // Without a refresh statement there is nothing to compare the row with.
        if (kind != Write::Insert && !m_sql->refresh.isEmpty())
            checkUnchanged(tr, old, kind == Write::Delete);
        Query q(m_db, tr);
        q.setSql(kind == Write::Insert  ? m_sql->insert
                : kind == Write::Update ? m_sql->update
                                        : m_sql->remove);
        bindRow(q, row, old);
        q.execute();
        tr.commit();
    } catch (...) {
        // Only a DbError from the rollback is swallowed.
        try {
            tr.rollback();
        } catch (const DbError&) {
            // The write's own error is the one to report.
        }
        throw;
    }
}

void Dataset::checkUnchanged(Transaction& tr, const unsigned char* asRead, bool deleting)
{
    const auto changed = [deleting] {
        return RowConflict(RowConflict::Kind::Changed,
            deleting ? QStringLiteral("Запись изменена другим пользователем. Обновите данные и "
                                      "удалите её снова, если нужно.")
                     : QStringLiteral("Запись изменена другим пользователем. Закройте форму без "
                                      "сохранения и откройте её снова."));
    };
    // Locked first, the row cannot change between this look and the write.
    if (!m_sql->lock.isEmpty()) {
        Query lock(m_db, tr);
        lock.setSql(m_sql->lock);
        // The row as read supplies both plain and OLD_ parameters.
        bindRow(lock, asRead, asRead);
        try {
            lock.open();
            // Rows are drained only to take the locks; their values are not used.
            while (lock.next()) { }
            lock.close();
        } catch (const DbError& e) {
            // Another connection is writing the row right now (the write transaction does
            // not wait): whatever it commits, this row as read is no longer to be trusted.
            if (e.hasCode(gds::update_conflict) || e.hasCode(gds::lock_conflict)
                || e.hasCode(gds::deadlock))
                throw changed();
            throw;
        }
    }
    // Starts as the row as read, so columns the refresh statement does not return compare equal.
    std::vector<unsigned char> now(asRead, asRead + m_rowLength);
    if (!readRow(tr, asRead, asRead, now.data()))
        throw RowConflict(
            RowConflict::Kind::Deleted, QStringLiteral("Запись удалена другим пользователем."));
    // Both sides are compared as values of the dataset's columns: the refresh statement's
    // values went through the same conversion as the select's did (an amount stays those
    // kopecks, a timestamp is cut to milliseconds alike).
    for (const Column& c : m_columns)
        if (decode(c, asRead) != decode(c, now.data()))
            throw changed();
}

bool Dataset::readRow(
    Transaction& tr, const unsigned char* row, const unsigned char* old, unsigned char* target)
{
    Query q(m_db, tr);
    q.setSql(m_sql->refresh);
    bindRow(q, row, old);
    // Only the statement's current row is read.
    q.execute();
    if (!q.hasRow())
        return false;
    // Built aside, so that a value that does not fit leaves `target` as it was.
    std::vector<unsigned char> result(target, target + m_rowLength);
    for (const Column& c : m_columns) {
        const int i = q.columnIndex(c.name);
        // Matched by column name; columns the statement does not return keep their value in
        // target.
        if (i >= 0)
            encode(c, q.value(i), result.data());
    }
    // Copied into target only after every column has encoded.
    std::memcpy(target, result.data(), m_rowLength);
    return true;
}

void Dataset::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool inserting = m_state == State::Insert;
    // If this throws, the state and the edit buffer stay, so nothing typed is lost.
    execWrite(inserting ? Write::Insert : Write::Update, m_editBuf.data(), m_oldBuf.data());
    // Re-read after the commit, so values the database set for the row land in the edit buffer;
    // when no row is found, the buffer stays as posted.
    if (!m_sql->refresh.isEmpty())
        readRow(m_db.readTransaction(), m_editBuf.data(), m_oldBuf.data(), m_editBuf.data());
    if (inserting) {
        // The new row is stored only now, and its slot replaces the -1 placeholder.
        m_order[size_t(m_cur)] = storeRow(m_editBuf.data());
    } else {
        // Replaced in place; the slot stays the same, so bookmarks remain valid.
        m_rows.replace(m_order[size_t(m_cur)], m_editBuf.data());
    }
    m_editBuf.clear();
    m_calcRow = -2;
    setState(State::Browse);
    if (!m_disabled)
        emit rowChanged(m_cur);
}

void Dataset::cancel()
{
    if (m_state == State::Insert) {
        const int row = m_cur;
        // Nothing was stored for the placeholder, so only the order entry goes.
        m_order.erase(m_order.begin() + row);
        m_editBuf.clear();
        setState(State::Browse);
        // The row that took its place becomes current, or the new last row: cancelling row 5 of 6
        // makes row 4 current.
        m_cur = m_order.empty() ? -1 : std::min(row, recordCount() - 1);
        m_calcRow = -2;
        if (!m_disabled) {
            emit rowRemoved(row);
            emit currentChanged(m_cur);
        }
    } else if (m_state == State::Edit) {
        // The stored row was never changed, so dropping the buffer restores it.
        m_editBuf.clear();
        m_calcRow = -2;
        setState(State::Browse);
        if (!m_disabled)
            emit rowChanged(m_cur);
    }
}

void Dataset::remove()
{
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // Cancelling first means the stored version of the row is what gets deleted.
    cancel();
    if (m_state != State::Browse || m_order.empty())
        throw Error(QStringLiteral("Нет записи для удаления"));
    if (m_sql->remove.isEmpty())
        throw Error(QStringLiteral("Набор данных только для чтения"));
    const std::vector<unsigned char> row = rowMessage(m_cur);
    // The row is passed as both new and old, so delete parameters and the conflict check use its
    // stored values.
    execWrite(Write::Delete, row.data(), row.data());
    // Removed from the list only after the commit; a failure keeps the row.
    dropCurrentRow();
    m_eof = m_bof = m_order.empty();
    for (Dataset* d : m_details)
        d->followMaster();
}

void Dataset::dropCurrentRow()
{
    const int row = m_cur;
    m_order.erase(m_order.begin() + row);
    m_cur = m_order.empty() ? -1 : std::min(row, recordCount() - 1);
    m_calcRow = -2;
    if (!m_disabled) {
        emit rowRemoved(row);
        emit currentChanged(m_cur);
    }
}

void Dataset::refreshRow()
{
    // Only in Browse state with a current row.
    if (m_state != State::Browse || m_cur < 0)
        return;
    // Without a refresh statement the whole select runs again.
    if (m_sql->refresh.isEmpty()) {
        fullRefresh();
        return;
    }
    std::vector<unsigned char> row = rowMessage(m_cur);
    // The stored row binds both plain and OLD_ parameters and receives the result.
    if (!readRow(m_db.readTransaction(), row.data(), row.data(), row.data())) {
        dropCurrentRow(); // deleted elsewhere: it leaves the list
        return;
    }
    m_rows.replace(m_order[size_t(m_cur)], row.data());
    m_calcRow = -2;
    if (!m_disabled)
        emit rowChanged(m_cur);
}

void Dataset::setMaster(Dataset* master, const QList<QPair<QString, QString>>& paramFromField)
{
    // Detaches from the old master; the link takes effect at the next open.
    if (m_master)
        m_master->m_details.erase(
            std::remove(m_master->m_details.begin(), m_master->m_details.end(), this),
            m_master->m_details.end());
    m_master = master;
    m_masterLink = paramFromField;
    if (m_master)
        m_master->m_details.push_back(this);
}

void Dataset::followMaster()
{
    // Closed details stay closed; open ones reopen to take the new parameters.
    if (!isOpen())
        return;
    close();
    open();
}

void Dataset::disableControls()
{
    // Calls nest: each disableControls needs its own enableControls.
    ++m_disabled;
}

void Dataset::enableControls()
{
    // An enableControls without a matching disable is ignored.
    if (m_disabled == 0)
        return;
    // Only the outermost enableControls sends reset and currentChanged, once.
    if (--m_disabled == 0)
        emitReset();
}

void Dataset::emitReset()
{
    // Sends nothing while controls are disabled.
    if (m_disabled)
        return;
    emit reset();
    emit currentChanged(m_cur);
}

} // namespace qor::db

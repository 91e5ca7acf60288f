#pragma once

#include "RowStore.h"
#include "Values.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace qor::db {

class Database;
class Dataset;
class Query;
class Transaction;

/// A column of a dataset: a stored field read by the select statement, or a calculated
/// field whose value a callback computes from the row. value() and friends read the
/// dataset's current row (in edit or insert state, the row being edited).
class Field
{
public:
    QString name() const { return m_name; }
    FieldType type() const { return m_type; }
    /// Characters for text fields, else 0.
    int size() const { return m_size; }
    bool isCalculated() const { return m_calculated; }
    int index() const { return m_index; }

    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString& label) { m_label = label; }
    /// Number pattern ("### ### ##0.00") or date pattern ("dd.mm.yy"); when the field has
    /// none, the dataset's default for the field's type.
    QString displayFormat() const;
    void setDisplayFormat(const QString& format) { m_format = format; }
    /// Text fields: cut to this many characters when shown (calculated labels use it).
    void setSize(int size) { m_size = size; }

    QVariant value() const;
    /// Writes the current row; the dataset must be in edit or insert state, or computing
    /// its calculated fields for a calculated field.
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }
    bool isNull() const { return value().isNull(); }
    /// The value as displayText() shows it without a format.
    QString asString() const;
    double asFloat() const;
    /// The value as an amount (see qor::moneyOf); 0 for Null and what is no amount.
    Money asMoney() const;
    int asInteger() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    /// The value formatted for display with displayFormat().
    QString displayText() const;
    /// `value`, as a value of this field, formatted for display by `format`, or by
    /// displayFormat() when that is empty (see formatValue() and valueText()). Empty for
    /// Null. Lets a grid show any row without moving the dataset.
    QString displayText(const QVariant& value, const QString& format = QString()) const;

private:
    friend class Dataset;
    /// `v` as the QVariant type of this field's type, so that a calculated field set from
    /// another kind of value shows as its type says.
    QVariant typedValue(const QVariant& v) const;

    Dataset* m_ds = nullptr;
    QString m_name;
    QString m_label;
    QString m_format;
    FieldType m_type = FieldType::String;
    int m_size = 0;
    int m_index = 0; // position among all fields
    int m_column = -1; // position in the stored row (-1: calculated)
    bool m_calculated = false;
};

/// A client-side dataset over a select statement, in the manner of the data-access
/// components of desktop database programs: it reads all rows at open, keeps a current
/// row, and sends changes through its insert, update and delete statements (each
/// committed at once), re-reading a changed row through its refresh statement.
///
/// Updates and deletes are optimistic: a dataset with a refresh statement first reads the
/// row again in the write transaction and refuses the write with RowConflict when the row is
/// no longer as the dataset read it (another connection changed or deleted it). The refresh
/// statement must therefore give a row as the select statement gives it. Its optional lock
/// statement runs before that check and keeps other connections from writing the row until
/// the write is committed.
///
/// Statements name their parameters ":NAME". Insert, update, delete and refresh
/// parameters take the value of the field of the same name; "OLD_NAME" takes the value the
/// field had before editing. Select parameters are the dataset's params(); a null value is
/// passed as SQL NULL ("no restriction" for the cash-desk procedures).
///
/// Signals follow every change so that grids and editors can mirror the dataset; between
/// disableControls() and the matching enableControls() none is sent, and reset() follows.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    /// Identifies a row for as long as the dataset stays open.
    using Bookmark = qint64;

    explicit Dataset(Database& db, QObject* parent = nullptr);
    ~Dataset() override;

    Database& database() const { return m_db; }

    void setSelectSql(const QString& sql);
    void setInsertSql(const QString& sql);
    void setUpdateSql(const QString& sql);
    void setDeleteSql(const QString& sql);
    void setRefreshSql(const QString& sql);
    /// Locks the row about to be updated or deleted, e.g. "select ID from T where ID = :ID
    /// with lock"; every row it selects stays locked until the write is committed. Its
    /// parameters, like the refresh statement's during the check, take the row as read.
    void setLockSql(const QString& sql);
    QString selectSql() const;

    /// Fields that identify a row (for refresh and for keeping the position), e.g. "NMR".
    void setKeyFields(const QStringList& names) { m_keyFields = names; }
    /// A new row takes its key from the generator (`keyField` = gen_id(generator, 1)).
    void setAutoKey(const QString& keyField, const QString& generator);

    /// Declares that the select's floating-point columns hold amounts of money with two
    /// decimals (as procedures hand out DOUBLE PRECISION): they read as qor::Money, the
    /// kopecks each double stands for, and are fields of type Money. Takes effect when the
    /// statement is prepared (the first open).
    void setFloatsAreAmounts(bool on) { m_floatsAreAmounts = on; }

    /// The display format of fields of `type` that have none of their own.
    void setDefaultDisplayFormat(FieldType type, const QString& format)
    {
        m_defaultFormats[int(type)] = format;
    }
    QString defaultDisplayFormat(FieldType type) const { return m_defaultFormats[int(type)]; }

    // Parameters of the select statement; names without the colon, any letter case.
    QStringList paramNames() const;
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    // Fields. Stored fields come from the select statement (prepared on first need);
    // calculated fields are declared before, and a callback fills them row by row.
    Field& addCalcField(const QString& name, FieldType type, int size = 0);
    using CalcHandler = std::function<void(Dataset&)>;
    /// Called with the dataset positioned on the row being computed; it sets the
    /// calculated fields with Field::setValue and may read any stored field.
    void setCalcHandler(CalcHandler handler) { m_calc = std::move(handler); }
    /// Called before every open (after the master's values were copied in).
    void setBeforeOpen(std::function<void(Dataset&)> handler) { m_beforeOpen = std::move(handler); }
    /// Reads the field list without opening (prepares the select statement).
    void prepare();
    int fieldCount();
    Field& field(int index);
    /// Throws Error when there is no such field (case-insensitive).
    Field& field(const QString& name);
    Field* findField(const QString& name);

    // Opening.
    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    /// Runs the select again and returns to the row with the same key (or the same position).
    void fullRefresh();
    /// Re-reads the current row through the refresh statement.
    void refreshRow();

    // Position.
    int recordCount() const { return int(m_order.size()); }
    bool isEmpty() const { return m_order.empty(); }
    /// The current row, 0-based; -1 when the dataset is empty or closed.
    int recNo() const { return m_cur; }
    void setRecNo(int row);
    void first();
    void last();
    void next();
    void prior();
    /// True after next() on the last row (or when empty), as in a read loop.
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool locate(const QStringList& fields, const QVariantList& values, int options = 0);
    bool locate(const QString& field, const QVariant& value, int options = 0);
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const;
    void gotoBookmark(Bookmark b);

    /// The value of any row without moving (what a grid asks for a painted cell).
    QVariant value(int row, int fieldIndex) const;
    /// The text of a stored text field of any row as the server sent it (see textBytes() of
    /// Values.h), for a writer that passes texts on in the same code page; valid until the row
    /// changes or the dataset closes. nullopt for Null and for calculated or non-text fields.
    std::optional<QByteArrayView> textBytes(int row, int fieldIndex) const;

    // Editing.
    State state() const { return m_state; }
    void edit();
    /// Inserts an empty row before the current one and makes it current.
    void insert();
    /// Inserts an empty row at the end.
    void append();
    /// Sends the edited row through the insert or update statement, commits, re-reads it.
    /// On error the dataset stays in its state so nothing typed is lost; RowConflict when
    /// another connection changed or deleted the row since it was read.
    void post();
    void cancel();
    /// Deletes the current row through the delete statement and commits; RowConflict as
    /// for post().
    void remove();

    // Master and detail: whenever the master's current row changes while this dataset is
    // open, it closes, copies the named master fields into its parameters and opens again.
    void setMaster(Dataset* master, const QList<QPair<QString, QString>>& paramFromField);
    Dataset* master() const { return m_master; }

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

signals:
    void opened();
    void closed();
    /// Rows or their order changed wholesale (open, refresh, enableControls).
    void reset();
    void currentChanged(int row);
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void stateChanged(qor::db::Dataset::State state);

private:
    friend class Field;
    struct Statements;

    QVariant currentValue(const Field& f) const;
    void setCurrentValue(Field& f, const QVariant& v);
    /// True when `row` is the row being edited or inserted (held in m_editBuf).
    bool editing(int row) const;
    /// The row `row` as a message of the select statement.
    std::vector<unsigned char> rowMessage(int row) const;
    /// True when `row` and `fieldIndex` name a cell of the open dataset.
    bool holds(int row, int fieldIndex) const;
    QVariant calcValue(int row, int fieldIndex) const;
    void computeCalc(int row) const;
    void fetchAll();
    qint64 storeRow(const unsigned char* data);
    void beginEdit(State s, int insertAt);
    void endEdit();
    enum class Write { Insert, Update, Delete };
    /// Runs the statement of `kind` for `row` (its "OLD_" parameters from `old`) in the write
    /// transaction and commits; on any error rolls back and throws. An update or a delete
    /// goes ahead only when the database still holds `old`, the row as read.
    void execWrite(Write kind, const unsigned char* row, const unsigned char* old);
    /// Throws RowConflict when the row in the database is no longer `asRead`.
    void checkUnchanged(Transaction& tr, const unsigned char* asRead, bool deleting);
    /// Sets the parameters of `q` from the fields of `row` ("OLD_" ones from `old`) or
    /// from the dataset's own parameters.
    void bindRow(Query& q, const unsigned char* row, const unsigned char* old) const;
    /// Puts the refresh statement's row into `target`, column by column name; false when
    /// the statement finds no row.
    bool readRow(
        Transaction& tr, const unsigned char* row, const unsigned char* old, unsigned char* target);
    void moveTo(int row);
    /// Takes the current stored row out of the list (deleted here or elsewhere).
    void dropCurrentRow();
    void setState(State s);
    void followMaster();
    QVariant rowParam(
        const QString& name, const unsigned char* row, const unsigned char* old) const;
    void emitReset();

    Database& m_db;
    std::unique_ptr<Statements> m_sql;
    QStringList m_keyFields;
    QString m_autoKeyField, m_autoKeyGenerator;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<Column> m_columns; // the stored row's layout
    unsigned m_rowLength = 0;
    bool m_prepared = false;
    bool m_floatsAreAmounts = false;

    RowStore m_rows; // stored rows, compactly
    std::vector<qint64> m_order; // row position -> arena slot
    std::vector<unsigned char> m_editBuf; // the row being edited or inserted
    std::vector<unsigned char> m_oldBuf; // its values before editing
    int m_cur = -1;
    bool m_eof = true, m_bof = true;
    State m_state = State::Inactive;

    CalcHandler m_calc;
    std::function<void(Dataset&)> m_beforeOpen;
    mutable int m_calcRow = -2; // row whose calculated values are cached
    mutable std::vector<QVariant> m_calcValues;
    mutable int m_computing = -1; // row being computed (the callback's current row)
    int m_calcFieldCount = 0;

    Dataset* m_master = nullptr;
    std::vector<Dataset*> m_details;
    QList<QPair<QString, QString>> m_masterLink;
    int m_disabled = 0;
    QString m_defaultFormats[int(FieldType::Boolean) + 1];
};

/// Holds a dataset's controls off and keeps its current row for a scope: on leaving it the
/// row is current again, when it still exists, and the controls are on.
class KeptRow
{
public:
    explicit KeptRow(Dataset& ds)
        : m_ds(ds)
    {
        m_ds.disableControls();
        m_mark = m_ds.bookmark();
    }
    ~KeptRow()
    {
        if (m_ds.bookmarkValid(m_mark))
            m_ds.gotoBookmark(m_mark);
        m_ds.enableControls();
    }
    KeptRow(const KeptRow&) = delete;
    KeptRow& operator=(const KeptRow&) = delete;

private:
    Dataset& m_ds;
    Dataset::Bookmark m_mark {};
};

} // namespace qor::db

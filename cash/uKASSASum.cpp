#include "uKASSASum.h"

#include "core/uDm.h"
#include "db/Database.h"
#include "db/DisplayFormat.h"
#include "db/Query.h"
#include "qorlib/QorCtrls.h"

#include <QAction>
#include <QLabel>

namespace {

constexpr int kClientWidth = 375;
constexpr int kClientHeight = 186;
constexpr int kDebitLeft = 138;
constexpr int kCreditLeft = 249;
constexpr int kAmountWidth = 100;
constexpr int kRowHeight = 21;
constexpr int kFirstRowTop = 34;
constexpr int kRowStep = 26;

/// An amount editor that writes roubles and kopecks with "-" between them, by a copy of the
/// program's formats: the process-wide decimal comma stays as it is for everything else.
class TAmountDashEdit : public TQorNumberEditEh
{
public:
    using TQorNumberEditEh::TQorNumberEditEh;

protected:
    QString valueToDisplayText(const QVariant& value) const override
    {
        if (value.isNull())
            return {};
        qor::db::FormatSettings dash = qor::db::FormatSettings::global();
        dash.decimalSeparator = QLatin1Char('-');
        return qor::db::formatValue(value, displayFormat(), dash);
    }
    QString valueToEditText(const QVariant& value) const override
    {
        return valueToDisplayText(value);
    }
};

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top, int width,
    Qt::Alignment alignment)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(left, top, width, top < kFirstRowTop ? 16 : kRowHeight);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

TQorNumberEditEh* MakeAmount(QWidget* parent, const char* name, int left, int row)
{
    TQorNumberEditEh* edit = new TAmountDashEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // The row's label stands apart from the editor, since a balance editor moves to the
    // credit column and its label must not go with it.
    edit->Caption()->SetCaptionField(false);
    edit->Caption()->SetAnchor(akRight);
    edit->setGeometry(left, kFirstRowTop + row * kRowStep, kAmountWidth, kRowHeight);
    return edit;
}

/// A balance in the debit column when it is 0 or more, otherwise its absolute value in red
/// in the credit column.
void ShowBalance(TQorNumberEditEh* edit, const QVariant& value)
{
    const qor::Money amount = qor::moneyOf(value).value_or(qor::Money());
    if (amount.sign() >= 0) {
        edit->setValue(QVariant::fromValue(amount));
        return;
    }
    edit->setValue(QVariant::fromValue(-amount));
    edit->move(kCreditLeft, edit->y());
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, Qt::red);
    edit->setPalette(palette);
}

/// A turnover side, hidden when it is 0.
void ShowTurnover(TQorNumberEditEh* edit, const QVariant& value)
{
    const qor::Money amount = qor::moneyOf(value).value_or(qor::Money());
    if (amount.isZero()) {
        edit->hide();
        return;
    }
    edit->setValue(QVariant::fromValue(amount));
}

} // namespace

TKASSASum::TKASSASum(TDm& dm, QWidget* parent)
    : TQorBlankForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("KASSASum"));
    SetClientSize(kClientWidth, kClientHeight);

    QWidget* p = pBlank;
    lDebit = MakeLabel(p, "lDebit", "Дебет", 174, 12, kAmountWidth, Qt::AlignLeft);
    lCredit = MakeLabel(p, "lCredit", "Кредит", 282, 12, kAmountWidth, Qt::AlignLeft);
    const Qt::Alignment right = Qt::AlignRight;
    const int labelWidth = kDebitLeft - 12;
    lSALDO_F = MakeLabel(p, "lSALDO_F", "Сальдо на начало", 6, kFirstRowTop, labelWidth, right);
    lSUM
        = MakeLabel(p, "lSUM", "Операции за период", 6, kFirstRowTop + kRowStep, labelWidth, right);
    lOBORO = MakeLabel(
        p, "lOBORO", "Оборот за период", 6, kFirstRowTop + 2 * kRowStep, labelWidth, right);
    lSALDO_T = MakeLabel(
        p, "lSALDO_T", "Сальдо на конец", 6, kFirstRowTop + 3 * kRowStep, labelWidth, right);

    eSALDO_F = MakeAmount(p, "eSALDO_F", kDebitLeft, 0);
    eSUM_D = MakeAmount(p, "eSUM_D", kDebitLeft, 1);
    eSUM_K = MakeAmount(p, "eSUM_K", kCreditLeft, 1);
    eOBORO_D = MakeAmount(p, "eOBORO_D", kDebitLeft, 2);
    eOBORO_K = MakeAmount(p, "eOBORO_K", kCreditLeft, 2);
    eSALDO_T = MakeAmount(p, "eSALDO_T", kDebitLeft, 3);
}

void TKASSASum::FormShow()
{
    setWindowTitle(QString::fromUtf8(" Сумма"));
    Buttons = bbCancel;
    TQorBlankForm::FormShow();

    for (TQorNumberEditEh* edit : { eSALDO_F, eSUM_D, eSUM_K, eOBORO_D, eOBORO_K, eSALDO_T }) {
        SetupNumberEdit(edit, QString(), 2, 10, false, nullptr);
        // Only to be read: with the focus it would show its value for typing.
        edit->setFocusPolicy(Qt::NoFocus);
    }

    static const char* const kParams[] = { "DF_", "DT_", "KLIEN_", "SCHET_", "STS_" };
    qor::db::Dataset& river = m_dm.qRIVER;
    qor::db::Database& database = river.database();
    // A query of its own, read only: the shared one-off components stay free for whoever
    // opened this window, and the query is released even when the procedure fails.
    qor::db::Query sp(database, database.readTransaction());
    sp.setSql(QStringLiteral("select SALDO_F, SUM_D, SUM_K, OBORO_D, OBORO_K, SALDO_T "
                             "from RIVER_SUM(:DF_, :DT_, :KLIEN_, :SCHET_, :STS_)"));
    for (const char* name : kParams)
        sp.setParam(QLatin1String(name), river.param(QLatin1String(name)));
    sp.open();
    sp.next(); // the procedure always gives one row
    ShowBalance(eSALDO_F, sp.value(QStringLiteral("SALDO_F")));
    eSUM_D->setValue(sp.value(QStringLiteral("SUM_D")));
    eSUM_K->setValue(sp.value(QStringLiteral("SUM_K")));
    ShowTurnover(eOBORO_D, sp.value(QStringLiteral("OBORO_D")));
    ShowTurnover(eOBORO_K, sp.value(QStringLiteral("OBORO_K")));
    ShowBalance(eSALDO_T, sp.value(QStringLiteral("SALDO_T")));
    sp.close();

    // The balances are the whole cash desk's: beside a journal restricted by more than the
    // dates they would not add up with the rows shown. Their rows go with them, labels too.
    for (const char* name : { "KLIEN_", "SCHET_", "STS_" }) {
        if (!river.param(QLatin1String(name)).isNull()) {
            for (QWidget* balance :
                std::initializer_list<QWidget*> { eSALDO_F, eSALDO_T, lSALDO_F, lSALDO_T })
                balance->hide();
            break;
        }
    }

    aCancel->setText(QString::fromUtf8("Закрыть"));
    aCancel->setToolTip(QString::fromUtf8("Закрыть"));
}

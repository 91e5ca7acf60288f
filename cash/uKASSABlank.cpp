#include "uKASSABlank.h"

#include "CashBalance.h"
#include "CashRules.h"
#include "OrderRefs.h"
#include "RiverProcs.h"
#include "RuleBreachDlg.h"
#include "VatRates.h"
#include "core/uDm.h"
#include "db/Money.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/QorErrors.h"
#include "qorlib/qorForms.h"
#include "refs/ListPicker.h"
#include "refs/uS_KLIENForm.h"
#include "refs/uS_SCHETForm.h"
#include "refs/uS_SHABLForm.h"
#include "uKASSABlankNastr.h"

#include <QFrame>
#include <QLabel>

namespace {

constexpr int kClientWidth = 455;
constexpr int kClientHeight = 370;
constexpr int kEditLeft = 95;
constexpr int kCaptionWidth = 90;
constexpr int kEditHeight = 21;
constexpr int kTwoLineHeight = 32;
// The balance line below the editors: it adds its height to the form's, the editors stay put.
constexpr int kBalanceLine = 24;
constexpr int kBalanceTop = 322;
constexpr int kBalanceHeight = 18;

void AddBevel(QWidget* parent, int top)
{
    auto* bevel = new QFrame(parent);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(4, top, parent->width() - 8, 2);
}

} // namespace

TKASSABlank::TKASSABlank(TDm& dm, TShowReport showReport, QWidget* parent)
    : TQorBlankForm(parent)
    , m_dm(dm)
    , m_showReport(std::move(showReport))
{
    setObjectName(QStringLiteral("KASSABlank"));
    SetClientSize(kClientWidth, kClientHeight + kBalanceLine);

    QWidget* p = pBlank;
    eKLIEN = MakeCaptionedEditor<TQorEditEh>(
        p, "eKLIEN", QStringLiteral("Клиент"), kEditLeft, 10, 164, kEditHeight, kCaptionWidth);
    eSCHET = MakeCaptionedEditor<TQorEditEh>(
        p, "eSCHET", QStringLiteral("к/сч"), 362, 10, 72, kEditHeight, 50);
    AddBevel(p, 38);
    eDOKU = MakeCaptionedEditor<TQorEditEh>(
        p, "eDOKU", QStringLiteral("Документ №"), kEditLeft, 46, 64, kEditHeight, kCaptionWidth);
    dDATA = MakeCaptionedEditor<TQorDateTimeEditEh>(
        p, "dDATA", QStringLiteral("от"), 182, 46, 100, kEditHeight, 22);
    // To the right edge of the account above: whole amounts up to 999 999 999,99 show at once;
    // the row has no room for the column's largest, which scroll in the box.
    eSUMMA = MakeCaptionedEditor<TQorNumberEditEh>(
        p, "eSUMMA", QStringLiteral("Сумма "), 342, 46, 92, kEditHeight, 62);
    eNAMEP = MakeCaptionedEditor<TQorEditEh>(p, "eNAMEP", QStringLiteral("Принято от"), kEditLeft,
        74, 323, kTwoLineHeight, kCaptionWidth);
    eOSNOV = MakeCaptionedEditor<TQorEditEh>(p, "eOSNOV", QStringLiteral("Основание"), kEditLeft,
        110, 339, kTwoLineHeight, kCaptionWidth);
    cbNDS = MakeCaptionedEditor<TQorComboBoxEh>(
        p, "cbNDS", QStringLiteral("В том числе"), kEditLeft, 146, 146, kEditHeight, kCaptionWidth);
    ePRILO = MakeCaptionedEditor<TQorEditEh>(p, "ePRILO", QStringLiteral("Приложение"), kEditLeft,
        171, 339, kTwoLineHeight, kCaptionWidth);
    ePASPO = MakeCaptionedEditor<TQorEditEh>(p, "ePASPO", QStringLiteral("По документу"), kEditLeft,
        207, 323, kTwoLineHeight, kCaptionWidth);
    AddBevel(p, 246);
    ePRM = MakeCaptionedEditor<TQorEditEh>(p, "ePRM", QStringLiteral("Примечание"), kEditLeft, 254,
        323, kTwoLineHeight, kCaptionWidth);
    // Kept for the cash handling rules, not printed: the contract under the note for both kinds,
    // the wages mark of a disbursement in the row the VAT list takes in a receipt.
    eKONTR = MakeCaptionedEditor<TQorEditEh>(
        p, "eKONTR", QStringLiteral("Договор"), kEditLeft, 292, 323, kEditHeight, kCaptionWidth);
    cZARPL = new TQorCheckBoxEh(p);
    cZARPL->setObjectName(QStringLiteral("cZARPL"));
    cZARPL->setText(QStringLiteral("Заработная плата и соц. выплаты"));
    cZARPL->setGeometry(kEditLeft, 146, 323, kEditHeight);
    AddBevel(p, kBalanceTop - 5);
    lOSTAT = new QLabel(p);
    lOSTAT->setObjectName(QStringLiteral("lOSTAT"));
    lOSTAT->setTextFormat(Qt::RichText);
    lOSTAT->setGeometry(8, kBalanceTop, kClientWidth - 16, kBalanceHeight);
    // The amount needs no read (the balance without the order stays); a date being typed is
    // read once it is left.
    connect(eSUMMA, &TQorNumberEditEh::valueChanged, this, &TKASSABlank::ShowBalance);
    connect(dDATA, &TQorDateTimeEditEh::editingFinished, this, &TKASSABlank::ShowBalance);
    connect(dDATA, &TQorDateTimeEditEh::dropDownClosed, this, &TKASSABlank::ShowBalance);
    connect(dDATA, &TQorDateTimeEditEh::valueChanged, this, [this] {
        // Once shown: FormShow builds the VAT list for the row the form opens on.
        if (isVisible())
            RebuildVatList();
        if (!dDATA->hasFocus())
            ShowBalance();
    });
}

bool TKASSABlank::IsReceipt() const
{
    return m_dm.qRIVER.field(QStringLiteral("OPER")).asString() == QLatin1String("d");
}

QString TKASSABlank::StatusForLists() const
{
    return IsReceipt() ? QStringLiteral("+") : QStringLiteral("-");
}

void TKASSABlank::FormShow()
{
    DataSource = &m_dm.qRIVER;
    const bool receipt = IsReceipt();
    setWindowTitle(
        receipt ? QStringLiteral(" Приходный ордер") : QStringLiteral(" Расходный ордер"));
    Buttons = receipt ? bbPreview | bbSave : bbPreview | bbNastr | bbSave;
    TQorBlankForm::FormShow();

    qor::db::Dataset* ds = DataSource;
    const TEditButtonClick none;
    // The codes come only from their lists: read-only, yet reachable so that Ins works in them.
    SetupEdit(
        eKLIEN, QStringLiteral("KLIEN"), none,
        [this](QObject* sender) { eKLIENEditButtons0Click(sender); }, QString(), false, ds);
    eKLIEN->setFocusPolicy(Qt::StrongFocus);
    SetupEdit(
        eSCHET, QStringLiteral("SCHET"), none,
        [this](QObject* sender) { eSCHETEditButtons0Click(sender); }, QString(), false, ds);
    eSCHET->setFocusPolicy(Qt::StrongFocus);
    SetupEdit(eDOKU, QStringLiteral("DOKU"), none, none, QStringLiteral("99999999"), true, ds);
    SetupDateEdit(dDATA, QStringLiteral("DATA"), none, true, ds);
    // Every amount of NUMERIC(15,2): 13 digits, the separator and two decimals.
    SetupNumberEdit(eSUMMA, QStringLiteral("SUMMA"), 2, 16, true, ds);
    eSUMMA->OnExit = [this](TQorNumberEditEh*) { eSUMMAExit(); };
    SetupEdit(eNAMEP, QStringLiteral("NAMEP"), none, none, QString(), true, ds);
    SetupEdit(
        eOSNOV, QStringLiteral("OSNOV"), none,
        [this](QObject* sender) { eOSNOVEditButtons0Click(sender); }, QString(), true, ds);
    FillVatList();
    SetupComboBox(cbNDS, QStringLiteral("NDS"), true, ds);
    SetupCheckBox(
        cZARPL, QStringLiteral("ZARPL"), ds, true, false, QStringLiteral("1"), QStringLiteral("0"));
    SetupEdit(
        ePRILO, QStringLiteral("PRILO"), none,
        [this](QObject* sender) { ePRILOEditButtons0Click(sender); }, QString(), true, ds);
    SetupEdit(ePASPO, QStringLiteral("PASPO"), none, none, QString(), true, ds);
    SetupEdit(ePRM, QStringLiteral("PRM"), none, none, QString(), true, ds);
    SetupEdit(eKONTR, QStringLiteral("KONTR"), none, none, QString(), true, ds);

    eNAMEP->Caption()->SetCaption(
        receipt ? QStringLiteral("Принято от") : QStringLiteral("Выдать"));
    cbNDS->setVisible(receipt);
    ePASPO->setVisible(!receipt);
    cZARPL->setVisible(!receipt);
    m_numberedYear = ds->field(QStringLiteral("DATA")).value().toDate().year();

    m_balanceDay = QDate();
    ShowBalance();

    // An order stored before its client or account was switched off keeps it; a new order or
    // a new choice may not name one.
    m_keptRefs.clear();
    if (ds->state() != qor::db::Dataset::State::Insert)
        for (const auto& [book, edit] : RefEditors())
            if (!OrderRefRefusal(ds->database(), book, edit->value().toString(),
                    ds->field(QStringLiteral("OPER")).asString())
                     .isEmpty())
                m_keptRefs.append({ book, edit->value().toString() });
}

QList<QPair<TOrderBook, TQorEditEh*>> TKASSABlank::RefEditors() const
{
    return { { TOrderBook::Client, eKLIEN }, { TOrderBook::Account, eSCHET } };
}

bool TKASSABlank::RefsUsable()
{
    qor::db::Dataset& ds = m_dm.qRIVER;
    for (const auto& [book, edit] : RefEditors()) {
        const QString code = edit->value().toString();
        if (m_keptRefs.contains(qMakePair(book, code)))
            continue;
        const QString refusal = OrderRefRefusal(
            ds.database(), book, code, ds.field(QStringLiteral("OPER")).asString());
        if (!refusal.isEmpty()) {
            ShowErrorDlg(refusal);
            edit->setFocus();
            return false;
        }
    }
    return true;
}

void TKASSABlank::SetField(const char* name, const QVariant& value)
{
    qor::db::Dataset& ds = m_dm.qRIVER;
    if (ds.state() == qor::db::Dataset::State::Browse)
        ds.edit();
    ds.field(QLatin1String(name)).setValue(value);
}

void TKASSABlank::DoInsert()
{
    if (Prms) // a copy: numbered by the journal, client and account carried over
        return;
    qor::db::Dataset& ds = m_dm.qRIVER;
    // Without a proposed number the cashier types one.
    SetField("DOKU",
        ProposedNumber(ds.database(), ds.field(QStringLiteral("OPER")).asString(),
            ds.field(QStringLiteral("DATA")).value()));
    // Without a client and an account the form closes and the new order is dropped.
    eKLIEN->setFocus();
    if (!eKLIENEditButtons0Click(eKLIEN)) {
        CancelLater();
        return;
    }
    eSCHET->setFocus();
    if (!eSCHETEditButtons0Click(eSCHET)) {
        CancelLater();
        return;
    }
    eDOKU->setFocus();
}

bool TKASSABlank::eKLIENEditButtons0Click(QObject* /*Sender*/)
{
    const QString klien = QStringLiteral("KLIEN");
    const QString priot = QStringLiteral("PRIOT");
    const QString vidat = QStringLiteral("VIDAT");
    const QString paspo = QStringLiteral("PASPO");
    const QVariantMap chosen = PickFromList<TS_KLIENForm>(this, m_dm,
        { { QStringLiteral("STS_"), StatusForLists() }, { klien, eKLIEN->value() } },
        { klien, priot, vidat, paspo });
    if (chosen.value(klien).isNull())
        return false;
    SetField("KLIEN", chosen.value(klien));
    if (IsReceipt()) {
        SetField("NAMEP", chosen.value(priot));
    } else {
        SetField("NAMEP", chosen.value(vidat));
        SetField("PASPO", chosen.value(paspo));
    }
    return true;
}

bool TKASSABlank::eSCHETEditButtons0Click(QObject* /*Sender*/)
{
    const QString schet = QStringLiteral("SCHET");
    qor::db::Dataset& ds = m_dm.qRIVER;
    // The cash desk's own account is never the other side of a cash order: a new order starts on
    // the account its kind was last entered with, or on the first other one.
    const QString cashDesk = CashDeskAccount(ds.database());
    QVariant start = eSCHET->value();
    if (start.toString().isEmpty())
        start = LastOrderAccount(
            ds.database(), ds.field(QStringLiteral("OPER")).asString(), cashDesk);
    const QVariant chosen = PickFromList<TS_SCHETForm>(this, m_dm,
        { { QStringLiteral("STS_"), StatusForLists() }, { schet, start },
            { QStringLiteral("_skip"), cashDesk } },
        { schet })
                                .value(schet);
    if (chosen.isNull())
        return false;
    SetField("SCHET", chosen);
    return true;
}

void TKASSABlank::PickTemplate(TQorEditEh* edit, const QString& kind)
{
    const QString shabl = QStringLiteral("SHABL");
    const QVariant chosen = PickFromList<TS_SHABLForm>(this, m_dm,
        { { QStringLiteral("T_"), kind }, { QStringLiteral("STS_"), StatusForLists() },
            { shabl, edit->value() } },
        { shabl })
                                .value(shabl);
    if (!chosen.isNull())
        edit->setValue(chosen);
}

void TKASSABlank::eOSNOVEditButtons0Click(QObject* /*Sender*/)
{
    PickTemplate(eOSNOV, QStringLiteral("O"));
}

void TKASSABlank::ePRILOEditButtons0Click(QObject* /*Sender*/)
{
    PickTemplate(ePRILO, QStringLiteral("P"));
}

QString TKASSABlank::VatAmountText(int rate) const
{
    // The VAT contained in the amount, in whole kopecks by the amounts' rounding rule.
    const qor::Money amount = qor::moneyOf(eSUMMA->value()).value_or(qor::Money());
    return amount.scaled(rate, 100 + rate).toString(2, QLatin1Char('-'));
}

void TKASSABlank::FillVatList()
{
    const QVariant date = dDATA->value();
    QStringList items { QStringLiteral("без налога (НДС)"), QStringLiteral("НДС 0% 0-00") };
    m_vatRates = { std::nullopt, 0 };
    for (const int rate :
        VatRatesOn(m_dm.qRIVER.database(), date.isNull() ? QDate::currentDate() : date.toDate())) {
        items << QStringLiteral("НДС %1% ").arg(rate) + VatAmountText(rate);
        m_vatRates << rate;
    }
    cbNDS->setItems(items);
}

void TKASSABlank::RebuildVatList()
{
    const QStringList before = cbNDS->items();
    const QList<std::optional<int>> rates = m_vatRates;
    FillVatList();
    const qsizetype entry = before.indexOf(cbNDS->value().toString());
    if (entry < 0)
        return;
    const qsizetype now = m_vatRates.indexOf(rates.at(entry));
    if (now >= 0 && cbNDS->items().at(now) != before.at(entry))
        cbNDS->setValue(cbNDS->items().at(now));
}

void TKASSABlank::eSUMMAExit()
{
    // The editor is also left when the window closes; the row is then no longer this form's.
    if (!isVisible())
        return;
    if (eSUMMA->value().isNull())
        eSUMMA->setValue(QVariant::fromValue(qor::Money()));
    RebuildVatList();
}

void TKASSABlank::ShowBalance()
{
    // Not before the form shows its row, nor once it has closed and the row is no longer its.
    if (!isVisible() || !DataSet)
        return;
    qor::db::Dataset& ds = m_dm.qRIVER;
    const QDate day = dDATA->value().toDate();
    if (!day.isValid()) {
        m_balanceDay = QDate();
        lOSTAT->clear();
        return;
    }
    const QString oper = ds.field(QStringLiteral("OPER")).asString();
    const qor::Money amount = qor::moneyOf(eSUMMA->value()).value_or(qor::Money());
    if (day != m_balanceDay) {
        m_balanceBefore = TCashBalance::AtDayEnd(
            ds.database(), day, ds.field(QStringLiteral("NMR")).value(), oper, amount)
                              .before;
        m_balanceDay = day;
    }
    const qor::Money after = m_balanceBefore + TCashBalance::Effect(oper, amount);
    lOSTAT->setText(QStringLiteral("Остаток на %1: до ордера %2, после %3")
                        .arg(day.toString(QStringLiteral("dd.MM.yyyy")),
                            BalanceFigureHtml(m_balanceBefore), BalanceFigureHtml(after)));
}

bool TKASSABlank::HasDate(const QString& message)
{
    if (!dDATA->value().isNull())
        return true;
    ShowErrorDlg(message);
    dDATA->setFocus();
    return false;
}

void TKASSABlank::PostNumbered()
{
    qor::db::Dataset& ds = m_dm.qRIVER;
    if (ds.state() != qor::db::Dataset::State::Edit
        && ds.state() != qor::db::Dataset::State::Insert)
        return;
    qor::db::Field& doku = ds.field(QStringLiteral("DOKU"));
    const QString oper = ds.field(QStringLiteral("OPER")).asString();
    const QVariant date = ds.field(QStringLiteral("DATA")).value();
    const int year = date.toDate().year();
    const QVariant asked = doku.value();
    // Numbers run within a year: in its new year the order's old number means nothing.
    const bool moved = m_numberedYear != 0 && year != m_numberedYear;
    QVariant stored;
    try {
        const QVariant first = moved ? RiverNext(ds.database(), oper, date) : asked;
        stored
            = StoreNumbered(ds.database(), oper, date, first, [&ds, &doku](const QVariant& number) {
                  doku.setValue(number);
                  ds.post();
              });
    } catch (...) {
        // Refused for another reason: the form shows the number as the user left it.
        if (ds.state() != qor::db::Dataset::State::Browse)
            doku.setValue(asked);
        throw;
    }
    m_numberedYear = year;
    if (moved)
        ShowInfo(QString(), YearMovedText(year, stored), QString(), this);
    else if (stored != asked)
        ShowInfo(QString(), NumberChangedText(asked, stored), QString(), this);
}

bool TKASSABlank::RulesAccepted()
{
    qor::db::Dataset& ds = m_dm.qRIVER;
    if (ds.state() != qor::db::Dataset::State::Edit
        && ds.state() != qor::db::Dataset::State::Insert)
        return true;
    const auto text = [&ds](const char* name) { return ds.field(QLatin1String(name)).asString(); };
    TOrderDraft order;
    order.nmr = ds.field(QStringLiteral("NMR")).value();
    order.oper = text("OPER");
    order.date = ds.field(QStringLiteral("DATA")).value().toDate();
    order.summa = qor::moneyOf(ds.field(QStringLiteral("SUMMA")).value()).value_or(qor::Money());
    order.doku = text("DOKU");
    order.klien = text("KLIEN");
    order.kontr = text("KONTR");
    order.paspo = text("PASPO");
    order.wages = ds.field(QStringLiteral("ZARPL")).asInteger() == 1;
    return BreachesAccepted(TCashRules(ds.database()).Check(order),
        QStringLiteral("Ордер не сохранён."), QStringLiteral("Сохранить ордер?"), this);
}

void TKASSABlank::DoSave()
{
    if (!HasDate(QStringLiteral("Укажите дату документа.")) || !RefsUsable())
        return;
    eSUMMAExit();
    if (!RulesAccepted())
        return;
    PostNumbered();
    TQorBlankForm::DoSave();
}

void TKASSABlank::DoPreview()
{
    if (!HasDate(QStringLiteral("Укажите дату документа")) || !RefsUsable())
        return;
    eSUMMAExit();
    if (!RulesAccepted())
        return;
    PostNumbered();
    m_showReport(IsReceipt() ? QStringLiteral("p_d") : QStringLiteral("p_k"), nullptr);
}

void TKASSABlank::DoNastr()
{
    if (m_dm.qRIVER.field(QStringLiteral("OPER")).asString() != QLatin1String("k"))
        return;
    TKASSABlankNastr* form = nullptr;
    ShowFormAt(form, 0, this, nullptr, m_dm);
}

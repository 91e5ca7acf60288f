#include "uKASSABlank.h"

#include "OrderRefs.h"
#include "RiverProcs.h"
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

namespace {

constexpr int kClientWidth = 455;
constexpr int kClientHeight = 343;
constexpr int kEditLeft = 95;
constexpr int kCaptionWidth = 90;
constexpr int kEditHeight = 21;
constexpr int kTwoLineHeight = 32;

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
    SetClientSize(kClientWidth, kClientHeight);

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
    eSUMMA = MakeCaptionedEditor<TQorNumberEditEh>(
        p, "eSUMMA", QStringLiteral("Сумма "), 342, 46, 76, kEditHeight, 62);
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
    // Once shown: FormShow builds the list for the row the form opens on.
    connect(dDATA, &TQorDateTimeEditEh::valueChanged, this, [this] {
        if (isVisible())
            RebuildVatList();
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
    SetupNumberEdit(eSUMMA, QStringLiteral("SUMMA"), 2, 10, true, ds);
    eSUMMA->OnExit = [this](TQorNumberEditEh*) { eSUMMAExit(); };
    SetupEdit(eNAMEP, QStringLiteral("NAMEP"), none, none, QString(), true, ds);
    SetupEdit(
        eOSNOV, QStringLiteral("OSNOV"), none,
        [this](QObject* sender) { eOSNOVEditButtons0Click(sender); }, QString(), true, ds);
    FillVatList();
    SetupComboBox(cbNDS, QStringLiteral("NDS"), true, ds);
    SetupEdit(
        ePRILO, QStringLiteral("PRILO"), none,
        [this](QObject* sender) { ePRILOEditButtons0Click(sender); }, QString(), true, ds);
    SetupEdit(ePASPO, QStringLiteral("PASPO"), none, none, QString(), true, ds);
    SetupEdit(ePRM, QStringLiteral("PRM"), none, none, QString(), true, ds);

    eNAMEP->Caption()->SetCaption(
        receipt ? QStringLiteral("Принято от") : QStringLiteral("Выдать"));
    cbNDS->setVisible(receipt);
    ePASPO->setVisible(!receipt);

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
    const QVariant chosen = PickFromList<TS_SCHETForm>(this, m_dm,
        { { QStringLiteral("STS_"), StatusForLists() }, { schet, eSCHET->value() } }, { schet })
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
    const QVariant asked = doku.value();
    QVariant stored;
    try {
        stored = StoreNumbered(ds.database(), ds.field(QStringLiteral("OPER")).asString(),
            ds.field(QStringLiteral("DATA")).value(), asked, [&ds, &doku](const QVariant& number) {
                doku.setValue(number);
                ds.post();
            });
    } catch (...) {
        // Refused for another reason: the form shows the number as the user left it.
        if (ds.state() != qor::db::Dataset::State::Browse)
            doku.setValue(asked);
        throw;
    }
    if (stored != asked)
        ShowInfo(QString(), NumberChangedText(asked, stored), QString(), this);
}

void TKASSABlank::DoSave()
{
    if (!HasDate(QStringLiteral("Укажите дату документа.")) || !RefsUsable())
        return;
    eSUMMAExit();
    PostNumbered();
    TQorBlankForm::DoSave();
}

void TKASSABlank::DoPreview()
{
    if (!HasDate(QStringLiteral("Укажите дату документа")) || !RefsUsable())
        return;
    eSUMMAExit();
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

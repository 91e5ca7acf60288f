#include "uKASSAFilter.h"

#include "core/uDm.h"
#include "qorlib/QorCtrls.h"
#include "refs/ListPicker.h"
#include "refs/uS_KLIENForm.h"
#include "refs/uS_SCHETForm.h"

#include <QAction>

namespace {

constexpr int kClientWidth = 335;
constexpr int kClientHeight = 137;
constexpr int kEditHeight = 21;

/// Opens the reference list `Form` as a picker on `edit`'s code, handed over and read back
/// under `name`; a choice becomes the editor's KeyValue and text, no choice leaves it as it was.
/// The list gets no status restriction: the filter may look for any entry, switched-off
/// ones included.
template <class Form> void PickInto(QWidget* owner, TDm& dm, TQorEditEh* edit, const QString& name)
{
    const QVariant chosen
        = PickFromList<Form>(owner, dm, { { name, edit->KeyValue } }, { name }).value(name);
    if (chosen.isNull())
        return;
    edit->KeyValue = chosen;
    edit->setValue(chosen);
}

/// The mark list: stored values and the texts shown for them, in the same order.
const QStringList& MarkKeys()
{
    static const QStringList keys { QStringLiteral("1"), QStringLiteral("0"), QString() };
    return keys;
}

} // namespace

TKASSAFilter::TKASSAFilter(TDm& dm, QWidget* parent)
    : TQorBlankForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("KASSAFilter"));
    SetClientSize(kClientWidth, kClientHeight);

    QWidget* p = pBlank;
    dDT1 = MakeCaptionedEditor<TQorDateTimeEditEh>(
        p, "dDT1", QStringLiteral("Период с"), 70, 10, 110, kEditHeight, 66);
    dDT2 = MakeCaptionedEditor<TQorDateTimeEditEh>(
        p, "dDT2", QStringLiteral("по"), 206, 10, 110, kEditHeight, 26);
    eKLIEN = MakeCaptionedEditor<TQorEditEh>(
        p, "eKLIEN", QStringLiteral("Клиент"), 70, 36, 180, kEditHeight, 66);
    eSCHET = MakeCaptionedEditor<TQorEditEh>(
        p, "eSCHET", QStringLiteral("к/сч"), 70, 62, 75, kEditHeight, 66);
    cbSTS = MakeCaptionedEditor<TQorComboBoxEh>(
        p, "cbSTS", QStringLiteral("Док-ты"), 216, 62, 100, kEditHeight, 66);
}

void TKASSAFilter::FormShow()
{
    setWindowTitle(QString::fromUtf8(" Фильтр"));
    DataSource = &m_dm.qRIVER;
    Buttons = bbSave;
    TQorBlankForm::FormShow();

    const qor::db::Dataset& river = m_dm.qRIVER;
    const auto clear = [this](QObject* sender) { EditClearClick(sender); };
    const auto keyClear = [this](QObject* sender) { KeyEditClearClick(sender); };

    SetupDateEdit(dDT1, QString(), clear, true, nullptr);
    dDT1->setValue(river.param(QStringLiteral("DF_")));
    SetupDateEdit(dDT2, QString(), clear, true, nullptr);
    dDT2->setValue(river.param(QStringLiteral("DT_")));

    // Read-only, since a code comes only from its list, but reachable, so that Ins and Del
    // can be pressed in it.
    const auto setupCode = [&](TQorEditEh* edit, const char* param,
                               void (TKASSAFilter::*pick)(QObject*)) {
        SetupEdit(
            edit, QString(), keyClear, [this, pick](QObject* sender) { (this->*pick)(sender); },
            QString(), false, nullptr);
        edit->setFocusPolicy(Qt::StrongFocus);
        edit->KeyValue = river.param(QLatin1String(param));
        edit->setValue(edit->KeyValue);
    };
    setupCode(eKLIEN, "KLIEN_", &TKASSAFilter::eKLIENEditButtons0Click);
    setupCode(eSCHET, "SCHET_", &TKASSAFilter::eSCHETEditButtons0Click);

    cbSTS->setItems({ QString::fromUtf8("с меткой"), QString::fromUtf8("без метки"),
        QString::fromUtf8("все") });
    cbSTS->setKeyItems(MarkKeys());
    SetupComboBox(cbSTS, QString(), true, nullptr);
    IgnoreDeleteKeyDown(cbSTS);
    const QVariant sts = river.param(QStringLiteral("STS_"));
    cbSTS->setItemIndex(int(MarkKeys().indexOf(sts.isNull() ? QString() : sts.toString())));

    aSave->setText(QString::fromUtf8("Применить"));
    aSave->setToolTip(QString::fromUtf8("Применить"));
}

void TKASSAFilter::eKLIENEditButtons0Click(QObject* /*Sender*/)
{
    PickInto<TS_KLIENForm>(this, m_dm, eKLIEN, QStringLiteral("KLIEN"));
}

void TKASSAFilter::eSCHETEditButtons0Click(QObject* /*Sender*/)
{
    PickInto<TS_SCHETForm>(this, m_dm, eSCHET, QStringLiteral("SCHET"));
}

void TKASSAFilter::DoSave()
{
    qor::db::Dataset& river = m_dm.qRIVER;
    river.setParam(QStringLiteral("DF_"), dDT1->value());
    river.setParam(QStringLiteral("DT_"), dDT2->value());
    river.setParam(QStringLiteral("KLIEN_"), eKLIEN->KeyValue);
    river.setParam(QStringLiteral("SCHET_"), eSCHET->KeyValue);
    // The mark is an integer in the database; the list keeps it as text.
    const QString sts = cbSTS->value().toString();
    river.setParam(QStringLiteral("STS_"), sts.isEmpty() ? QVariant() : QVariant(sts.toInt()));
    TQorBlankForm::DoSave();
}

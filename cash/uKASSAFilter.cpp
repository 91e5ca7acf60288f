#include "uKASSAFilter.h"

#include "core/uDm.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/qorForms.h"
#include "refs/uS_KLIENForm.h"
#include "refs/uS_SCHETForm.h"

#include <QAction>
#include <memory>

namespace {

constexpr int kClientWidth = 335;
constexpr int kClientHeight = 137;
constexpr int kEditHeight = 21;

template <class Editor>
Editor* MakeEditor(QWidget* parent, const char* name, const char* caption, int left, int top,
    int width, int captionWidth)
{
    auto* edit = new Editor(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(left, top, width, kEditHeight);
    edit->Caption()->SetCaptionWidth(captionWidth);
    edit->Caption()->SetCaptionField(false);
    edit->Caption()->SetCaption(QString::fromUtf8(caption));
    return edit;
}

/// Opens the reference list `Form` as a picker on `edit`'s code, handed over and read back
/// under `name`; a choice becomes the editor's KeyValue and text, no choice leaves it as it was.
/// The list gets no status restriction: the filter may look for any entry, switched-off
/// ones included.
template <class Form> void PickInto(TDm& dm, TQorEditEh* edit, const QString& name)
{
    Form* form = nullptr;
    TPrms* prms = CreateFormPrms(form, dm);
    const std::unique_ptr<Form> release(form);
    prms->SetPrm(name, edit->KeyValue);
    form->exec();
    const QVariant chosen = prms->GetPrm(name);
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
    dDT1 = MakeEditor<TQorDateTimeEditEh>(p, "dDT1", "Период с", 70, 10, 110, 66);
    dDT2 = MakeEditor<TQorDateTimeEditEh>(p, "dDT2", "по", 206, 10, 110, 26);
    eKLIEN = MakeEditor<TQorEditEh>(p, "eKLIEN", "Клиент", 70, 36, 180, 66);
    eSCHET = MakeEditor<TQorEditEh>(p, "eSCHET", "к/сч", 70, 62, 75, 66);
    cbSTS = MakeEditor<TQorComboBoxEh>(p, "cbSTS", "Док-ты", 216, 62, 100, 66);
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
    SetupEdit(
        eKLIEN, QString(), keyClear, [this](QObject* sender) { eKLIENEditButtons0Click(sender); },
        QString(), false, nullptr);
    eKLIEN->setFocusPolicy(Qt::StrongFocus);
    eKLIEN->KeyValue = river.param(QStringLiteral("KLIEN_"));
    eKLIEN->setValue(eKLIEN->KeyValue);
    SetupEdit(
        eSCHET, QString(), keyClear, [this](QObject* sender) { eSCHETEditButtons0Click(sender); },
        QString(), false, nullptr);
    eSCHET->setFocusPolicy(Qt::StrongFocus);
    eSCHET->KeyValue = river.param(QStringLiteral("SCHET_"));
    eSCHET->setValue(eSCHET->KeyValue);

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
    PickInto<TS_KLIENForm>(m_dm, eKLIEN, QStringLiteral("KLIEN"));
}

void TKASSAFilter::eSCHETEditButtons0Click(QObject* /*Sender*/)
{
    PickInto<TS_SCHETForm>(m_dm, eSCHET, QStringLiteral("SCHET"));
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

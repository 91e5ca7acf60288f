/*
 * Builds and binds the client card. The constructor lays out five text editors, the kind combo and
 * small notes that name the cash order forms. FormShow binds these controls to the fields of
 * qS_KLIEN after the inherited step has run. An event filter on the name editor calls eNAMEPEnter
 * when the editor gets focus; that method copies the code into an empty name and selects it on the
 * next turn of the event loop. TKindBox makes a Null kind show, and stand on, the first entry.
 */
#include "uS_KLIENBlank.h"

#include "core/uDm.h"
#include "qorlib/QorCtrls.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace {

constexpr int kLeft = 112;
constexpr int kWidth = 312;
// This is the height of the four two-line editors; their tops are 39 apart (36, 75, 114, 153),
// which is 34 plus a 5-pixel gap.
constexpr int kTwoLines = 34;

// The unified form an order text is printed on, under its caption.
void FormNote(QWidget* parent, const char* name, const char* text, int top)
{
    auto* note = new QLabel(QString::fromUtf8(text), parent);
    note->setObjectName(QLatin1String(name));
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(7);
    note->setFont(font);
    note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The note sits in the caption column, 2 to 106 (kLeft − 8 = 104 wide), 17 pixels below the
    // editor's top. That puts it under the caption of a 34-high editor.
    note->setGeometry(2, top + 17, kLeft - 8, 14);
}

/// The kind of client: a client stored before the kind was asked has none (Null), which is
/// what "не указан" says, so Null shows and stands on that entry as '' does.
class TKindBox : public TQorComboBoxEh
{
public:
    using TQorComboBoxEh::TQorComboBoxEh;

protected:
    QString valueToEditText(const QVariant& value) const override
    {
        // Null becomes an empty string, so the base maps it through the key list to the entry
        // whose key is QString(), «не указан».
        return TQorComboBoxEh::valueToEditText(value.isNull() ? QVariant(QString()) : value);
    }
    int currentEntry() const override
    {
        // A Null stored value picks entry 0 directly; any other value is looked up by the base.
        return storedValue().isNull() ? 0 : TQorComboBoxEh::currentEntry();
    }
};

} // namespace

TS_KLIENBlank::TS_KLIENBlank(TDm& dm, QWidget* parent)
    : TS_RefersBlank(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("S_KLIENBlank"));
    SetClientSize(441, 265);
    eKLIEN = MakeEdit("eKLIEN", QStringLiteral("Клиент"), kLeft, 10, 146, 21);
    eNAMEP = MakeEdit("eNAMEP", QStringLiteral("Наименование"), kLeft, 36, kWidth, kTwoLines);
    ePRIOT = MakeEdit("ePRIOT", QStringLiteral("Принято от"), kLeft, 75, kWidth, kTwoLines);
    eVIDAT = MakeEdit("eVIDAT", QStringLiteral("Выдать"), kLeft, 114, kWidth, kTwoLines);
    ePASPO = MakeEdit("ePASPO", QStringLiteral("По документу"), kLeft, 153, kWidth, kTwoLines);
    cbVID = MakeCaptionedEditor<TKindBox>(
        pBlank, "cbVID", QStringLiteral("Вид клиента"), kLeft, 192, 246, 21, kLeft - 4);
    // The notes align with the tops of ePRIOT, eVIDAT and ePASPO: 75, 114 and 153.
    FormNote(pBlank, "lPRIOT", "[КО-1]", 75);
    FormNote(pBlank, "lVIDAT", "[КО-2]", 114);
    FormNote(pBlank, "lPASPO", "[КО-2]", 153);
    // Lets eventFilter see the name editor's focus-in.
    eNAMEP->installEventFilter(this);
    // DoSave looks for this name in a failed save's message in order to show «Повтор».
    UniqueConstraint = QStringLiteral("UNQ$S_KLIEN_KLIEN");
}

void TS_KLIENBlank::FormShow()
{
    setWindowTitle(QStringLiteral(" Карточка клиента"));
    // DataSource and Buttons are set before the inherited FormShow runs.
    DataSource = &m_dm.qS_KLIEN;
    Buttons = bbSave;
    TS_RefersBlank::FormShow();
    qor::db::Dataset* ds = DataSource;
    const TEditButtonClick none;
    SetupEdit(eKLIEN, QStringLiteral("KLIEN"), none, none, QString(), true, ds);
    SetupEdit(eNAMEP, QStringLiteral("NAMEP"), none, none, QString(), true, ds);
    SetupEdit(ePRIOT, QStringLiteral("PRIOT"), none, none, QString(), true, ds);
    SetupEdit(eVIDAT, QStringLiteral("VIDAT"), none, none, QString(), true, ds);
    SetupEdit(ePASPO, QStringLiteral("PASPO"), none, none, QString(), true, ds);
    // The item order must match the key list below, index for index, because the keys are what VID
    // stores.
    cbVID->setItems({ QStringLiteral("не указан"), QStringLiteral("Организация"),
        QStringLiteral("Индивидуальный предприниматель"), QStringLiteral("Физическое лицо") });
    cbVID->setKeyItems(
        { QString(), QStringLiteral("U"), QStringLiteral("I"), QStringLiteral("F") });
    SetupComboBox(cbVID, QStringLiteral("VID"), true, ds);
    IgnoreDeleteKeyDown(cbVID);
}

bool TS_KLIENBlank::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus-in on the name editor is acted on; every event still goes on to the base filter.
    if (watched == eNAMEP && event->type() == QEvent::FocusIn)
        eNAMEPEnter();
    return TS_RefersBlank::eventFilter(watched, event);
}

void TS_KLIENBlank::eNAMEPEnter()
{
    // A name already typed is kept; only an empty one takes the code.
    if (!eNAMEP->text().isEmpty())
        return;
    // For example, a code ИВАНОВ gives the name ИВАНОВ, which the user can then overwrite or
    // extend.
    eNAMEP->setValue(eKLIEN->value());
    // Once the editor has taken the focus: the code selected, so that what is typed replaces it
    // (End keeps it and extends it).
    QTimer::singleShot(0, eNAMEP, [edit = eNAMEP] { edit->selectAll(); });
}

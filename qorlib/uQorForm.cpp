#include "uQorForm.h"

#include "QorCtrls.h"
#include "QorErrors.h"
#include "dbaware/DbCustomEdit.h"
#include "dbaware/DbGrid.h"
#include "qorColors.h"
#include "qorFuncsWnd.h"
#include "uQorDlgForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShowEvent>
#include <stdexcept>

namespace {

// The window's design, in pixels of a 96-dpi desktop.
constexpr int kClientWidth = 338;
constexpr int kClientHeight = 242;

/// Swallows the Delete key of the widgets it watches.
class IgnoreDeleteFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The window's shortcuts still see the key: they come before the widget's key press.
        return event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete;
    }
};

/// The editor that owns an edit button: the nearest DbCustomEdit among the button's parents
/// (or the object itself).
qor::dbaware::DbCustomEdit* OwnerEditor(QObject* sender)
{
    for (QObject* object = sender; object; object = object->parent()) {
        if (auto* editor = qobject_cast<qor::dbaware::DbCustomEdit*>(object))
            return editor;
    }
    return nullptr;
}

QFont EditorFont(const QString& name, int pointSize)
{
    QFont font(name);
    // Lucida Console is a fixed-pitch face, and the editors' widths are made for one: where the
    // desktop lacks it, another fixed-pitch face stands in.
    if (name == QLatin1String("Lucida Console"))
        font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(pointSize);
    return font;
}

/// Connects a set-up routine's handler to an edit button, replacing an earlier one.
void SetButtonHandler(qor::dbaware::EditButton* button, const TEditButtonClick& handler)
{
    QObject::disconnect(button, &qor::dbaware::EditButton::clicked, button, nullptr);
    if (handler)
        QObject::connect(button, &qor::dbaware::EditButton::clicked, button,
            [button, handler] { handler(button); });
}

qor::dbaware::EditButton* ExtraButton(qor::dbaware::DbCustomEdit* edit, int index)
{
    // The form's design is expected to hold the button; one is added when it does not.
    while (edit->editButtonCount() <= index)
        edit->addEditButton(qor::dbaware::EditButton::Ellipsis);
    return edit->editButton(index);
}

void SetupButton(qor::dbaware::EditButton* button, const TEditButtonClick& handler, Qt::Key key,
    const QString& hint, qor::dbaware::EditButton::Kind kind)
{
    SetButtonHandler(button, handler);
    button->setShortcut(QKeySequence(key));
    button->setHint(hint);
    button->setKind(kind);
}

} // namespace

TQorForm::TQorForm(QWidget* parent)
    : QDialog(parent)
{
    resize(kClientWidth, kClientHeight);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, FaceColor());
    setPalette(palette);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);
    alForm = new TActionList(this);
    alForm->setObjectName(QStringLiteral("alForm"));
    FormCreate();
}

void TQorForm::FormCreate()
{
    TabCounter = 0;
}

void TQorForm::FormShow()
{ }

void TQorForm::FormClose()
{
    m_freeOnClose = true;
}

void TQorForm::done(int result)
{
    FormClose();
    QDialog::done(result);
    // Inside exec() the window must live until the loop has handed back the result (a deferred
    // delete posted in the loop could run before the loop ends): exec() frees it then.
    if (m_freeOnClose && !m_inExec)
        deleteLater();
}

void TQorForm::reject()
{
    done(mrCancel);
}

int TQorForm::exec()
{
    QPointer<TQorForm> guard(this);
    const QPointer<QWidget> before = ActiveOrModalWindow();
    m_inExec = true;
    const int result = QDialog::exec();
    // The window that opened this one gets the keyboard back.
    ReturnKeyboard(guard && parentWidget() ? parentWidget()->window() : before.data());
    if (guard) {
        m_inExec = false;
        // The delayed release: posted now, it runs once control is back in the caller's
        // event loop, so the caller can still read the window right after exec().
        if (m_freeOnClose)
            deleteLater();
    }
    return result;
}

void TQorForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    m_showFailed = !RunWindowStep(this, [this] { FormShow(); });
    if (m_showFailed) {
        // Its error shown, the half set-up window closes as soon as its loop runs.
        QMetaObject::invokeMethod(this, &TQorForm::reject, Qt::QueuedConnection);
        return;
    }
    // Unless the window chose its own, the keyboard starts in the first editor.
    if (!focusWidget()) {
        for (QWidget* editor : TabOrderList()) {
            if (editor->isEnabled() && editor->focusPolicy() & Qt::TabFocus) {
                editor->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
}

bool TQorForm::focusNextPrevChild(bool next)
{
    // Tab does not leave a data grid (the grid moves between its cells by itself).
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget()) {
        if (qobject_cast<qor::dbaware::DbGrid*>(w))
            return true;
    }
    return QDialog::focusNextPrevChild(next);
}

qint64 TQorForm::CalcMaxValue(int Len, int Decimals)
{
    const int c = Decimals < 1 ? 0 : Decimals + 1;
    const int n = Len - c;
    if (n <= 0)
        return 0;
    if (n > 18)
        throw std::overflow_error("Переполнение целого числа");
    qint64 result = 0;
    for (int i = 0; i < n; ++i)
        result = result * 10 + 9;
    return result;
}

void TQorForm::EditClearClick(QObject* Sender)
{
    if (auto* editor = OwnerEditor(Sender))
        editor->setValue(QVariant());
}

void TQorForm::KeyEditClearClick(QObject* Sender)
{
    for (QObject* object = Sender; object; object = object->parent()) {
        if (auto* editor = qobject_cast<TQorEditEh*>(object)) {
            editor->KeyValue = QVariant();
            editor->setValue(QVariant());
            return;
        }
    }
}

void TQorForm::IgnoreDeleteKeyDown(QWidget* Box)
{
    static const char* const kName = "IgnoreDeleteKeyDown";
    auto* filter = findChild<IgnoreDeleteFilter*>(QLatin1String(kName));
    if (!filter) {
        filter = new IgnoreDeleteFilter(this);
        filter->setObjectName(QLatin1String(kName));
    }
    if (Box)
        Box->installEventFilter(filter);
}

QList<QWidget*> TQorForm::TabOrderList() const
{
    QList<QWidget*> list;
    for (const QPointer<QWidget>& w : m_tabOrder) {
        if (w)
            list << w.data();
    }
    return list;
}

int TQorForm::SetupCommon(QWidget* editor, bool editable, const QString& fontName, int pointSize)
{
    ++TabCounter;
    m_tabOrder.append(editor);
    ApplyTabOrder();
    editor->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
    editor->setFont(EditorFont(fontName, pointSize));
    return TabCounter;
}

void TQorForm::ApplyTabOrder()
{
    QList<QWidget*> chain = TabOrderList();
    chain << TabOrderTail();
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

namespace {

/// Steps 4 to 6 of setting up an editor: binding, read-only state, colour.
template <class Editor>
void BindAndColour(TQorForm* form, Editor* edit, const QString& fieldName, qor::db::Dataset* source,
    bool tabStop, const QColor& colour)
{
    edit->setDataBinding(source, fieldName);
    // After the key that caused it has been handled: a value the record refuses (too long,
    // a character the database cannot store) is told, not dropped silently.
    QObject::connect(edit, &Editor::errorOccurred, form, &TQorForm::EditError,
        Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    edit->setReadOnly(!tabStop);
    edit->setColor(colour);
}

QColor EditorColour(bool tabStop)
{
    return tabStop ? QColor(Qt::white) : FaceColor();
}

// The captions of the program's forms: their font, and no check mark (the forms never
// switch an editor off through its caption).
void SetupCaption(TQorCaption* caption)
{
    if (!caption)
        return;
    caption->SetFont(EditorFont(QStringLiteral("Verdana"), 8));
    caption->SetCheckedVisible(false);
}

/// The list or calendar button: Ins, drop-down style, usable only in an editable editor.
void SetupDropDownButton(qor::dbaware::DbCustomEdit* edit, bool editable)
{
    qor::dbaware::EditButton* button = edit->dropDownButton();
    if (!button)
        return;
    button->setShortcut(QKeySequence(Qt::Key_Insert));
    button->setHint(QStringLiteral("Ins"));
    button->setKind(qor::dbaware::EditButton::DropDown);
    button->setEnabled(editable);
}

} // namespace

void TQorForm::SetupDateEdit(TQorDateTimeEditEh* Edit, const QString& FieldName,
    const TEditButtonClick& OnClear, bool Editable, qor::db::Dataset* Source)
{
    SetupCommon(Edit, Editable, QStringLiteral("Lucida Console"), 9);
    BindAndColour(this, Edit, FieldName, Source, Editable, EditorColour(Editable));
    SetupCaption(Edit->Caption());
    SetupDropDownButton(Edit, Editable);
    if (OnClear) {
        SetupButton(ExtraButton(Edit, 0), OnClear, Qt::Key_Delete, QStringLiteral("Del"),
            qor::dbaware::EditButton::Minus);
    }
}

void TQorForm::SetupNumberEdit(TQorNumberEditEh* Edit, const QString& FieldName, int Decimals,
    int Len, bool Editable, qor::db::Dataset* Source)
{
    SetupCommon(Edit, Editable, QStringLiteral("Verdana"), 8);
    BindAndColour(this, Edit, FieldName, Source, Editable, EditorColour(Editable));
    SetupCaption(Edit->Caption());
    Edit->SetMaxLength(Len);
    Edit->SetDecimalPlaces(Decimals);
    if (Edit->Kolvo()) {
        Edit->setMaxValue(99999999);
        Edit->setDisplayFormat(QStringLiteral("0.######"));
        return;
    }
    double maxValue = double(CalcMaxValue(Len, Decimals));
    QString format;
    switch (Decimals) {
    case 1:
        format = QStringLiteral("0.0");
        maxValue += 0.9;
        break;
    case 2:
        format = QStringLiteral("0.00");
        maxValue += 0.99;
        break;
    case 4:
        format = QStringLiteral("0.0000");
        maxValue += 0.9999;
        break;
    case 5:
        format = QStringLiteral("0.00000");
        maxValue += 0.99999;
        break;
    default:
        break;
    }
    if (format.size() < Len)
        format.prepend(QString(Len - format.size(), QLatin1Char('#')));
    Edit->setMaxValue(maxValue);
    Edit->setDisplayFormat(format);
}

void TQorForm::SetupEdit(TQorEditEh* Edit, const QString& FieldName,
    const TEditButtonClick& OnClear, const TEditButtonClick& OnSelect, const QString& Mask,
    bool Editable, qor::db::Dataset* Source)
{
    SetupCommon(Edit, Editable, QStringLiteral("Lucida Console"), 9);
    BindAndColour(this, Edit, FieldName, Source, Editable, EditorColour(Editable));
    SetupCaption(Edit->Caption());
    Edit->setEditMask(Mask);
    if (OnSelect) {
        SetupButton(ExtraButton(Edit, 0), OnSelect, Qt::Key_Insert, QStringLiteral("Ins"),
            qor::dbaware::EditButton::Ellipsis);
        if (OnClear) {
            SetupButton(ExtraButton(Edit, 1), OnClear, Qt::Key_Delete, QStringLiteral("Del"),
                qor::dbaware::EditButton::Minus);
        }
    }
}

void TQorForm::SetupCheckBox(TQorCheckBoxEh* Box, const QString& FieldName,
    qor::db::Dataset* Source, bool Editable, bool AllowGrayed, const QString& ValueChecked,
    const QString& ValueUnchecked)
{
    SetupCommon(Box, Editable, QStringLiteral("Verdana"), 8);
    BindAndColour(this, Box, FieldName, Source, Editable, FaceColor());
    Box->setAllowGrayed(AllowGrayed);
    Box->setValueChecked(ValueChecked);
    Box->setValueUnchecked(ValueUnchecked);
}

void TQorForm::SetupComboBox(
    TQorComboBoxEh* Box, const QString& FieldName, bool Editable, qor::db::Dataset* Source)
{
    SetupCommon(Box, Editable, QStringLiteral("Lucida Console"), 9);
    BindAndColour(this, Box, FieldName, Source, Editable, EditorColour(Editable));
    SetupCaption(Box->Caption());
    SetupDropDownButton(Box, Editable);
}

void TQorForm::EditError(const QString& message)
{
    ShowErrorDlg(message);
}

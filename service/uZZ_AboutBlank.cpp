/*
 * Shows a fixed-size about box of centred labels on the blank form's panel. When shown, it fills
 * in the version date from the VER field of the requisites.
 */
#include "uZZ_AboutBlank.h"

#include "core/uDm.h"
#include "qorlib/qorFuncs.h"

#include <QAction>
#include <QFont>
#include <QFrame>
#include <QLabel>

namespace {

constexpr int kWidth = 300;

// Every label spans the form's width less 12 pixels and is 18 high, centred, at the given top,
// owned by parent.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int top)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, top, kWidth - 12, 18);
    return label;
}

} // namespace

TZZ_AboutBlank::TZZ_AboutBlank(TDm& dm, QWidget* parent)
    : TQorBlankForm(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("ZZ_AboutBlank"));
    SetClientSize(kWidth, 200);
    Label1 = MakeLabel(pBlank, "Label1", "Уважаемый пользователь!!!", 10);
    Label2 = MakeLabel(pBlank, "Label2", "Вы работаете с программой", 30);
    Label4 = MakeLabel(pBlank, "Label4", "Qor · Durov", 52);
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    lVer = MakeLabel(pBlank, "lVer", "Версия 2.00 от", 74);
    QFont italic = lVer->font();
    italic.setItalic(true);
    lVer->setFont(italic);
    Label5 = MakeLabel(pBlank, "Label5", "С вопросами и предложениями", 100);
    Label6 = MakeLabel(pBlank, "Label6", "обращайтесь на e-mail:", 120);
}

void TZZ_AboutBlank::FormShow()
{
    setWindowTitle(QString::fromUtf8(" О программе"));
    DataSource = &m_dm.qS_OFFIC;
    Buttons = bbCancel;
    TQorBlankForm::FormShow();
    QVariant ver;
    // Without an open dataset ver stays an invalid QVariant, and the date is formatted from that.
    if (DataSet && DataSet->isOpen())
        ver = DataSet->field(QStringLiteral("VER")).value();
    // The constructor's text is a placeholder; here the date follows it after a space.
    lVer->setText(QString::fromUtf8("Версия 2.00 от") + QLatin1Char(' ')
        + FormatDateMask(ver, QStringLiteral("dd.mm.yyyy"), true));
    aCancel->setText(QString::fromUtf8("Закрыть"));
    aCancel->setToolTip(QString::fromUtf8("Закрыть"));
}

#include "uS_SCHETBlank.h"

#include "core/uDm.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/QorErrors.h"

#include <QRegularExpression>

TS_SCHETBlank::TS_SCHETBlank(TDm& dm, QWidget* parent)
    : TS_RefersBlank(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("S_SCHETBlank"));
    SetClientSize(442, 111);
    eSCHET = MakeEdit("eSCHET", QStringLiteral("к/сч"), 100, 14, 41, 21);
    eNAMEV = MakeEdit("eNAMEV", QStringLiteral("Наименование"), 100, 40, 321, 21);
    UniqueConstraint = QStringLiteral("UNQ$S_SCHET_SCHET");
}

bool TS_SCHETBlank::ValidAccount(const QString& account)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{2}\\.([0-9]{2})?$"));
    return form.match(account).hasMatch();
}

void TS_SCHETBlank::FormShow()
{
    setWindowTitle(QStringLiteral(" Карточка корр/счета"));
    DataSource = &m_dm.qS_SCHET;
    Buttons = bbSave;
    TS_RefersBlank::FormShow();
    qor::db::Dataset* ds = DataSource;
    const TEditButtonClick none;
    SetupEdit(eSCHET, QStringLiteral("SCHET"), none, none, QStringLiteral("99.99"), true, ds);
    SetupEdit(eNAMEV, QStringLiteral("NAMEV"), none, none, QString(), true, ds);
}

void TS_SCHETBlank::DoSave()
{
    const QString account = m_dm.qS_SCHET.field(QStringLiteral("SCHET")).asString();
    if (!ValidAccount(account)) {
        ShowErrorDlg(QStringLiteral("Корр/счет «%1» не по образцу 99.99: две цифры счета, точка "
                                    "и две цифры субсчета или ни одной (50.01, 51.)")
                         .arg(account));
        eSCHET->setFocus();
        return;
    }
    TS_RefersBlank::DoSave();
}

/*
 * Edits the session's work date in one date editor. FormShow loads the date from the main window's
 * session. DoSave keeps the form open on an empty or invalid value, and otherwise hands the date
 * to the main window before the base save; only Save is offered.
 */
#include "uZZ_WorkDateBlank.h"

#include "core/uMainForm.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/QorErrors.h"

#include <QAction>

TZZ_WorkDateBlank::TZZ_WorkDateBlank(TMainForm& main, QWidget* parent)
    : TQorBlankForm(parent)
    , m_main(main)
{
    setObjectName(QStringLiteral("ZZ_WorkDateBlank"));
    SetClientSize(240, 110);
    dWorkDate = new TQorDateTimeEditEh(pBlank);
    dWorkDate->setObjectName(QStringLiteral("dWorkDate"));
    dWorkDate->setGeometry(110, 20, 100, 21);
    dWorkDate->Caption()->SetCaptionField(false);
    dWorkDate->Caption()->SetCaption(QString());
}

void TZZ_WorkDateBlank::FormShow()
{
    setWindowTitle(QString::fromUtf8(" Рабочая дата"));
    Buttons = bbSave;
    TQorBlankForm::FormShow();
    SetupDateEdit(dWorkDate, QString(), TEditButtonClick(), true, nullptr);
    dWorkDate->setValue(m_main.Session().WorkDate);
}

void TZZ_WorkDateBlank::DoSave()
{
    const QVariant value = dWorkDate->value();
    // A null value, or one that does not convert to a valid date, counts as empty.
    if (value.isNull() || !value.toDate().isValid()) {
        ShowErrorDlg(QString::fromUtf8("Укажите дату"));
        dWorkDate->setFocus();
        return;
    }
    const QDate date = value.toDate();
    m_main.SetWorkDate(date); // the work date and the caption of the date item
    TQorBlankForm::DoSave();
}

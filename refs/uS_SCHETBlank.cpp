/*
 * The card of a correspondent account. The constructor lays out the account and name editors on
 * the family's blank form. FormShow sets the caption, the data source (qS_SCHET) and the buttons
 * before the family's FormShow, then binds the editors to SCHET and NAMEV. DoSave cleans and
 * checks the account in the dataset's field, and only a valid account goes on to
 * TS_RefersBlank::DoSave.
 */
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
    // Two digits, then optionally a point and two more digits. "51" and "50.01" match; "5", "51."
    // and "50.1" do not. The pattern is compiled once and shared by every call.
    static const QRegularExpression form(QStringLiteral("^[0-9]{2}(\\.[0-9]{2})?$"));
    return form.match(account).hasMatch();
}

void TS_SCHETBlank::FormShow()
{
    setWindowTitle(QStringLiteral(" Карточка корр/счета"));
    // DataSource and Buttons are set before the family's FormShow runs, and the editors are bound
    // after it.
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
    // The value is read from the dataset's field rather than from the editor, so the check sees
    // what the save would post.
    qor::db::Field& field = m_dm.qS_SCHET.field(QStringLiteral("SCHET"));
    QString account = field.asString();
    // The mask keeps its point when no sub-account was typed: "51." is the account 51.
    if (account.endsWith(QLatin1Char('.'))) {
        account.chop(1);
        // The trimmed text is written back so that the save posts "51", not "51.".
        field.setValue(account);
    }
    // On a refused account, such as "5" or "50.1", the family's save is not run and the focus
    // returns to the account editor.
    if (!ValidAccount(account)) {
        ShowErrorDlg(QStringLiteral("Корр/счет «%1» не по образцу 99.99: две цифры счета и, для "
                                    "субсчета, точка и еще две цифры (50.01, 51)")
                         .arg(account));
        eSCHET->setFocus();
        return;
    }
    TS_RefersBlank::DoSave();
}

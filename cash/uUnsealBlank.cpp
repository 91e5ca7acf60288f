/*
 * Asks to unseal one day of the cash book. The constructor places the question label and the
 * reason editor; FormShow takes the day from Prms and words the question with the sheets printed
 * for it; DoSave refuses an empty reason, runs KNIGA_UNSEAL, and only then lets the base save end
 * the form.
 */
#include "uUnsealBlank.h"

#include "core/KnigaSheets.h"
#include "db/Database.h"
#include "db/Query.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/QorErrors.h"
#include "qorlib/qorParams.h"

#include <QAction>
#include <QLabel>

namespace {
// The longest reason KNIGA_UNSEAL keeps.
constexpr int kReasonLength = 200;
} // namespace

TUnsealBlank::TUnsealBlank(qor::db::Database& db, QWidget* parent)
    : TQorBlankForm(parent)
    , lQuestion(new QLabel(pBlank))
    , m_db(db)
{
    setObjectName(QStringLiteral("UnsealBlank"));
    SetClientSize(460, 170);
    lQuestion->setObjectName(QStringLiteral("lQuestion"));
    lQuestion->setGeometry(10, 8, 436, 72);
    lQuestion->setWordWrap(true);
    lQuestion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    eREASON = MakeCaptionedEditor<TQorEditEh>(
        pBlank, "eREASON", QStringLiteral("Причина"), 70, 88, 376, 21, 66);
    eREASON->setMaxLength(kReasonLength);
}

void TUnsealBlank::FormShow()
{
    setWindowTitle(QStringLiteral(" Распечатать день"));
    // Without Prms the day stays a null QDate, and its date in the question is then empty.
    m_day = Prms ? Prms->GetPrm(QStringLiteral("DATA_")).toDate() : QDate();
    Buttons = bbSave | bbCancel;
    TQorBlankForm::FormShow();
    SetupEdit(eREASON, QString(), {}, {}, QString(), true, nullptr);

    const auto printed = TKnigaSheets::PrintedDay(m_db, m_day);
    // With no printed day found, first and last are both 0 and the text reads «лист 0»; with first
    // 5 and count 3 it reads «листы 5–7».
    const int first = printed ? printed->first : 0;
    const int last = printed ? printed->first + printed->count - 1 : 0;
    const QString sheets = first == last ? QStringLiteral("лист %1").arg(first)
                                         : QStringLiteral("листы %1–%2").arg(first).arg(last);
    lQuestion->setText(
        QStringLiteral("Лист кассовой книги за %1 напечатан (%2), день закрыт.\n"
                       "Распечатать день, чтобы исправить его ордера? Исправленный лист "
                       "печатается с теми же номерами и отметкой об исправлении для подписей.")
            .arg(m_day.toString(QStringLiteral("dd.MM.yyyy")), sheets));
    aSave->setText(QStringLiteral("Распечатать"));
    aSave->setToolTip(QStringLiteral("Распечатать"));
    eREASON->setFocus();
}

void TUnsealBlank::DoSave()
{
    // Spaces around the reason are dropped, so a reason of blanks alone counts as empty.
    const QString reason = eREASON->text().trimmed();
    if (reason.isEmpty()) {
        ShowErrorDlg(QStringLiteral("Укажите причину, по которой день распечатывается"));
        eREASON->setFocus();
        return;
    }
    // A query of its own on the write transaction with auto-commit; if execute throws, the base
    // DoSave is not reached and the form stays open with the reason kept.
    qor::db::Query q(m_db, m_db.writeTransaction());
    q.setAutoCommit(true);
    q.setSql(QStringLiteral("execute procedure KNIGA_UNSEAL(:DATA_, :REASON_)"));
    q.setParam(QStringLiteral("DATA_"), m_day);
    q.setParam(QStringLiteral("REASON_"), reason);
    q.execute();
    TQorBlankForm::DoSave();
}

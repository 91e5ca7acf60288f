/*
 * Base card for reference-book entries. The constructor adds the blue status label lSTS to pBlank.
 * FormShow runs the inherited step, then places the label at the top right and fills it from the
 * row's STS. MakeEdit places captioned editors whose caption ends 4 pixels left of the editor.
 * DoSave wraps the inherited save so that a unique-constraint failure shows «Повтор» and other
 * failures show a message on the card.
 */
#include "uS_RefersBlank.h"

#include "core/uQorDm.h"
#include "db/Dataset.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/QorErrors.h"

#include <QLabel>

TS_RefersBlank::TS_RefersBlank(QWidget* parent)
    : TQorBlankForm(parent)
    , lSTS(new QLabel(pBlank))
{
    lSTS->setObjectName(QStringLiteral("lSTS"));
    lSTS->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QPalette palette = lSTS->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    lSTS->setPalette(palette);
}

QString TS_RefersBlank::StatusText(const QString& status)
{
    if (status == QLatin1String("#"))
        return QStringLiteral("отключен");
    if (status == QLatin1String("+"))
        return QStringLiteral("дебет");
    if (status == QLatin1String("-"))
        return QStringLiteral("кредит");
    return QStringLiteral("дебет/кредит");
}

TQorEditEh* TS_RefersBlank::MakeEdit(
    const char* name, const QString& caption, int left, int top, int width, int height)
{
    // The caption takes all the width left of the editor less 4 pixels; for example, an editor at
    // 112 gets a 108-wide caption.
    return MakeCaptionedEditor<TQorEditEh>(
        pBlank, name, caption, left, top, width, height, left - 4);
}

void TS_RefersBlank::FormShow()
{
    TQorBlankForm::FormShow();
    // The label is pinned 126 pixels from the right edge of pBlank, measured after the inherited
    // step.
    lSTS->setGeometry(pBlank->width() - 126, 4, 120, 16);
    lSTS->setText(
        StatusText(DataSet ? DataSet->field(QStringLiteral("STS")).asString() : QString()));
}

void TS_RefersBlank::DoSave()
{
    // Without a constraint the inherited save runs unwrapped, so its failures propagate.
    if (UniqueConstraint.isEmpty()) {
        TQorBlankForm::DoSave();
        return;
    }
    try {
        TQorBlankForm::DoSave();
    } catch (const EAbort&) {
        throw; // the connection is lost: the operation ends without a word
    } catch (const std::exception& e) {
        const QString message = ExceptionMessage(e);
        // The name may appear anywhere in the message, in any letter case.
        if (message.contains(UniqueConstraint, Qt::CaseInsensitive)) {
            ShowErrorDlg(QStringLiteral("Повтор"));
            return;
        }
        // Another rule of the database: its own Russian text when it has one.
        const QString known = TQorDm::DbErrorMessage(e);
        // The message is shown and not rethrown, so the card stays open.
        ShowErrorDlg(known.isEmpty() ? message : known);
    }
}

/*
 * Opens one reference book's list modally so the user can maintain it. ShowReferenceBook maps a
 * menu code to a list form type, and for the template book also to a kind letter. MaintainBook
 * then creates the form together with its parameter set, marks it as a maintenance run with "_spr"
 * and runs it.
 */
#include "RefersCommand.h"

#include "qorlib/qorForms.h"
#include "uS_KLIENForm.h"
#include "uS_NDSForm.h"
#include "uS_SCHETForm.h"
#include "uS_SHABLForm.h"

#include <memory>

namespace {

template <class Form> void MaintainBook(TDm& dm, const QString& kind = QString())
{
    Form* form = nullptr;
    TPrms* prms = CreateFormPrms(form, dm);
    // CreateFormPrms has to fill `form` before exec is called; the unique_ptr deletes the form
    // when MaintainBook returns, after exec.
    const std::unique_ptr<Form> release(form);
    // "_spr" set to "true" makes the list lock Enter, so entries are kept rather than chosen.
    prms->SetPrm(QStringLiteral("_spr"), QStringLiteral("true"));
    if (!kind.isEmpty())
        prms->SetPrm(QStringLiteral("T_"), kind);
    form->exec();
}

} // namespace

void ShowReferenceBook(TDm& dm, int code)
{
    switch (code) {
    case 10:
        MaintainBook<TS_SHABLForm>(dm, QStringLiteral("O"));
        break;
    case 20:
        MaintainBook<TS_SHABLForm>(dm, QStringLiteral("P"));
        break;
    case 30:
        MaintainBook<TS_SCHETForm>(dm);
        break;
    case 40:
        MaintainBook<TS_KLIENForm>(dm);
        break;
    case 45:
        MaintainBook<TS_NDSForm>(dm);
        break;
    default:
        break;
    }
}

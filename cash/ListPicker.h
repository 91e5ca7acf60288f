#pragma once

#include "qorlib/qorForms.h"

#include <QStringList>
#include <QVariantMap>
#include <memory>

class TDm;

/// Opens the reference list `Form` of `dm` as a picker: puts the values of `in` into its
/// parameter set under their names, shows it modally and returns the values named in `out` as
/// the list handed them back; a null code means that nothing was chosen.
template <class Form>
QVariantMap PickFromList(TDm& dm, const QVariantMap& in, const QStringList& out)
{
    Form* form = nullptr;
    TPrms* prms = CreateFormPrms(form, dm);
    const std::unique_ptr<Form> release(form);
    for (auto it = in.cbegin(); it != in.cend(); ++it)
        prms->SetPrm(it.key(), it.value());
    form->exec();
    QVariantMap chosen;
    for (const QString& name : out)
        chosen.insert(name, prms->GetPrm(name));
    return chosen;
}

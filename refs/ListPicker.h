#pragma once

#include "qorlib/qorParams.h"

#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <memory>

class TDm;

/// Opens the reference list `Form` of `dm` as a picker over the window `owner`: puts the values
/// of `in` into its parameter set under their names, shows it modally and returns the values
/// named in `out` as the list handed them back; a null code means that nothing was chosen.
/// The owner is named rather than taken from the active window: a list opened right after
/// another one closed finds no active window yet, and the owner is the window that gets the
/// keyboard back when the list closes.
template <class Form>
QVariantMap PickFromList(QWidget* owner, TDm& dm, const QVariantMap& in, const QStringList& out)
{
    const auto form = std::make_unique<Form>(dm, owner);
    TPrms* prms = form->GetPrms();
    for (auto it = in.cbegin(); it != in.cend(); ++it)
        prms->SetPrm(it.key(), it.value());
    form->exec();
    QVariantMap chosen;
    for (const QString& name : out)
        chosen.insert(name, prms->GetPrm(name));
    return chosen;
}

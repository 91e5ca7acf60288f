#pragma once

#include "db/Dataset.h"

#include <QString>
#include <QVariant>

namespace qor::dbaware {

/// Splits a list of values written as "a;b;c" (the first is the one written).
QStringList valueList(const QString& values);

/// Whether `value` of a field of `type` matches one of `values` (texts compared as the
/// field's type would show them: numbers by value, Booleans by "True"/"False", "1"/"0",
/// "T"/"F", texts exactly).
bool valueMatches(db::FieldType type, const QVariant& value, const QStringList& values);

/// `text` converted for a field of `type` (numbers, Booleans); a text for text fields.
QVariant valueForField(db::FieldType type, const QString& text);

} // namespace qor::dbaware

#pragma once

#include "db/Dataset.h"

#include <QString>
#include <QVariant>

namespace qor::dbaware {

/// The display text of `value` as a value of `field`: by `format` when it is not empty, else
/// by the field's display format (its own or the dataset's default for its type), in the
/// way Field::displayText() shows the current row. Empty for Null. Lets a grid show any row
/// without moving the dataset.
QString displayText(
    const db::Field& field, const QVariant& value, const QString& format = QString());

/// Splits a list of values written as "a;b;c" (the first is the one written).
QStringList valueList(const QString& values);

/// Whether `value` of a field of `type` matches one of `values` (texts compared as the
/// field's type would show them: numbers by value, Booleans by "True"/"False", "1"/"0",
/// "T"/"F", texts exactly).
bool valueMatches(db::FieldType type, const QVariant& value, const QStringList& values);

/// `text` converted for a field of `type` (numbers, Booleans); a text for text fields.
QVariant valueForField(db::FieldType type, const QString& text);

} // namespace qor::dbaware

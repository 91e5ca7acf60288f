#pragma once

#include <QString>
#include <utility>
#include <vector>

class TDm;
class TPrms;

/// Report variables in the order they are set: a name and its value, an expression text.
using TReportVariables = std::vector<std::pair<QString, QString>>;

/// A text as a text literal of a report expression: between apostrophes, with an apostrophe
/// inside doubled, so that a value such as «O'Neil» cannot end the literal early.
QString QuotedReportText(const QString& text);

/// The variables that the report of `code` reads, taken from the parameters of the data
/// module's datasets that the caller has opened for it and from the caller's parameter set
/// (may be null). The code is compared exactly; a code the program does not know gets none.
TReportVariables ReportCodeVariables(const QString& code, const TDm& dm, const TPrms* prms);

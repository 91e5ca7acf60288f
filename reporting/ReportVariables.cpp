/*
 * Builds the report variables for a report code. Three codes get fixed values: two captions, and
 * the covers' year taken from the caller's set. The remaining codes are looked up in kPeriodCodes.
 * There, a pointer to a TDm member picks the dataset whose DF_ and DT_ parameters give the period.
 * An optional OPER_ and a filter text are added by the entry. Each value is wrapped by
 * QuotedReportText before it is returned.
 */
#include "ReportVariables.h"

#include "core/uDm.h"
#include "qorlib/qorFuncs.h"
#include "qorlib/qorParams.h"

#include <array>

using qor::db::Dataset;

namespace {

// How a report shows the filter its main dataset was opened with.
enum class Filter {
    None,
    Journal, ///< "/ client,account,mark /"
    Short, ///< "/ client,account /"
};

struct CodeVariables
{
    const char* code;
    Dataset TDm::*main; ///< gives DF_, DT_ and the filter; null: no period
    Filter filter;
    const char* oper; ///< OPER_, or null
};

constexpr const char* kDebit = "дебету";
constexpr const char* kCredit = "кредиту";

// The codes whose variables come from a dataset's period and filter.
constexpr std::array kPeriodCodes {
    CodeVariables { "p_river", &TDm::qRIVER, Filter::Journal, nullptr },
    CodeVariables { "pr_regis", &TDm::qPR_REGIS, Filter::None, nullptr },
    CodeVariables { "pr_opera", &TDm::qPR_OPERA, Filter::None, nullptr },
    CodeVariables { "pr_oboro", &TDm::qPR_OBORO, Filter::None, nullptr },
    CodeVariables { "pr_schet", &TDm::qPR_SCHET, Filter::Short, nullptr },
    CodeVariables { "pr_schet_sv", &TDm::qPR_SCHET, Filter::Short, nullptr },
    CodeVariables { "pr_dat_d", &TDm::qPR_RASH, Filter::Short, kDebit },
    CodeVariables { "pr_klien_d", &TDm::qPR_RASH, Filter::Short, kDebit },
    CodeVariables { "pr_klien_d_sv", &TDm::qPR_RASH, Filter::Short, kDebit },
    CodeVariables { "pr_osnov_d", &TDm::qPR_RASH, Filter::Short, kDebit },
    CodeVariables { "pr_osnov_d_sv", &TDm::qPR_RASH, Filter::Short, kDebit },
    CodeVariables { "pr_dat_k", &TDm::qPR_RASH, Filter::Short, kCredit },
    CodeVariables { "pr_klien_k", &TDm::qPR_RASH, Filter::Short, kCredit },
    CodeVariables { "pr_klien_k_sv", &TDm::qPR_RASH, Filter::Short, kCredit },
    CodeVariables { "pr_osnov_k", &TDm::qPR_RASH, Filter::Short, kCredit },
    CodeVariables { "pr_osnov_k_sv", &TDm::qPR_RASH, Filter::Short, kCredit },
};

// The date is formatted with the mask "dd.mm.yyyy" and then quoted as a text literal.
QString DateLiteral(const QVariant& date)
{
    return QuotedReportText(FormatDateMask(date, QStringLiteral("dd.mm.yyyy"), true));
}

// The client and account parameters are joined with a comma. With KLIEN_ "K1" and SCHET_ "51",
// Short gives '/ K1,51 /'. Journal also appends the STS_ mark after another comma.
QString FilterText(const Dataset& ds, Filter filter)
{
    QString text = QStringLiteral("/ ") + variantText(ds.param(QStringLiteral("KLIEN_")))
        + QLatin1Char(',') + variantText(ds.param(QStringLiteral("SCHET_")));
    if (filter == Filter::Journal)
        text += QLatin1Char(',') + MarkText(ds.param(QStringLiteral("STS_")));
    return QuotedReportText(text + QStringLiteral(" /"));
}

} // namespace

QString QuotedReportText(const QString& text)
{
    // "O'Neil" becomes 'O''Neil', and an empty text becomes ''.
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

TReportVariables ReportCodeVariables(const QString& code, const TDm& dm, const TPrms* prms)
{
    if (code == QLatin1String("pr_kniga_1"))
        return { { QStringLiteral("CurrRep"),
            QuotedReportText(QStringLiteral("Вкладной лист кассовой книги")) } };
    if (code == QLatin1String("pr_kniga_2"))
        return { { QStringLiteral("CurrRep"), QuotedReportText(QStringLiteral("Отчет кассира")) } };
    if (code == QLatin1String("pr_kniga_o") || code == QLatin1String("pr_regis_o"))
        return { { QStringLiteral("GOD"),
            QuotedReportText(
                variantText(prms ? prms->GetPrm(QStringLiteral("GOD_")) : QVariant())) } };

    // This is a linear search where the first matching code wins. Several codes share one dataset,
    // for example pr_schet and pr_schet_sv both read qPR_SCHET.
    for (const CodeVariables& entry : kPeriodCodes) {
        if (code != QLatin1String(entry.code))
            continue;
        const Dataset& ds = dm.*entry.main;
        TReportVariables vars;
        // The order of the result is OPER_ when the entry has one, then DF_, DT_ and, for a
        // filtered entry, FLT_.
        if (entry.oper)
            vars.emplace_back(
                QStringLiteral("OPER_"), QuotedReportText(QString::fromUtf8(entry.oper)));
        vars.emplace_back(QStringLiteral("DF_"), DateLiteral(ds.param(QStringLiteral("DF_"))));
        vars.emplace_back(QStringLiteral("DT_"), DateLiteral(ds.param(QStringLiteral("DT_"))));
        if (entry.filter != Filter::None)
            vars.emplace_back(QStringLiteral("FLT_"), FilterText(ds, entry.filter));
        return vars;
    }
    // A code matched by none of the branches or entries gets an empty list.
    return {};
}

/*
 * Turns the single row that RIVER_RULES returns into a list of rule breaches with Russian
 * messages. Check and CheckDeletion both go through Run. Run binds the order's fields (only its
 * record number for a deletion), reads the row, and for each rule the row reports looks up that
 * rule's setting in the same row. AmountText and the local helpers format the dates and figures
 * the messages quote.
 */
#include "CashRules.h"

#include "db/Database.h"
#include "db/Query.h"

namespace {

QString DateText(const QVariant& date)
{
    return date.toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

qor::Money AmountOf(const QVariant& value)
{
    return qor::moneyOf(value).value_or(qor::Money());
}

TRuleAction ActionOf(const QVariant& setting)
{
    // The setting is clamped to 0..2. A null or non-numeric setting reads as 0, which is Allow; 5
    // becomes Refuse and −1 becomes Allow.
    return TRuleAction(qBound(0, setting.toInt(), 2));
}

QString NumbersText(qint64 from, qint64 to)
{
    // From 5 to 5 gives «Пропущен номер 5.»; from 5 to 7 gives «Пропущены номера 5–7.».
    if (from == to)
        return QStringLiteral("Пропущен номер %1.").arg(from);
    return QStringLiteral("Пропущены номера %1–%2.").arg(from).arg(to);
}

} // namespace

TCashRules::TCashRules(qor::db::Database& db)
    : m_db(db)
{ }

QString TCashRules::AmountText(qor::Money amount)
{
    // Digits are grouped from the right. For −21691275 kopecks, whole is "216912", and at i = 3,
    // (6 − 3) % 3 == 0 puts a no-break space before the 9: «−216 912,75». The i > 0 test keeps a
    // space off the front of six-digit figures.
    const qint64 kopecks = amount.abs().kopecks();
    const QString whole = QString::number(kopecks / 100);
    // A no-break space between the groups keeps a figure on one line of a message.
    QString out = amount.sign() < 0 ? QString(QChar(0x2212)) : QString();
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += QChar(0x00A0);
        out += whole.at(i);
    }
    // The kopecks are padded to two digits, so 5 kopecks shows as «,05».
    return out + QStringLiteral(",%1").arg(kopecks % 100, 2, 10, QLatin1Char('0'));
}

QList<TRuleBreach> TCashRules::Check(const TOrderDraft& order) const
{
    return Run(order, false);
}

QList<TRuleBreach> TCashRules::CheckDeletion(const QVariant& nmr) const
{
    TOrderDraft gone;
    gone.nmr = nmr;
    // Only NMR_ is bound for a deletion. The checks below that read the order's own fields are
    // skipped when `deleted` is set.
    return Run(gone, true);
}

QList<TRuleBreach> TCashRules::Run(const TOrderDraft& order, bool deleted) const
{
    qor::db::Query q(m_db, m_db.readTransaction());
    q.setSql(QStringLiteral("select * from RIVER_RULES(:NMR_, :OPER_, :DATA_, :SUMMA_, :DOKU_, "
                            ":KLIEN_, :KONTR_, :ZARPL_)"));
    q.setParam(QStringLiteral("NMR_"), order.nmr);
    if (!deleted) {
        q.setParam(QStringLiteral("OPER_"), order.oper);
        q.setParam(QStringLiteral("DATA_"), order.date);
        q.setParam(QStringLiteral("SUMMA_"), QVariant::fromValue(order.summa));
        q.setParam(QStringLiteral("DOKU_"), order.doku);
        q.setParam(QStringLiteral("KLIEN_"), order.klien);
        q.setParam(QStringLiteral("KONTR_"), order.kontr);
        q.setParam(QStringLiteral("ZARPL_"), order.wages ? 1 : 0);
    }
    q.open();
    q.next();
    const auto v = [&q](const char* name) { return q.value(QLatin1String(name)); };

    QList<TRuleBreach> out;
    // A breach is kept only when its setting in the same row is Warn or Refuse. K_NOMER can add
    // several entries for one order.
    const auto add = [&out, &v](const char* setting, const QString& text) {
        const TRuleAction action = ActionOf(v(setting));
        if (action != TRuleAction::Allow)
            out.append({ QLatin1String(setting), action, text });
    };
    // Each balance rule fires when the procedure returns a date for it; a null date means no day
    // is broken.
    if (!v("NEG_DATA").isNull())
        add("K_OSTAT",
            QStringLiteral("Остаток кассы на конец дня %1 станет отрицательным: %2.")
                .arg(DateText(v("NEG_DATA")), AmountText(AmountOf(v("NEG_SALDO")))));
    if (!v("OVR_DATA").isNull())
        add("K_LIMIT",
            QStringLiteral("Превышен лимит остатка кассы %1: на конец дня %2 будет %3.")
                .arg(AmountText(AmountOf(v("LIMIT_S"))), DateText(v("OVR_DATA")),
                    AmountText(AmountOf(v("OVR_SALDO")))));
    const qor::Money contractSum = AmountOf(v("DOGOV_SUMMA"));
    // The comparison is strict, so exactly 100 000,00 under one contract passes.
    if (!v("DOGOV_SUMMA").isNull() && contractSum > kContractLimit) {
        const QString name = v("KLIEN_NAMEP").toString().trimmed();
        // Any VID other than "I" takes the organization wording. An empty client name falls back
        // to the typed client code.
        const QString whom = v("VID").toString() == QLatin1String("I")
            ? QStringLiteral("с индивидуальным предпринимателем")
            : QStringLiteral("с организацией");
        const QString contract = order.kontr.trimmed().isEmpty()
            ? QStringLiteral("без указания договора")
            : QStringLiteral("по договору «%1»").arg(order.kontr.trimmed());
        add("K_DOGOV",
            QStringLiteral("Расчёты наличными %1 «%2» %3 превысят %4: всего %5.")
                .arg(whom, name.isEmpty() ? order.klien.trimmed() : name, contract,
                    AmountText(kContractLimit), AmountText(contractSum)));
    }
    // The identity-document rule applies only to disbursements being stored, never to deletions.
    if (!deleted && order.oper == QLatin1String("k") && order.paspo.trimmed().isEmpty())
        add("K_PASPO",
            QStringLiteral(
                "В расходном ордере не указан документ, удостоверяющий личность получателя."));
    if (!deleted) {
        bool plain = false;
        // The number rules apply only when the typed number is entirely digits and positive. A
        // number like «12А» fails toLongLong, so these checks are skipped.
        const qint64 number = order.doku.trimmed().toLongLong(&plain);
        if (plain && number > 0) {
            const QVariant prev = v("PREV_NUM");
            // A null PREV_NUM counts as 0. So a first order numbered 3 reports numbers 1–2, and a
            // previous 4 before 7 reports 5–6.
            const qint64 below = prev.isNull() ? 0 : prev.toLongLong();
            if (below < number - 1)
                add("K_NOMER", NumbersText(below + 1, number - 1));
            const QString self = QStringLiteral("№ %1 от %2").arg(number).arg(DateText(order.date));
            // Each neighbouring order the procedure returns against the dates becomes its own
            // K_NOMER sentence, naming that order's number and date.
            if (!v("HI_DOKU").isNull())
                add("K_NOMER",
                    QStringLiteral("%1 меньше № %2 от %3.")
                        .arg(self, v("HI_DOKU").toString(), DateText(v("HI_DATA"))));
            if (!v("LO_DOKU").isNull())
                add("K_NOMER",
                    QStringLiteral("%1 больше № %2 от %3.")
                        .arg(self, v("LO_DOKU").toString(), DateText(v("LO_DATA"))));
        }
    }
    q.close();
    return out;
}

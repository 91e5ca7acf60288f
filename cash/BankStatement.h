#pragma once

#include "db/Money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

/// A bank statement in the exchange text format of Russian banks and accounting programs: the
/// line "1CClientBankExchange", then "Key=Value" lines; the header (ВерсияФормата, Кодировка,
/// Отправитель, ДатаНачала, ДатаКонца, РасчСчет …), account sections СекцияРасчСчет …
/// КонецРасчСчет, documents "СекцияДокумент=<kind>" … КонецДокумента, and КонецФайла. Lines
/// after КонецФайла are not read.
///
/// The text is code page 1251 when the header says Кодировка=Windows, code page 866 when it
/// says Кодировка=DOS; otherwise UTF-8 (with or without the byte order mark) when the bytes are
/// valid UTF-8, and code page 1251 when they are not (older programs leave the key out).

/// A statement that cannot be read: the 1-based line of the file where the fault is, and the
/// fault in Russian. what() is the UTF-8 form of text().
class TBankStatementError : public std::runtime_error
{
public:
    TBankStatementError(int line, const QString& message);
    int line() const { return m_line; }
    QString message() const { return m_message; }
    /// «Строка 12: сумма «12,3,4» не число».
    QString text() const;

private:
    int m_line;
    QString m_message;
};

/// One document of the statement, its keys as the file has them (absent keys empty or null).
struct TBankDocument
{
    int line = 0; ///< of its СекцияДокумент line
    QString kind; ///< the section's kind: «Денежный чек», «Платежное поручение» …
    QString number; ///< Номер
    QDate date; ///< Дата
    QDate debited; ///< ДатаСписано: the day it left the payer's account; null when absent
    QDate credited; ///< ДатаПоступило
    qor::Money amount; ///< Сумма, exact to the kopeck
    QString payer; ///< Плательщик (or Плательщик1)
    QString payerAccount; ///< ПлательщикСчет (or ПлательщикРасчСчет)
    QString payerInn;
    QString recipient; ///< Получатель (or Получатель1)
    QString recipientAccount;
    QString recipientInn;
    QString recipientBank; ///< ПолучательБанк1
    QString paymentKind; ///< ВидОплаты
    QString purpose; ///< НазначениеПлатежа
};

/// What a document means to the cash desk.
enum class TBankCashKind {
    Cheque, ///< cash drawn from the account by cheque: a receipt order
    Deposit, ///< cash paid into the account: a disbursement order
};

/// The cash meaning of a document: a cheque when its kind is «Денежный чек» or its payment
/// kind or purpose names a cheque and cash; a deposit when its kind is «Объявление на взнос
/// наличными» or they name cash paid in (взнос, сдача, инкассация). Nothing for other
/// documents (payments, transfers, and the bank's fees even where they name a cheque), which
/// are no concern of the cash desk.
std::optional<TBankCashKind> CashKindOf(const TBankDocument& document);

struct TBankStatement
{
    QString encoding; ///< how the text was read: "UTF-8", "Windows-1251" or "DOS-866"
    QString account; ///< РасчСчет of the header; empty when absent
    QDate from; ///< ДатаНачала
    QDate to; ///< ДатаКонца
    std::vector<TBankDocument> documents; ///< every document, in the file's order

    /// Reads a whole file. Throws TBankStatementError at the first fault: no
    /// "1CClientBankExchange" line, a line that is no "Key=Value" nor a section's end, a
    /// section opened inside another or closed without being opened, a date that is no
    /// dd.mm.yyyy, an amount that is no positive decimal with at most two decimals, a document
    /// without Дата or Сумма, a file that ends before КонецФайла.
    static TBankStatement parse(const QByteArray& bytes);
};

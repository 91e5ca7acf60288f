/*
 * Reads a bank exchange file into a TBankStatement. decode picks the text encoding from a byte
 * order mark, the header's Кодировка line, or a trial UTF-8 decoding. parse then walks the lines
 * as Key=Value pairs, and a three-state place (header, account section, document section) decides
 * which keys it keeps. Dates and amounts go through dateOf and amountOf, which throw
 * TBankStatementError with the line number, so the first fault ends the read. CashKindOf runs
 * afterwards on a parsed document and classes it as a cheque or a deposit from its kind or from
 * words in its payment kind and purpose.
 */
#include "BankStatement.h"

#include "db/Cp1251.h"

#include <QRegularExpression>
#include <QStringDecoder>

// The sentence is built here for what(), in UTF-8 through toStdString. text() builds it again from
// m_line and m_message, so both give the same «Строка N: …» wording.
TBankStatementError::TBankStatementError(int line, const QString& message)
    : std::runtime_error(
        QStringLiteral("Строка %1: %2").arg(QString::number(line), message).toStdString())
    , m_line(line)
    , m_message(message)
{ }

QString TBankStatementError::text() const
{
    return QStringLiteral("Строка %1: %2").arg(QString::number(m_line), m_message);
}

namespace {

// Code page 866 from 0x80 on: the Cyrillic letters where DOS has them; the box-drawing signs
// between them stand for nothing a statement uses.
QString decodeCp866(const QByteArray& bytes)
{
    QString out;
    // Every branch below appends exactly one UTF-16 unit per byte, so the reserved size is the
    // final size.
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = uchar(ch);
        // Bytes below 0x80 pass through as they are. The ranges above map by offset, for example
        // 0x90 gives U+0420 and 0xE5 gives U+0445; any byte outside the listed ranges becomes
        // U+FFFD.
        if (b < 0x80)
            out += QChar(char16_t(b));
        else if (b <= 0xAF)
            out += QChar(0x0410 + (b - 0x80)); // А … п
        else if (b >= 0xE0 && b <= 0xEF)
            out += QChar(0x0440 + (b - 0xE0)); // р … я
        else if (b == 0xF0)
            out += QChar(0x0401); // Ё
        else if (b == 0xF1)
            out += QChar(0x0451); // ё
        else if (b == 0xFC)
            out += QChar(0x2116); // №
        else
            out += QChar(QChar::ReplacementCharacter);
    }
    return out;
}

// The header's declaration of the encoding, looked for in the bytes as each encoding writes it.
bool declares(const QByteArray& bytes, const QByteArray& declaration)
{
    // A match counts only where it starts the file or follows a newline, and ends the file or is
    // followed by CR, LF or a space. So the same bytes inside a longer value or in the middle of a
    // line are passed over.
    qsizetype at = bytes.indexOf(declaration);
    while (at >= 0) {
        const qsizetype end = at + declaration.size();
        if ((at == 0 || bytes[at - 1] == '\n')
            && (end == bytes.size() || bytes[end] == '\r' || bytes[end] == '\n'
                || bytes[end] == ' '))
            return true;
        // The search resumes after the rejected match, so a later real declaration is still found.
        at = bytes.indexOf(declaration, end);
    }
    return false;
}

QString decode(const QByteArray& bytes, QString& encoding)
{
    static const QByteArray utf8Bom("\xEF\xBB\xBF");
    // A byte order mark decides the encoding before any header is read. Stripping it lets parse
    // compare the first line with «1CClientBankExchange».
    if (bytes.startsWith(utf8Bom)) {
        encoding = QStringLiteral("UTF-8");
        return QString::fromUtf8(bytes.mid(utf8Bom.size()));
    }
    // The encoding is not known yet, so the declaration is looked for in the raw bytes in its 1251
    // form. That form is built at run time from the Cyrillic key.
    const QByteArray key = qor::db::cp1251::encode(QStringLiteral("Кодировка=")).value();
    if (declares(bytes, key + "Windows")) {
        encoding = QStringLiteral("Windows-1251");
        return qor::db::cp1251::decode(bytes);
    }
    // "Кодировка" in code page 866.
    if (declares(bytes, QByteArray("\x8A\xAE\xA4\xA8\xE0\xAE\xA2\xAA\xA0=DOS"))) {
        encoding = QStringLiteral("DOS-866");
        return decodeCp866(bytes);
    }
    // With no declaration, bytes that are valid UTF-8 (plain ASCII included) are taken as UTF-8.
    // Any invalid sequence sends the whole file to the 1251 fallback below.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        encoding = QStringLiteral("UTF-8");
        return text;
    }
    encoding = QStringLiteral("Windows-1251");
    return qor::db::cp1251::decode(bytes);
}

QDate dateOf(const QString& value, int line)
{
    // An empty value gives a null date rather than an error, so «ДатаСписано=» leaves debited
    // null. For Дата, the null is caught when the document closes.
    if (value.isEmpty())
        return {};
    // The format is strict: a day or month without its leading zero, or a two-digit year, fails
    // and throws.
    const QDate date = QDate::fromString(value, QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        throw TBankStatementError(
            line, QStringLiteral("дата «%1» не в виде дд.мм.гггг").arg(value));
    return date;
}

qor::Money amountOf(const QString& value, int line)
{
    const auto parsed = qor::Money::parse(value);
    // Three cases are refused: text Money::parse cannot read, more than two decimals (such as
    // «12.345»), and zero or negative amounts.
    if (!parsed || parsed->decimals > 2 || parsed->amount.sign() <= 0)
        throw TBankStatementError(line,
            QStringLiteral("сумма «%1» не положительное число с копейками после точки").arg(value));
    return parsed->amount;
}

// Whether `text` has a word that begins with one of `stems`.
bool names(const QString& text, const QRegularExpression& stems)
{
    return stems.match(text).hasMatch();
}

} // namespace

std::optional<TBankCashKind> CashKindOf(const TBankDocument& document)
{
    // simplified and toLower make «Денежный  Чек» with a doubled space and capitals match as well.
    const QString kind = document.kind.simplified().toLower();
    if (kind == QStringLiteral("денежный чек"))
        return TBankCashKind::Cheque;
    if (kind.startsWith(QStringLiteral("объявление на взнос")))
        return TBankCashKind::Deposit;
    // Each pattern starts with (^|\W), so a stem must begin a word. UseUnicodePropertiesOption
    // makes Cyrillic letters word characters; without it, \W would match them and a stem could
    // match inside any word.
    static const QRegularExpression cash(QStringLiteral("(^|\\W)наличн"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression paidIn(QStringLiteral("(^|\\W)(взнос|сдач|сдан|инкасс)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Accepts чек followed by a non-letter, the end of the text, or у, а or ом, so «чека» and
    // «чеком» count.
    static const QRegularExpression cheque(QStringLiteral("(^|\\W)чек(\\W|$|у|а|ом)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // The bank's fee for cash names the cash and the cheque too, but moves no cash.
    static const QRegularExpression fee(QStringLiteral("(^|\\W)(комисс|вознагражд|плата\\s+за)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // The space keeps the last word of the payment kind from running into the first word of the
    // purpose, and gives that first word a boundary before it.
    const QString text = document.paymentKind + QLatin1Char(' ') + document.purpose;
    // The kind checks above come first, so «Денежный чек» stays a cheque even if its purpose names
    // a fee. After them, cash must be named and no fee may be. Paid-in words are tested before the
    // cheque, so text naming both counts as Deposit.
    if (!names(text, cash) || names(text, fee))
        return std::nullopt;
    if (names(text, paidIn))
        return TBankCashKind::Deposit;
    if (names(text, cheque))
        return TBankCashKind::Cheque;
    return std::nullopt;
}

TBankStatement TBankStatement::parse(const QByteArray& bytes)
{
    TBankStatement statement;
    // Splitting on LF and chopping CR below reads both LF and CRLF files.
    const QStringList lines = decode(bytes, statement.encoding).split(QLatin1Char('\n'));

    enum class Place { Header, Account, Document };
    Place place = Place::Header;
    TBankDocument document;
    bool ended = false;
    // 1-based and counting blank lines too, so errors point at the file's own line.
    int no = 0;
    for (QString line : lines) {
        ++no;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Only the very first line may be the format header; anything else there refuses the file.
        if (no == 1) {
            if (line.trimmed() != QLatin1String("1CClientBankExchange"))
                throw TBankStatementError(no,
                    QStringLiteral("файл не выписка банка: нет заголовка «1CClientBankExchange»"));
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        // The split is at the first '=', so a value may itself contain '='.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();

        // Section markers are tested before the '=' check, so they stand alone. КонецФайла is
        // accepted only outside sections, and break leaves every later line unread.
        if (key == QStringLiteral("КонецФайла")) {
            if (place != Place::Header)
                throw TBankStatementError(no, QStringLiteral("конец файла внутри секции"));
            ended = true;
            break;
        }
        // Sections do not nest. A new document starts from a fresh TBankDocument, so no field
        // carries over from the previous one.
        if (key == QStringLiteral("СекцияДокумент") || key == QStringLiteral("СекцияРасчСчет")) {
            if (place != Place::Header)
                throw TBankStatementError(no, QStringLiteral("новая секция до конца предыдущей"));
            if (key == QStringLiteral("СекцияРасчСчет")) {
                place = Place::Account;
            } else {
                place = Place::Document;
                document = TBankDocument();
                document.line = no;
                document.kind = value;
            }
            continue;
        }
        if (key == QStringLiteral("КонецРасчСчет") || key == QStringLiteral("КонецДокумента")) {
            const bool account = key == QStringLiteral("КонецРасчСчет");
            // A close must match the open kind: КонецДокумента inside СекцияРасчСчет throws.
            if (place != (account ? Place::Account : Place::Document))
                throw TBankStatementError(no, QStringLiteral("конец секции, которая не начата"));
            if (!account) {
                // These faults are reported at the document's opening line, not at its closing
                // line.
                if (!document.date.isValid())
                    throw TBankStatementError(
                        document.line, QStringLiteral("у документа нет даты (Дата)"));
                // amountOf never returns zero, so a zero amount here means no Сумма line was read.
                if (document.amount.isZero())
                    throw TBankStatementError(
                        document.line, QStringLiteral("у документа нет суммы (Сумма)"));
                statement.documents.push_back(document);
            }
            place = Place::Header;
            continue;
        }
        // Any other line without '=' is an error in every place, account sections included.
        if (eq < 0)
            throw TBankStatementError(
                no, QStringLiteral("строка «%1» не в виде Ключ=Значение").arg(line.trimmed()));

        // Keys not named below are skipped in every place. Inside an account section nothing is
        // kept; its РасчСчет does not touch statement.account.
        if (place == Place::Header) {
            if (key == QStringLiteral("РасчСчет"))
                statement.account = value;
            else if (key == QStringLiteral("ДатаНачала"))
                statement.from = dateOf(value, no);
            else if (key == QStringLiteral("ДатаКонца"))
                statement.to = dateOf(value, no);
        } else if (place == Place::Document) {
            // A plain key always overwrites, while its numbered twin only fills an empty field, so
            // the plain key wins in either order. For example, Плательщик1=A then Плательщик=B
            // gives B, and the reverse also leaves B.
            TBankDocument& d = document;
            if (key == QStringLiteral("Номер"))
                d.number = value;
            else if (key == QStringLiteral("Дата"))
                d.date = dateOf(value, no);
            else if (key == QStringLiteral("ДатаСписано"))
                d.debited = dateOf(value, no);
            else if (key == QStringLiteral("ДатаПоступило"))
                d.credited = dateOf(value, no);
            else if (key == QStringLiteral("Сумма"))
                d.amount = amountOf(value, no);
            else if (key == QStringLiteral("Плательщик")
                || (key == QStringLiteral("Плательщик1") && d.payer.isEmpty()))
                d.payer = value;
            else if (key == QStringLiteral("ПлательщикСчет")
                || (key == QStringLiteral("ПлательщикРасчСчет") && d.payerAccount.isEmpty()))
                d.payerAccount = value;
            else if (key == QStringLiteral("ПлательщикИНН"))
                d.payerInn = value;
            else if (key == QStringLiteral("Получатель")
                || (key == QStringLiteral("Получатель1") && d.recipient.isEmpty()))
                d.recipient = value;
            else if (key == QStringLiteral("ПолучательСчет")
                || (key == QStringLiteral("ПолучательРасчСчет") && d.recipientAccount.isEmpty()))
                d.recipientAccount = value;
            else if (key == QStringLiteral("ПолучательИНН"))
                d.recipientInn = value;
            else if (key == QStringLiteral("ПолучательБанк1"))
                d.recipientBank = value;
            else if (key == QStringLiteral("ВидОплаты"))
                d.paymentKind = value;
            else if (key == QStringLiteral("НазначениеПлатежа"))
                d.purpose = value;
        }
    }
    if (!ended)
        throw TBankStatementError(int(lines.size()) - (lines.constLast().isEmpty() ? 1 : 0),
            QStringLiteral("файл оборван: нет строки «КонецФайла»"));
    return statement;
}

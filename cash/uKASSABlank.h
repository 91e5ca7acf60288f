#pragma once

#include "db/Money.h"
#include "qorlib/uQorBlankForm.h"
#include "reporting/uPreviewForm.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QStringList>
#include <optional>

enum class TOrderBook;

class TDm;
class TQorCheckBoxEh;
class TQorComboBoxEh;
class TQorDateTimeEditEh;
class TQorEditEh;
class TQorNumberEditEh;
class QLabel;

/// The entry form of one cash order: the current row of qRIVER of `dm`, in insert state for a
/// new order or a copy, in browse state for an existing one. A receipt order ("d") shows the
/// VAT list, a disbursement order ("k") the identity document, the mark of wages and social
/// payments (ZARPL) and the print settings; both carry the contract (KONTR).
///
/// A new order (insert state, no parameter set) is numbered by RIVER_NEXT for its date as the
/// form becomes active, then asks for its client and its account in their lists; closing
/// either list drops the order. A copy (a parameter set, "Cpy" under "Ins") keeps the number
/// the journal gave it and opens no list.
///
/// Save (Ctrl+Enter) and print (Ctrl+P) first apply the rules of cash handling as the
/// requisites set them (TCashRules): a refused breach is told and the form stays open with what
/// was entered, a warning asks whether to save. Then they post the row; a number that another
/// workstation took meanwhile is replaced by the next free one and the user told so; a refused post
/// (a database error, or a row another workstation changed or deleted meanwhile) is told and the
/// form stays open with what was entered. An order whose date was moved into another year is given
/// the next number of that year (RIVER_NEXT for its new date), and the user told the number.
/// Before either, the order's client and account are checked
/// against their books as stored now: one that another workstation deleted, switched off or
/// kept for the other kind of order meanwhile is refused with a message naming it, the cursor
/// on it (an existing order whose entry was already so when the form opened keeps it). Print
/// then shows "p_d" or "p_k" and the form stays open.
///
/// The line at the bottom, lOSTAT, shows the cash desk's balance at the end of the order's day
/// without the order and with it (TCashBalance): «Остаток на 14.12.2026: до ордера 183 087,25,
/// после 83 087,25», a negative figure in red. It follows the amount as it changes and the
/// date once the date editor is left (or its calendar closed), reading the database only when
/// the date changed.
class TKASSABlank : public TQorBlankForm
{
    Q_OBJECT
public:
    /// `showReport` shows the printed order (Ctrl+P).
    TKASSABlank(TDm& dm, TShowReport showReport, QWidget* parent = nullptr);

    TQorEditEh* eKLIEN;
    TQorEditEh* eSCHET;
    TQorEditEh* eDOKU;
    TQorDateTimeEditEh* dDATA;
    TQorNumberEditEh* eSUMMA;
    TQorEditEh* eNAMEP;
    TQorEditEh* eOSNOV;
    TQorComboBoxEh* cbNDS;
    TQorEditEh* ePRILO;
    TQorEditEh* ePASPO;
    TQorEditEh* ePRM;
    QLabel* lOSTAT;
    TQorCheckBoxEh* cZARPL;
    TQorEditEh* eKONTR;

    /// The VAT text of `rate` per cent contained in the amount of eSUMMA: «180-00» for 18 of
    /// 1180. Rounded to kopecks, halves away from zero.
    QString VatAmountText(int rate) const;
    /// Puts the VAT entries of the order's date (dDATA; today while it has none) for the amount
    /// of eSUMMA into the list of cbNDS: "без налога (НДС)", "НДС 0% 0-00", then each rate of
    /// VatRatesOn as "НДС <rate>% " and its VatAmountText.
    void FillVatList();

public slots:
    void FormShow() override;
    /// Client picker: the client's code, and its name texts (and identity document for a
    /// disbursement) into the order. True when a client was chosen.
    bool eKLIENEditButtons0Click(QObject* Sender);
    /// Account picker. True when an account was chosen.
    bool eSCHETEditButtons0Click(QObject* Sender);
    /// Basis template picker.
    void eOSNOVEditButtons0Click(QObject* Sender);
    /// Attachment template picker.
    void ePRILOEditButtons0Click(QObject* Sender);
    /// Leaving the amount: an empty amount becomes 0 and the VAT list follows the amount
    /// (RebuildVatList).
    void eSUMMAExit();

protected:
    void DoInsert() override;
    void DoPreview() override;
    void DoNastr() override;
    void DoSave() override;

private:
    bool IsReceipt() const;
    /// "+" for a receipt order, "-" for a disbursement: the list entries usable in it.
    QString StatusForLists() const;
    /// Writes a field of the order; the code editors are read-only, so their fields are written
    /// here rather than through the editor.
    void SetField(const char* name, const QVariant& value);
    /// A date is required: when dDATA is empty, the error dialog with `message`, the cursor on
    /// the date, and false.
    bool HasDate(const QString& message);
    /// Posts the order when it is being entered or edited, under the numbering rule: an order
    /// moved into another year takes the next number of that year, a number another
    /// workstation took meanwhile gives way to the next free one (StoreNumbered), and the user
    /// is told the number the order got. Throws the database's other refusals.
    void PostNumbered();
    /// Shows the balance around the order in lOSTAT for the date and amount in the editors;
    /// empty without a date.
    void ShowBalance();
    /// The rules of cash handling for the order as it is about to be stored (TCashRules): a
    /// refused breach is told and false, warnings are asked about ("Сохранить ордер?", No by
    /// default). True when nothing is to be stored.
    bool RulesAccepted();
    /// FillVatList after the amount or the date changed. A VAT text that is one of the list's
    /// own entries takes the new list's entry of its rate, so that the order never carries the
    /// VAT of an amount it no longer has; a rate not in force on the new date, and any text
    /// the cashier typed, stay as they are: nothing changes the order's VAT text unasked.
    void RebuildVatList();
    /// Picks a template of kind `kind` ("O" basis, "P" attachment) into `edit`.
    void PickTemplate(TQorEditEh* edit, const QString& kind);
    /// The client's and the account's editors with their books.
    QList<QPair<TOrderBook, TQorEditEh*>> RefEditors() const;
    /// The client and the account may stay in the order (see the class comment); otherwise
    /// the error dialog naming the entry, the cursor on it, and false.
    bool RefsUsable();

    TDm& m_dm;
    TShowReport m_showReport;
    QList<QPair<TOrderBook, QString>> m_keptRefs; // named, and refused, when the form opened
    QDate m_balanceDay; // the day m_balanceBefore was read for
    qor::Money m_balanceBefore;
    int m_numberedYear = 0; // the year the order's number belongs to; 0 for none
    QList<std::optional<int>> m_vatRates; // the rate of each entry of cbNDS; none: без налога
};

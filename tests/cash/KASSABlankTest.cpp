// The entry form of a cash order driven from the keyboard against the cash database: a new
// order numbered and given its client and account from the lists, a copy, an existing order,
// the VAT list, the required date, printing, the print settings, and saves that the database
// refuses.

#include "Journal.h"
#include "cash/RiverProcs.h"
#include "cash/uKASSABlank.h"
#include "cash/uKASSABlankNastr.h"
#include "db/Money.h"
#include "db/Query.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorParams.h"
#include "refs/RefersCommand.h"
#include "refs/uS_KLIENForm.h"
#include "refs/uS_NDSBlank.h"
#include "refs/uS_NDSForm.h"
#include "refs/uS_SCHETForm.h"
#include "refs/uS_SHABLForm.h"
#include "reporting/uPreviewForm.h"
#include "support/DialogWatcher.h"
#include "support/Keyboard.h"
#include "support/Text.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

using namespace qor;
using namespace qor::test;

namespace {

const QDate kWorkDate(2011, 3, 15);

class KASSABlankTest : public Journal
{
protected:
    void SetUp() override
    {
        Journal::SetUp();
        // Beside the two clients and accounts of the journal, which serve both kinds of order:
        // entries for receipts only and for disbursements only.
        Seed({ "insert into S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS) values "
               "(gen_id(ENTITY_ID, 1), 'Плюс', 'ООО Плюс', "
               "'от ООО Плюс', 'ООО Плюс', 'доверенность 5', '+')",
            "insert into S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS) values "
            "(gen_id(ENTITY_ID, 1), 'Минус', 'Минусов М. М.', "
            "'от Минусова', 'Минусову М. М.', 'паспорт 45 01 123456', '-')",
            "insert into S_SCHET values (gen_id(ENTITY_ID, 1), '62', 'Покупатели', '+')",
            "insert into S_SCHET values (gen_id(ENTITY_ID, 1), '70', 'Зарплата', '-')" });
        // Numbers already given this year: the next receipt is 8, the next disbursement 21.
        AddOrder("d", "'ABC'", "2011-01-10", "'7'", "100", "null");
        AddOrder("k", "'ABC'", "2011-02-10", "'20'", "50", "null");
        opener = ShowOpener();
        ASSERT_TRUE(QTest::qWaitForWindowActive(opener.get()));
    }

    /// A new row of the journal as the journal makes it for a new order or a copy.
    QVariant InsertOrder(const char* oper)
    {
        OpenJournal();
        db::Dataset& river = dm->qRIVER;
        river.append();
        ClearFields(&river);
        const QVariant nmr = NewId(*db);
        river.field(QStringLiteral("NMR")).setValue(nmr);
        river.field(QStringLiteral("OPER")).setValue(QLatin1String(oper));
        river.field(QStringLiteral("DATA")).setValue(kWorkDate);
        return nmr;
    }

    /// Puts in an order with all the texts the form shows and opens the journal on it. The
    /// orders a test puts in are numbered 12, 13, ... in turn.
    QVariant OpenOrder(const char* oper, const char* summa = "1180", const char* nds = "")
    {
        const QVariant nmr = NewId(*db);
        Exec(*db,
            U("insert into RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, NAMEP, OSNOV, NDS, "
              "PRILO, PASPO, PRM, STS) values (%1, '%2', 'ABC', '50.01', '2011-03-01', '%5', %3, "
              "'Прежний получатель', 'Основание', '%4', 'Приложение', 'Прежний документ', "
              "'Примечание', 0)")
                .arg(nmr.toString(), QLatin1String(oper), QLatin1String(summa), U(nds),
                    QString::number(12 + m_opened++)));
        OpenJournal();
        EXPECT_TRUE(dm->qRIVER.locate(QStringLiteral("NMR"), nmr));
        return nmr;
    }

    int Show(std::function<void(TKASSABlank*)> drive, TPrms* prms = nullptr)
    {
        if (drive)
            WhenShown<TKASSABlank>(std::move(drive));
        TKASSABlank* form = nullptr;
        return ShowFormAt(form, 0, opener.get(), prms, *dm, ShowReport());
    }

    /// The order `nmr` as stored, read by a statement of its own; empty when there is none.
    QVariantMap Stored(const QVariant& nmr)
    {
        db::Query q(*db, db->readTransaction());
        q.setSql(QStringLiteral("select * from RIVER where NMR = :NMR"));
        q.setParam(QStringLiteral("NMR"), nmr);
        q.open();
        QVariantMap row;
        if (q.next())
            for (const char* name : { "OPER", "KLIEN", "SCHET", "DATA", "DOKU", "SUMMA", "NAMEP",
                     "OSNOV", "NDS", "PRILO", "PASPO", "PRM", "KONTR", "ZARPL" })
                row[QLatin1String(name)] = q.value(QLatin1String(name));
        q.close();
        return row;
    }

    /// The codes of `field` an open list offers.
    static QStringList Listed(TS_RefersForm* list, const char* field)
    {
        QStringList codes;
        for (int row = 0; row < list->DataSet().recordCount(); ++row) {
            list->DataSet().setRecNo(row);
            codes << list->DataSet().field(QLatin1String(field)).asString();
        }
        codes.sort(); // in the order of the book's collation, which is not the test's concern
        return codes;
    }

    /// The balance line of `form` as the eye reads it, and the figures of it shown in red.
    static QString BalanceLine(const TKASSABlank* form)
    {
        const QString html = form->lOSTAT->text();
        QString line = QTextDocumentFragment::fromHtml(html).toPlainText();
        static const QRegularExpression red(QStringLiteral("color:#d00000\">([^<]*)<"));
        for (auto it = red.globalMatch(html); it.hasNext();)
            line += QStringLiteral(" [red ") + it.next().captured(1) + QLatin1Char(']');
        return line;
    }

    /// The text of the caption standing beside `editor`.
    static QString CaptionOf(const QWidget* editor)
    {
        for (const TQorCaption* caption : editor->parentWidget()->findChildren<TQorCaption*>())
            if (caption->Editor() == editor)
                return caption->Caption();
        return QString();
    }

    std::unique_ptr<QWidget> opener;

private:
    int m_opened = 0;
};

/// The order's templates print one line: the kind, the number and the recipient of the
/// journal's current order.
class KASSABlankPrintTest : public KASSABlankTest
{
protected:
    void SetUp() override
    {
        KASSABlankTest::SetUp();
        StartProgram({ { QStringLiteral("p_d"),
                           U("Приходный [frxRIVER.\"DOKU\"] [frxRIVER.\"NAMEP\"]") },
            { QStringLiteral("p_k"), U("Расходный [frxRIVER.\"DOKU\"] [frxRIVER.\"NAMEP\"]") } });
    }

    /// The texts of the first page of the report last prepared.
    QStringList PrintedTexts() const
    {
        QStringList texts;
        for (const auto& item : qorDm->frxReport.prepared().page(0).items)
            if (item.kind == report::PreparedItem::Kind::Text)
                texts << item.text;
        return texts;
    }
};

} // namespace

// Ins in the journal: the form numbers the order for the work date, asks for the client among
// those usable in receipts, then for the account, and leaves the cursor on the number.
TEST_F(KASSABlankTest, NewReceiptOrderIsNumberedGivenClientAndAccountAndSaved)
{
    const QVariant nmr = InsertOrder("d");
    QStringList clients, accounts;
    bool formDriven = false;
    WhenShown<TS_KLIENForm>([&](TS_KLIENForm* list) {
        clients = Listed(list, "KLIEN");
        Choose(list, "KLIEN", U("Плюс"));
        WhenShown<TS_SCHETForm>([&](TS_SCHETForm* list) {
            accounts = Listed(list, "SCHET");
            Choose(list, "SCHET", QStringLiteral("62"));
            WhenShown<TKASSABlank>([&](TKASSABlank* form) {
                formDriven = true;
                EXPECT_EQ(form->windowTitle(), U(" Приходный ордер"));
                EXPECT_EQ(FocusedName(), QStringLiteral("eDOKU"));
                EXPECT_EQ(form->eDOKU->text(), QStringLiteral("8"));
                EXPECT_EQ(form->dDATA->value(), QVariant(kWorkDate));
                EXPECT_EQ(form->eKLIEN->text(), U("Плюс"));
                EXPECT_EQ(form->eSCHET->text(), QStringLiteral("62"));
                EXPECT_EQ(form->eNAMEP->text(), U("от ООО Плюс"));
                Press(Qt::Key_Return); // to the date
                Press(Qt::Key_Return); // to the amount
                EXPECT_EQ(FocusedName(), QStringLiteral("eSUMMA"));
                Retype(QStringLiteral("250,5"));
                Press(Qt::Key_Return, Qt::ControlModifier);
            });
        });
    });
    EXPECT_EQ(Show({}), mrOk);
    EXPECT_TRUE(formDriven);
    EXPECT_EQ(
        clients, (QStringList { QStringLiteral("ABC"), U("Ёлкина Жанна Юрьевна"), U("Плюс") }));
    EXPECT_EQ(accounts,
        (QStringList { QStringLiteral("50.01"), QStringLiteral("62"), QStringLiteral("71") }));

    const QVariantMap row = Stored(nmr);
    ASSERT_FALSE(row.isEmpty()) << "the order was not saved";
    EXPECT_EQ(row[QStringLiteral("OPER")].toString(), QStringLiteral("d"));
    EXPECT_EQ(row[QStringLiteral("DOKU")].toString(), QStringLiteral("8"));
    EXPECT_EQ(row[QStringLiteral("DATA")].toDate(), kWorkDate);
    EXPECT_EQ(row[QStringLiteral("KLIEN")].toString(), U("Плюс"));
    EXPECT_EQ(row[QStringLiteral("SCHET")].toString(), QStringLiteral("62"));
    EXPECT_EQ(row[QStringLiteral("NAMEP")].toString(), U("от ООО Плюс"));
    EXPECT_DOUBLE_EQ(row[QStringLiteral("SUMMA")].toDouble(), 250.5);
}

// The balance line of a new disbursement: the end of the order's day without it and with it,
// following the amount and the date as they are left, the date moved back before earlier
// orders included; a figure below zero in red. Opening balance 1000, a receipt of 100 on
// 10 January and a disbursement of 50 on 10 February.
TEST_F(KASSABlankTest, BalanceLineOfANewOrderFollowsItsAmountAndDate)
{
    Exec(*db, QStringLiteral("update S_OFFIC set SALDO = 1000"));
    InsertOrder("k");
    struct Step
    {
        const char* editor; // the editor retyped and left, none for the form as it opens
        const char* typed;
        const char* line;
    };
    const Step steps[] = {
        { nullptr, nullptr, "Остаток на 15.03.2011: до ордера 1 050,00, после 1 050,00" },
        { "eSUMMA", "1000", "Остаток на 15.03.2011: до ордера 1 050,00, после 50,00" },
        { "eSUMMA", "1200",
            "Остаток на 15.03.2011: до ордера 1 050,00, после -150,00 [red -150,00]" },
        { "dDATA", "09022011",
            "Остаток на 09.02.2011: до ордера 1 100,00, после -100,00 [red -100,00]" },
        { "dDATA", "01012011",
            "Остаток на 01.01.2011: до ордера 1 000,00, после -200,00 [red -200,00]" },
    };
    WhenShown<TS_KLIENForm>([&](TS_KLIENForm* list) {
        Choose(list, "KLIEN", U("Минус"));
        WhenShown<TS_SCHETForm>([&](TS_SCHETForm* list) {
            Choose(list, "SCHET", QStringLiteral("70"));
            WhenShown<TKASSABlank>([&](TKASSABlank* form) {
                for (const Step& step : steps) {
                    SCOPED_TRACE(step.line);
                    if (step.editor) {
                        form->findChild<QWidget*>(QLatin1String(step.editor))->setFocus();
                        Retype(QLatin1String(step.typed));
                        Press(Qt::Key_Return);
                    }
                    EXPECT_EQ(BalanceLine(form), U(step.line));
                }
                LeaveWithoutSaving();
            });
        });
    });
    Show({});
}

// A stored order counts in "before" neither at its stored date nor with its stored amount:
// the line shows what changing it does. A disbursement of 300 on 1 March, balance 1000 with
// the orders of the fixture.
TEST_F(KASSABlankTest, BalanceLineOfAChangedOrderLeavesOutItsStoredVersion)
{
    Exec(*db, QStringLiteral("update S_OFFIC set SALDO = 1000"));
    OpenOrder("k", "300");
    Show([](TKASSABlank* form) {
        EXPECT_EQ(BalanceLine(form), U("Остаток на 01.03.2011: до ордера 1 050,00, после 750,00"));
        form->eSUMMA->setFocus();
        Retype(QStringLiteral("1100"));
        Press(Qt::Key_Return);
        EXPECT_EQ(BalanceLine(form),
            U("Остаток на 01.03.2011: до ордера 1 050,00, после -50,00 [red -50,00]"));
        // Back before the disbursement of 10 February.
        form->dDATA->setFocus();
        Retype(QStringLiteral("01022011"));
        Press(Qt::Key_Return);
        EXPECT_EQ(BalanceLine(form), U("Остаток на 01.02.2011: до ордера 1 100,00, после 0,00"));
        LeaveWithoutSaving();
    });
    EXPECT_EQ(dm->qRIVER.state(), db::Dataset::State::Browse);
}

// A disbursement is numbered after the disbursements and offers the entries usable in them.
TEST_F(KASSABlankTest, NewDisbursementOrderTakesItsOwnNumberAndListsItsOwnEntries)
{
    const QVariant nmr = InsertOrder("k");
    QStringList clients, accounts;
    WhenShown<TS_KLIENForm>([&](TS_KLIENForm* list) {
        clients = Listed(list, "KLIEN");
        Choose(list, "KLIEN", U("Минус"));
        WhenShown<TS_SCHETForm>([&](TS_SCHETForm* list) {
            accounts = Listed(list, "SCHET");
            Choose(list, "SCHET", QStringLiteral("70"));
            WhenShown<TKASSABlank>([](TKASSABlank* form) {
                EXPECT_EQ(form->eDOKU->text(), QStringLiteral("21"));
                Press(Qt::Key_Return, Qt::ControlModifier);
            });
        });
    });
    EXPECT_EQ(Show({}), mrOk);
    EXPECT_EQ(
        clients, (QStringList { QStringLiteral("ABC"), U("Ёлкина Жанна Юрьевна"), U("Минус") }));
    EXPECT_EQ(accounts,
        (QStringList { QStringLiteral("50.01"), QStringLiteral("70"), QStringLiteral("71") }));
    const QVariantMap row = Stored(nmr);
    EXPECT_EQ(row[QStringLiteral("DOKU")].toString(), QStringLiteral("21"));
    EXPECT_EQ(row[QStringLiteral("NAMEP")].toString(), U("Минусову М. М."));
    EXPECT_EQ(row[QStringLiteral("PASPO")].toString(), U("паспорт 45 01 123456"));
}

// Closing either list while a new order is set up closes the form and drops the order.
TEST_F(KASSABlankTest, EscInTheClientOrAccountListDropsTheNewOrder)
{
    for (const bool inAccountList : { false, true }) {
        SCOPED_TRACE(inAccountList ? "account list" : "client list");
        const QVariant nmr = InsertOrder("d");
        bool accountListShown = false;
        WhenShown<TS_KLIENForm>([&](TS_KLIENForm* list) {
            if (!inAccountList) {
                Press(Qt::Key_Escape);
                return;
            }
            Choose(list, "KLIEN", QStringLiteral("ABC"));
            WhenShown<TS_SCHETForm>([&](TS_SCHETForm*) {
                accountListShown = true;
                Press(Qt::Key_Escape);
            });
        });
        EXPECT_EQ(Show({}), mrCancel);
        EXPECT_EQ(accountListShown, inAccountList);
        EXPECT_TRUE(Stored(nmr).isEmpty());
        EXPECT_EQ(dm->qRIVER.state(), db::Dataset::State::Browse);
        dm->qRIVER.fullRefresh();
        EXPECT_EQ(dm->qRIVER.recordCount(), 2);
    }
}

// A copy comes numbered from the journal: no list opens and the number stays.
TEST_F(KASSABlankTest, CopyOpensWithoutListsAndKeepsItsNumber)
{
    const QVariant nmr = InsertOrder("d");
    dm->qRIVER.field(QStringLiteral("DOKU")).setValue(QStringLiteral("55"));
    dm->qRIVER.field(QStringLiteral("KLIEN")).setValue(QStringLiteral("ABC"));
    dm->qRIVER.field(QStringLiteral("SCHET")).setValue(QStringLiteral("71"));
    dm->qRIVER.field(QStringLiteral("SUMMA")).setValue(300.0);
    TPrms prms;
    prms.SetPrm(QStringLiteral("Ins"), QStringLiteral("Cpy"));
    const int result = Show(
        [](TKASSABlank* form) {
            EXPECT_EQ(QApplication::activeModalWidget(), form) << "a list opened over the copy";
            EXPECT_EQ(FocusedName(), QStringLiteral("eKLIEN"));
            EXPECT_EQ(form->eDOKU->text(), QStringLiteral("55"));
            EXPECT_EQ(form->eKLIEN->text(), QStringLiteral("ABC"));
            Press(Qt::Key_Return, Qt::ControlModifier);
        },
        &prms);
    EXPECT_EQ(result, mrOk);
    const QVariantMap row = Stored(nmr);
    EXPECT_EQ(row[QStringLiteral("DOKU")].toString(), QStringLiteral("55"));
    EXPECT_EQ(row[QStringLiteral("SCHET")].toString(), QStringLiteral("71"));
    EXPECT_DOUBLE_EQ(row[QStringLiteral("SUMMA")].toDouble(), 300.0);
}

// Ins on the client of an existing order: a receipt takes the client's "received from" text,
// a disbursement its "pay to" text and identity document; the editors shown follow the kind.
TEST_F(KASSABlankTest, ClientChoiceFillsTheNameTextsOfTheKind)
{
    struct Case
    {
        const char* oper;
        const char* client;
        const char* title;
        const char* nameCaption;
        const char* namep;
        const char* paspo;
    };
    const Case cases[] = {
        { "d", "Плюс", " Приходный ордер", "Принято от", "от ООО Плюс", "Прежний документ" },
        { "k", "Минус", " Расходный ордер", "Выдать", "Минусову М. М.", "паспорт 45 01 123456" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oper);
        const QVariant nmr = OpenOrder(c.oper);
        const bool receipt = QLatin1String(c.oper) == QLatin1String("d");
        const int result = Show([&](TKASSABlank* form) {
            EXPECT_EQ(form->windowTitle(), U(c.title));
            EXPECT_EQ(form->eNAMEP->Caption()->Caption(), U(c.nameCaption));
            EXPECT_EQ(form->cbNDS->isVisible(), receipt);
            EXPECT_EQ(form->ePASPO->isVisible(), !receipt);
            EXPECT_EQ(FocusedName(), QStringLiteral("eKLIEN"));
            WhenShown<TS_KLIENForm>(
                [&](TS_KLIENForm* list) { Choose(list, "KLIEN", U(c.client)); });
            Press(Qt::Key_Insert);
            EXPECT_EQ(form->eKLIEN->text(), U(c.client));
            EXPECT_EQ(form->eNAMEP->text(), U(c.namep));
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        EXPECT_EQ(result, mrOk);
        const QVariantMap row = Stored(nmr);
        EXPECT_EQ(row[QStringLiteral("KLIEN")].toString(), U(c.client));
        EXPECT_EQ(row[QStringLiteral("NAMEP")].toString(), U(c.namep));
        EXPECT_EQ(row[QStringLiteral("PASPO")].toString(), U(c.paspo));
        EXPECT_EQ(row[QStringLiteral("OSNOV")].toString(), U("Основание"));
    }
}

// The editors of each kind in their tab order, with their captions; the codes come only from
// their lists, so typing in them changes nothing.
TEST_F(KASSABlankTest, EditorsOfEachKindInTabOrderWithTheirCaptions)
{
    struct Case
    {
        const char* oper;
        const char* order;
        const char* captions;
    };
    const Case cases[] = {
        { "d", "eKLIEN eSCHET eDOKU dDATA eSUMMA eNAMEP eOSNOV cbNDS ePRILO ePRM eKONTR",
            "Клиент|к/сч|Документ №|от|Сумма |Принято от|Основание|В том числе|Приложение|"
            "Примечание|Договор" },
        { "k", "eKLIEN eSCHET eDOKU dDATA eSUMMA eNAMEP eOSNOV cZARPL ePRILO ePASPO ePRM eKONTR",
            "Клиент|к/сч|Документ №|от|Сумма |Выдать|Основание|Заработная плата и соц. выплаты|"
            "Приложение|По документу|Примечание|Договор" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oper);
        OpenOrder(c.oper);
        QStringList order, captions;
        Show([&](TKASSABlank* form) {
            // The editors of the order, and the balance line under them.
            // As high as designed; as wide as the editors' longest values need, at least as
            // designed.
            EXPECT_EQ(form->height(), 394);
            EXPECT_GE(form->width(), 455);
            Type(QStringLiteral("X"));
            EXPECT_EQ(form->eKLIEN->text(), QStringLiteral("ABC"));
            const int stops = int(QString::fromLatin1(c.order).count(QLatin1Char(' '))) + 1;
            for (int i = 0; i < stops; ++i) {
                order << FocusedName();
                Press(Qt::Key_Tab);
            }
            EXPECT_EQ(FocusedName(), QStringLiteral("bPreview"))
                << "the buttons follow the editors";
            for (QWidget* editor : form->TabOrderList()) {
                if (!editor->isVisible())
                    continue;
                const auto* box = qobject_cast<const QCheckBox*>(editor);
                captions << (box ? box->text() : CaptionOf(editor));
            }
            Press(Qt::Key_Escape);
        });
        EXPECT_EQ(order.join(QLatin1Char(' ')), QLatin1String(c.order));
        EXPECT_EQ(captions.join(QLatin1Char('|')), U(c.captions));
        EXPECT_EQ(dm->qRIVER.state(), db::Dataset::State::Browse);
    }
}

// The basis and the attachment are taken from the templates of their kind usable in the order;
// the chosen text replaces the editor's, and a list left with Esc keeps it.
TEST_F(KASSABlankTest, TemplatePickersFillBasisAndAttachment)
{
    Seed({ "insert into S_SHABL values (gen_id(ENTITY_ID, 1), 'O', 'Возврат аванса', '')",
        "insert into S_SHABL values (gen_id(ENTITY_ID, 1), 'O', 'Выручка', '+')",
        "insert into S_SHABL values (gen_id(ENTITY_ID, 1), 'O', 'Зарплата', '-')",
        "insert into S_SHABL values (gen_id(ENTITY_ID, 1), 'P', 'Авансовый отчёт', '')",
        "insert into S_SHABL values (gen_id(ENTITY_ID, 1), 'P', 'Ведомость', '-')" });
    struct Case
    {
        const char* editor;
        const char* listed;
        const char* chosen;
    };
    const Case cases[] = {
        { "eOSNOV", "Возврат аванса|Выручка", "Выручка" },
        { "ePRILO", "Авансовый отчёт", "Авансовый отчёт" },
    };
    const QVariant nmr = OpenOrder("d");
    Show([&](TKASSABlank* form) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.editor);
            auto* edit = form->findChild<TQorEditEh*>(QLatin1String(c.editor));
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            const QString before = edit->text();
            WhenShown<TS_SHABLForm>([](TS_SHABLForm*) { Press(Qt::Key_Escape); });
            Press(Qt::Key_Insert);
            EXPECT_EQ(edit->text(), before);
            QStringList listed;
            WhenShown<TS_SHABLForm>([&](TS_SHABLForm* list) {
                listed = Listed(list, "SHABL");
                Choose(list, "SHABL", U(c.chosen));
            });
            Press(Qt::Key_Insert);
            EXPECT_EQ(listed.join(QLatin1Char('|')), U(c.listed));
            EXPECT_EQ(edit->text(), U(c.chosen));
        }
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    const QVariantMap row = Stored(nmr);
    EXPECT_EQ(row[QStringLiteral("OSNOV")].toString(), U("Выручка"));
    EXPECT_EQ(row[QStringLiteral("PRILO")].toString(), U("Авансовый отчёт"));
}

// Leaving the amount rebuilds the VAT list from it; an emptied amount becomes 0.
TEST_F(KASSABlankTest, VatListFollowsTheAmountLeft)
{
    struct Case
    {
        const char* typed;
        qint64 kopecks;
        const char* vat10;
        const char* vat18;
        const char* vat20;
    };
    const Case cases[] = {
        { "1180", 118000, "107-27", "180-00", "196-67" },
        { "100", 10000, "9-09", "15-25", "16-67" },
        { "", 0, "0-00", "0-00", "0-00" },
        { "0,59", 59, "0-05", "0-09", "0-10" },
        { "9999999", 999999900, "909090-82", "1525423-58", "1666666-50" },
        // the VAT at 20 % is exactly half a kopeck (0,235 and 0,425): it rounds up
        { "1,41", 141, "0-13", "0-22", "0-24" },
        { "2,55", 255, "0-23", "0-39", "0-43" },
    };
    OpenOrder("d", "50");
    Show([&](TKASSABlank* form) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            form->eSUMMA->setFocus();
            Retype(U(c.typed));
            Press(Qt::Key_Return);
            EXPECT_EQ(FocusedName(), QStringLiteral("eNAMEP"));
            EXPECT_EQ(
                form->eSUMMA->value(), QVariant::fromValue(qor::Money::fromKopecks(c.kopecks)));
            EXPECT_EQ(form->cbNDS->items(),
                (QStringList { U("без налога (НДС)"), U("НДС 0% 0-00"),
                    U("НДС 10% ") + QLatin1String(c.vat10), U("НДС 18% ") + QLatin1String(c.vat18),
                    U("НДС 20% ") + QLatin1String(c.vat20) }));
        }
        LeaveWithoutSaving();
    });
}

// A VAT text of the list follows a changed amount, whether the amount is left or the order is
// saved from it; a text without a figure, or one the cashier typed, stays.
TEST_F(KASSABlankTest, VatEntryOfTheListFollowsTheNewAmount)
{
    struct Case
    {
        const char* before;
        const char* amount;
        bool saveFromAmount;
        const char* after;
    };
    const Case cases[] = {
        { "НДС 18% 180-00", "100", false, "НДС 18% 15-25" },
        { "НДС 10% 107-27", "100", true, "НДС 10% 9-09" },
        { "НДС 20% 196-67", "", false, "НДС 20% 0-00" },
        { "без налога (НДС)", "100", false, "без налога (НДС)" },
        { "НДС 0% 0-00", "100", true, "НДС 0% 0-00" },
        { "НДС 18% 999-99", "100", false, "НДС 18% 999-99" },
        { "НДС 18% 180-00", "1180", true, "НДС 18% 180-00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " / " + c.amount);
        const QVariant nmr = OpenOrder("d", "1180", c.before);
        Show([&](TKASSABlank* form) {
            EXPECT_EQ(form->cbNDS->text(), U(c.before));
            form->eSUMMA->setFocus();
            Retype(U(c.amount));
            if (!c.saveFromAmount) {
                Press(Qt::Key_Return);
                EXPECT_EQ(form->cbNDS->text(), U(c.after));
            }
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        EXPECT_EQ(Stored(nmr)[QStringLiteral("NDS")].toString(), U(c.after));
    }
}

namespace {

/// The VAT list of 1220 roubles: the two fixed entries, then the entries of `rates`.
QStringList VatListOf1220(std::initializer_list<int> rates)
{
    const QMap<int, QString> amounts { { 5, QStringLiteral("58-10") },
        { 7, QStringLiteral("79-81") }, { 10, QStringLiteral("110-91") },
        { 12, QStringLiteral("130-71") }, { 18, QStringLiteral("186-10") },
        { 20, QStringLiteral("203-33") }, { 22, QStringLiteral("220-00") } };
    QStringList list { U("без налога (НДС)"), U("НДС 0% 0-00") };
    for (const int rate : rates)
        list << U("НДС %1% ").arg(rate) + amounts.value(rate);
    return list;
}

} // namespace

// Typing the date rebuilds the VAT list for it: before 2019 the list orders of those years
// were entered with, then the rates in force on the day, on both sides of each change; without
// a date, the list of today.
TEST_F(KASSABlankTest, VatListIsThatOfTheOrdersDate)
{
    const std::pair<const char*, QStringList> cases[] = {
        { "15062003", VatListOf1220({ 10, 18, 20 }) },
        { "31122018", VatListOf1220({ 10, 18, 20 }) },
        { "01012019", VatListOf1220({ 10, 20 }) },
        { "31122024", VatListOf1220({ 10, 20 }) },
        { "01012025", VatListOf1220({ 5, 7, 10, 20 }) },
        { "31122025", VatListOf1220({ 5, 7, 10, 20 }) },
        { "01012026", VatListOf1220({ 5, 7, 10, 22 }) },
    };
    OpenOrder("d", "1220");
    Show([&](TKASSABlank* form) {
        for (const auto& [typed, list] : cases) {
            SCOPED_TRACE(typed);
            form->dDATA->setFocus();
            Retype(QLatin1String(typed));
            Press(Qt::Key_Return);
            EXPECT_EQ(form->cbNDS->items(), list);
        }
        form->dDATA->setFocus();
        Retype(QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
        const QStringList today = form->cbNDS->items();
        Retype(QString());
        Press(Qt::Key_Tab);
        EXPECT_TRUE(form->dDATA->value().isNull());
        EXPECT_EQ(form->cbNDS->items(), today);
        LeaveWithoutSaving();
    });
}

// An order dated in 2026 offers the general rate of 22 % as the last entry of its list, wide
// enough for its longest text; chosen from the list, it is the order's VAT text.
TEST_F(KASSABlankTest, OrderOf2026OffersTheGeneralRateOf22)
{
    const QVariant nmr = OpenOrder("d", "1220");
    DialogWatcher watcher; // the order moves into 2026 and takes a number of that year
    Show([&](TKASSABlank* form) {
        form->dDATA->setFocus();
        Retype(QStringLiteral("02032026"));
        Press(Qt::Key_Return);
        form->cbNDS->setFocus();
        Press(Qt::Key_F4);
        QListView* list = form->cbNDS->list();
        ASSERT_NE(list, nullptr);
        for (const QString& item : form->cbNDS->items())
            EXPECT_LE(list->fontMetrics().horizontalAdvance(item), list->viewport()->width())
                << item.toStdString();
        Press(Qt::Key_End);
        Press(Qt::Key_Return);
        EXPECT_EQ(form->cbNDS->text(), U("НДС 22% 220-00"));
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    ASSERT_EQ(watcher.messages.size(), 1);
    EXPECT_TRUE(watcher.messages.first().startsWith(U("Ордер перенесён в 2026 год")))
        << watcher.messages.first().toStdString();
    const QVariantMap row = Stored(nmr);
    EXPECT_EQ(row[QStringLiteral("DATA")].toDate(), QDate(2026, 3, 2));
    EXPECT_EQ(row[QStringLiteral("NDS")].toString(), U("НДС 22% 220-00"));
}

// A VAT entry of the list keeps its rate when the date changes, and then follows the amount;
// a rate not in force on the new date stays as it was, whatever the amount.
TEST_F(KASSABlankTest, VatEntryKeepsItsRateOverANewDate)
{
    struct Case
    {
        const char* before;
        const char* date;
        const char* amount; // nullptr: the amount stays
        const char* after;
    };
    const Case cases[] = {
        { "НДС 20% 203-33", "01062025", "120", "НДС 20% 20-00" },
        { "НДС 18% 186-10", "31122018", "118", "НДС 18% 18-00" },
        { "НДС 20% 203-33", "01012026", nullptr, "НДС 20% 203-33" },
        { "НДС 18% 186-10", "01012019", "118", "НДС 18% 186-10" },
        { "без налога (НДС)", "01012026", "100", "без налога (НДС)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " / " + c.date);
        const QVariant nmr = OpenOrder("d", "1220", c.before);
        DialogWatcher watcher; // the order moves into another year and takes a new number
        Show([&](TKASSABlank* form) {
            form->dDATA->setFocus();
            Retype(QLatin1String(c.date));
            Press(Qt::Key_Return);
            EXPECT_EQ(form->cbNDS->text(), U(c.before));
            if (c.amount) {
                Retype(QLatin1String(c.amount));
                Press(Qt::Key_Return);
            }
            EXPECT_EQ(form->cbNDS->text(), U(c.after));
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        EXPECT_EQ(Stored(nmr)[QStringLiteral("NDS")].toString(), U(c.after));
    }
}

// A rate entered in the book of VAT rates from the keyboard is offered for a date in its
// period and not outside it; switched off, it is offered no more.
TEST_F(KASSABlankTest, RateOfTheBookIsOfferedInItsPeriodUntilSwitchedOff)
{
    const auto listOn = [&](const char* typed) {
        QStringList items;
        Show([&](TKASSABlank* form) {
            form->dDATA->setFocus();
            Retype(QLatin1String(typed));
            Press(Qt::Key_Return);
            items = form->cbNDS->items();
            LeaveWithoutSaving();
        });
        return items;
    };
    OpenOrder("d", "1220");
    WhenShown<TS_NDSForm>([](TS_NDSForm*) {
        WhenShown<TS_NDSBlank>([](TS_NDSBlank*) {
            Type(QStringLiteral("12"));
            Press(Qt::Key_Return);
            Type(QStringLiteral("01032026"));
            Press(Qt::Key_Return);
            Type(QStringLiteral("31032026"));
            Press(Qt::Key_Return);
            Type(U("на один месяц"));
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        Press(Qt::Key_Insert);
        LeaveWithoutSaving();
    });
    ShowReferenceBook(*dm, 45);
    EXPECT_EQ(listOn("15032026"), VatListOf1220({ 5, 7, 10, 12, 22 }));
    EXPECT_EQ(listOn("01042026"), VatListOf1220({ 5, 7, 10, 22 }));

    WhenShown<TS_NDSForm>([](TS_NDSForm* form) {
        ASSERT_TRUE(form->DataSet().locate(QStringLiteral("STAVKA"), 12));
        Press(Qt::Key_Tab);
        LeaveWithoutSaving();
    });
    ShowReferenceBook(*dm, 45);
    EXPECT_EQ(listOn("15032026"), VatListOf1220({ 5, 7, 10, 22 }));
}

// The print settings belong to the disbursement order: its button and Ctrl+N; a receipt order
// has neither.
TEST_F(KASSABlankTest, SettingsOnlyForADisbursementOrder)
{
    int settingsShown = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* nastr = qobject_cast<TKASSABlankNastr*>(QApplication::activeModalWidget())) {
            ++settingsShown;
            nastr->done(mrCancel);
        }
    });
    closer.start(10);
    for (const char* oper : { "d", "k" }) {
        SCOPED_TRACE(oper);
        const bool disbursement = QLatin1String(oper) == QLatin1String("k");
        settingsShown = 0;
        OpenOrder(oper);
        Show([&](TKASSABlank* form) {
            EXPECT_TRUE(form->bPreview->isVisible());
            EXPECT_TRUE(form->bSave->isVisible());
            EXPECT_FALSE(form->bCancel->isVisible());
            EXPECT_EQ(form->bNastr->isVisible(), disbursement);
            EXPECT_EQ(form->bNastr->text(), U("Настройки"));
            Press(Qt::Key_N, Qt::ControlModifier);
            EXPECT_EQ(settingsShown, disbursement ? 1 : 0);
            EXPECT_TRUE(form->isVisible());
            Press(Qt::Key_Escape);
        });
    }
}

// Without a date the order is neither saved nor printed: a message, the cursor on the date, the
// form open.
TEST_F(KASSABlankTest, SaveAndPrintWithoutADateAreRefused)
{
    struct Case
    {
        Qt::Key key;
        const char* message;
    };
    for (const Case& c : { Case { Qt::Key_Return, "Укажите дату документа." },
             Case { Qt::Key_P, "Укажите дату документа" } }) {
        SCOPED_TRACE(c.message);
        const QVariant nmr = OpenOrder("d");
        DialogWatcher watcher;
        Show([&](TKASSABlank* form) {
            Press(Qt::Key_Return);
            Press(Qt::Key_Return);
            Press(Qt::Key_Return);
            ASSERT_EQ(FocusedName(), QStringLiteral("dDATA"));
            Retype(QString());
            Press(Qt::Key_Tab);
            EXPECT_TRUE(form->dDATA->value().isNull());
            Press(c.key, Qt::ControlModifier);
            EXPECT_EQ(watcher.messages, QStringList { U(c.message) });
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(FocusedName(), QStringLiteral("dDATA"));
            form->close(); // dropped without the question Esc would ask
        });
        EXPECT_EQ(Stored(nmr)[QStringLiteral("DATA")].toDate(), QDate(2011, 3, 1));
    }
}

// Choosing "заполнять" stores "a", "не заполнять" the empty text; Del leaves the choice. The
// window stands over the entry form and reads the requisites itself.
TEST_F(KASSABlankTest, PrintSettingsStoreWhetherTheRecipientLineIsFilled)
{
    ASSERT_FALSE(dm->qS_OFFIC.isOpen());
    const auto stored = [this] {
        db::Query q(*db, db->readTransaction());
        q.setSql(QStringLiteral("select L_POLUC from S_OFFIC"));
        q.open();
        EXPECT_TRUE(q.next());
        const QVariant v = q.value(QStringLiteral("L_POLUC"));
        q.close();
        return v;
    };
    struct Case
    {
        const char* typed;
        const char* shown;
        const char* storedValue;
    };
    OpenOrder("k");
    for (const Case& c : { Case { "з", "заполнять", "a" }, Case { "н", "не заполнять", "" } }) {
        SCOPED_TRACE(c.shown);
        bool settingsDriven = false;
        Show([&](TKASSABlank* form) {
            WhenShown<TKASSABlankNastr>([&](TKASSABlankNastr* nastr) {
                settingsDriven = true;
                EXPECT_EQ(nastr->windowTitle(), U(" Настройки"));
                EXPECT_EQ(nastr->gbRASH->title(), U("Расходный ордер [печатная форма]"));
                EXPECT_EQ(nastr->cL_POLUC->Caption()->Caption(), U("Получил:"));
                EXPECT_TRUE(nastr->bSave->isVisible());
                EXPECT_FALSE(nastr->bPreview->isVisible());
                EXPECT_FALSE(nastr->bNastr->isVisible());
                const QPoint offCentre
                    = nastr->frameGeometry().center() - form->frameGeometry().center();
                EXPECT_LE(std::abs(offCentre.x()), 2);
                EXPECT_LE(std::abs(offCentre.y()), 2);
                EXPECT_EQ(FocusedName(), QStringLiteral("cL_POLUC"));
                Type(U(c.typed));
                EXPECT_EQ(nastr->cL_POLUC->text(), U(c.shown));
                Press(Qt::Key_Delete);
                EXPECT_EQ(nastr->cL_POLUC->text(), U(c.shown));
                Press(Qt::Key_Return, Qt::ControlModifier);
            });
            Press(Qt::Key_N, Qt::ControlModifier);
            EXPECT_TRUE(form->isVisible());
            Press(Qt::Key_Escape);
        });
        EXPECT_TRUE(settingsDriven);
        EXPECT_EQ(stored().toString(), QLatin1String(c.storedValue));
        EXPECT_EQ(dm->qS_OFFIC.state(), db::Dataset::State::Browse);
    }
}

// Two workstations: an order that the other one changed or deleted since this form showed it is
// not saved over; the cashier is told, and the form stays with what was typed.
TEST_F(KASSABlankTest, SaveOverAnotherWorkstationsChangeIsRefused)
{
    struct Case
    {
        bool deletes;
        const char* message;
    };
    const Case cases[] = {
        { false,
            "Запись изменена другим пользователем. Закройте форму без сохранения и откройте её "
            "снова." },
        { true, "Запись удалена другим пользователем." },
    };
    const auto otherDb = testDb.connect();
    TDm other(*otherDb);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const QVariant nmr = OpenOrder("d");
        DialogWatcher watcher;
        Show([&](TKASSABlank* form) {
            other.qRIVER.close();
            for (const char* name : { "DF_", "DT_", "KLIEN_", "SCHET_", "STS_" })
                other.qRIVER.setParam(QLatin1String(name), QVariant());
            other.qRIVER.open();
            ASSERT_TRUE(other.qRIVER.locate(QStringLiteral("NMR"), nmr));
            if (c.deletes) {
                other.qRIVER.remove();
            } else {
                other.qRIVER.edit();
                other.qRIVER.field(QStringLiteral("PRM")).setValue(U("Со второго места"));
                other.qRIVER.post();
            }

            Press(Qt::Key_Return);
            Press(Qt::Key_Return);
            Press(Qt::Key_Return);
            Press(Qt::Key_Return);
            Press(Qt::Key_Return);
            ASSERT_EQ(FocusedName(), QStringLiteral("eNAMEP"));
            Retype(U("Новый получатель"));
            Press(Qt::Key_Return, Qt::ControlModifier);
            EXPECT_EQ(watcher.messages, QStringList { U(c.message) });
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->eNAMEP->text(), U("Новый получатель"));
            EXPECT_EQ(dm->qRIVER.state(), db::Dataset::State::Edit);
            form->close(); // dropped without the question Esc would ask
        });
        const QVariantMap row = Stored(nmr);
        if (c.deletes) {
            EXPECT_TRUE(row.isEmpty());
        } else {
            EXPECT_EQ(row[QStringLiteral("NAMEP")].toString(), U("Прежний получатель"));
            EXPECT_EQ(row[QStringLiteral("PRM")].toString(), U("Со второго места"));
        }
    }
}

// A client or account that another workstation switched off, or kept for the other kind of
// order, while the order was open is refused at save with its name; the form keeps what was
// typed. An order stored before its entry was switched off keeps it.
TEST_F(KASSABlankTest, SaveRefusesAClientOrAccountSwitchedOffMeanwhile)
{
    struct Case
    {
        const char* oper;
        const char* change;
        const char* message;
        const char* focused;
    };
    const Case cases[] = {
        { "d", "update S_KLIEN set STS = '#' where KLIEN = 'ABC'",
            "Клиент «ABC» отключён в справочнике клиентов. Выберите клиента из списка (Ins).",
            "eKLIEN" },
        { "d", "update S_KLIEN set STS = '-' where KLIEN = 'ABC'",
            "Клиент «ABC» в справочнике клиентов оставлен только для расходных ордеров. "
            "Выберите клиента из списка (Ins).",
            "eKLIEN" },
        { "k", "update S_SCHET set STS = '#' where SCHET = '50.01'",
            "Счёт «50.01» отключён в справочнике счетов. Выберите счёт из списка (Ins).",
            "eSCHET" },
    };
    const auto otherDb = testDb.connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Exec(*db, QStringLiteral("update S_KLIEN set STS = '' where KLIEN = 'ABC'"));
        Exec(*db, QStringLiteral("update S_SCHET set STS = '' where SCHET = '50.01'"));
        const QVariant nmr = OpenOrder(c.oper);
        DialogWatcher watcher;
        const int result = Show([&](TKASSABlank* form) {
            Exec(*otherDb, QString::fromUtf8(c.change));
            form->eNAMEP->setFocus();
            Retype(U("Новый получатель"));
            Press(Qt::Key_Return, Qt::ControlModifier);
            EXPECT_EQ(watcher.messages, QStringList { U(c.message) });
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(FocusedName(), QLatin1String(c.focused));
            EXPECT_EQ(form->eNAMEP->text(), U("Новый получатель"));
            EXPECT_EQ(dm->qRIVER.state(), db::Dataset::State::Edit);
            Press(Qt::Key_P, Qt::ControlModifier); // printing saves first: refused alike
            EXPECT_EQ(watcher.messages.size(), 2);
            EXPECT_TRUE(form->isVisible());
            form->close(); // dropped without the question Esc would ask
        });
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(Stored(nmr)[QStringLiteral("NAMEP")].toString(), U("Прежний получатель"));
    }

    // The account is switched off now; an order opened so keeps it and is saved.
    const QVariant nmr = OpenOrder("k");
    const int result = Show([](TKASSABlank* form) {
        form->eNAMEP->setFocus();
        Retype(U("Новый получатель"));
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(Stored(nmr)[QStringLiteral("NAMEP")].toString(), U("Новый получатель"));
}

// A post the database refuses for its own reasons (here a record number already in use) is
// told and loses nothing.
TEST_F(KASSABlankTest, RefusedPostKeepsTheFormAndItsEntries)
{
    const QVariant taken = OpenOrder("d");
    InsertOrder("d");
    dm->qRIVER.field(QStringLiteral("NMR")).setValue(taken);
    TPrms prms;
    prms.SetPrm(QStringLiteral("Ins"), QStringLiteral("Cpy"));
    DialogWatcher watcher;
    const int result = Show(
        [&](TKASSABlank* form) {
            form->eNAMEP->setFocus();
            Retype(U("Другой получатель"));
            Press(Qt::Key_Return, Qt::ControlModifier);
            EXPECT_EQ(watcher.messages.size(), 1);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->eNAMEP->text(), U("Другой получатель"));
            EXPECT_EQ(dm->qRIVER.state(), db::Dataset::State::Insert);
            form->close(); // dropped without the question Esc would ask
        },
        &prms);
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Stored(taken)[QStringLiteral("NAMEP")].toString(), U("Прежний получатель"));
}

// The database takes one order per kind, year and number. A number another workstation's new
// order took meanwhile gives way to the next free one; the cashier is told which, and the order
// is saved with it.
TEST_F(KASSABlankTest, TakenNumberGivesWayToTheNextAndTheUserIsTold)
{
    const auto otherDb = testDb.connect();
    struct Case
    {
        const char* what;
        std::function<QVariant()> open; // the order in the form; its record number
        std::function<void()> meanwhile; // what takes the number before the save
        const char* retypedDate; // typed into the date before the save; null: kept
        QDate date;
        const char* number;
        const char* message;
    };
    const Case cases[] = {
        { "a copy whose number another workstation saved first",
            [&] {
                const QVariant nmr = InsertOrder("d");
                dm->qRIVER.field(QStringLiteral("DOKU")).setValue(QStringLiteral("8"));
                dm->qRIVER.field(QStringLiteral("SUMMA")).setValue(5);
                return nmr;
            },
            [&] {
                SaveNewOrder(*otherDb,
                    { { QStringLiteral("OPER"), QStringLiteral("d") },
                        { QStringLiteral("DATA"), kWorkDate }, { QStringLiteral("SUMMA"), 1 } });
            },
            nullptr, kWorkDate, "9",
            "Номер 8 за этот год уже занят другим ордером; ордеру присвоен номер 9" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant nmr = c.open();
        TPrms prms;
        prms.SetPrm(QStringLiteral("Ins"), QStringLiteral("Cpy"));
        DialogWatcher watcher;
        const int result = Show(
            [&](TKASSABlank* form) {
                if (c.meanwhile)
                    c.meanwhile();
                if (c.retypedDate) {
                    form->dDATA->setFocus();
                    Retype(QLatin1String(c.retypedDate));
                    Press(Qt::Key_Tab);
                }
                Press(Qt::Key_Return, Qt::ControlModifier);
            },
            dm->qRIVER.state() == db::Dataset::State::Insert ? &prms : nullptr);
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(watcher.messages, QStringList { U(c.message) });
        const QVariantMap row = Stored(nmr);
        EXPECT_EQ(row[QStringLiteral("DOKU")].toString(), QLatin1String(c.number));
        EXPECT_EQ(row[QStringLiteral("DATA")].toDate(), c.date);
    }
}

// An order whose date is moved into another year leaves the numbering of its old year: it takes
// the next number of the new year, a copy as well as a stored order, and the cashier is told the
// number. A date moved within its year keeps the number.
TEST_F(KASSABlankTest, OrderMovedIntoAnotherYearTakesTheNextNumberOfThatYear)
{
    AddOrder("d", "'ABC'", "2012-05-05", "'12'", "100", "null");
    AddOrder("k", "'ABC'", "2010-05-05", "'4'", "100", "null"); // the other kind's numbers
    struct Case
    {
        const char* what;
        bool copy; // a copy numbered by the journal, else an order stored as №12, №13, ...
        const char* typed;
        QDate date;
        const char* number;
        const char* message; // null: none
    };
    const Case cases[] = {
        { "into a year that has its number", false, "02.03.2012", QDate(2012, 3, 2), "13",
            "Ордер перенесён в 2012 год; ему присвоен номер 13 этого года" },
        { "into a year without receipts", false, "30.12.2010", QDate(2010, 12, 30), "1",
            "Ордер перенесён в 2010 год; ему присвоен номер 1 этого года" },
        { "a copy into another year", true, "03.01.2012", QDate(2012, 1, 3), "14",
            "Ордер перенесён в 2012 год; ему присвоен номер 14 этого года" },
        { "within its year", false, "20.12.2011", QDate(2011, 12, 20), "14", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QVariant nmr;
        TPrms prms;
        if (c.copy) {
            prms.SetPrm(QStringLiteral("Ins"), QStringLiteral("Cpy"));
            nmr = InsertOrder("d");
            dm->qRIVER.field(QStringLiteral("DOKU")).setValue(QStringLiteral("8"));
        } else {
            nmr = OpenOrder("d");
        }
        DialogWatcher watcher;
        const int result = Show(
            [&](TKASSABlank* form) {
                form->dDATA->setFocus();
                Retype(QLatin1String(c.typed));
                Press(Qt::Key_Tab);
                Press(Qt::Key_Return, Qt::ControlModifier);
            },
            c.copy ? &prms : nullptr);
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(watcher.messages, c.message ? QStringList { U(c.message) } : QStringList());
        const QVariantMap row = Stored(nmr);
        EXPECT_EQ(row[QStringLiteral("DOKU")].toString(), QLatin1String(c.number));
        EXPECT_EQ(row[QStringLiteral("DATA")].toDate(), c.date);
    }
}

// Every amount the column holds is taken, to 9 999 999 999 999,99, and stored to the kopeck.
TEST_F(KASSABlankTest, AmountTakesEveryAmountItsColumnHolds)
{
    struct Case
    {
        const char* typed;
        qint64 kopecks;
        const char* shown; // left, by the display format
    };
    const Case cases[] = {
        { "12345678,90", 1234567890, "12345678,90" },
        { "9999999999999,99", 999999999999999, "9999999999999,99" },
        { "1000000000000", 100000000000000, "1000000000000,00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QVariant nmr = OpenOrder("k");
        DialogWatcher watcher;
        const int result = Show([&](TKASSABlank* form) {
            form->eSUMMA->setFocus();
            Retype(QLatin1String(c.typed));
            Press(Qt::Key_Return);
            EXPECT_EQ(FocusedName(), QStringLiteral("eNAMEP"));
            EXPECT_EQ(form->eSUMMA->displayText(), QLatin1String(c.shown));
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        EXPECT_EQ(result, mrOk);
        EXPECT_TRUE(watcher.messages.isEmpty()) << watcher.messages.join(u'|').toStdString();
        EXPECT_EQ(qor::moneyOf(Stored(nmr)[QStringLiteral("SUMMA")]).value_or(qor::Money()),
            qor::Money::fromKopecks(c.kopecks));
    }
}

// The contract on both kinds and the wages mark of a disbursement are typed, saved and shown
// again when the order opens; a receipt has no wages mark.
TEST_F(KASSABlankTest, ContractAndWagesMarkAreSavedAndShownAgain)
{
    struct Case
    {
        const char* oper;
        const char* contract;
        bool wages; // ticked with Space, when the kind has the mark
    };
    const Case cases[] = {
        { "k", "№ 15/2026-ЗП от 12.01.2026, доп. соглашение 2", true }, // 45: the column's width
        { "k", "Д-1", false },
        { "d", "Договор поставки № 7", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contract);
        const bool disbursement = QLatin1String(c.oper) == QLatin1String("k");
        const QVariant nmr = OpenOrder(c.oper);
        DialogWatcher watcher;
        Show([&](TKASSABlank* form) {
            EXPECT_EQ(form->cZARPL->isVisible(), disbursement);
            EXPECT_TRUE(form->eKONTR->isVisible());
            EXPECT_FALSE(form->cZARPL->isChecked());
            if (disbursement) {
                form->cZARPL->setFocus();
                if (c.wages)
                    Press(Qt::Key_Space);
                Press(Qt::Key_Return);
                EXPECT_EQ(FocusedName(), QStringLiteral("ePRILO"));
            }
            form->eKONTR->setFocus();
            Type(U(c.contract));
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        EXPECT_TRUE(watcher.messages.isEmpty()) << watcher.messages.join(u'|').toStdString();
        const QVariantMap row = Stored(nmr);
        EXPECT_EQ(row[QStringLiteral("KONTR")].toString(), U(c.contract));
        EXPECT_EQ(row[QStringLiteral("ZARPL")].toInt(), c.wages ? 1 : 0);
        OpenJournal();
        ASSERT_TRUE(dm->qRIVER.locate(QStringLiteral("NMR"), nmr));
        Show([&](TKASSABlank* form) {
            EXPECT_EQ(form->eKONTR->text(), U(c.contract));
            EXPECT_EQ(form->cZARPL->isChecked(), c.wages);
            Press(Qt::Key_Escape);
        });
    }
}

// Ctrl+P saves the order first, then shows the template of its kind on it; the form stays, and
// leaving it afterwards no longer drops what was printed, a new order included.
TEST_F(KASSABlankPrintTest, PrintSavesTheOrderAndShowsTheTemplateOfItsKind)
{
    struct Case
    {
        const char* oper;
        bool newOrder;
        const char* printed;
    };
    for (const Case& c : { Case { "d", true, "Приходный 77 Печатный получатель" },
             Case { "k", false, "Расходный 12 Печатный получатель" } }) {
        SCOPED_TRACE(c.oper);
        TPrms copy;
        copy.SetPrm(QStringLiteral("Ins"), QStringLiteral("Cpy"));
        QVariant nmr;
        if (c.newOrder) {
            nmr = InsertOrder(c.oper);
            dm->qRIVER.field(QStringLiteral("DOKU")).setValue(QStringLiteral("77"));
        } else {
            nmr = OpenOrder(c.oper);
        }
        QStringList printed;
        const int result = Show(
            [&](TKASSABlank* form) {
                form->eNAMEP->setFocus();
                Retype(U("Печатный получатель"));
                WhenShown<TPreviewForm>([&](TPreviewForm*) {
                    printed = PrintedTexts();
                    LeaveWithoutSaving();
                });
                Press(Qt::Key_P, Qt::ControlModifier);
                EXPECT_TRUE(form->isVisible());
                EXPECT_EQ(dm->qRIVER.state(), db::Dataset::State::Browse);
                LeaveWithoutSaving();
            },
            c.newOrder ? &copy : nullptr);
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(printed, QStringList { U(c.printed) });
        EXPECT_EQ(Stored(nmr)[QStringLiteral("NAMEP")].toString(), U("Печатный получатель"));
    }
}

// The account list of a new order starts on the account its kind was last entered with, and
// never on the cash desk's own account: without such an order, on the first other entry.
TEST_F(KASSABlankTest, AccountListOfANewOrderStartsOnTheKindsLastAccountNeverOnTheCashDesks)
{
    Exec(*db, QStringLiteral("update S_OFFIC set SCHET = '50.01'"));
    struct Case
    {
        const char* what;
        const char* oper;
        std::vector<std::pair<const char*, const char*>> stored; // kind and account, in turn
        const char* startsOn;
    };
    const Case cases[] = {
        // The fixture's two orders are on 50.01 only.
        { "no other account used yet", "d", {}, "62" },
        { "the last receipt's account", "d", { { "d", "71" }, { "d", "62" }, { "d", "71" } },
            "71" },
        { "a later disbursement does not count", "d", { { "d", "62" }, { "k", "71" } }, "62" },
        { "a later order on the cash desk's account does not count", "k",
            { { "k", "70" }, { "k", "50.01" } }, "70" },
        { "an account the kind may no longer use: the first other entry", "d", { { "d", "70" } },
            "62" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(*db, QStringLiteral("delete from RIVER where SCHET <> '50.01' or DOKU = '99'"));
        for (const auto& [oper, schet] : c.stored)
            AddOrderOn(oper, "'ABC'", schet, "2011-03-01", "10");
        InsertOrder(c.oper);
        QString startedOn;
        WhenShown<TS_KLIENForm>([&](TS_KLIENForm* list) {
            Choose(list, "KLIEN", QStringLiteral("ABC"));
            WhenShown<TS_SCHETForm>([&](TS_SCHETForm* list) {
                startedOn = list->DataSet().field(QStringLiteral("SCHET")).asString();
                Press(Qt::Key_Escape); // no account: the new order is dropped
            });
        });
        EXPECT_EQ(Show({}), mrCancel);
        EXPECT_EQ(startedOn, QLatin1String(c.startsOn));
    }
}

// The lists a new order opens stand clear of it: its account field and its Save button stay in
// view, and the lists stay on the screen. The window that opens the form leaves room below it
// only, so the lists go there.
TEST_F(KASSABlankTest, PickersLeaveTheFormsAccountFieldAndSaveButtonInView)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    opener->setGeometry(area.left(), area.top(), area.width(), area.height() - 190);
    QTest::qWait(50);
    InsertOrder("d");
    QStringList checked;
    const auto check = [&](QWidget* list, TKASSABlank* form) {
        ASSERT_NE(form, nullptr);
        const QRect frame = list->frameGeometry();
        const QRect save(form->bSave->mapToGlobal(QPoint()), form->bSave->size());
        const QRect account(form->eSCHET->mapToGlobal(QPoint()), form->eSCHET->size());
        EXPECT_TRUE(form->bSave->isVisible());
        EXPECT_FALSE(frame.intersects(save)) << list->objectName().toStdString();
        EXPECT_FALSE(frame.intersects(account)) << list->objectName().toStdString();
        EXPECT_FALSE(frame.intersects(form->frameGeometry())) << list->objectName().toStdString();
        EXPECT_TRUE(area.contains(frame)) << list->objectName().toStdString();
        checked << list->objectName();
    };
    const auto form = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* blank = qobject_cast<TKASSABlank*>(w); blank && blank->isVisible())
                return blank;
        return static_cast<TKASSABlank*>(nullptr);
    };
    WhenShown<TS_KLIENForm>([&](TS_KLIENForm* list) {
        check(list, form());
        Choose(list, "KLIEN", U("Плюс"));
        WhenShown<TS_SCHETForm>([&](TS_SCHETForm* list) {
            check(list, form());
            Choose(list, "SCHET", QStringLiteral("62"));
            WhenShown<TKASSABlank>([&](TKASSABlank* blank) {
                // Ins in the account field opens the list again, clear of the form as well.
                blank->eSCHET->setFocus();
                WhenShown<TS_SCHETForm>([&](TS_SCHETForm* again) {
                    check(again, blank);
                    Press(Qt::Key_Escape);
                });
                Press(Qt::Key_Insert);
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return QApplication::activeWindow() == blank; }, 3000));
                Press(Qt::Key_Return, Qt::ControlModifier);
            });
        });
    });
    EXPECT_EQ(Show({}), mrOk);
    EXPECT_EQ(checked,
        (QStringList { QStringLiteral("S_KLIENForm"), QStringLiteral("S_SCHETForm"),
            QStringLiteral("S_SCHETForm") }));
}

// "Получил:" shows a stored value that is neither of its entries (written by another tool) as it
// is, and saving the untouched settings keeps it.
TEST_F(KASSABlankTest, PrintSettingsShowAStoredValueOutsideTheirList)
{
    Exec(*db, QStringLiteral("update S_OFFIC set L_POLUC = 'b'"));
    OpenOrder("k");
    QString shown;
    Show([&](TKASSABlank*) {
        WhenShown<TKASSABlankNastr>([&](TKASSABlankNastr* nastr) {
            shown = nastr->cL_POLUC->text();
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        Press(Qt::Key_N, Qt::ControlModifier);
        Press(Qt::Key_Escape);
    });
    EXPECT_EQ(shown, QStringLiteral("b"));
    EXPECT_EQ(Texts(*db, QStringLiteral("select L_POLUC from S_OFFIC")),
        QStringList { QStringLiteral("b") });
}

// Every editor of the order shows the longest value its column holds whole: on one line, or on
// the two lines of a text 32 pixels high, without scrolling any of it out of view.
TEST_F(KASSABlankTest, EditorsShowTheLongestValueOfTheirColumnWhole)
{
    struct Field
    {
        const char* editor;
        int lines;
    };
    const Field fields[] = { { "eKLIEN", 1 }, { "eSCHET", 1 }, { "eDOKU", 1 }, { "dDATA", 1 },
        { "eSUMMA", 1 }, { "eNAMEP", 2 }, { "eOSNOV", 2 }, { "cbNDS", 1 }, { "ePRILO", 2 },
        { "ePASPO", 2 }, { "ePRM", 2 } };
    OpenOrder("d", "9999999999999.99");
    Show([&](TKASSABlank* form) {
        const QRect area = form->pBlank->contentsRect();
        for (const Field& f : fields) {
            SCOPED_TRACE(f.editor);
            auto* edit = form->findChild<dbaware::DbCustomEdit*>(QLatin1String(f.editor));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->lineCount(), f.lines);
            EXPECT_TRUE(area.contains(edit->geometry())) << "inside the form";
            // The longest value: the column's length of its widest characters, the list's
            // longest entry, the largest amount, a date.
            const QString longest = edit->longestValueText();
            ASSERT_FALSE(longest.isEmpty());
            if (edit->field() && edit->field()->size() > 0 && !qobject_cast<TQorComboBoxEh*>(edit)
                && edit != form->eDOKU) {
                EXPECT_EQ(longest.size(), edit->field()->size());
            }
            const QFontMetrics metrics = edit->fontMetrics();
            const int room = edit->textArea().width();
            if (f.lines == 1) {
                EXPECT_LE(metrics.horizontalAdvance(longest), room) << longest.toStdString();
            } else {
                // Wrapped as the editor wraps it, each line within the room.
                edit->setText(longest);
                const QStringList lines = edit->shownLines();
                EXPECT_LE(lines.size(), 2);
                EXPECT_EQ(lines.join(QString()), longest);
                for (const QString& line : lines)
                    EXPECT_LE(metrics.horizontalAdvance(line), room);
            }
        }
        // A long text keeps its beginning in view (an identity document its kind): it runs onto
        // the second line instead of scrolling, the cursor at its end.
        form->eNAMEP->setFocus();
        const QString paspo = U("паспорт 45 01 123456 выдан отделом УФМС России по городу "
                                "Северореченску 01.02.2003");
        form->eNAMEP->setText(paspo);
        form->eNAMEP->end(false);
        const QStringList lines = form->eNAMEP->shownLines();
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines.first().startsWith(U("паспорт 45 01"))) << lines.first().toStdString();
        EXPECT_EQ(lines.join(QString()), paspo);
        form->close();
    });
}

// Esc on the order: a changed order asks; No keeps the form and what was typed, Yes leaves it
// without saving; an order opened and left untouched closes at once.
TEST_F(KASSABlankTest, EscAsksBeforeAChangedOrderIsLeftWithoutSaving)
{
    const QVariant nmr = OpenOrder("d");
    {
        SCOPED_TRACE("untouched");
        DialogWatcher watcher;
        EXPECT_EQ(Show([](TKASSABlank*) { Press(Qt::Key_Escape); }), mrCancel);
        EXPECT_TRUE(watcher.messages.isEmpty());
    }
    {
        SCOPED_TRACE("changed: No, then Yes");
        auto no = std::make_unique<DialogWatcher>(Qt::Key_Return);
        std::unique_ptr<DialogWatcher> yes;
        EXPECT_EQ(Show([&](TKASSABlank* form) {
            form->eSUMMA->setFocus();
            Retype(QStringLiteral("777"));
            form->eOSNOV->setFocus();
            Press(Qt::Key_Escape);
            EXPECT_EQ(no->messages, QStringList { U("Выйти без сохранения?") });
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->eSUMMA->text(), QStringLiteral("777,00"));
            no.reset();
            yes = std::make_unique<DialogWatcher>(QList<Qt::Key> { Qt::Key_Left, Qt::Key_Return });
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return QApplication::activeWindow() == form; }, 3000));
            Press(Qt::Key_Escape);
        }),
            mrCancel);
        EXPECT_EQ(yes->messages, QStringList { U("Выйти без сохранения?") });
        EXPECT_DOUBLE_EQ(Stored(nmr)[QStringLiteral("SUMMA")].toDouble(), 1180);
    }
}

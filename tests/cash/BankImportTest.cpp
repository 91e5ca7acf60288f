// The cash orders of a bank statement against the cash database, driven from the keyboard:
// the bank's account from the accounts' book, bad files that propose and store nothing, and
// proposals changed, dropped and stored the way orders typed by hand are.

#include "Journal.h"
#include "cash/BankProposals.h"
#include "cash/uBankImportForm.h"
#include "cash/uKASSABlank.h"
#include "cash/uKASSAFrame.h"
#include "core/uMainForm.h"
#include "qorlib/QorCtrls.h"
#include "support/DialogWatcher.h"
#include "support/Keyboard.h"
#include "support/Shots.h"
#include "support/Text.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace qor;
using namespace qor::test;

namespace {

QStringList strings(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

QString Fixture(const char* name)
{
    return QStringLiteral(BANK_STATEMENTS "/") + QLatin1String(name);
}

class BankImportTest : public Journal
{
protected:
    void SetUp() override
    {
        Journal::SetUp();
        Seed({ "insert into S_SCHET values (gen_id(ENTITY_ID, 1), '51', 'Расчетный счет', '')" });
        OpenJournal();
        opener = ShowOpener();
        ASSERT_TRUE(QTest::qWaitForWindowActive(opener.get()));
    }

    /// The proposals' window over `file`, worked by `drive` once it has the keyboard.
    void Show(const char* file, std::function<void(TBankImportForm*)> drive)
    {
        TBankImportForm form(*dm, ShowReport(), opener.get());
        ASSERT_TRUE(form.Load(Fixture(file)));
        WhenShown<TBankImportForm>(std::move(drive));
        form.exec();
    }

    /// The stored orders, by date, as "oper|date|doku|kopecks|schet|namep|osnov".
    QStringList Stored()
    {
        return Texts(*db,
            QStringLiteral("select OPER || '|' || DATA || '|' || DOKU || '|' || "
                           "cast(SUMMA * 100 as bigint) || '|' || coalesce(SCHET, '') || '|' || "
                           "NAMEP || '|' || OSNOV from RIVER order by DATA, NMR"));
    }

    /// The kinds of the change log's entries of the orders, by order.
    QStringList Logged()
    {
        return Texts(*db,
            QStringLiteral("select l.KIND || ' ' || r.DOKU from RIVER_LOG l join RIVER r on "
                           "r.NMR = l.NMR order by r.DATA, l.ID"));
    }

    std::unique_ptr<QWidget> opener;
};

// The bank's account is "51" or a sub-account of it the book keeps for the kind of order;
// none when the book has none usable.
TEST_F(BankImportTest, BankAccountFromTheBook)
{
    const auto codes = [this] {
        return BankAccountCode(*db, QStringLiteral("d")) + QLatin1Char('|')
            + BankAccountCode(*db, QStringLiteral("k"));
    };
    EXPECT_EQ(codes(), QStringLiteral("51|51"));
    Exec(*db, QStringLiteral("update S_SCHET set STS = '+' where SCHET = '51'"));
    EXPECT_EQ(codes(), QStringLiteral("51|"));
    Seed({ "insert into S_SCHET values (gen_id(ENTITY_ID, 1), '51.03', 'Второй банк', '')",
        "insert into S_SCHET values (gen_id(ENTITY_ID, 1), '51.02', 'Первый банк', '')",
        "insert into S_SCHET values (gen_id(ENTITY_ID, 1), '510', 'Не банк', '')" });
    EXPECT_EQ(codes(), QStringLiteral("51|51.02"));
    Exec(*db, QStringLiteral("update S_SCHET set STS = '#' where SCHET starting with '51'"));
    EXPECT_EQ(codes(), QStringLiteral("|"));

    // The proposals carry it.
    Exec(*db, QStringLiteral("update S_SCHET set STS = '-' where SCHET = '51.03'"));
    TBankImportForm form(*dm, ShowReport(), opener.get());
    ASSERT_TRUE(form.Load(Fixture("good-cp1251.txt")));
    QStringList accounts;
    for (const TBankProposal& p : form.Model()->proposals())
        accounts << p.oper + QLatin1Char(' ') + p.schet;
    EXPECT_EQ(accounts, strings({ "d ", "k 51.03", "d " }));
}

// A statement with a fault in either encoding is told with its line, proposes nothing and
// stores nothing.
TEST_F(BankImportTest, BadFileIsToldWithItsLineAndNothingIsStored)
{
    for (const auto& [file, line] :
        { std::pair { "bad-cp1251.txt", 60 }, { "bad-utf8.txt", 41 } }) {
        SCOPED_TRACE(file);
        DialogWatcher watcher(Qt::Key_Return);
        TBankImportForm form(*dm, ShowReport(), opener.get());
        EXPECT_FALSE(form.Load(Fixture(file)));
        ASSERT_EQ(watcher.lines.size(), 1);
        const QString told = watcher.lines.constFirst().join(QLatin1Char(' '));
        EXPECT_TRUE(told.contains(QStringLiteral("Строка %1:").arg(line))) << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String(file))) << told.toStdString();
        EXPECT_EQ(form.Model()->rowCount(), 0);
    }
    EXPECT_EQ(Stored(), QStringList());
    EXPECT_EQ(Logged(), QStringList());
}

// Del drops a proposal; Enter opens one in the entry form, where it is changed and saved as an
// order typed by hand; Ctrl+Enter stores the rest under the next numbers; each order is in the
// change log; Esc then closes without a question.
TEST_F(BankImportTest, ProposalsChangedDroppedAndStored)
{
    DialogWatcher watcher(Qt::Key_Return);
    Show("good-utf8.txt", [&](TBankImportForm* form) {
        EXPECT_EQ(form->g->currentIndex().row(), 0);
        EXPECT_TRUE(form->lInfo->text().contains(U("Пропущено документов не по кассе: 2")))
            << form->lInfo->text().toStdString();
        Press(Qt::Key_Down);
        Press(Qt::Key_Delete); // the deposit
        ASSERT_EQ(form->Model()->rowCount(), 2);
        EXPECT_EQ(form->g->currentIndex().row(), 1);
        EXPECT_EQ(form->Model()->proposal(1).document, QStringLiteral("119"));

        QString shownSum, shownBasis;
        WhenShown<TKASSABlank>([&](TKASSABlank* blank) {
            shownSum = blank->eSUMMA->text();
            shownBasis = blank->eOSNOV->text();
            blank->eSUMMA->setFocus();
            Retype(QStringLiteral("150,25"));
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        Press(Qt::Key_Return);
        EXPECT_EQ(shownSum, QStringLiteral("0,01"));
        EXPECT_EQ(shownBasis, U("Получено в банке по чеку №4512878"));
        EXPECT_EQ(form->Model()->proposal(1).saved.toString(), QStringLiteral("1"));
        EXPECT_EQ(form->Model()->proposal(1).summa.kopecks(), 15025);
        // A stored proposal is neither opened nor dropped again.
        Press(Qt::Key_Delete);
        EXPECT_EQ(form->Model()->rowCount(), 2);

        Press(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(form->Model()->proposal(0).saved.toString(), QStringLiteral("2"));
        EXPECT_EQ(form->Model()->pendingCount(), 0);
        Press(Qt::Key_Escape);
    });
    EXPECT_EQ(watcher.messages, strings({ "Сохранено ордеров: 1" }));
    EXPECT_EQ(Stored(),
        strings({ "d|2011-03-02|2|2500000|51|Иванов Сергей Петрович|Получено в банке по чеку "
                  "№4512877",
            "d|2011-03-04|1|15025|51|ООО «Северная река»|Получено в банке по чеку №4512878" }));
    EXPECT_EQ(Logged(), strings({ "I 2", "I 1" }));
    // The journal shows them.
    EXPECT_EQ(dm->qRIVER.recordCount(), 2);
}

// Saving all applies the rules of cash handling as a save by hand does: a refused proposal
// stops it there with the rule's message, the cursor on it, and is not stored; Esc while some
// are not stored asks first.
TEST_F(BankImportTest, SavingAllStopsAtAProposalTheRulesRefuse)
{
    // A disbursement without the recipient's identity document is refused.
    Exec(*db, QStringLiteral("update S_OFFIC set K_PASPO = 2"));
    DialogWatcher watcher(Qt::Key_Return);
    Show("good-cp1251.txt", [&](TBankImportForm* form) {
        Press(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(form->g->currentIndex().row(), 1);
        EXPECT_FALSE(form->Model()->proposal(0).saved.isNull());
        EXPECT_TRUE(form->Model()->proposal(1).saved.isNull());
        EXPECT_TRUE(form->Model()->proposal(2).saved.isNull());
        ASSERT_EQ(watcher.lines.size(), 2);
        EXPECT_TRUE(watcher.lines[0].join(QLatin1Char(' ')).contains(U("Ордер не сохранён.")))
            << watcher.lines[0].join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(watcher.messages.value(1), U("Сохранено ордеров: 1"));

        // Esc asks, and Return answers No: the window stays.
        Press(Qt::Key_Escape);
        ASSERT_EQ(watcher.lines.size(), 3);
        EXPECT_EQ(watcher.messages.value(2), U("Выйти без сохранения?"));
        EXPECT_TRUE(form->isVisible());

        Press(Qt::Key_Delete);
        Press(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(form->Model()->pendingCount(), 0);
        Press(Qt::Key_Escape);
    });
    EXPECT_EQ(Stored(),
        strings({ "d|2011-03-02|1|2500000|51|Иванов Сергей Петрович|Получено в банке по чеку "
                  "№4512877",
            "d|2011-03-04|2|1|51|ООО «Северная река»|Получено в банке по чеку №4512878" }));
}

// From the journal: Alt+B asks for the file in the exchange folder, the proposals' window
// stores the orders, and the journal then shows them.
TEST_F(BankImportTest, FromTheJournalByAltB)
{
    QFile::copy(
        Fixture("good-cp1251.txt"), QDir(out.path()).filePath(QStringLiteral("kl_to_1c.txt")));
    opener.reset();
    auto main = std::make_unique<TMainForm>(nullptr, dm.get());
    main->SetWorkDate(QDate(2011, 3, 5));
    auto* frame = new TKASSAFrame(
        *dm, *main,
        [this] {
            TInstallationFolders folders;
            folders.Exchange = out.path();
            return folders;
        },
        ShowReport());
    main->SetJournalFrame(frame);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->MenuActive(); }));
    Press(Qt::Key_Return); // "Движение"
    ASSERT_EQ(FocusedName(), QStringLiteral("g"));

    QString folder;
    int proposed = 0;
    WhenShown<QDialog>([&](QDialog* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath();
        WhenShown<TBankImportForm>([&](TBankImportForm* form) {
            proposed = form->Model()->rowCount();
            Shot(form, QStringLiteral("bank-import"));
            Press(Qt::Key_Return, Qt::ControlModifier);
            Press(Qt::Key_Escape);
        });
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("kl_to_1c.txt"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    DialogWatcher watcher(Qt::Key_Return);
    Press(Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(folder, QDir(out.path()).absolutePath());
    EXPECT_EQ(proposed, 3);
    EXPECT_EQ(watcher.messages, strings({ "Сохранено ордеров: 3" }));
    EXPECT_EQ(dm->qRIVER.recordCount(), 3);
    EXPECT_EQ(FocusedName(), QStringLiteral("g"));
    Shot(main.get(), QStringLiteral("journal-after-import"));
}

} // namespace

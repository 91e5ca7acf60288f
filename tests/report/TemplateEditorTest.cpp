// The template designer driven from the keyboard: loading and saving the file, the check
// with the line of the first fault, the question on closing with unsaved changes, and the
// colouring of the source.

#include "report/TemplateEditor.h"

#include "report/ReportError.h"
#include "report/Template.h"
#include "report/TemplateHighlighter.h"
#include "support/GuiApp.h"
#include "support/Keyboard.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

using namespace qor;
using namespace qor::report;
using qor::test::Press;
using qor::test::Type;
using qor::test::U;

namespace {

const char* const kGood = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <page>
    <band type="reportTitle" height="10">
      <text width="100" height="5">Касса</text>
    </band>
  </page>
</report>
)";

/// Answers the message boxes that come up, in order, each with its key, and remembers
/// their texts. It polls instead of waiting, so that one box may lead to the next (a failed
/// save after "Да"); a box it has no key for is a failure and is cancelled.
class Answers : public QObject
{
public:
    // Polling starts at once, so the object has to exist before the action that brings up the
    // first box; the keys are used in the order given, one for each box.
    explicit Answers(std::vector<Qt::Key> keys)
        : m_keys(std::move(keys))
    {
        // The timer also fires inside the nested event loop a modal box runs, which is how a box
        // opened by a blocking call still gets answered.
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    // The texts of the boxes answered, one entry for each distinct box in the order they came up;
    // the tests count boxes by its size.
    QStringList seen;

private:
    // Runs every 10 ms while a box is open or closing, so it returns early unless there is a new
    // message box that has become the active window and therefore gets the key.
    void poll()
    {
        // activeModalWidget may be any modal widget; qobject_cast yields null for anything that is
        // not a QMessageBox, and that is skipped.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Comparing with m_last keeps a box from being answered twice while it closes; waiting for
        // activeWindow keeps the key from going to another window.
        if (!box || QApplication::activeWindow() != box || box == m_last)
            return;
        m_last = box;
        seen << box->text();
        // When the keys run out, the box is cancelled as well as failed, so the test does not hang
        // in the box's modal loop.
        if (m_next >= m_keys.size()) {
            ADD_FAILURE() << "an unexpected box: " << box->text().toStdString();
            box->done(QMessageBox::Cancel);
            return;
        }
        // The index moves on before the key is sent, because the click may close this box and
        // bring up the next one before poll returns.
        const Qt::Key key = m_keys[m_next++];
        if (key > 0xff) // a letter of the Russian layout: QTest's key table has only Latin ones
            QTest::sendKeyEvent(QTest::KeyAction::Click, box->windowHandle(), key,
                QString(QChar(char16_t(key))).toLower(), Qt::NoModifier);
        else
            QTest::keyClick(box->windowHandle(), key);
    }

    std::vector<Qt::Key> m_keys;
    size_t m_next = 0;
    // QPointer turns null when the box is deleted, so a later box at the same address is not
    // mistaken for the one already answered.
    QPointer<QMessageBox> m_last;
    // The timer is a member, so answering stops when the Answers object is destroyed; tests put it
    // in braces to bound it.
    QTimer m_timer;
};

// The mnemonic of «&Нет» as a Russian keyboard gives it.
constexpr auto kKeyNo = Qt::Key(0x041D);

// Gives each test its own temporary folder. The editor is declared after the folder, so it is
// destroyed before the folder is removed.
class TemplateEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creates the application object first, since no widget can be built without one.
        qor::test::guiApp();
        ASSERT_TRUE(m_dir.isValid());
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        // A missing file reads as "(none)" rather than as empty bytes, so it never matches
        // expected content, not even an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    /// Opens the designer on a file, checked by reading the template, and gives it the keyboard.
    TemplateEditor& open(const QString& file, std::function<void(const QByteArray&)> check = {})
    {
        // The default check parses the text as a template; an exception thrown from it is what the
        // editor reports as a fault.
        if (!check)
            check = [](const QByteArray& xml) { (void)readTemplate(xml, QStringLiteral("t")); };
        // Replaces any earlier editor, which destroys it.
        m_editor = std::make_unique<TemplateEditor>(path(file), std::move(check));
        m_editor->show();
        m_editor->activateWindow();
        // Waits for activation so that the keys sent by Press and Type go to this window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_editor.get()));
        return *m_editor;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TemplateEditor> m_editor;
};

// The saved file is expected to equal the old bytes plus the typed comment and "\r\n": the Return
// key is stored with the file's own CR LF line end, and the no-break space is kept byte for byte.
TEST_F(TemplateEditorTest, SavesTheEditOverTheFileWithItsLineEnds)
{
    // A no-break space in the number pattern must come back as it was, and so must CR LF.
    const QByteArray before = QStringLiteral("<report version=\"1\">\r\n"
                                             "  <page>\r\n"
                                             "    <band type=\"reportSummary\" height=\"6\">\r\n"
                                             "      <text width=\"30\" height=\"5\" "
                                             "format=\"#\u00a0##0.00\">[1234.5]</text>\r\n"
                                             "    </band>\r\n"
                                             "  </page>\r\n"
                                             "</report>\r\n")
                                  .toUtf8();
    write(QStringLiteral("p_river.fr3"), before);
    TemplateEditor& editor = open(QStringLiteral("p_river.fr3"));
    EXPECT_EQ(editor.windowTitle(), U(" Редактор отчета — p_river.fr3"));
    EXPECT_EQ(editor.editor()->font().family(), QStringLiteral("Lucida Console"));
    EXPECT_EQ(editor.text(), before);
    EXPECT_FALSE(editor.isModified());

    // Ctrl+End puts the cursor on the empty line after the final CR LF, so the typed text becomes
    // a new last line.
    Press(Qt::Key_End, Qt::ControlModifier);
    Type(U("<!-- правка -->"));
    Press(Qt::Key_Return);
    EXPECT_TRUE(editor.isModified());
    // The file is read while the edit is still unsaved, to show that typing alone writes nothing.
    EXPECT_EQ(read(QStringLiteral("p_river.fr3")), before) << "nothing is written before saving";

    Press(Qt::Key_S, Qt::ControlModifier);
    const QByteArray after = before + U("<!-- правка -->\r\n").toUtf8();
    EXPECT_EQ(read(QStringLiteral("p_river.fr3")), after);
    EXPECT_EQ(editor.text(), after);
    EXPECT_FALSE(editor.isModified());
    // Written through a temporary file that took the old one's place.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList { U("p_river.fr3") });
}

// A new file has no line ends of its own, so the Return typed here is saved as a plain "\n".
TEST_F(TemplateEditorTest, AMissingFileOpensEmptyAndSavingCreatesIt)
{
    TemplateEditor& editor = open(QStringLiteral("new.fr3"));
    EXPECT_TRUE(editor.editor()->document()->isEmpty());
    EXPECT_FALSE(editor.isModified());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("new.fr3"))));

    Type(U("<report version=\"1\"><page/></report>"));
    Press(Qt::Key_Return);
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(
        read(QStringLiteral("new.fr3")), U("<report version=\"1\"><page/></report>\n").toUtf8());
    EXPECT_FALSE(editor.isModified());
}

TEST_F(TemplateEditorTest, AFileThatCannotBeReadIsToldAndLeavesTheEditorEmpty)
{
    // A folder with the template's name exists but cannot be read as a file, which makes loading
    // fail.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.fr3"))); // exists, yet no file
    // Created before open(), because the error box comes up while the editor loads; Return presses
    // its default button.
    Answers answers({ Qt::Key_Return });
    TemplateEditor& editor = open(QStringLiteral("folder.fr3"));
    ASSERT_EQ(answers.seen.size(), 1);
    EXPECT_TRUE(answers.seen[0].startsWith(U("Не удалось прочитать шаблон")))
        << answers.seen[0].toStdString();
    EXPECT_TRUE(editor.editor()->document()->isEmpty());
    EXPECT_TRUE(editor.statusText().startsWith(U("Не удалось прочитать шаблон")));
}

// A broken template, the line F9 names and the start of the message after it.
struct Fault
{
    const char* what;
    const char* xml;
    int line;
    const char* message;
};

void PrintTo(const Fault& fault, std::ostream* os)
{
    *os << fault.what;
}

class TemplateEditorCheck : public TemplateEditorTest, public ::testing::WithParamInterface<Fault>
{
};

TEST_P(TemplateEditorCheck, F9ShowsTheFaultAndPutsTheCursorOnItsLine)
{
    const Fault& fault = GetParam();
    write(QStringLiteral("broken.fr3"), QByteArray(fault.xml));
    TemplateEditor& editor = open(QStringLiteral("broken.fr3"));
    // Start away from the fault, in the middle of the first line.
    Press(Qt::Key_End);
    ASSERT_GT(editor.editor()->textCursor().position(), 0);

    Press(Qt::Key_F9);
    const QString status = editor.statusText();
    EXPECT_TRUE(
        status.startsWith(QStringLiteral("Строка %1: %2").arg(fault.line).arg(U(fault.message))))
        << status.toStdString();
    const QTextCursor cursor = editor.editor()->textCursor();
    // blockNumber counts from 0 and Fault::line from 1, hence the minus one.
    EXPECT_EQ(cursor.blockNumber(), fault.line - 1);
    EXPECT_EQ(cursor.positionInBlock(), 0);
    EXPECT_TRUE(editor.editor()->hasFocus());
    EXPECT_FALSE(editor.isModified()) << "checking changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Faults, TemplateEditorCheck,
    ::testing::Values(
        Fault { "UnknownElement",
            "<report version=\"1\">\n  <page>\n    <band type=\"reportTitle\" height=\"10\">\n"
            "      <txet width=\"1\" height=\"1\"/>\n    </band>\n  </page>\n</report>\n",
            4, "неизвестный объект <txet>" },
        Fault { "UnclosedTag",
            "<report version=\"1\">\n  <page>\n    <band type=\"reportTitle\" height=\"10\">\n"
            "      <text width=\"1\" height=\"1\">x\n    </band>\n  </page>\n</report>\n",
            4, "в тексте объекта не бывает вложенных элементов" },
        Fault { "UnclosedBand",
            "<report version=\"1\">\n  <page>\n    <band type=\"reportTitle\" height=\"10\">\n"
            "      <text width=\"1\" height=\"1\">x</text>\n  </page>\n</report>\n",
            5, "ошибка XML" },
        Fault { "Truncated",
            "<report version=\"1\">\n  <page>\n    <band type=\"reportTitle\" height=\"10\">\n"
            "      <text width=\"1\" height=\"1\">x</text>\n    </band>\n",
            6, "ошибка XML" },
        Fault { "BadExpression",
            "<report version=\"1\">\n  <page>\n    <band type=\"reportTitle\" height=\"10\">\n"
            "      <text width=\"1\" height=\"1\">x</text>\n"
            "      <text width=\"1\" height=\"1\">[1 +]</text>\n    </band>\n  "
            "</page>\n</report>\n",
            5, "в выражении [1 +]" }),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.what); });

TEST_F(TemplateEditorTest, F9OnAGoodTemplateSaysSoAndChecksTheTextAsEdited)
{
    write(QStringLiteral("good.fr3"), QByteArray(kGood));
    TemplateEditor& editor = open(QStringLiteral("good.fr3"));
    // Two Downs from the start leave the cursor on block 2, which the good check is expected not
    // to move.
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_F9);
    EXPECT_EQ(editor.statusText(), U("Ошибок нет."));
    EXPECT_EQ(editor.editor()->textCursor().blockNumber(), 2) << "a good check leaves the cursor";

    // Misspell an attribute on line 5 in the editor only: the check reads what is typed.
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Home);
    // 11 is six spaces plus "<text", so the typed attribute goes in right after the element name.
    for (int i = 0; i < 11; ++i) // past "      <text"
        Press(Qt::Key_Right);
    Type(U(" wdth=\"1\""));
    // Ctrl+Home moves to block 0, so the jump to block 4 can only come from the check.
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_F9);
    EXPECT_TRUE(
        editor.statusText().startsWith(U("Строка 5: у элемента <text> нет атрибута «wdth»")))
        << editor.statusText().toStdString();
    EXPECT_EQ(editor.editor()->textCursor().blockNumber(), 4);
    // The file still holds the good text; the fault comes from the editor's unsaved contents
    // alone.
    EXPECT_EQ(read(QStringLiteral("good.fr3")), QByteArray(kGood));
}

TEST_F(TemplateEditorTest, FaultsWithoutALineAndTheProgramsOwnErrorsAreShownAsTheyAre)
{
    write(QStringLiteral("good.fr3"), QByteArray(kGood));
    QString fail = U("report");
    // fail is captured by reference, so changing it between the two checks switches which error
    // the same lambda throws.
    TemplateEditor& editor = open(QStringLiteral("good.fr3"), [&fail](const QByteArray& xml) {
        // Only the cursor moved, so the text given to the check is still the file's bytes.
        EXPECT_EQ(xml, QByteArray(kGood));
        if (fail == U("report")) {
            ReportError e(U("нет набора данных «frxRIVER»"));
            e.setContext(U("good"), QString(), 0);
            throw e;
        }
        throw std::runtime_error("сбой базы данных");
    });
    Press(Qt::Key_Down);
    Press(Qt::Key_F9);
    EXPECT_EQ(editor.statusText(), U("Шаблон «good»: нет набора данных «frxRIVER»"));
    EXPECT_EQ(editor.editor()->textCursor().blockNumber(), 1);
    fail = U("db");
    // Calls check() directly: it returns false on a fault, and an exception that is not a
    // ReportError shows only its own message.
    EXPECT_FALSE(editor.check());
    EXPECT_EQ(editor.statusText(), U("сбой базы данных"));
}

// Closing with unsaved changes: the key pressed in the question and what follows.
struct CloseCase
{
    const char* what;
    // The keys for the boxes that come up, in order; each case here has one, for the question.
    std::vector<Qt::Key> answers;
    bool closed;
    bool saved;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.what;
}

class TemplateEditorClose : public TemplateEditorTest,
                            public ::testing::WithParamInterface<CloseCase>
{
};

// After open() the cursor is at the very start, so the typed comment ends up before the XML
// declaration; that is why a saved file is expected to equal the comment followed by kGood.
TEST_P(TemplateEditorClose, EscWithUnsavedChangesAsks)
{
    const CloseCase& c = GetParam();
    write(QStringLiteral("good.fr3"), QByteArray(kGood));
    TemplateEditor& editor = open(QStringLiteral("good.fr3"));
    Type(U("<!-- x -->"));
    {
        // Scoped, so its timer stops before the checks below, and no box that comes later would be
        // answered by it.
        Answers answers(c.answers);
        Press(Qt::Key_Escape);
        ASSERT_EQ(answers.seen.size(), 1);
        EXPECT_EQ(answers.seen[0], U("Шаблон изменен. Сохранить изменения?"));
    }
    EXPECT_EQ(editor.isVisible(), !c.closed);
    EXPECT_EQ(editor.isModified(), !c.saved);
    const QByteArray expected = c.saved ? U("<!-- x -->").toUtf8() + kGood : QByteArray(kGood);
    EXPECT_EQ(read(QStringLiteral("good.fr3")), expected);
    // Whatever was answered, the editor still holds the edit (the preview takes it).
    EXPECT_TRUE(editor.text().startsWith("<!-- x -->"));
}

// "Yes" is answered with Return, the default button; "No" with the mnemonic key kKeyNo; "Cancel"
// with Escape.
INSTANTIATE_TEST_SUITE_P(Answers, TemplateEditorClose,
    ::testing::Values(CloseCase { "Yes", { Qt::Key_Return }, true, true },
        CloseCase { "No", { kKeyNo }, true, false },
        CloseCase { "Cancel", { Qt::Key_Escape }, false, false }),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.what); });

TEST_F(TemplateEditorTest, EscWithoutChangesClosesAtOnce)
{
    write(QStringLiteral("good.fr3"), QByteArray(kGood));
    TemplateEditor& editor = open(QStringLiteral("good.fr3"));
    // Given no keys, any box that came up would be recorded as a failure, so an empty seen list
    // proves that no question was asked.
    Answers none({});
    Press(Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(none.seen.isEmpty());
}

TEST_F(TemplateEditorTest, ClosingTheWindowAsksToo)
{
    write(QStringLiteral("good.fr3"), QByteArray(kGood));
    TemplateEditor& editor = open(QStringLiteral("good.fr3"));
    Type(U("<!-- x -->"));
    {
        Answers cancel({ Qt::Key_Escape });
        // QWidget::close() returns false when the close event is ignored, which is what cancelling
        // the question must do.
        EXPECT_FALSE(editor.close());
        EXPECT_EQ(cancel.seen.size(), 1);
    }
    EXPECT_TRUE(editor.isVisible());
    // A second Answers is needed because the first one was destroyed with its block.
    Answers no({ kKeyNo });
    EXPECT_TRUE(editor.close());
    EXPECT_EQ(no.seen.size(), 1);
    EXPECT_EQ(read(QStringLiteral("good.fr3")), QByteArray(kGood));
}

TEST_F(TemplateEditorTest, AFailedSaveOnClosingKeepsTheWindowOpen)
{
    // The folder is not there, so the file cannot be written.
    TemplateEditor& editor = open(QStringLiteral("gone/new.fr3"));
    Type(U("<report/>"));
    // Two Returns: one says yes to saving, the other closes the error box that follows because the
    // "gone" folder does not exist.
    Answers answers({ Qt::Key_Return, Qt::Key_Return });
    Press(Qt::Key_Escape);
    ASSERT_EQ(answers.seen.size(), 2);
    EXPECT_EQ(answers.seen[0], U("Шаблон изменен. Сохранить изменения?"));
    EXPECT_TRUE(answers.seen[1].startsWith(U("Не удалось сохранить шаблон")))
        << answers.seen[1].toStdString();
    EXPECT_TRUE(editor.isVisible());
    // After the failed save the window stays open and the edit stays unsaved, so nothing typed is
    // lost.
    EXPECT_TRUE(editor.isModified());
    EXPECT_TRUE(editor.statusText().startsWith(U("Не удалось сохранить шаблон")));
}

// ---- Colouring ----

class TemplateHighlighterTest : public ::testing::Test
{
protected:
    void SetUp() override { qor::test::guiApp(); }

    void load(const char* source)
    {
        m_doc.setPlainText(U(source));
        // rehighlight() reruns the colouring over every block in order, so state carried from one
        // line to the next (an open comment, tag or value) is applied.
        m_highlighter.rehighlight();
    }

    /// The part whose format the character at `column` of line `line` (both from 0) has;
    /// nullopt for a character left plain.
    std::optional<TemplateHighlighter::Part> partAt(int line, int column) const
    {
        const QTextBlock block = m_doc.findBlockByNumber(line);
        // The first format range covering the column decides; a range whose format matches none of
        // kParts also counts as plain.
        for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
            if (column < r.start || column >= r.start + r.length)
                continue;
            for (auto part : kParts) {
                if (r.format == m_highlighter.partFormat(part))
                    return part;
            }
            return std::nullopt;
        }
        return std::nullopt;
    }

    /// The column of the n-th occurrence of `what` in a line.
    int at(int line, const char* what, int n = 1) const
    {
        const QString text = m_doc.findBlockByNumber(line).text();
        qsizetype pos = -1;
        for (int i = 0; i < n; ++i)
            pos = text.indexOf(U(what), pos + 1);
        // EXPECT instead of ASSERT: a missing string returns -1, which lies in no range, so partAt
        // gives nullopt and the comparison reports the case as well.
        EXPECT_GE(pos, 0) << what;
        return int(pos);
    }

    static constexpr TemplateHighlighter::Part kParts[]
        = { TemplateHighlighter::Part::Tag, TemplateHighlighter::Part::Attribute,
              TemplateHighlighter::Part::Value, TemplateHighlighter::Part::Expression,
              TemplateHighlighter::Part::Comment, TemplateHighlighter::Part::Declaration };

    QTextDocument m_doc;
    // Declared after m_doc, so the document exists when the highlighter is attached to it.
    TemplateHighlighter m_highlighter { &m_doc };
};

TEST_F(TemplateHighlighterTest, TheFormatsOfTheParts)
{
    using P = TemplateHighlighter::Part;
    // Tag name, attribute value and expression must look different to be told apart.
    const QColor tag = m_highlighter.partFormat(P::Tag).foreground().color();
    const QColor value = m_highlighter.partFormat(P::Value).foreground().color();
    const QColor expression = m_highlighter.partFormat(P::Expression).foreground().color();
    EXPECT_NE(tag, value);
    EXPECT_NE(tag, expression);
    EXPECT_NE(value, expression);
}

TEST_F(TemplateHighlighterTest, ColoursTagsValuesAndExpressions)
{
    using P = TemplateHighlighter::Part;
    load(R"(<?xml version="1.0" encoding="UTF-8"?>
<text name="sum" format="[[x] [Page]">Итого [SUM(frxRIVER."A]B")] руб. [[1]</text>)");
    EXPECT_EQ(partAt(0, 0), P::Declaration);
    EXPECT_EQ(partAt(0, at(0, "1.0")), P::Declaration);
    // One past the start of "?>" is the closing '>', which still belongs to the declaration.
    EXPECT_EQ(partAt(0, at(0, "?>") + 1), P::Declaration);

    struct Case
    {
        const char* what;
        int n;
        std::optional<P> part;
    };
    // In the `format` value, "[[x]" starts with a doubled bracket and stays part of the value,
    // while "[Page]" is an expression; in the text, the '>' before "Итого" closes the tag, and
    // "[[1]" stays plain.
    const Case cases[] = {
        { "text", 1, P::Tag },
        { "name", 1, P::Attribute },
        { "sum", 1, P::Value },
        { "format", 1, P::Attribute },
        { "[[x]", 1, P::Value }, // a doubled bracket is no expression
        { "Page", 1, P::Expression },
        { ">Итого", 1, P::Tag },
        { "Итого", 1, std::nullopt },
        { "SUM", 1, P::Expression },
        { "B\")]", 1, P::Expression }, // the bracket in quotes does not close it
        { "\")]", 1, P::Expression },
        { "руб", 1, std::nullopt },
        { "[[1]", 1, std::nullopt },
        { "text", 2, P::Tag },
    };
    for (const Case& c : cases)
        EXPECT_EQ(partAt(1, at(1, c.what, c.n)), c.part) << c.what << " #" << c.n;
    // Three past the start of "]B" is the ')' after the quoted "A]B", still inside the expression
    // because the quoted bracket did not end it.
    EXPECT_EQ(partAt(1, at(1, "]B") + 3), P::Expression);
}

TEST_F(TemplateHighlighterTest, CommentsAndTagsCarryOverLines)
{
    using P = TemplateHighlighter::Part;
    load(R"(<!-- the journal:
     <text> inside a comment is no tag -->
<text left="0"
      width="187" title="a
b">x</text>)");
    EXPECT_EQ(partAt(0, 0), P::Comment);
    EXPECT_EQ(partAt(1, at(1, "<text>") + 1), P::Comment);
    EXPECT_EQ(partAt(1, at(1, "-->") + 2), P::Comment);
    EXPECT_EQ(partAt(2, 1), P::Tag) << "the comment has ended";
    EXPECT_EQ(partAt(3, at(3, "width")), P::Attribute) << "the tag goes on";
    EXPECT_EQ(partAt(4, 0), P::Value) << "the value goes on";
    EXPECT_EQ(partAt(4, at(4, "x")), std::nullopt);
    EXPECT_EQ(partAt(4, at(4, "text")), P::Tag);
}

} // namespace

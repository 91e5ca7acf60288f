/*
 * Tests the captioned editors: each editor here owns a TQorCaption placed in the editor's parent,
 * with a TQorCheckCtrls mark. The caption follows the editor's moves, reparenting, visibility,
 * enabling and deletion. CaptionedEditors shows a plain window and renders widgets into images so
 * the tests can check pixels. NumberEdit sets a comma decimal mark and a space as thousands
 * separator in the global format settings, tests the number editor's typing rules, and restores
 * the settings afterwards. BoundEditors binds every editor to the items dataset of WidgetDbFixture
 * to test captions taken from field labels, key navigation, drop-downs and a required lookup.
 */
#include "qorlib/QorCtrls.h"

#include "dbaware/Fixture.h"
#include "support/Keyboard.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <functional>
#include <memory>

using namespace qor;
using namespace qor::test;

namespace {

/// A window in which captioned editors stand, shown (so that moves reach the captions).
class CaptionedEditors : public ::testing::Test
{
protected:
    CaptionedEditors() { guiApp(); }

    void SetUp() override
    {
        window.resize(500, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    /// A font whose text has pixels of the pen's colour only.
    static QFont PlainFont()
    {
        // Without antialiasing no edge pixel mixes pen and background, so the text can be found by
        // its exact colour. The fixed pixel size keeps the layout the same at any screen density.
        QFont font(QStringLiteral("Verdana"));
        font.setPixelSize(11);
        font.setStyleStrategy(QFont::NoAntialias);
        return font;
    }

    /// The colours `widget` paints, by pixel.
    static QImage Paint(QWidget* widget)
    {
        QImage image(widget->size(), QImage::Format_RGB32);
        // Magenta makes pixels the widget does not paint stand out from those it does.
        image.fill(Qt::magenta);
        widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    QWidget window;
};

TEST_F(CaptionedEditors, TheCaptionStandsLeftOfOrAboveItsEditor)
{
    auto* edit = new TQorEditEh(&window);
    edit->show(); // Qt tells a hidden widget of its moves only when it is shown
    TQorCaption* caption = edit->Caption();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->objectName(), QStringLiteral("QorCaption"));
    EXPECT_EQ(caption->parentWidget(), &window);
    // Defaults: a 200 x 20 editor, a caption 150 pixels wide, anchored on the left.
    EXPECT_EQ(edit->size(), QSize(200, 20));
    EXPECT_EQ(caption->CaptionWidth(), 150);
    EXPECT_EQ(caption->Anchor(), akLeft);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    caption->SetFont(font);

    struct Case
    {
        const char* what;
        TAnchorKind anchor;
        int captionWidth;
        QRect editor, caption, check;
    };
    // With akLeft the caption starts captionWidth left of the editor and ends 6 pixels before it:
    // editor x 95 and width 80 give x 15 and width 80 − 6 = 74. The 12-pixel mark sits just left
    // of the caption, at 3. Width 0 gives the rectangle a width of −6. With akTop the caption
    // stands 6 pixels above the editor at its x and width: y 60 gives 43 with height 11.
    for (const Case& c : {
             Case {
                 "akLeft", akLeft, 80, { 95, 40, 120, 21 }, { 15, 40, 74, 21 }, { 3, 40, 12, 21 } },
             Case { "akLeft, no room", akLeft, 0, { 95, 40, 120, 21 }, { 95, 40, -6, 21 },
                 { 83, 40, 12, 21 } },
             Case {
                 "akTop", akTop, 80, { 95, 60, 120, 21 }, { 95, 43, 120, 11 }, { 83, 43, 12, 11 } },
         }) {
        SCOPED_TRACE(c.what);
        caption->SetAnchor(c.anchor);
        caption->SetCaptionWidth(c.captionWidth);
        edit->setGeometry(c.editor);
        EXPECT_EQ(caption->BoundsRect(), c.caption);
        EXPECT_EQ(caption->geometry(),
            QRect(c.caption.topLeft(), QSize(std::max(0, c.caption.width()), c.caption.height())));
        EXPECT_EQ(caption->CheckBox()->geometry(), c.check);
    }

    // akRight places nothing; the anchor alone does not move the caption, the next move does.
    caption->SetAnchor(akRight);
    const QRect before = caption->geometry();
    edit->move(200, 200);
    EXPECT_EQ(caption->geometry(), before);
    caption->SetAnchor(akLeft);
    EXPECT_EQ(caption->geometry(), before);
    // Width 100 at editor x 200 gives caption x 100 and width 100 − 6 = 94 at the editor's y.
    caption->SetCaptionWidth(100); // re-places at once
    EXPECT_EQ(caption->geometry(), QRect(100, 200, 94, 21));
}

TEST_F(CaptionedEditors, EveryCaptionedEditorCarriesItsCaptionAlong)
{
    struct Kind
    {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        std::function<TQorCaption*(QWidget*)> caption;
        QSize size;
    };
    // Each kind with its default size; only the date editor differs, at 73 pixels wide.
    const Kind kinds[] = {
        { "TQorEditEh", [](QWidget* p) { return new TQorEditEh(p); },
            [](QWidget* w) { return static_cast<TQorEditEh*>(w)->Caption(); }, { 200, 20 } },
        { "TQorDateTimeEditEh", [](QWidget* p) { return new TQorDateTimeEditEh(p); },
            [](QWidget* w) { return static_cast<TQorDateTimeEditEh*>(w)->Caption(); }, { 73, 20 } },
        { "TQorNumberEditEh", [](QWidget* p) { return new TQorNumberEditEh(p); },
            [](QWidget* w) { return static_cast<TQorNumberEditEh*>(w)->Caption(); }, { 200, 20 } },
        { "TQorComboBoxEh", [](QWidget* p) { return new TQorComboBoxEh(p); },
            [](QWidget* w) { return static_cast<TQorComboBoxEh*>(w)->Caption(); }, { 200, 20 } },
        { "TQorLookupComboBoxEh", [](QWidget* p) { return new TQorLookupComboBoxEh(p); },
            [](QWidget* w) { return static_cast<TQorLookupComboBoxEh*>(w)->Caption(); },
            { 200, 20 } },
    };
    // A second parent covering the window, for moving editors into.
    QWidget other(&window);
    other.setGeometry(0, 0, 500, 300);
    other.show();
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        QWidget* edit = k.make(&window);
        TQorCaption* caption = k.caption(edit);
        EXPECT_EQ(edit->size(), k.size);
        edit->show();
        edit->move(300, 100);
        // At x 300 with the default width 150, the caption starts at 150, is 144 wide and takes
        // the editor's height of 20.
        EXPECT_EQ(caption->geometry(), QRect(150, 100, 144, 20));
        EXPECT_TRUE(caption->isVisible());

        edit->setParent(&other); // the caption follows into the new parent
        EXPECT_EQ(caption->parentWidget(), &other);
        EXPECT_EQ(caption->CheckBox()->parentWidget(), &other);
        edit->show();
        EXPECT_TRUE(caption->isVisible());

        // QPointer becomes null when the caption is destroyed, so the deletion can be checked
        // without touching freed memory.
        QPointer<TQorCaption> guard(caption);
        delete edit;
        EXPECT_TRUE(guard.isNull()) << "the editor frees its caption";
    }

    // A caption destroyed first is forgotten by its editor.
    auto* edit = new TQorEditEh(&window);
    // The editor then reports nullptr, and a later move, disabling and deletion run without the
    // caption.
    delete edit->Caption();
    EXPECT_EQ(edit->Caption(), nullptr);
    edit->move(10, 10);
    edit->setEnabled(false);
    delete edit;
}

TEST_F(CaptionedEditors, VisibilityReachesTheCaptionAndTheCheckMark)
{
    auto* edit = new TQorEditEh(&window);
    edit->show();
    TQorCaption* caption = edit->Caption();
    EXPECT_TRUE(caption->isVisible());
    EXPECT_TRUE(caption->CheckBox()->isVisible());

    // Hiding the editor hides the caption and the mark. Once SetCheckedVisible(false) is set,
    // showing the editor leaves the mark hidden; turning it back on shows the mark at once.
    edit->hide();
    EXPECT_FALSE(caption->isVisible());
    EXPECT_FALSE(caption->CheckBox()->isVisible());
    caption->SetCheckedVisible(false);
    edit->show();
    EXPECT_TRUE(caption->isVisible());
    EXPECT_FALSE(caption->CheckBox()->isVisible()) << "CheckedVisible is false";
    caption->SetCheckedVisible(true);
    EXPECT_TRUE(caption->CheckBox()->isVisible());

    TQorEditEh alone; // no form: the caption never becomes a window
    alone.show();
    EXPECT_FALSE(alone.Caption()->isVisible());
    EXPECT_FALSE(alone.Caption()->CheckBox()->isVisible());
}

TEST_F(CaptionedEditors, EnablingReachesTheCaptionAndAnUncheckedMarkKeepsTheEditorOff)
{
    auto* edit = new TQorEditEh(&window);
    edit->setGeometry(200, 20, 100, 20);
    edit->show();
    TQorCaption* caption = edit->Caption();
    caption->SetCaption(QStringLiteral("WWWW"));
    caption->SetFont(PlainFont());
    TQorCheckCtrls* mark = caption->CheckBox();
    // Records which object applied the check state: the editor when it is enabled again, the mark
    // when it is clicked.
    QSignalSpy applied(edit, &TQorEditEh::OnChecked);
    // The palette's Dark colour, which a disabled caption's text shows, as checked below.
    const QColor shadow = caption->palette().color(QPalette::Active, QPalette::Dark);
    // Collects each distinct pixel colour of the rendered caption.
    auto textColours = [&] {
        QSet<QRgb> colours;
        const QImage image = Paint(caption);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        return colours;
    };
    EXPECT_TRUE(textColours().contains(QColor(Qt::black).rgb()));

    // The editor's SetEnabled carries the state to the caption and the mark, so the caption's text
    // turns from black to grey.
    edit->SetEnabled(false);
    EXPECT_FALSE(caption->isEnabled());
    EXPECT_FALSE(mark->isEnabled());
    EXPECT_FALSE(textColours().contains(QColor(Qt::black).rgb()));
    EXPECT_TRUE(textColours().contains(shadow.rgb())) << "a disabled caption greys out";
    edit->SetEnabled(true);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(caption->isEnabled());
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(applied.last().at(0).value<QObject*>(), edit) << "the editor applied the mark";

    // Unchecking the mark switches the editor off; enabling it again does not last.
    mark->Click();
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(caption->isEnabled());
    // The mark stays enabled so it can be clicked back, and its tooltip now offers to switch on.
    EXPECT_TRUE(mark->isEnabled());
    EXPECT_EQ(mark->toolTip(), QString::fromUtf8("Включить"));
    EXPECT_EQ(applied.last().at(0).value<QObject*>(), mark);
    // A plain setEnabled(true) is overridden while the mark is unchecked.
    edit->setEnabled(true);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(caption->isEnabled());

    // Checking it switches the editor on and gives it the focus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    mark->Click();
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(caption->isEnabled());
    EXPECT_EQ(mark->toolTip(), QString::fromUtf8("Отключить"));
    EXPECT_TRUE(edit->hasFocus());

    // While the mark is disabled (with its editor) a change of it applies nothing.
    edit->setEnabled(false);
    const int count = applied.count();
    caption->SetChecked(false);
    EXPECT_EQ(applied.count(), count);
}

TEST_F(CaptionedEditors, TheCheckMarkIsATriangleWhileEnabledAndOnlyBackgroundWhileDisabled)
{
    TQorCheckCtrls mark(&window);
    mark.setGeometry(300, 250, 12, 12); // away from the pointer: not hot
    mark.show();
    const QRgb background = mark.palette().color(QPalette::Window).rgb();
    // An enabled, checked mark draws a mid-grey triangle.
    const QRgb gray = qRgb(0x80, 0x80, 0x80);
    QImage image = Paint(&mark);
    // cx = cy = 5: columns of 5, 3 and 1 pixels.
    for (const QPoint p : { QPoint(5, 5), QPoint(5, 9), QPoint(6, 6), QPoint(6, 8), QPoint(7, 7) })
        EXPECT_EQ(image.pixel(p), gray) << p.x() << "," << p.y();
    // The pixels just outside the triangle's edges stay background.
    for (const QPoint p : { QPoint(5, 4), QPoint(5, 10), QPoint(6, 5), QPoint(7, 6), QPoint(8, 7) })
        EXPECT_EQ(image.pixel(p), background) << p.x() << "," << p.y();
    // Unchecked, the same pixel is drawn in a lighter grey.
    mark.SetChecked(false);
    EXPECT_EQ(Paint(&mark).pixel(5, 5), qRgb(0xAA, 0xAA, 0xAA));

    // Disabled, only the background is drawn, in all 144 pixels.
    mark.setEnabled(false);
    image = Paint(&mark);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(image.pixel(x, y), background) << x << "," << y;
}

TEST_F(CaptionedEditors, CaptionTextPlacementFollowsAnchorAndAlignment)
{
    auto* edit = new TQorEditEh(&window);
    edit->show();
    TQorCaption* caption = edit->Caption();
    caption->SetCaption(QStringLiteral("II"));
    caption->SetFont(PlainFont());
    // 210 − 206 gives x 4, and 206 − 6 gives width 200, the box given on the next line.
    caption->SetCaptionWidth(206);
    edit->setGeometry(210, 10, 200, 60); // the caption: 4, 10, 200 x 60

    // Where the black pixels of the text lie inside the caption.
    auto inkBox = [&] {
        const QImage image = Paint(caption);
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == QColor(Qt::black).rgb())
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    struct Case
    {
        const char* what;
        TAnchorKind anchor;
        TAlignment alignment;
        bool right, left, top, bottom, middle;
    };
    // With akLeft the text is right-aligned, and the alignment picks its height: left-justify puts
    // it at the top, right-justify at the bottom and centre in the middle. With akTop the
    // alignment picks the horizontal place at the top. The thresholds 50, 150, 15 and 45 split the
    // 200 x 60 box into edges and middle.
    for (const Case& c :
        { Case { "akLeft top", akLeft, taLeftJustify, true, false, true, false, false },
            Case { "akLeft bottom", akLeft, taRightJustify, true, false, false, true, false },
            Case { "akLeft centre", akLeft, taCenter, true, false, false, false, true },
            Case { "akTop left", akTop, taLeftJustify, false, true, true, false, false },
            Case { "akTop right", akTop, taRightJustify, true, false, true, false, false } }) {
        SCOPED_TRACE(c.what);
        caption->SetAnchor(c.anchor);
        caption->SetAlignment(c.alignment);
        caption->setGeometry(4, 10, 200, 60); // the same box for both anchors
        const QRect ink = inkBox();
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_EQ(ink.right() > 150, c.right);
        EXPECT_EQ(ink.left() < 50, c.left);
        EXPECT_EQ(ink.top() < 15, c.top);
        EXPECT_EQ(ink.bottom() > 45, c.bottom);
        EXPECT_EQ(ink.top() > 15 && ink.bottom() < 45, c.middle);
    }
    caption->SetAnchor(akBottom);
    EXPECT_TRUE(inkBox().isEmpty()) << "other anchors draw nothing";
}

// ---------------------------------------------------------------------------------------
// The number editor

class NumberEdit : public CaptionedEditors
{
protected:
    void SetUp() override
    {
        CaptionedEditors::SetUp();
        // Saved here and restored in TearDown, because the separators set below are global and
        // would reach later tests.
        m_saved = db::FormatSettings::global();
        db::FormatSettings::global().decimalSeparator = QLatin1Char(',');
        db::FormatSettings::global().thousandSeparator = QLatin1Char(' ');
        edit = new TQorNumberEditEh(&window);
        other = new TQorEditEh(&window);
        other->move(0, 100);
        // At most 10 characters, 2 decimals and the range 0 to 9999999.99; the refusal texts below
        // quote 7 digits, 2 decimals and this range.
        edit->SetMaxLength(10);
        edit->SetDecimalPlaces(2);
        edit->setMinValue(0);
        edit->setMaxValue(9999999.99);
        edit->show();
        other->show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The editor starts with the focus, so typed keys reach it.
        edit->setFocus();
    }
    void TearDown() override { db::FormatSettings::global() = m_saved; }

    TQorNumberEditEh* edit = nullptr;
    TQorEditEh* other = nullptr;

private:
    db::FormatSettings m_saved;
};

TEST_F(NumberEdit, TypingLetsInWhatCanBeANumberAndTheRulesJudgeTheWhole)
{
    struct Case
    {
        const char* text;
        bool typable; // a key giving this text is let in
        const char* error; // the start of the refusal; "" for a text that is taken
    };
    // AcceptsText judges whether a key may be let in, so a minus, an exponent or too many digits
    // can still be typed. TextError judges the finished text and names the rule it breaks.
    // Letters, a second decimal mark and a trailing minus are refused while typing.
    for (const Case& c : {
             Case { "", true, "" },
             Case { "1234567", true, "" },
             Case { "1 234 567", true, "" }, // the thousands separator does not count
             Case { "1234567,99", true, "" },
             Case { "12.3", true, "" }, // a point is the decimal mark too
             Case { "+5", true, "" },
             Case { "1,55E3", true, "" },
             Case { "12345678", true, "До запятой допускается не более 7 цифр" },
             Case { "12345678,90", true, "До запятой допускается не более 7 цифр" },
             Case { "12,345", true, "После запятой допускается не более 2 знаков" },
             Case { "0,005", true, "После запятой допускается не более 2 знаков" },
             Case { "-5", true, "Значение должно быть от 0 до 9999999,99" },
             Case { "-0,01", true, "Значение должно быть от 0 до 9999999,99" },
             Case { "12a", false, "Неверное число" },
             Case { "1,2,3", false, "Неверное число" },
             Case { "1-", false, "Неверное число" },
             Case { "e", false, "Неверное число" },
         }) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(edit->AcceptsText(text), c.typable);
        const QString error = edit->TextError(text);
        // An empty error means the text must be taken with no message at all.
        if (*c.error)
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
        else
            EXPECT_EQ(error, QString());
    }

    // Quantities know no limit of digits or decimals, only the range.
    edit->SetKolvo(true);
    // A maximum of 0 does not reject a value far above zero.
    edit->setMaxValue(0);
    EXPECT_EQ(edit->TextError(QStringLiteral("123456789012,123456")), QString());
}

TEST_F(NumberEdit, RefusedTextStaysAsTypedIsToldAndKeepsTheKeyboardUntilCorrected)
{
    // errorOccurred counts the refusals, and exited from the base DbNumberEdit counts accepted
    // exits.
    QSignalSpy errors(edit, &TQorNumberEditEh::errorOccurred);
    QSignalSpy exits(edit, &dbaware::DbNumberEdit::exited);
    edit->setValue(QVariant::fromValue(Money::fromKopecks(150)));
    // One text for each rule: too many digits, too many decimals and out of range, each typed over
    // the whole selected text.
    for (const char* typed : { "12345678,90", "0,005", "-5" }) {
        SCOPED_TRACE(typed);
        errors.clear();
        edit->setFocus();
        edit->selectAll();
        typeText(edit, QString::fromUtf8(typed));
        // Taking the focus away submits the text. The refusal pulls the focus back, which can come
        // after the event loop runs, hence qWaitFor.
        other->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }))
            << "the keyboard comes back to the refused text";
        ASSERT_EQ(errors.count(), 1);
        EXPECT_FALSE(errors[0][0].toString().isEmpty());
        EXPECT_EQ(edit->text(), QString::fromUtf8(typed)) << "kept as typed, not cut";
        EXPECT_EQ(edit->value(), QVariant::fromValue(Money::fromKopecks(150)))
            << "the value stays what it was";
        EXPECT_EQ(exits.count(), 0);
    }

    // Corrected, it is taken.
    edit->selectAll();
    typeText(edit, QStringLiteral("1234567,89"));
    other->setFocus();
    // 1234567,89 becomes 123456789 kopecks, exited fires once, and the focus may leave.
    EXPECT_EQ(edit->value(), QVariant::fromValue(Money::fromKopecks(123456789)));
    EXPECT_EQ(exits.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 200));

    // Emptied, it becomes 0 when left, unless a form's own OnExit replaces that.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    other->setFocus();
    ASSERT_FALSE(edit->value().isNull()) << "an empty number editor becomes 0 when left";
    EXPECT_DOUBLE_EQ(edit->value().toDouble(), 0);

    // With OnExit cleared the emptied editor stays null, so the zero above comes from the default
    // OnExit.
    edit->OnExit = nullptr;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    other->setFocus();
    EXPECT_TRUE(edit->value().isNull());
}

// ---------------------------------------------------------------------------------------
// Editors over a dataset

class BoundEditors : public WidgetDbFixture
{
protected:
    void SetUp() override
    {
        WidgetDbFixture::SetUp();
        window.resize(500, 300);
        name = new TQorEditEh(&window);
        day = new TQorDateTimeEditEh(&window);
        qty = new TQorNumberEditEh(&window);
        kind = new TQorComboBoxEh(&window);
        grp = new TQorLookupComboBoxEh(&window);
        mark = new TQorCheckBoxEh(&window);
        button = new QPushButton(QStringLiteral("OK"), &window);
        // One column at x 160, 30 pixels apart, leaving room for the default 150-pixel captions on
        // the left.
        int top = 10;
        for (QWidget* w :
            std::initializer_list<QWidget*> { name, day, qty, kind, grp, mark, button }) {
            w->move(160, top);
            top += 30;
        }
        // Each editor is named after its class, so the focus checks can tell which one has the
        // focus.
        for (QWidget* w : { static_cast<QWidget*>(name), static_cast<QWidget*>(day),
                 static_cast<QWidget*>(qty), static_cast<QWidget*>(kind),
                 static_cast<QWidget*>(grp), static_cast<QWidget*>(mark) })
            w->setObjectName(QString::fromLatin1(w->metaObject()->className()));
        // Items and keys pair by position: Приход stores d and Расход stores r.
        kind->setItems({ U("Приход"), U("Расход") });
        kind->setKeyItems({ QStringLiteral("d"), QStringLiteral("r") });
        // The lookup lists groups by ID and shows TITLE.
        grp->setListSource(groups.get(), QStringLiteral("ID"), QStringLiteral("TITLE"));
        mark->setValueChecked(QStringLiteral("1"));
        mark->setValueUnchecked(QStringLiteral("0"));
        groups->open();
        items->open();
        name->setDataBinding(items.get(), QStringLiteral("NAME"));
        day->setDataBinding(items.get(), QStringLiteral("BOUGHT"));
        qty->setDataBinding(items.get(), QStringLiteral("QTY"));
        kind->setDataBinding(items.get(), QStringLiteral("KIND"));
        grp->setDataBinding(items.get(), QStringLiteral("GRP"));
        mark->setDataBinding(items.get(), QStringLiteral("MARK"));
        showActive(window);
    }

    // Sends the key through the window, so shortcuts are matched as for a real key press.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window.windowHandle(), key, modifiers);
    }

    QWidget window;
    TQorEditEh* name;
    TQorDateTimeEditEh* day;
    TQorNumberEditEh* qty;
    TQorComboBoxEh* kind;
    TQorLookupComboBoxEh* grp;
    TQorCheckBoxEh* mark;
    QPushButton* button;
};

TEST_F(BoundEditors, TheCaptionTakesTheFieldsLabelUnlessTold)
{
    EXPECT_EQ(name->Caption()->Caption(), QStringLiteral("NAME"))
        << "a field without a label shows its name";

    // Binding again picks up the new label.
    items->field(QStringLiteral("QTY")).setDisplayLabel(U("Сумма"));
    qty->setDataBinding(items.get(), QStringLiteral("QTY"));
    EXPECT_EQ(qty->Caption()->Caption(), U("Сумма"));

    day->Caption()->SetCaption(U("Дата"));
    day->setDataBinding(items.get(), QStringLiteral("NO_SUCH"));
    EXPECT_EQ(day->Caption()->Caption(), U("Дата")) << "a missing field leaves the designed text";

    kind->Caption()->SetCaption(U("Вид"));
    // With SetCaptionField(false), binding leaves the designed text alone.
    kind->Caption()->SetCaptionField(false);
    kind->setDataBinding(items.get(), QStringLiteral("KIND"));
    EXPECT_EQ(kind->Caption()->Caption(), U("Вид"));

    name->Caption()->SetCaption(U("Свой"));
    name->setDataBinding(nullptr, QString());
    EXPECT_EQ(name->Caption()->Caption(), U("Свой")) << "unbinding keeps the text";
}

TEST_F(BoundEditors, EnterAndDownGoForwardUpGoesBack)
{
    name->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }));
    const QStringList order = { QStringLiteral("TQorEditEh"), QStringLiteral("TQorDateTimeEditEh"),
        QStringLiteral("TQorNumberEditEh"), QStringLiteral("TQorComboBoxEh"),
        QStringLiteral("TQorLookupComboBoxEh"), QStringLiteral("TQorCheckBoxEh") };
    for (qsizetype i = 1; i < order.size(); ++i) {
        // Odd steps use Return and even ones Down, so both keys are checked for moving forward.
        Press(i % 2 ? Qt::Key_Return : Qt::Key_Down);
        EXPECT_EQ(FocusedName(), order[i]);
    }
    // Up walks back from the lookup combo to the first editor.
    for (qsizetype i = order.size() - 2; i >= 0; --i) {
        Press(Qt::Key_Up);
        EXPECT_EQ(FocusedName(), order[i]);
    }
    EXPECT_EQ(items->state(), db::Dataset::State::Browse)
        << "passing through the editors changes nothing";
    EXPECT_EQ(kind->text(), U("Приход")) << "Up and Down did not choose items on the way";

    // Keys with Ctrl are the window's: Ctrl+Enter saves, it does not move.
    QAction save(&window);
    save.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    window.addAction(&save);
    QSignalSpy saves(&save, &QAction::triggered);
    Press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(FocusedName(), order[0]);
}

TEST_F(BoundEditors, InsideAnOpenDropDownTheKeysActInIt)
{
    QAction cancel(&window); // the form's Esc
    cancel.setShortcut(QKeySequence(Qt::Key_Escape));
    window.addAction(&cancel);
    QSignalSpy cancels(&cancel, &QAction::triggered);
    day->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return day->hasFocus(); }));
    // Alt+Down opens the date editor's calendar.
    Press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(day->isDropDownOpen());
    Press(Qt::Key_Escape);
    EXPECT_FALSE(day->isDropDownOpen());
    EXPECT_EQ(cancels.count(), 0) << "the first Esc only closes the calendar";
    Press(Qt::Key_Escape);
    EXPECT_EQ(cancels.count(), 1);

    Press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(day->isDropDownOpen());
    QTest::keyClick(day, Qt::Key_Down); // a week on, in the calendar
    QTest::keyClick(day, Qt::Key_Enter);
    EXPECT_FALSE(day->isDropDownOpen());
    EXPECT_TRUE(day->hasFocus()) << "Enter took the day; the focus stays";
    EXPECT_EQ(items->field(QStringLiteral("BOUGHT")).asDate(), QDate(2024, 3, 8));
    Press(Qt::Key_Enter);
    EXPECT_EQ(FocusedName(), QStringLiteral("TQorNumberEditEh"))
        << "with the calendar closed Enter moves on";

    kind->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kind->hasFocus(); }));
    // F4 opens the list. Down then Return picks the second item, and its key r is written to the
    // field.
    Press(Qt::Key_F4);
    ASSERT_TRUE(kind->isDropDownOpen());
    QTest::keyClick(kind, Qt::Key_Down);
    QTest::keyClick(kind, Qt::Key_Return);
    EXPECT_TRUE(kind->hasFocus());
    EXPECT_EQ(items->field(QStringLiteral("KIND")).asString(), QStringLiteral("r"));

    grp->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grp->hasFocus(); }));
    Press(Qt::Key_F4);
    ASSERT_TRUE(grp->isDropDownOpen());
    // Up then Return picks the entry with ID 1. Up with the list closed then moves back to the
    // combo box.
    QTest::keyClick(grp, Qt::Key_Up);
    QTest::keyClick(grp, Qt::Key_Return);
    EXPECT_TRUE(grp->hasFocus());
    EXPECT_EQ(items->field(QStringLiteral("GRP")).asInteger(), 1);
    Press(Qt::Key_Up);
    EXPECT_EQ(FocusedName(), QStringLiteral("TQorComboBoxEh"));
}

TEST_F(BoundEditors, ARequiredLookupStartsANewRecordOnTheListsEntry)
{
    // The current row's ID is 3, as the check below shows.
    groups->setRecNo(2); // Металл
    items->append();
    items->field(QStringLiteral("ID")).setValue(10);
    grp->setDataBinding(items.get(), QStringLiteral("GRP"));
    EXPECT_TRUE(items->field(QStringLiteral("GRP")).isNull()) << "not required: no value";
    grp->SetRequired(true);
    // After SetRequired, binding again fills the appended record's empty field with the current
    // group's ID.
    grp->setDataBinding(items.get(), QStringLiteral("GRP"));
    EXPECT_EQ(items->field(QStringLiteral("GRP")).asInteger(), 3);
    EXPECT_EQ(grp->text(), U("Металл"));

    items->field(QStringLiteral("GRP")).setValue(1);
    // Loaded keeps a value the record already has. After cancel the record is no longer new, so
    // Loaded starts no edit.
    grp->Loaded();
    EXPECT_EQ(items->field(QStringLiteral("GRP")).asInteger(), 1) << "a value of its own stays";
    items->cancel();
    grp->Loaded();
    EXPECT_EQ(items->state(), db::Dataset::State::Browse) << "only new records";
}

} // namespace

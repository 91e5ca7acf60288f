/*
 * Tests TQorCheck, a toggle drawn as two chevrons, and TQorPanel, a panel with a header that
 * collapses to that header. Rendered pixels are turned into rows of characters by Art and compared
 * with the kUp and kDown drawings; Shifted moves those drawings into the 16 x 16 toggle of the
 * header. CheckHost and PanelHost show their widgets and wait until they are exposed before any
 * grab or mouse event. Each fixture calls guiApp in SetUp, before any widget is built. The tests
 * cover colours by state, the order of signals, collapse and restore of height and content, header
 * geometry and frame painting.
 */
#include "qorlib/QorPanel.h"

#include "qorlib/qorColors.h"
#include "support/GuiApp.h"
#include "support/QtPrinters.h"

#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Differs from the face colour, so pixels the toggle leaves unpainted can be told apart from its
// own.
const QColor kParentColor(0x12, 0x34, 0x56);

/// The pixels of `area` of an image as rows of characters: '#' where the pixel has colour
/// `mark`, '.' where it has colour `background`, '?' for any other colour.
QStringList Art(const QImage& image, const QRect& area, QColor mark, QColor background)
{
    QStringList rows;
    // QRect's bottom() and right() are the last rows and columns inside, so the loops use <=;
    // QRect(0, 18, 250, 1) gives a single row of 250 characters.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QString row;
        for (int x = area.left(); x <= area.right(); ++x) {
            // Masking with 0xFFFFFF drops alpha, so a grabbed pixel 0xFF123456 matches
            // kParentColor whatever alpha either side carries.
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
            if (pixel == (mark.rgb() & 0xFFFFFF))
                row += QLatin1Char('#');
            else if (pixel == (background.rgb() & 0xFFFFFF))
                row += QLatin1Char('.');
            else
                row += QLatin1Char('?');
        }
        rows << row;
    }
    return rows;
}

// Turns string literals into a QStringList so expected drawings can be written inline.
QStringList Rows(std::initializer_list<const char*> rows)
{
    QStringList list;
    for (const char* row : rows)
        list << QLatin1String(row);
    return list;
}

/// `art` moved right and down by `by` pixels inside a square of `size`.
QStringList Shifted(const QStringList& art, int by, int size)
{
    // The result starts all '.', then art is copied at an offset of by; art plus by must fit in
    // size, as 12 + 2 <= 16 does.
    QStringList rows(size, QString(size, QLatin1Char('.')));
    for (int y = 0; y < art.size(); ++y)
        for (int x = 0; x < art[y].size(); ++x)
            rows[y + by][x + by] = art[y][x];
    return rows;
}

// The 12 x 12 toggle: two chevrons, each two pixels thick, the ends of the polylines not drawn.
const QStringList kUp = Rows({
    "............",
    ".....#......",
    "....###.....",
    "...##.##....",
    "..##...##...",
    "..#..#..#...",
    "....###.....",
    "...##.##....",
    "..##...##...",
    "..#.....#...",
    "............",
    "............",
});
// Holds the same rows as kUp from row 1 to row 9 in reverse order, so the chevrons point down.
const QStringList kDown = Rows({
    "............",
    "..#.....#...",
    "..##...##...",
    "...##.##....",
    "....###.....",
    "..#..#..#...",
    "..##...##...",
    "...##.##....",
    "....###.....",
    ".....#......",
    "............",
    "............",
});

/// A host window of a known colour around a toggle, so that "the parent's colour" shows.
struct CheckHost
{
    // The window is a member and the toggle is its child, so both go away with the host.
    QWidget window;
    TQorCheck* check;

    // The 60 x 40 window leaves room for a 16 x 16 toggle at (10, 10). Its Window colour is what
    // appears wherever the toggle paints nothing.
    explicit CheckHost(QSize size = QSize(12, 12))
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, kParentColor);
        window.setPalette(palette);
        window.resize(60, 40);
        check = new TQorCheck(&window);
        check->setGeometry(QRect(QPoint(10, 10), size));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The grab covers the toggle alone, so the image has the toggle's size.
    QImage Grab() const { return check->grab().toImage(); }
};

/// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int count = 0;
    // Returning false lets every event reach the widget; the filter only counts.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

class QorCheckTest : public ::testing::Test
{
protected:
    void SetUp() override { qor::test::guiApp(); }
};

TEST_F(QorCheckTest, ChevronsPointUpWhenCheckedAndDownWhenNot)
{
    struct Case
    {
        bool checked;
        QSize size;
        QStringList art;
        QRgb mark;
    };
    // Each case builds a fresh host, so no state from an earlier case carries over.
    for (const Case& c : { Case { true, QSize(12, 12), kUp, CheckedColor },
             Case { false, QSize(12, 12), kDown, UncheckedColor },
             // The header's toggle is 16 x 16: the same marks, centred two pixels further in.
             Case { true, QSize(16, 16), Shifted(kUp, 2, 16), CheckedColor },
             Case { false, QSize(16, 16), Shifted(kDown, 2, 16), UncheckedColor } }) {
        SCOPED_TRACE(testing::Message() << "checked " << c.checked << ", size " << c.size.width());
        CheckHost host(c.size);
        host.check->SetChecked(c.checked);
        const QImage image = host.Grab();
        // The whole image must match: chevron pixels in the mark colour, all others in the
        // parent's colour, and any blended pixel shows up as '?'.
        EXPECT_EQ(Art(image, image.rect(), QColor::fromRgb(c.mark), kParentColor), c.art);
    }
}

TEST_F(QorCheckTest, NewToggleIsCheckedTwelvePixelsAndNoTabStop)
{
    TQorCheck check;
    // A toggle made without a parent still has these defaults: checked, 12 x 12 and no keyboard
    // focus.
    EXPECT_TRUE(check.Checked());
    EXPECT_EQ(check.size(), QSize(12, 12));
    EXPECT_EQ(check.focusPolicy(), Qt::NoFocus);
}

TEST_F(QorCheckTest, HoverAndPressedColoursWinOverTheCheckedState)
{
    struct Case
    {
        bool checked;
        bool hot;
        bool pressed;
        QRgb mark;
    };
    // A hover alone gives HotColor in either state, and a press gives PressedColor whether or not
    // the mouse entered first.
    for (const Case& c : { Case { true, true, false, HotColor },
             Case { false, true, false, HotColor }, Case { true, true, true, PressedColor },
             Case { false, true, true, PressedColor }, Case { true, false, true, PressedColor } }) {
        SCOPED_TRACE(testing::Message()
            << "checked " << c.checked << ", hot " << c.hot << ", pressed " << c.pressed);
        CheckHost host;
        host.check->SetChecked(c.checked);
        if (c.hot) {
            // The toggle sits at (10, 10) in its window, so local (5, 5) is (15, 15) for the
            // window and screen arguments.
            QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
            QCoreApplication::sendEvent(host.check, &enter);
        }
        if (c.pressed)
            QTest::mousePress(host.check, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(host.check->Hot(), c.hot);
        EXPECT_EQ(host.check->Pressed(), c.pressed);
        QImage image = host.Grab();
        // Only the colour follows hover and press; the shape still follows the checked state.
        EXPECT_EQ(Art(image, image.rect(), QColor::fromRgb(c.mark), kParentColor),
            c.checked ? kUp : kDown);

        // Back to the plain colour: release, then leave.
        if (c.pressed) {
            // Released outside: no click, so the state stays.
            QTest::mouseRelease(host.check, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
            EXPECT_FALSE(host.check->Pressed());
            EXPECT_EQ(host.check->Checked(), c.checked) << "a release outside is no click";
        }
        // A Leave event clears the hot state, so after it the mark is drawn in the colour of the
        // checked state again.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(host.check, &leave);
        image = host.Grab();
        EXPECT_EQ(Art(image, image.rect(),
                      QColor::fromRgb(c.checked ? CheckedColor : UncheckedColor), kParentColor),
            c.checked ? kUp : kDown);
    }
}

TEST_F(QorCheckTest, ClickTogglesAndNotifiesOnlyOnChange)
{
    CheckHost host;
    std::vector<std::pair<QString, QObject*>> events;
    QObject::connect(host.check, &TQorCheck::OnChecked, [&](QObject* sender) {
        // Reading Checked() inside the handler gives "checked 0" after the first click, so the
        // state has already changed when OnChecked fires.
        events.emplace_back(QStringLiteral("checked %1").arg(host.check->Checked()), sender);
    });
    QObject::connect(host.check, &TQorCheck::OnClick,
        [&](QObject* sender) { events.emplace_back(QStringLiteral("click"), sender); });

    // The toggle starts checked, so this first left click unchecks it.
    QTest::mouseClick(host.check, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    EXPECT_FALSE(host.check->Checked());
    EXPECT_FALSE(host.check->Pressed()) << "the release clears the pressed state";
    // Click() from code toggles and sends both signals just as a mouse click does.
    host.check->Click();
    EXPECT_TRUE(host.check->Checked());
    QTest::mouseClick(host.check, Qt::RightButton, Qt::NoModifier, QPoint(6, 6));
    EXPECT_TRUE(host.check->Checked()) << "only the left button clicks";

    using Event = std::pair<QString, QObject*>;
    // Exactly four entries: the right click adds none.
    const std::vector<Event> expected { Event { QStringLiteral("checked 0"), host.check },
        Event { QStringLiteral("click"), host.check },
        Event { QStringLiteral("checked 1"), host.check },
        Event { QStringLiteral("click"), host.check } };
    EXPECT_EQ(events, expected) << "OnChecked, then the click, each with the toggle as sender";

    // Setting the value it has fires nothing but still repaints, at once.
    events.clear();
    PaintCounter paints;
    host.check->installEventFilter(&paints);
    host.check->SetChecked(true);
    EXPECT_TRUE(events.empty());
    // The count is read without running the event loop, so the repaint must be delivered at once
    // rather than queued.
    EXPECT_EQ(paints.count, 1);
    host.check->SetChecked(false);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(paints.count, 2);
}

// ---------------------------------------------------------------------------------------

/// A shown panel with two content widgets, one of them hidden already.
struct PanelHost
{
    // The panel is the top-level window here; the line edit and label are its children.
    TQorPanel panel;
    QLineEdit* shown;
    QLabel* hiddenBefore;
    std::vector<QObject*> senders;

    PanelHost()
    {
        shown = new QLineEdit(&panel);
        shown->setGeometry(10, 40, 100, 20);
        hiddenBefore = new QLabel(QStringLiteral("hidden"), &panel);
        hiddenBefore->setGeometry(10, 70, 100, 20);
        // Hidden before the panel is shown, to check that expanding again does not show it.
        hiddenBefore->hide();
        QObject::connect(
            &panel, &TQorPanel::OnChecked, [this](QObject* sender) { senders.push_back(sender); });
        panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    QImage Grab() { return panel.grab().toImage(); }
};

class QorPanelTest : public ::testing::Test
{
protected:
    void SetUp() override { qor::test::guiApp(); }
};

TEST_F(QorPanelTest, NewPanelHasItsHeaderTitleAndCheckInPlace)
{
    PanelHost host;
    TQorPanel& panel = host.panel;
    EXPECT_EQ(panel.size(), QSize(250, 150));
    EXPECT_TRUE(panel.Checked());
    EXPECT_EQ(panel.Header(), QStringLiteral("Title caption"));
    EXPECT_EQ(panel.Color(), FaceColor());
    EXPECT_EQ(panel.HeaderPart()->objectName(), QStringLiteral("fPHeader"));
    EXPECT_EQ(panel.HeaderPart()->geometry(), QRect(0, 0, 250, 20));
    // The title starts at 20, just past the toggle at x = 2 with its 16 pixels and a 2-pixel gap;
    // its width is 250 - 20 - 2 = 228 and its height is the header's 20 - 2.
    EXPECT_EQ(panel.TitleLabel()->geometry(), QRect(20, 1, 250 - 20 - 2, 18));
    EXPECT_TRUE(panel.TitleLabel()->font().bold());
    EXPECT_EQ(
        panel.TitleLabel()->palette().color(QPalette::WindowText), QColor::fromRgb(CheckedColor));
    EXPECT_EQ(panel.Check()->geometry(), QRect(2, 2, 16, 16));
    EXPECT_EQ(panel.Check()->focusPolicy(), Qt::NoFocus);
    // The content area starts at the header's bottom, 20, and is 150 - 20 = 130 high.
    EXPECT_EQ(panel.contentsRect(), QRect(0, 20, 250, 130))
        << "the content starts below the header";

    // The mouse left over from other tests must not make the toggle hot.
    QEvent leave(QEvent::Leave);
    // Clearing hover keeps the header toggle in CheckedColor for the grab below.
    QCoreApplication::sendEvent(panel.Check(), &leave);

    // The header's line: row height - 2, from x = 5 up to width - 5 (not included).
    const QImage image = panel.HeaderPart()->grab().toImage();
    // Row 18 is the header height 20 - 2; 5 + 240 + 5 covers the full 250 columns.
    const QStringList row
        = Art(image, QRect(0, 18, 250, 1), QColor::fromRgb(LineColor), FaceColor());
    EXPECT_EQ(row.first(),
        QString(5, QLatin1Char('.')) + QString(240, QLatin1Char('#'))
            + QString(5, QLatin1Char('.')));
    EXPECT_EQ(Art(image, QRect(0, 19, 250, 1), QColor::fromRgb(LineColor), FaceColor()).first(),
        QString(250, QLatin1Char('.')))
        << "nothing below the line";
    // The header's toggle in the header: gray chevrons pointing up.
    EXPECT_EQ(Art(image, QRect(2, 2, 16, 16), QColor::fromRgb(CheckedColor), FaceColor()),
        Shifted(kUp, 2, 16));

    // With a header of 30 the title moves to x = 30 and is 28 high, and the toggle becomes 30 - 4
    // = 26 square, all following the header height.
    panel.SetHeaderHeight(30);
    EXPECT_EQ(panel.HeaderPart()->height(), 30);
    EXPECT_EQ(panel.TitleLabel()->geometry(), QRect(30, 1, 250 - 30 - 2, 28));
    EXPECT_EQ(panel.Check()->size(), QSize(26, 26));
    EXPECT_EQ(panel.contentsRect().top(), 30);
}

TEST_F(QorPanelTest, UncheckingCollapsesToTheHeaderAndCheckingRestores)
{
    PanelHost host;
    TQorPanel& panel = host.panel;
    // The point (8, 8) lies inside the 16 x 16 header toggle.
    QTest::mouseClick(panel.Check(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));

    EXPECT_FALSE(panel.Checked());
    // Collapsing leaves only the header's 20 pixels and keeps the width.
    EXPECT_EQ(panel.height(), 20) << "collapsed to the header";
    EXPECT_EQ(panel.width(), 250);
    EXPECT_TRUE(host.shown->isHidden());
    EXPECT_TRUE(host.hiddenBefore->isHidden());
    EXPECT_TRUE(panel.HeaderPart()->isVisible());
    EXPECT_EQ(
        panel.TitleLabel()->palette().color(QPalette::WindowText), QColor::fromRgb(UncheckedColor));
    QImage image = host.Grab();
    EXPECT_EQ(image.size(), QSize(250, 20));
    // The mouse is still over the toggle after the click, so its mark is compared against
    // HotColor.
    EXPECT_EQ(Art(image, QRect(2, 2, 16, 16), QColor::fromRgb(HotColor), FaceColor()),
        Shifted(kDown, 2, 16))
        << "the chevrons point down, blue under the mouse";

    // A click on the title toggles as well.
    QTest::mouseClick(panel.TitleLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    EXPECT_TRUE(panel.Checked());
    EXPECT_EQ(panel.height(), 150);
    EXPECT_TRUE(host.shown->isVisible());
    EXPECT_TRUE(host.hiddenBefore->isHidden()) << "hidden before collapsing, hidden after";
    EXPECT_EQ(
        panel.TitleLabel()->palette().color(QPalette::WindowText), QColor::fromRgb(CheckedColor));
    // Both the toggle click and the title click report the toggle as sender, not the label.
    EXPECT_EQ(host.senders, (std::vector<QObject*> { panel.Check(), panel.Check() }));

    // The same by the program.
    panel.SetChecked(false);
    EXPECT_EQ(panel.height(), 20);
    panel.SetChecked(true);
    EXPECT_EQ(panel.height(), 150);
    // SetChecked from code sends OnChecked too: two more senders, four in all.
    EXPECT_EQ(host.senders.size(), 4u);
}

TEST_F(QorPanelTest, ResizingACollapsedPanelKeepsItsHeightAndSetsTheOneRestored)
{
    PanelHost host;
    TQorPanel& panel = host.panel;
    panel.SetChecked(false);
    // While collapsed the new height is refused but kept, and it comes back when the panel
    // expands.
    panel.resize(250, 200);
    EXPECT_EQ(panel.size(), QSize(250, 20)) << "the height of a collapsed panel is refused";
    panel.resize(300, 20);
    EXPECT_EQ(panel.size(), QSize(300, 20)) << "a change of width alone is let through";
    // The title width follows the new panel width: 300 - 20 - 2 = 278.
    EXPECT_EQ(panel.TitleLabel()->width(), 300 - 20 - 2);
    panel.SetChecked(true);
    EXPECT_EQ(panel.size(), QSize(300, 200)) << "the requested height comes back on expanding";
    panel.resize(300, 120);
    EXPECT_EQ(panel.height(), 120) << "an expanded panel resizes freely";
}

TEST_F(QorPanelTest, WithoutItsCheckTheTitleStartsAtFourAndIgnoresClicks)
{
    PanelHost host;
    TQorPanel& panel = host.panel;
    // With the toggle hidden the title moves to x = 4, and clicks on it neither toggle nor signal.
    panel.SetCheckedVisible(false);
    EXPECT_TRUE(panel.Check()->isHidden());
    EXPECT_EQ(panel.TitleLabel()->x(), 4);
    QTest::mouseClick(panel.TitleLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    EXPECT_TRUE(panel.Checked());
    EXPECT_TRUE(host.senders.empty());

    panel.SetCheckedVisible(true);
    EXPECT_EQ(panel.TitleLabel()->x(), 20);
}

TEST_F(QorPanelTest, HiddenHeaderLeavesTheWholePanelToTheContent)
{
    PanelHost host;
    TQorPanel& panel = host.panel;
    panel.SetHeaderVisible(false);
    // The header is moved up by its own 20 pixels instead of being hidden.
    EXPECT_EQ(panel.HeaderPart()->y(), -20) << "moved out of sight";
    EXPECT_EQ(panel.contentsRect(), QRect(0, 0, 250, 150));
    panel.SetPadding(QMargins(6, 6, 6, 6));
    // Padding of 6 on each side: 250 - 12 = 238 wide and 150 - 12 = 138 high.
    EXPECT_EQ(panel.contentsRect(), QRect(6, 6, 238, 138));
    panel.SetHeaderVisible(true);
    // The header shown again sits inside the padding, so the content starts at 6 + 20 = 26 and is
    // 138 - 20 = 118 high.
    EXPECT_EQ(panel.HeaderPart()->geometry(), QRect(6, 6, 238, 20));
    EXPECT_EQ(panel.contentsRect(), QRect(6, 26, 238, 118));
}

TEST_F(QorPanelTest, FramePaintingBottomLinePaddingFrameAndFlatBevel)
{
    const QColor line = QColor::fromRgb(LineColor);
    {
        SCOPED_TRACE("bottom line");
        PanelHost host;
        host.panel.SetBottomLine(true);
        const QImage image = host.Grab();
        // The last row, from x = 6 up to 3 pixels short of the right edge.
        EXPECT_EQ(Art(image, QRect(0, 149, 250, 1), line, FaceColor()).first(),
            QString(6, QLatin1Char('.')) + QString(241, QLatin1Char('#'))
                + QString(3, QLatin1Char('.')));
        host.panel.SetBottomLine(false);
        EXPECT_EQ(Art(host.Grab(), QRect(0, 149, 250, 1), line, FaceColor()).first(),
            QString(250, QLatin1Char('.')));
    }
    {
        SCOPED_TRACE("padding frame");
        PanelHost host;
        host.panel.SetHeaderVisible(false);
        // With the header and line edit out of the way, nothing covers the frame rows and columns.
        host.shown->hide();
        host.panel.SetPadding(QMargins(4, 4, 4, 4));
        host.panel.SetPaddingBevel(true);
        const QImage image = host.Grab();
        // The innermost ring of the padding: x = 3 and 246, y = 3 and 146.
        const QStringList art = Art(image, QRect(0, 0, 250, 150), line, FaceColor());
        EXPECT_EQ(art[2], QString(250, QLatin1Char('.')));
        // Padding 4 puts the ring at index 3; columns 3 to 246 inclusive are 244 pixels.
        EXPECT_EQ(art[3],
            QString(3, QLatin1Char('.')) + QString(244, QLatin1Char('#'))
                + QString(3, QLatin1Char('.')));
        // A middle row shows only the ring's two columns: 3 + 1 + 242 + 1 + 3 = 250.
        EXPECT_EQ(art[75],
            QStringLiteral("...#") + QString(242, QLatin1Char('.')) + QStringLiteral("#..."));
        EXPECT_EQ(art[146], art[3]);
        EXPECT_EQ(art[147], QString(250, QLatin1Char('.')));
    }
    {
        SCOPED_TRACE("flat bevel");
        PanelHost host;
        host.panel.SetBevelKind(TQorPanel::bkFlat);
        host.panel.SetBevelEdges(TQorPanel::beLeft | TQorPanel::beTop);
        // A flat bevel on left and top moves the client area in by 2 on those sides only: 250 - 2
        // = 248 and 150 - 2 = 148.
        EXPECT_EQ(host.panel.ClientRect(), QRect(2, 2, 248, 148));
        EXPECT_EQ(host.panel.HeaderPart()->geometry(), QRect(2, 2, 248, 20));
        const QStringList art = Art(host.Grab(), QRect(0, 0, 250, 150), line, FaceColor());
        EXPECT_EQ(art[0], QString(250, QLatin1Char('#'))) << "the band along the top";
        // On the left only column 0 is line colour; column 1, though inside the 2-pixel inset, is
        // in the panel's colour.
        EXPECT_EQ(art[100].left(3), QStringLiteral("#..")) << "the band, then the panel's colour";
        EXPECT_EQ(art[100].right(1), QStringLiteral(".")) << "no right edge chosen";
        EXPECT_EQ(art[149].left(1), QStringLiteral("#"));
        EXPECT_EQ(art[149].mid(1), QString(249, QLatin1Char('.'))) << "no bottom edge chosen";
    }
}

TEST_F(QorPanelTest, ColorDefaultTakesTheFaceColour)
{
    TQorPanel panel;
    panel.SetColor(kParentColor);
    // Turning the default off keeps the colour already set.
    panel.SetColorDefault(false);
    EXPECT_EQ(panel.Color(), kParentColor) << "turning it off keeps the colour";
    panel.SetColorDefault(true);
    EXPECT_EQ(panel.Color(), FaceColor());
    // Turning it on sets FaceColor, and the header toggle's Window colour follows.
    EXPECT_EQ(panel.Check()->palette().color(QPalette::Window), FaceColor())
        << "the toggle takes its parent's colour";
}

} // namespace

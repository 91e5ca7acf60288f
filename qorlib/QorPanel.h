#pragma once

// Small self-painted controls of the library: the double-chevron toggle TQorCheck and the
// collapsible panel TQorPanel with its header strip TQorPanelHeader.

#include <QFont>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;

/// A toggle painted as a double chevron, pointing up while checked and down while not. It
/// starts checked, 12 x 12 pixels, filled with its parent's colour (the palette's Window).
///
/// The marks are gray ($808080) while checked and light gray ($AAAAAA) while not; blue while
/// the mouse is over the control (hot) and black while a mouse button is held down on it
/// (pressed); pressed wins over hot, hot over the checked state.
///
/// A click (a press and release of the left button inside the control, or Click()) toggles
/// Checked. The control is not a tab stop.
class TQorCheck : public QWidget
{
    Q_OBJECT
public:
    explicit TQorCheck(QWidget* parent = nullptr);

    bool Checked() const { return m_checked; }
    /// Stores the value and fires OnChecked when it differs; repaints at once in any case.
    void SetChecked(bool value);
    /// The control's click: toggles Checked (firing OnChecked), then fires OnClick.
    void Click();

    /// The mouse is over the control.
    bool Hot() const { return m_hot; }
    /// A mouse button went down inside the control and has not come up yet.
    bool Pressed() const { return m_pressed; }

    QSize sizeHint() const override;

signals:
    /// Checked changed; Sender is this control.
    void OnChecked(QObject* Sender);
    /// The control was clicked (after Checked was toggled); Sender is this control.
    void OnClick(QObject* Sender);

protected:
    /// The colour of the marks for the current state (see the class comment).
    QColor StateColor() const;
    /// Fills the whole control with its colour; descendants paint their marks over it.
    void PaintBackground(QPainter& painter) const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_checked = true;
    bool m_hot = false;
    bool m_pressed = false;
};

/// The header strip of a TQorPanel (named "fPHeader"): the parent's colour and font, and a
/// one-pixel line in LineColor from (5, height - 2) up to, not including, (width - 5,
/// height - 2). Created only by TQorPanel.
class TQorPanelHeader : public QWidget
{
    Q_OBJECT
public:
    explicit TQorPanelHeader(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// A panel with an optional header strip that holds a title and a TQorCheck. Unchecking
/// collapses the panel to the height of its header and hides its content; checking restores
/// the content's visibility and the height.
///
/// Geometry, in pixels of the widget: the frame of the bevel kind (2 x BevelWidth on each
/// chosen edge when BevelKind is not bkNone) encloses the client area; Padding is kept free
/// inside it; the header (when HeaderVisible) lies at the top of what remains, HeaderHeight
/// high. contentsRect() is the area below the header, so a layout set on the panel or children
/// placed there do not cover the header. The panel starts 250 x 150, expanded, in FaceColor.
///
/// Content: every child widget of the panel except the header. Collapsing remembers each
/// child's own visibility and hides it; expanding gives it back, so a child hidden before
/// collapsing stays hidden.
///
/// While collapsed, a resize that changes the height is refused: the panel keeps its size and
/// remembers the requested height as the height to restore on expanding.
class TQorPanel : public QWidget
{
    Q_OBJECT
public:
    /// The kind of the frame around the client area. Whatever the kind, the frame is painted
    /// flat: a band of BevelWidth pixels in LineColor outside, then the panel's colour.
    enum TBevelKind { bkNone, bkLowered, bkRaised, bkSpace, bkFlat };
    enum TBevelEdge { beLeft = 1, beTop = 2, beRight = 4, beBottom = 8 };

    explicit TQorPanel(QWidget* parent = nullptr);

    /// The title text; initially "Title caption".
    QString Header() const;
    void SetHeader(const QString& value);
    /// Whether the header strip is shown; when not, it is moved out of sight above the panel.
    bool HeaderVisible() const { return m_headerVisible; }
    void SetHeaderVisible(bool value);
    /// Height of the header strip; initially 20. The title starts at this x, the check is
    /// this height less 4 square.
    int HeaderHeight() const { return m_headerHeight; }
    void SetHeaderHeight(int value);
    /// The title's font; initially the panel's font, bold. The title's colour is not part of
    /// it: gray ($808080) while expanded, light gray ($AAAAAA) while collapsed.
    QFont HeaderFont() const;
    void SetHeaderFont(const QFont& value);
    /// Expanded (true) or collapsed; the state of the header's check.
    bool Checked() const;
    void SetChecked(bool value);
    /// Whether the header's check is shown, and whether a click on the title toggles it.
    bool CheckedVisible() const { return m_checkedVisible; }
    void SetCheckedVisible(bool value);
    /// Draw a line in LineColor along the bottom while expanded.
    bool BottomLine() const { return m_bottomLine; }
    void SetBottomLine(bool value);
    /// True takes FaceColor as the panel's colour; false keeps the current colour.
    bool ColorDefault() const { return m_colorDefault; }
    void SetColorDefault(bool value);
    /// Draw a one-pixel frame in LineColor inside the padding, along its inner edge.
    bool PaddingBevel() const { return m_paddingBevel; }
    void SetPaddingBevel(bool value);

    // The panel's usual properties that the painting and the layout use.
    QColor Color() const;
    void SetColor(const QColor& value);
    TBevelKind BevelKind() const { return m_bevelKind; }
    void SetBevelKind(TBevelKind value);
    /// An or-combination of TBevelEdge; initially all four edges.
    int BevelEdges() const { return m_bevelEdges; }
    void SetBevelEdges(int value);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int value);
    QMargins Padding() const { return m_padding; }
    void SetPadding(const QMargins& value);

    // Parts owned by the panel.
    TQorPanelHeader* HeaderPart() const { return m_header; }
    QLabel* TitleLabel() const { return m_title; }
    TQorCheck* Check() const { return m_check; }

    /// The client area: the widget less the frame of the bevel kind.
    QRect ClientRect() const;

signals:
    /// Fired after the panel expanded or collapsed; Sender is the header's check.
    void OnChecked(QObject* Sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckChanged(QObject* sender);
    /// Shows or hides the content by the check's state; resizes only when `resize` is set.
    void ApplyChecked(bool resize);
    void LayoutParts();
    /// The panel's own change of its height, which the size check lets through.
    void ResizeSelf(int height);
    void LayoutTitle(int width);
    int EdgeSize(TBevelEdge edge) const;

    struct ChildVisibility
    {
        QWidget* child;
        bool visible;
    };

    TQorPanelHeader* m_header;
    QLabel* m_title;
    TQorCheck* m_check;
    QFont m_headerFont;
    bool m_headerVisible = true;
    int m_headerHeight = 20;
    bool m_checkedVisible = true;
    bool m_bottomLine = false;
    bool m_colorDefault = true;
    bool m_paddingBevel = false;
    TBevelKind m_bevelKind = bkNone;
    int m_bevelEdges = beLeft | beTop | beRight | beBottom;
    int m_bevelWidth = 1;
    QMargins m_padding;

    int m_restoreHeight = 0; // the height given back on expanding
    bool m_resizing = false; // set while the panel changes its own height
    QSize m_acceptedSize; // the size of the last accepted resize
    std::vector<ChildVisibility> m_childVisibility; // only while collapsed
};

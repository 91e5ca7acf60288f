#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace qor::report {

/// One thing drawn on a prepared page. Lengths are millimetres from the sheet's top-left
/// corner.
struct PreparedItem
{
    enum class Kind { Text, Line, Rect };
    Kind kind = Kind::Text;
    QString name; ///< the template object's name
    QRectF rect; ///< Text and Rect: the box
    QLineF line; ///< Line: its ends
    double penWidth = 0; ///< a line, a rectangle's outline, a text's frame; 0: a hairline
    QColor penColor;
    QColor fill; ///< invalid: none

    // Text only.
    QString text; ///< the whole text, its paragraphs separated by "\n"
    /// The value when the object's text is one expression alone ("[frxRIVER."SUMMA"]"), so
    /// that exports can keep numbers as numbers and dates as dates; else null.
    QVariant value;
    QString format; ///< the display format the text was made with
    QStringList lines; ///< the text broken to fit the box
    std::vector<double> lineX; ///< where each line starts
    double baseline = 0; ///< of the first line
    double lineHeight = 0; ///< from one baseline to the next
    double ascent = 0; ///< from a line's top to its baseline
    double inset = 0; ///< between the box's side and the text
    int font = -1; ///< into PreparedReport::fonts()
    QColor color;
    Qt::Alignment align;
    int frame = 0; ///< FrameSide bits
    bool clip = false; ///< the text reaches beyond the box and is cut at its edges
};

struct PreparedPage
{
    QSizeF size; ///< of the sheet, mm
    std::vector<PreparedItem> items; ///< in drawing order
};

/// A prepared report: pages of positioned items, and the fonts they use. This is what
/// the preview shows, the printer prints and the exporters write.
class PreparedReport
{
public:
    int pageCount() const { return int(m_pages.size()); }
    const PreparedPage& page(int index) const { return m_pages.at(size_t(index)); }
    const std::vector<PreparedPage>& pages() const { return m_pages; }
    const std::vector<QFont>& fonts() const { return m_fonts; }
    bool isEmpty() const { return m_pages.empty(); }
    /// The report's caption: the template's title, or its name when it has none.
    const QString& title() const { return m_title; }

    /// Draws page `index` with its top-left corner at the painter's origin, at the paint
    /// device's resolution (a millimetre is logicalDpiX() / 25.4 units across). The
    /// painter's transform scales it (the preview's zoom); a printer should be in full-page
    /// mode, since the page's own margins are part of the drawing. The painter's state is
    /// left as it was.
    void paintPage(int index, QPainter& painter) const;
    /// Draws pages `first` to `last` (-1: the last page) on a paged device that nothing has
    /// been drawn on yet (a QPdfWriter, or a QPrinter in full-page mode), each page on a
    /// sheet of its own size and orientation with no margins of the device's own. False
    /// when the device cannot be painted on. `progress`, when given, is told the pages drawn
    /// and the pages to draw after each page.
    bool print(QPagedPaintDevice& device, int first = 0, int last = -1,
        const std::function<void(int done, int count)>& progress = {}) const;

    /// Adds the pages of `other` after these, its fonts joined to these; the title stays.
    void append(const PreparedReport& other);

    // Building, for the engine.
    void clear();
    PreparedPage& addPage(const QSizeF& size);
    void setFonts(std::vector<QFont> fonts) { m_fonts = std::move(fonts); }
    void setTitle(const QString& title) { m_title = title; }

private:
    std::vector<PreparedPage> m_pages;
    std::vector<QFont> m_fonts;
    QString m_title;
};

} // namespace qor::report

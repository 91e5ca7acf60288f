#pragma once

#include "Expression.h"

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace qor::report {

// The parsed form of a template file (reports/README.md describes the file). Lengths are
// millimetres; a band's objects are placed from the band's top-left corner, which lies on
// the page's left margin.

enum class BandType {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    MasterData,
    DetailData,
    GroupHeader,
    GroupFooter,
    ReportSummary,
    PageFooter,
};

struct FontDef
{
    QString family = QStringLiteral("Arial");
    double size = 10; ///< points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontDef&) const = default;
};

enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

/// How an object's height follows its contents and its band.
enum class Stretch {
    None, ///< as designed; a text that does not fit is cut at the object's edges
    Grow, ///< a text grows to fit its lines (never below the designed height)
    Band, ///< grows like Grow, then reaches down to the band's bottom once the band has grown
};

struct ObjectDef
{
    enum class Kind { Text, Line, Rect };
    Kind kind = Kind::Text;
    QString name;
    int line = 0; ///< of the template file
    /// Text and Rect: the box. Line: from topLeft() to bottomRight() (a rectangle of any sign).
    QRectF rect;
    std::unique_ptr<Expression> visible; ///< null: always shown
    Stretch stretch = Stretch::None;
    double penWidth = 0.2; ///< a line's or rectangle's outline, a text's frame
    QColor penColor = Qt::black;
    QColor fill; ///< invalid: none

    // Text only.
    QString text; ///< as written, with its [expressions]
    std::vector<TextPiece> pieces;
    FontDef font;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    int frame = 0; ///< FrameSide bits
    bool wrap = true;
    /// Above 0: the smallest font size (points) the text may shrink to so that it fits its
    /// box; 0: the text keeps its size.
    double shrink = 0;
    QString format; ///< display format of the values of the expressions
    double gapX = 0.5; ///< between the frame and the text, left and right
    double gapY = 0.25; ///< top and bottom
};

struct BandDef
{
    BandType type = BandType::MasterData;
    QString name;
    int line = 0;
    double height = 0;
    std::unique_ptr<Expression> visible; ///< null: always shown
    QString dataset; ///< data bands: the report dataset's name
    std::unique_ptr<Expression> condition; ///< group header: a new group starts when it changes
    std::unique_ptr<Expression> sort; ///< master data: the rows in ascending order of its value
    bool newPage = false; ///< starts on a new page unless the page has nothing on it yet
    bool onFirstPage = true; ///< page header and footer
    bool onLastPage = true; ///< page footer
    bool underData = false; ///< page footer: right under the sheet's last band, not at its foot
    std::vector<ObjectDef> objects;
};

struct PageSettings
{
    QString paper = QStringLiteral("A4"); ///< A3, A4, A5 or custom
    bool landscape = false;
    double width = 210; ///< of the sheet as it lies, orientation applied
    double height = 297;
    double left = 10, top = 10, right = 10, bottom = 10; ///< margins
};

/// The size of a named sheet, portrait; an empty size for a name it does not know.
QSizeF paperSize(const QString& name);

/// A group: its header and (possibly null) footer, outer groups first.
struct GroupDef
{
    const BandDef* header = nullptr;
    const BandDef* footer = nullptr;
};

/// A master data band with the groups around it and the detail bands after it.
struct SectionDef
{
    std::vector<GroupDef> groups;
    const BandDef* master = nullptr;
    std::vector<const BandDef*> details;
};

struct ReportTemplate
{
    QString name;
    QString caption; ///< the report's caption (the title of an HTML export); empty: the name
    int version = 1;
    PageSettings page;
    /// Variables the template declares: name and expression, in the file's order.
    std::vector<std::pair<QString, QString>> variables;
    std::vector<std::unique_ptr<BandDef>> bands; ///< in the file's order

    // The bands by role (null when absent) and the data sections in order.
    const BandDef* title = nullptr;
    const BandDef* pageHeader = nullptr;
    const BandDef* columnHeader = nullptr;
    const BandDef* summary = nullptr;
    const BandDef* pageFooter = nullptr;
    std::vector<SectionDef> sections;

    /// The band of that name, without regard to letter case; null when none.
    const BandDef* findBand(const QString& name) const;
};

/// The current version of the file format.
inline constexpr int kTemplateVersion = 1;

/// Reads a template from its XML; `name` names it in errors. Throws ReportError with the
/// line for any fault: XML that is not well formed, an unknown element or attribute, a
/// value out of range, an expression that does not parse, bands in an order that makes
/// no report.
ReportTemplate readTemplate(const QByteArray& xml, const QString& name);

} // namespace qor::report

/*
 * Turns the bytes of an XML report template into a ReportTemplate, checking every element and
 * attribute and throwing ReportError with the template name, the object and the source line at the
 * first fault. readTemplate builds a one-shot Reader: the constructor drops a byte-order mark,
 * indexes the line starts and hands the text to a QXmlStreamReader. read() then walks report,
 * variables, page, band and object elements in document order, descending through nextChild, which
 * also records the line of the element being read. Once every band is read, structure() fills the
 * single-band slots and groups the data bands into sections. The attribute helpers return a
 * fallback when the attribute is absent and fail on a malformed or out-of-range value.
 */
#include "Template.h"

#include "ReportError.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <functional>

namespace qor::report {

// The portrait size in millimetres, matched without regard to case, so "a4" gives 210 by 297. Any
// other name gives an empty size, which readPage reports as unknown paper.
QSizeF paperSize(const QString& name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("A3"))
        return { 297, 420 };
    if (n == QLatin1String("A4"))
        return { 210, 297 };
    if (n == QLatin1String("A5"))
        return { 148, 210 };
    return {};
}

// A linear, case-insensitive search that returns the first match, or nullptr. In a template from
// readTemplate, band names are unique without regard to case, so at most one band matches.
const BandDef* ReportTemplate::findBand(const QString& name) const
{
    for (const auto& b : bands)
        if (b->name.compare(name, Qt::CaseInsensitive) == 0)
            return b.get();
    return nullptr;
}

namespace {

struct BandKind
{
    const char* name;
    BandType type;
};
// The spellings of the "type" attribute, compared exactly and with case; readBand scans the whole
// table.
constexpr BandKind kBandKinds[] = {
    { "reportTitle", BandType::ReportTitle },
    { "pageHeader", BandType::PageHeader },
    { "columnHeader", BandType::ColumnHeader },
    { "masterData", BandType::MasterData },
    { "detailData", BandType::DetailData },
    { "groupHeader", BandType::GroupHeader },
    { "groupFooter", BandType::GroupFooter },
    { "reportSummary", BandType::ReportSummary },
    { "pageFooter", BandType::PageFooter },
};

// Reads one template. Every element's attributes are checked against the names it takes,
// so that a misspelt attribute is reported instead of silently ignored.
class Reader
{
public:
    Reader(const QByteArray& xml, const QString& name)
        : m_text(QString::fromUtf8(xml))
        , m_valid(QByteArrayView(xml).isValidUtf8())
    {
        // The mark is removed before the line starts are indexed and the text is handed to the
        // parser, so that character offsets in m_text and in the parser agree.
        if (m_text.startsWith(QChar(0xFEFF)))
            m_text.remove(0, 1);
        m_lineStarts.push_back(0);
        for (qsizetype i = 0; i < m_text.size(); ++i)
            if (m_text[i] == QLatin1Char('\n'))
                m_lineStarts.push_back(i + 1);
        m_xml.addData(m_text);
        m_t.name = name;
    }

    ReportTemplate read()
    {
        if (!m_valid) {
            // Where the first character that UTF-8 cannot be stands.
            const qsizetype bad = m_text.indexOf(QChar(QChar::ReplacementCharacter));
            m_elementLine = int(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(),
                                    std::max<qsizetype>(bad, 0))
                - m_lineStarts.begin());
            fail(QStringLiteral("файл не в кодировке UTF-8 (шаблоны пишутся в UTF-8)"));
        }
        // At document level the first start element is the root; false means the text holds no
        // element at all.
        if (!nextChild())
            fail(QStringLiteral("файл пуст: нет элемента <report>"));
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("корневой элемент должен быть <report>, а не <%1>")
                     .arg(m_xml.name()));
        readReport();
        // Anything after the root element must still be well formed.
        while (!m_xml.atEnd())
            m_xml.readNext();
        xmlError();
        // Runs after all bands are read because it stores pointers to them. Those pointers survive
        // the move of m_t below, since each BandDef lives on the heap behind its unique_ptr.
        structure();
        return std::move(m_t);
    }

private:
    // By default a fault is put on the line where the element being read begins.
    [[noreturn]] void fail(
        const QString& message, int line = -1, const QString& object = QString()) const
    {
        // Always throws. A negative line means the line of the element being read.
        ReportError e(message);
        e.setContext(m_t.name, object, line < 0 ? m_elementLine : line);
        throw e;
    }

    void xmlError() const
    {
        // Parser errors carry the parser's own line, not the element's, since the fault may lie
        // inside the element.
        if (m_xml.hasError())
            fail(
                QStringLiteral("ошибка XML: %1").arg(m_xml.errorString()), int(m_xml.lineNumber()));
    }

    // The next child element of the current one; false at its end.
    bool nextChild()
    {
        // Returns false at the end tag of the current element, which ends each caller's child
        // loop.
        const bool found = m_xml.readNextStartElement();
        xmlError();
        if (found) {
            // The reader stands just past the start tag, which may run over several lines.
            const qsizetype start
                = m_text.lastIndexOf(QLatin1Char('<'), qsizetype(m_xml.characterOffset()) - 1);
            m_elementLine = int(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(),
                                    std::max<qsizetype>(start, 0))
                - m_lineStarts.begin());
        }
        return found;
    }

    // Must run while the parser stands on the element. An empty list rejects every attribute, and
    // the first unknown name fails on the element's line.
    void checkAttributes(std::initializer_list<const char*> allowed)
    {
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            bool known = false;
            for (const char* n : allowed)
                known = known || a.name() == QLatin1String(n);
            if (!known)
                fail(QStringLiteral("у элемента <%1> нет атрибута «%2»")
                         .arg(m_xml.name(), a.name()));
        }
    }

    bool has(const char* name) const
    {
        return m_xml.attributes().hasAttribute(QLatin1String(name));
    }
    QString text(const char* name, const QString& fallback = QString()) const
    {
        // An attribute that is present but empty gives an empty string, not the fallback. The
        // value is not trimmed here.
        return has(name) ? m_xml.attributes().value(QLatin1String(name)).toString() : fallback;
    }

    double number(const char* name, double fallback, double min, double max, bool required = false)
    {
        if (!has(name)) {
            if (required)
                fail(QStringLiteral("у элемента <%1> нужен атрибут «%2»")
                         .arg(m_xml.name(), QLatin1String(name)));
            return fallback;
        }
        bool ok = false;
        const QString s = text(name).trimmed();
        const double v = s.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            fail(QStringLiteral("атрибут «%1»: «%2» не число (дробная часть пишется через точку)")
                     .arg(QLatin1String(name), s));
        if (v < min || v > max)
            fail(QStringLiteral("атрибут «%1»: %2 вне пределов от %3 до %4")
                     .arg(QLatin1String(name), s)
                     .arg(min)
                     .arg(max));
        return v;
    }

    bool boolean(const char* name, bool fallback)
    {
        if (!has(name))
            return fallback;
        const QString s = text(name).trimmed();
        // Only the exact lowercase words are accepted; "True" fails.
        if (s == QLatin1String("true"))
            return true;
        if (s == QLatin1String("false"))
            return false;
        fail(QStringLiteral("атрибут «%1»: нужно true или false, а не «%2»")
                 .arg(QLatin1String(name), s));
    }

    QColor color(const char* name, const QColor& fallback)
    {
        if (!has(name))
            return fallback;
        const QString s = text(name).trimmed();
        // QColor::fromString takes #rrggbb and the named colours.
        const QColor c = QColor::fromString(s);
        if (!c.isValid())
            fail(QStringLiteral("атрибут «%1»: «%2» не цвет (#rrggbb или имя цвета)")
                     .arg(QLatin1String(name), s));
        return c;
    }

    std::unique_ptr<Expression> expression(const char* name, const QString& object)
    {
        if (!has(name))
            return nullptr;
        try {
            // Expression's constructor may throw ReportError. It is caught by reference, given
            // this object and line, and rethrown with "throw;", so the caller receives the same
            // object with its context set.
            return std::make_unique<Expression>(text(name));
        } catch (ReportError& e) {
            e.setContext(m_t.name, object, m_elementLine);
            throw;
        }
    }

    void readReport()
    {
        // All of the root's attributes are read before the first nextChild, because afterwards the
        // parser's attributes are those of the child.
        checkAttributes({ "version", "name", "title", "font", "fontSize" });
        m_t.caption = text("title").trimmed();
        m_t.version = int(number("version", kTemplateVersion, 1, 1000000));
        if (m_t.version > kTemplateVersion)
            fail(QStringLiteral("версия шаблона %1 новее, чем понимает программа (%2)")
                     .arg(m_t.version)
                     .arg(kTemplateVersion));
        // The template-wide font becomes the starting font of every text object read later, so it
        // must be set before the children are read.
        m_font.family = text("font", m_font.family);
        m_font.size = number("fontSize", m_font.size, 1, 200);
        // Exactly one <page> is required, while <variables> may appear any number of times and in
        // any position.
        bool page = false;
        while (nextChild()) {
            if (m_xml.name() == QLatin1String("variables")) {
                readVariables();
            } else if (m_xml.name() == QLatin1String("page")) {
                if (page)
                    fail(QStringLiteral("в шаблоне может быть только один элемент <page>"));
                page = true;
                readPage();
            } else {
                fail(QStringLiteral("неизвестный элемент <%1> в <report>").arg(m_xml.name()));
            }
        }
        if (!page)
            fail(QStringLiteral("в шаблоне нет элемента <page>"));
    }

    void readVariables()
    {
        // <variables> takes no attributes at all.
        checkAttributes({});
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("variable"))
                fail(QStringLiteral("в <variables> бывают только элементы <variable>, а не <%1>")
                         .arg(m_xml.name()));
            checkAttributes({ "name", "value" });
            const QString name = text("name").trimmed();
            if (name.isEmpty())
                fail(QStringLiteral("у переменной нет имени"));
            const QString value = text("value");
            try {
                // The value is parsed only to check it, and is stored as text. On failure the
                // variable's name becomes the object of the error.
                Expression check(value);
            } catch (ReportError& e) {
                e.setContext(m_t.name, name, m_elementLine);
                throw;
            }
            m_t.variables.emplace_back(name, value);
            // Any content inside <variable> is skipped unread. Duplicate names are not checked
            // here.
            m_xml.skipCurrentElement();
        }
    }

    void readPage()
    {
        checkAttributes(
            { "paper", "orientation", "width", "height", "left", "top", "right", "bottom" });
        PageSettings& p = m_t.page;
        p.paper = text("paper", QStringLiteral("A4"));
        const QString orientation = text("orientation", QStringLiteral("portrait"));
        if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
            fail(QStringLiteral("ориентация бывает portrait или landscape, а не «%1»")
                     .arg(orientation));
        // Only the two words are accepted, so anything but "landscape" that passes the check above
        // means portrait.
        p.landscape = orientation == QLatin1String("landscape");
        if (p.paper == QLatin1String("custom")) {
            p.width = number("width", 0, 10, 3000, true);
            p.height = number("height", 0, 10, 3000, true);
        } else {
            const QSizeF s = paperSize(p.paper);
            if (s.isEmpty())
                fail(QStringLiteral("неизвестный формат бумаги «%1» (A3, A4, A5 или custom)")
                         .arg(p.paper));
            if (has("width") || has("height"))
                fail(QStringLiteral("ширина и высота листа задаются только при paper=\"custom\""));
            p.width = s.width();
            p.height = s.height();
        }
        // The swap also applies to custom sizes, so width and height are given as for portrait. A4
        // in landscape becomes 297 by 210.
        if (p.landscape)
            std::swap(p.width, p.height);
        p.left = number("left", 10, 0, 1000);
        p.top = number("top", 10, 0, 1000);
        p.right = number("right", 10, 0, 1000);
        p.bottom = number("bottom", 10, 0, 1000);
        // The margins are checked against the sheet after the swap. With the default 10 mm margins
        // an A4 sheet leaves 190 by 277.
        if (p.left + p.right >= p.width || p.top + p.bottom >= p.height)
            fail(QStringLiteral("поля не оставляют места на листе"));
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("band"))
                fail(QStringLiteral("в <page> бывают только элементы <band>, а не <%1>")
                         .arg(m_xml.name()));
            readBand();
        }
    }

    void readBand()
    {
        auto band = std::make_unique<BandDef>();
        BandDef& b = *band;
        // The band's line is taken before nextChild moves the parser into its objects.
        b.line = m_elementLine;
        checkAttributes({ "type", "name", "height", "visible", "dataset", "condition", "newPage",
            "onFirstPage", "onLastPage", "underData", "sort" });
        const QString type = text("type");
        bool known = false;
        for (const BandKind& k : kBandKinds) {
            if (type == QLatin1String(k.name)) {
                b.type = k.type;
                known = true;
            }
        }
        if (!known)
            fail(QStringLiteral("неизвестный тип бэнда «%1»").arg(type));
        b.name = text("name").trimmed();
        // An unnamed band gets its type plus a per-type counter, and the counter keeps rising
        // while the generated name is taken. If "masterData1" was given explicitly, the next
        // unnamed master band becomes "masterData2".
        while (b.name.isEmpty() || (!has("name") && m_bandNames.contains(b.name.toLower())))
            b.name = type + QString::number(++m_bandCount[type]);
        // Names are compared in lower case, so "Header" and "header" collide.
        if (m_bandNames.contains(b.name.toLower()))
            fail(QStringLiteral("бэнд с именем «%1» уже есть").arg(b.name), b.line, b.name);
        m_bandNames.insert(b.name.toLower());
        // The height is required and may be anything from 0 to 3000.
        b.height = number("height", 0, 0, 3000, true);
        b.visible = expression("visible", b.name);
        const bool data = b.type == BandType::MasterData || b.type == BandType::DetailData;
        if (data) {
            b.dataset = text("dataset").trimmed();
            if (b.dataset.isEmpty())
                fail(QStringLiteral("у бэнда данных нужен атрибут «dataset»"), b.line, b.name);
        } else if (has("dataset")) {
            fail(QStringLiteral("атрибут «dataset» бывает только у бэндов данных"), b.line, b.name);
        }
        // A sort key exists only on master data bands. Its expression tree may not hold an
        // aggregate, since fail throws straight out of forEachNode.
        if (b.type == BandType::MasterData) {
            b.sort = expression("sort", b.name);
            if (b.sort)
                forEachNode(b.sort->root(), [&](const Node& n) {
                    if (n.kind == Node::Kind::Aggregate)
                        fail(QStringLiteral("в порядке строк не бывает итогов"), b.line, b.name);
                });
        } else if (has("sort")) {
            fail(QStringLiteral("атрибут «sort» бывает только у главного бэнда данных"), b.line,
                b.name);
        }
        // Every group header must have a condition, and the condition may not hold an aggregate.
        if (b.type == BandType::GroupHeader) {
            b.condition = expression("condition", b.name);
            if (!b.condition)
                fail(
                    QStringLiteral("у заголовка группы нужен атрибут «condition»"), b.line, b.name);
            forEachNode(b.condition->root(), [&](const Node& n) {
                if (n.kind == Node::Kind::Aggregate)
                    fail(QStringLiteral("в условии группы не бывает итогов"), b.line, b.name);
            });
        } else if (has("condition")) {
            fail(QStringLiteral("атрибут «condition» бывает только у заголовка группы"), b.line,
                b.name);
        }
        b.newPage = boolean("newPage", false);
        const bool pageBand = b.type == BandType::PageHeader || b.type == BandType::PageFooter;
        // onFirstPage is allowed on the page header and the page footer, while onLastPage and
        // underData are allowed only on the footer. Their defaults are true, true and false.
        if (!pageBand && has("onFirstPage"))
            fail(QStringLiteral("атрибут «onFirstPage» бывает только у бэндов страницы"), b.line,
                b.name);
        if (b.type != BandType::PageFooter && has("onLastPage"))
            fail(QStringLiteral("атрибут «onLastPage» бывает только у подвала страницы"), b.line,
                b.name);
        b.onFirstPage = boolean("onFirstPage", true);
        if (b.type != BandType::PageFooter && has("underData"))
            fail(QStringLiteral("атрибут «underData» бывает только у подвала страницы"), b.line,
                b.name);
        b.onLastPage = boolean("onLastPage", true);
        b.underData = boolean("underData", false);
        // Resetting the counter per band means an automatic object name tells the object's
        // position among that band's children.
        m_objectCount = 0;
        while (nextChild())
            b.objects.push_back(readObject(b));
        m_t.bands.push_back(std::move(band));
    }

    ObjectDef readObject(const BandDef& band)
    {
        ObjectDef o;
        o.line = m_elementLine;
        // Every child is counted, whatever its kind, so the third child of band "masterData1", if
        // it is a line, is named "masterData1.line3".
        ++m_objectCount;
        const QString element = m_xml.name().toString();
        if (element == QLatin1String("text")) {
            o.kind = ObjectDef::Kind::Text;
            checkAttributes({ "name", "left", "top", "width", "height", "visible", "stretch",
                "font", "size", "bold", "italic", "underline", "color", "fill", "align", "valign",
                "frame", "frameWidth", "frameColor", "wrap", "shrink", "format", "gapX", "gapY" });
        } else if (element == QLatin1String("line")) {
            o.kind = ObjectDef::Kind::Line;
            checkAttributes(
                { "name", "x1", "y1", "x2", "y2", "visible", "stretch", "lineWidth", "color" });
        } else if (element == QLatin1String("rect")) {
            o.kind = ObjectDef::Kind::Rect;
            checkAttributes({ "name", "left", "top", "width", "height", "visible", "stretch",
                "lineWidth", "color", "fill" });
        } else {
            fail(QStringLiteral("неизвестный объект <%1> в бэнде «%2»").arg(element, band.name));
        }
        o.name = text("name").trimmed();
        if (o.name.isEmpty())
            o.name = QStringLiteral("%1.%2%3").arg(band.name, element).arg(m_objectCount);
        o.visible = expression("visible", o.name);
        // "grow" is accepted only for text. For a line or a rectangle it falls through to the
        // error, whose list of values then omits grow.
        const QString stretch = text("stretch", QStringLiteral("none"));
        if (stretch == QLatin1String("none"))
            o.stretch = Stretch::None;
        else if (stretch == QLatin1String("grow") && o.kind == ObjectDef::Kind::Text)
            o.stretch = Stretch::Grow;
        else if (stretch == QLatin1String("band"))
            o.stretch = Stretch::Band;
        else
            fail(QStringLiteral("атрибут «stretch»: «%1» не годится (none, band%2)")
                     .arg(stretch,
                         o.kind == ObjectDef::Kind::Text ? QStringLiteral(", grow") : QString()),
                o.line, o.name);

        constexpr double kPos = 3000, kSize = 3000;
        if (o.kind == ObjectDef::Kind::Line) {
            const double x1 = number("x1", 0, -kPos, kPos), y1 = number("y1", 0, -kPos, kPos);
            const double x2 = number("x2", 0, -kPos, kPos), y2 = number("y2", 0, -kPos, kPos);
            // The rectangle built from two points keeps the first point as top-left and the second
            // as bottom-right, so its width or height may be negative and the line's direction is
            // kept.
            o.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
            o.penWidth = number("lineWidth", 0.2, 0, 50);
            o.penColor = color("color", Qt::black);
            // Any content of <line> or <rect> is skipped unread.
            m_xml.skipCurrentElement();
            return o;
        }
        o.rect = QRectF(number("left", 0, -kPos, kPos), number("top", 0, -kPos, kPos),
            number("width", 0, 0, kSize, true), number("height", 0, 0, kSize, true));
        if (o.kind == ObjectDef::Kind::Rect) {
            o.penWidth = number("lineWidth", 0.2, 0, 50);
            o.penColor = color("color", Qt::black);
            o.fill = color("fill", QColor());
            m_xml.skipCurrentElement();
            return o;
        }
        // A text starts from the template font, and each attribute overrides only what it names.
        o.font = m_font;
        o.font.family = text("font", o.font.family);
        o.font.size = number("size", o.font.size, 1, 200);
        o.font.bold = boolean("bold", false);
        o.font.italic = boolean("italic", false);
        o.font.underline = boolean("underline", false);
        o.color = color("color", Qt::black);
        o.fill = color("fill", QColor());
        o.align = alignment();
        o.frame = frame();
        o.penWidth = number("frameWidth", 0.2, 0, 50);
        o.penColor = color("frameColor", Qt::black);
        o.wrap = boolean("wrap", true);
        o.shrink = number("shrink", 0, 0, 200);
        // The shrink amount may not exceed the font size, so shrinking never asks for a size below
        // zero.
        if (o.shrink > o.font.size)
            fail(QStringLiteral("атрибут «shrink»: %1 больше размера шрифта %2")
                     .arg(o.shrink)
                     .arg(o.font.size),
                o.line, o.name);
        o.format = text("format");
        o.gapX = number("gapX", 0.5, 0, 100);
        o.gapY = number("gapY", 0.25, 0, 100);
        // This must follow every attribute read, because it moves the parser to the end tag.
        // Because of ErrorOnUnexpectedElement, a nested element sets a parser error instead of
        // being skipped.
        o.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            fail(QStringLiteral("в тексте объекта не бывает вложенных элементов (%1)")
                     .arg(m_xml.errorString()),
                o.line, o.name);
        try {
            // The text's placeholders are split into pieces now, so that a syntax fault is
            // reported with this object and line.
            o.pieces = parseText(o.text);
        } catch (ReportError& e) {
            e.setContext(m_t.name, o.name, o.line);
            throw;
        }
        return o;
    }

    Qt::Alignment alignment()
    {
        // Default left and top. The values are exact lowercase words, and the horizontal and
        // vertical flags are combined into one Qt::Alignment.
        Qt::Alignment a;
        const QString h = text("align", QStringLiteral("left"));
        if (h == QLatin1String("left"))
            a = Qt::AlignLeft;
        else if (h == QLatin1String("center"))
            a = Qt::AlignHCenter;
        else if (h == QLatin1String("right"))
            a = Qt::AlignRight;
        else
            fail(QStringLiteral("атрибут «align»: left, center или right, а не «%1»").arg(h));
        const QString v = text("valign", QStringLiteral("top"));
        if (v == QLatin1String("top"))
            a |= Qt::AlignTop;
        else if (v == QLatin1String("center"))
            a |= Qt::AlignVCenter;
        else if (v == QLatin1String("bottom"))
            a |= Qt::AlignBottom;
        else
            fail(QStringLiteral("атрибут «valign»: top, center или bottom, а не «%1»").arg(v));
        return a;
    }

    int frame()
    {
        int sides = 0;
        // The words may be separated by spaces or commas, and empty pieces are dropped, so an
        // empty attribute gives no sides.
        const QStringList words
            = text("frame", QStringLiteral("none"))
                  .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
        for (const QString& w : words) {
            // "none" adds nothing, so "none, left" gives just the left side. Repeated sides are
            // harmless because the flags are ORed together.
            if (w == QLatin1String("none"))
                continue;
            if (w == QLatin1String("all"))
                sides |= FrameAll;
            else if (w == QLatin1String("left"))
                sides |= FrameLeft;
            else if (w == QLatin1String("top"))
                sides |= FrameTop;
            else if (w == QLatin1String("right"))
                sides |= FrameRight;
            else if (w == QLatin1String("bottom"))
                sides |= FrameBottom;
            else
                fail(QStringLiteral(
                    "атрибут «frame»: «%1» не сторона рамки (left, top, right, bottom, all, none)")
                         .arg(w));
        }
        return sides;
    }

    // Puts the bands into their roles and the data bands with their groups into sections:
    // group headers stand before their master data band, outer first; detail data bands
    // follow the master; group footers follow them, inner first.
    void structure()
    {
        std::vector<const BandDef*> pendingHeaders;
        SectionDef* current = nullptr;
        size_t footers = 0; // footers seen for the current section
        // The single-band types may appear at most once. The error names the band that came first
        // and is put on the duplicate's line.
        auto single = [&](const BandDef*& slot, const BandDef& b) {
            if (slot)
                fail(QStringLiteral("бэнд такого типа уже есть («%1»)").arg(slot->name), b.line,
                    b.name);
            slot = &b;
        };
        for (const auto& band : m_t.bands) {
            const BandDef& b = *band;
            switch (b.type) {
            case BandType::ReportTitle:
                single(m_t.title, b);
                break;
            case BandType::PageHeader:
                single(m_t.pageHeader, b);
                break;
            case BandType::ColumnHeader:
                single(m_t.columnHeader, b);
                break;
            case BandType::ReportSummary:
                single(m_t.summary, b);
                break;
            case BandType::PageFooter:
                single(m_t.pageFooter, b);
                break;
            case BandType::GroupHeader:
                pendingHeaders.push_back(&b);
                // A header after a master band ends the current section, so a detail band or a
                // footer that follows it with no new master band fails. Page, title and summary
                // bands leave the current section as it is and may stand between.
                current = nullptr;
                break;
            case BandType::MasterData:
                m_t.sections.emplace_back();
                current = &m_t.sections.back();
                for (const BandDef* h : pendingHeaders)
                    current->groups.push_back(GroupDef { h, nullptr });
                pendingHeaders.clear();
                current->master = &b;
                footers = 0;
                break;
            case BandType::DetailData:
                if (!current || footers > 0)
                    fail(QStringLiteral("бэнд детализации должен стоять сразу после своего "
                                        "главного бэнда данных"),
                        b.line, b.name);
                current->details.push_back(&b);
                break;
            case BandType::GroupFooter:
                if (!current || footers >= current->groups.size())
                    fail(QStringLiteral(
                             "у подвала группы нет своего заголовка группы перед бэндом данных"),
                        b.line, b.name);
                // Footers are matched from the innermost header outwards. With two groups, the
                // first footer gets index 1 and the second index 0.
                current->groups[current->groups.size() - 1 - footers].footer = &b;
                ++footers;
                break;
            }
        }
        // Headers still waiting at the end had no master band to attach to; the first of them is
        // reported.
        if (!pendingHeaders.empty())
            fail(QStringLiteral("после заголовка группы нет бэнда данных"),
                pendingHeaders.front()->line, pendingHeaders.front()->name);
    }

    QString m_text;
    // Set from the raw bytes in the constructor and checked at the start of read().
    bool m_valid = true;
    std::vector<qsizetype> m_lineStarts;
    QXmlStreamReader m_xml;
    // The 1-based line of the element now being read, used by fail when no line is given.
    int m_elementLine = 1;
    ReportTemplate m_t;
    FontDef m_font;
    // The band names seen so far, in lower case, for the uniqueness check.
    QSet<QString> m_bandNames;
    // Per-type counters for automatic band names, keyed by the exact type spelling.
    QHash<QString, int> m_bandCount;
    int m_objectCount = 0;
};

} // namespace

ReportTemplate readTemplate(const QByteArray& xml, const QString& name)
{
    // A Reader serves one read only, since read() moves the template out of it.
    return Reader(xml, name).read();
}

} // namespace qor::report

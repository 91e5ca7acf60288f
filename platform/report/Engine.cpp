#include "Engine.h"

#include "PageFlow.h"
#include "ReportError.h"
#include "TextLayout.h"
#include "db/Dataset.h"

#include <QGuiApplication>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace qor::report {

namespace {

using db::Dataset;

// Built-in names, in Node::binding of a Name node (variables take indexes from 0).
enum : int { kUnbound = -1, kPage = -2, kTotalPages = -3, kLine = -4 };

// A report over more pages than this is a damaged template, not a report to print.
constexpr int kMaxPages = 100000;
constexpr double kEpsilon = 1e-6;
// A variable is evaluated inside the expression that names it, its tree on top of that
// one: the trees of variables computed one through another, each a level more for its own
// call, may together be this deep before the stack is at risk.
constexpr int kMaxVariableDepth = 4 * Expression::kMaxDepth;
// An error inside variables computed one through another names the outermost this many.
constexpr int kNamedVariables = 4;

enum class Scope { Report, Page, Group, Run };

struct DatasetInfo
{
    Dataset* ds = nullptr;
    int savedRow = -1;
    Dataset::Bookmark bookmark = -1;
    int iterating = 0; // data band runs over it now
    bool moved = false; // a data band has moved it
};

struct FieldSlot
{
    DatasetInfo* info = nullptr;
    db::Field* field = nullptr;
};

struct VariableSlot
{
    QString name;
    std::unique_ptr<Expression> expr;
    bool busy = false;
};

// The running sum of a SUM. Amounts are added exactly in kopecks, and while every summand is
// an amount (or Null) the sum is one; a summand of another kind (a third, say) makes it a
// number: the exact sum of the amounts plus the plain sum of the others.
class Sum
{
public:
    void add(const QVariant& v)
    {
        if (v.isNull() || !v.isValid())
            return;
        if (isMoney(v)) {
            m_amounts += v.value<Money>();
            return;
        }
        m_others += valueNumber(v);
        m_onlyAmounts = false;
    }

    QVariant value() const
    {
        if (m_onlyAmounts)
            return QVariant::fromValue(m_amounts);
        return m_amounts.toDouble() + m_others;
    }

private:
    Money m_amounts;
    double m_others = 0;
    bool m_onlyAmounts = true;
};

struct AggregateSlot
{
    const Node* node = nullptr;
    QString object; // where it stands, for errors while summing
    int line = 0;
    Sum sum;
    qint64 count = 0;
};

struct BandRuntime
{
    DatasetInfo* data = nullptr; // data bands
    std::vector<int> rowAggregates; // summed before the row is laid out
    std::vector<int> pageAggregates; // summed once the row is on its page
    std::vector<int> resets; // aggregates that start again with this band (group header, data run)
};

struct FontSlot
{
    FontDef def;
    std::unique_ptr<FontMetrics> metrics;
};

// A band laid out but not yet placed: its items, from `first` to the end of the list they
// were laid out in, have page x and y from the band's top.
struct Rendered
{
    double height = 0;
    size_t first = 0;
};

class Engine final : private EvalContext
{
public:
    Engine(const ReportTemplate& t, const EngineInput& in)
        : m_t(t)
        , m_in(in)
    { }

    ~Engine() override { restoreDatasets(true); }

    void run(PreparedReport& out)
    {
        try {
            if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                throw ReportError(
                    QStringLiteral("отчёт готовится только в программе с графическим интерфейсом"));
            bind();
            saveDatasets();
            out.clear();
            if (m_usesTotalPages) {
                PreparedReport scratch;
                m_store = false;
                pass(scratch);
                m_totalPages = scratch.pageCount();
            }
            m_store = true;
            pass(out);
            out.setFonts(m_qfonts);
            out.setTitle(m_t.caption.isEmpty() ? m_t.name : m_t.caption);
            restoreDatasets(false);
        } catch (ReportError& e) {
            e.setContext(m_t.name, m_object, m_line);
            throw;
        }
    }

private:
    // ---- Binding: names to datasets, fields, variables, functions and sums -------------

    void at(const QString& object, int line)
    {
        m_object = object;
        m_line = line;
    }

    DatasetInfo* datasetInfo(const QString& name)
    {
        Dataset* ds = m_in.datasets.value(name.toLower());
        if (!ds)
            throw ReportError(QStringLiteral("неизвестный набор данных «%1»").arg(name));
        for (auto& info : m_datasets)
            if (info->ds == ds)
                return info.get();
        m_datasets.push_back(std::make_unique<DatasetInfo>());
        m_datasets.back()->ds = ds;
        return m_datasets.back().get();
    }

    void bind()
    {
        // Variables first: objects refer to them by index.
        for (const auto& [name, source] : m_in.variables) {
            auto it
                = std::find_if(m_variables.begin(), m_variables.end(), [&](const VariableSlot& v) {
                      return v.name.compare(name, Qt::CaseInsensitive) == 0;
                  });
            if (it == m_variables.end()) {
                m_variables.emplace_back();
                it = m_variables.end() - 1;
            }
            it->name = name;
            at(name, 0);
            try {
                it->expr = std::make_unique<Expression>(source);
            } catch (const ReportError& e) {
                throw ReportError(
                    QStringLiteral("в значении переменной «%1»: %2").arg(name, e.message()));
            }
        }
        for (const VariableSlot& v : m_variables) {
            at(v.name, 0);
            bindNode(v.expr->root(), nullptr, false);
        }

        for (const auto& band : m_t.bands) {
            at(band->name, band->line);
            DatasetInfo* data = band->dataset.isEmpty() ? nullptr : datasetInfo(band->dataset);
            m_bands[band.get()].data = data;
            // Moving off a row that is being edited would post it: the report must not.
            const Dataset::State state = data ? data->ds->state() : Dataset::State::Browse;
            if (state == Dataset::State::Edit || state == Dataset::State::Insert)
                throw ReportError(QStringLiteral("набор данных «%1» редактируется: сначала "
                                                 "сохраните или отмените правку")
                                      .arg(band->dataset));
        }
        for (const auto& band : m_t.bands) {
            const BandDef& b = *band;
            at(b.name, b.line);
            m_bandItems = std::max(m_bandItems, b.objects.size());
            if (b.visible)
                bindNode(b.visible->root(), &b, true);
            if (b.condition)
                bindNode(b.condition->root(), &b, false);
            if (b.sort)
                bindNode(b.sort->root(), &b, false);
            for (const ObjectDef& o : b.objects) {
                at(o.name, o.line);
                if (o.visible)
                    bindNode(o.visible->root(), &b, true);
                for (const TextPiece& p : o.pieces)
                    if (p.expr)
                        bindNode(p.expr->root(), &b, true);
                if (o.kind == ObjectDef::Kind::Text)
                    m_objectFont[&o] = fontFor(o.font);
            }
        }
    }

    void bindNode(const Node& n, const BandDef* band, bool aggregates)
    {
        switch (n.kind) {
        case Node::Kind::Name: {
            n.binding = kUnbound;
            for (size_t i = 0; i < m_variables.size(); ++i)
                if (m_variables[i].name.compare(n.name, Qt::CaseInsensitive) == 0)
                    n.binding = int(i);
            if (n.binding == kUnbound) {
                QString name = n.name.toLower();
                if (name.endsWith(QLatin1Char('#')))
                    name.chop(1);
                if (name == QLatin1String("page"))
                    n.binding = kPage;
                else if (name == QLatin1String("totalpages"))
                    n.binding = kTotalPages;
                else if (name == QLatin1String("line"))
                    n.binding = kLine;
                else
                    throw ReportError(QStringLiteral("неизвестная переменная «%1»").arg(n.name));
            }
            m_usesTotalPages = m_usesTotalPages || n.binding == kTotalPages;
            break;
        }
        case Node::Kind::Field: {
            DatasetInfo* info = datasetInfo(n.name);
            db::Field* f = info->ds->findField(n.field);
            if (!f)
                throw ReportError(
                    QStringLiteral("в наборе данных «%1» нет поля «%2»").arg(n.name, n.field));
            n.binding = int(m_fields.size());
            m_fields.push_back(FieldSlot { info, f });
            break;
        }
        case Node::Kind::Call:
            n.binding = m_in.functions->find(n.name);
            if (n.binding < 0)
                throw ReportError(QStringLiteral("неизвестная функция «%1»").arg(n.name));
            m_in.functions->checkArgs(n.binding, int(n.args.size()));
            break;
        case Node::Kind::Aggregate:
            if (!aggregates || !band)
                throw ReportError(
                    QStringLiteral("%1 здесь не бывает: итоги считаются только в объектах бэндов")
                        .arg(n.name));
            bindAggregate(n, *band);
            break;
        default:
            break;
        }
        // A sum's own summand holds no sums (the parser saw to that); elsewhere sums may
        // stand inside other calls: FormatFloat('0.00', SUM(...)).
        for (const auto& a : n.args)
            bindNode(*a, band, aggregates && n.kind != Node::Kind::Aggregate);
    }

    // Which rows a sum counts and when it starts again follow from the band it stands in:
    // a group's bands count the group's rows, a page's bands the rows on the page, a data
    // band its own rows so far, the title and summary all rows of the report.
    void bindAggregate(const Node& n, const BandDef& band)
    {
        const SectionDef* section = nullptr;
        const GroupDef* group = nullptr;
        for (const SectionDef& s : m_t.sections) {
            for (const GroupDef& g : s.groups)
                if (g.header == &band || g.footer == &band) {
                    section = &s;
                    group = &g;
                }
            if (s.master == &band
                || std::find(s.details.begin(), s.details.end(), &band) != s.details.end())
                section = &s;
        }
        const BandDef* data = nullptr;
        // A page band may name a group header: the group's rows placed so far, also across
        // sheets (a carry-over, "Перенос", at the foot of one sheet and the head of the next).
        const BandDef* named = n.field.isEmpty() ? nullptr : m_t.findBand(n.field);
        const bool pageBand = band.type == BandType::PageHeader || band.type == BandType::PageFooter
            || band.type == BandType::ColumnHeader;
        if (named && named->type == BandType::GroupHeader && pageBand) {
            for (const SectionDef& s : m_t.sections)
                for (const GroupDef& g : s.groups)
                    if (g.header == named) {
                        n.binding = int(m_aggregates.size());
                        m_aggregates.push_back(AggregateSlot { &n, m_object, m_line, Sum(), 0 });
                        m_bands[s.master].pageAggregates.push_back(n.binding);
                        m_bands[named].resets.push_back(n.binding);
                        return;
                    }
        }
        if (!n.field.isEmpty()) {
            data = named;
            if (!data || (data->type != BandType::MasterData && data->type != BandType::DetailData))
                throw ReportError(QStringLiteral("%1: «%2» не бэнд данных").arg(n.name, n.field));
        } else if (band.type == BandType::MasterData || band.type == BandType::DetailData) {
            data = &band;
        } else if (group) {
            data = section->master;
        } else if (!m_t.sections.empty()) {
            data = m_t.sections.front().master;
        } else {
            throw ReportError(
                QStringLiteral("%1: в шаблоне нет бэнда данных, чьи строки считать").arg(n.name));
        }

        Scope scope = Scope::Report;
        switch (band.type) {
        case BandType::PageHeader:
        case BandType::PageFooter:
        case BandType::ColumnHeader:
            scope = Scope::Page;
            break;
        case BandType::GroupHeader:
        case BandType::GroupFooter:
            scope = Scope::Group;
            break;
        case BandType::MasterData:
        case BandType::DetailData:
            scope = Scope::Run;
            break;
        default:
            break;
        }
        n.binding = int(m_aggregates.size());
        m_aggregates.push_back(AggregateSlot { &n, m_object, m_line, Sum(), 0 });
        if (scope == Scope::Page) {
            m_bands[data].pageAggregates.push_back(n.binding);
            m_pageResets.push_back(n.binding);
        } else {
            m_bands[data].rowAggregates.push_back(n.binding);
            if (scope == Scope::Group)
                m_bands[group->header].resets.push_back(n.binding);
            else if (scope == Scope::Run)
                m_bands[&band].resets.push_back(n.binding);
        }
    }

    int fontFor(const FontDef& def)
    {
        for (size_t i = 0; i < m_fonts.size(); ++i)
            if (m_fonts[i].def == def)
                return int(i);
        const QFont f = makeFont(def.family, def.size, def.bold, def.italic, def.underline);
        m_qfonts.push_back(f);
        m_fonts.push_back(FontSlot { def, std::make_unique<FontMetrics>(f) });
        return int(m_fonts.size() - 1);
    }

    // ---- Datasets: where they stood, and back there at the end ---------------------------

    void saveDatasets()
    {
        // Masters before their details: restoring a master reopens its details.
        auto depth = [](const Dataset* ds) {
            int d = 0;
            for (const Dataset* m = ds->master(); m && d < 64; m = m->master())
                ++d;
            return d;
        };
        std::stable_sort(m_datasets.begin(), m_datasets.end(),
            [&](const auto& a, const auto& b) { return depth(a->ds) < depth(b->ds); });
        for (auto& info : m_datasets) {
            info->savedRow = info->ds->recNo();
            info->bookmark = info->ds->bookmark();
            info->ds->disableControls();
        }
        m_saved = true;
    }

    void restoreDatasets(bool quietly)
    {
        if (!m_saved)
            return;
        m_saved = false;
        try {
            for (auto& info : m_datasets) {
                Dataset* ds = info->ds;
                if (!ds->isOpen() || info->savedRow < 0 || ds->recNo() == info->savedRow)
                    continue;
                if (ds->bookmarkValid(info->bookmark))
                    ds->gotoBookmark(info->bookmark);
                else if (info->savedRow < ds->recordCount())
                    ds->setRecNo(info->savedRow);
            }
        } catch (...) {
            if (!quietly) {
                enableControls();
                throw;
            }
        }
        enableControls();
    }

    void enableControls()
    {
        for (auto it = m_datasets.rbegin(); it != m_datasets.rend(); ++it)
            (*it)->ds->enableControls();
    }

    // ---- Evaluation ---------------------------------------------------------------------

    QVariant name(const Node& n) override
    {
        switch (n.binding) {
        case kPage:
            return double(m_flow.page());
        case kTotalPages:
            return double(m_totalPages);
        case kLine:
            return double(m_lines.empty() ? 0 : m_lines.back());
        default:
            break;
        }
        VariableSlot& v = m_variables.at(size_t(n.binding));
        if (v.busy)
            throw ReportError(
                QStringLiteral("переменная «%1» вычисляется через саму себя").arg(v.name));
        const int depth = v.expr->root().depth + 1;
        if (m_variableDepth + depth > kMaxVariableDepth)
            throw ReportError(
                QStringLiteral("переменная «%1» вычисляется через слишком много других: вложено "
                               "слишком глубоко")
                    .arg(v.name));
        v.busy = true;
        m_variableDepth += depth;
        ++m_variableNesting;
        auto leave = [&] {
            v.busy = false;
            m_variableDepth -= depth;
            --m_variableNesting;
        };
        try {
            QVariant value = evaluate(v.expr->root(), *this);
            leave();
            return value;
        } catch (const ReportError& e) {
            leave();
            if (m_variableNesting >= kNamedVariables)
                throw;
            throw ReportError(QStringLiteral("в переменной «%1»: %2").arg(v.name, e.message()));
        } catch (...) {
            leave();
            throw;
        }
    }

    // A field reads its dataset's current row; one whose dataset a data band has gone
    // through, read outside that band, reads the row where the dataset stood at the start.
    int rowOf(const FieldSlot& s) const
    {
        const DatasetInfo* info = s.info;
        if (info == m_peek)
            return m_peekRow;
        if (info->moved && info->iterating == 0 && !info->ds->master())
            return info->savedRow;
        return -2;
    }

    QVariant field(const Node& n) override
    {
        const FieldSlot& s = m_fields[size_t(n.binding)];
        const int row = rowOf(s);
        return row == -2 ? s.field->value() : s.info->ds->value(row, s.field->index());
    }

    // A field shown alone: by its display format, as the program's grids show it.
    QString fieldText(const Node& n, const QVariant& v)
    {
        return m_fields[size_t(n.binding)].field->displayText(v);
    }

    QVariant call(const Node& n, const QVariantList& args) override
    {
        return m_in.functions->call(n.binding, args);
    }

    QVariant aggregate(const Node& n) override
    {
        const AggregateSlot& a = m_aggregates[size_t(n.binding)];
        return n.name == QLatin1String("COUNT") ? QVariant(double(a.count)) : a.sum.value();
    }

    void accumulate(const std::vector<int>& which)
    {
        for (int i : which) {
            AggregateSlot& a = m_aggregates[size_t(i)];
            ++a.count;
            if (!a.node->args.empty()) {
                at(a.object, a.line);
                a.sum.add(evaluate(*a.node->args[0], *this));
            }
        }
    }

    void reset(const std::vector<int>& which)
    {
        for (int i : which) {
            m_aggregates[size_t(i)].sum = Sum();
            m_aggregates[size_t(i)].count = 0;
        }
    }

    bool shown(const std::unique_ptr<Expression>& visible)
    {
        return !visible || valueBool(evaluate(visible->root(), *this));
    }

    // ---- Layout of one band ---------------------------------------------------------------

    // The list a band is laid out in: the end of the page itself, so that placing the band
    // only moves it down; in the pass that only counts pages, a list of its own.
    std::vector<PreparedItem>& layoutItems()
    {
        if (m_store)
            return m_page->items;
        m_scratch.clear();
        return m_scratch;
    }

    Rendered render(const BandDef& b)
    {
        std::vector<PreparedItem>& items = layoutItems();
        Rendered r;
        r.height = b.height;
        r.first = items.size();
        const double left = m_t.page.left;
        struct TextLayoutState
        {
            size_t item;
            const ObjectDef* def;
            int font; // an index: fitting a text may add fonts
        };
        QVarLengthArray<TextLayoutState, 16> texts;
        // Lines and rectangles that follow the band's bottom.
        QVarLengthArray<std::pair<size_t, const ObjectDef*>, 4> followers;
        for (const ObjectDef& o : b.objects) {
            at(o.name, o.line);
            if (!shown(o.visible))
                continue;
            // The pass that only counts pages needs a text only when it sets a height.
            if (o.kind == ObjectDef::Kind::Text && !m_store && o.stretch == Stretch::None)
                continue;
            PreparedItem& it = items.emplace_back();
            it.name = o.name;
            it.penWidth = o.penWidth;
            it.penColor = o.penColor;
            it.fill = o.fill;
            switch (o.kind) {
            case ObjectDef::Kind::Line:
                it.kind = PreparedItem::Kind::Line;
                it.line = QLineF(o.rect.topLeft(), o.rect.bottomRight()).translated(left, 0);
                break;
            case ObjectDef::Kind::Rect:
                it.kind = PreparedItem::Kind::Rect;
                it.rect = o.rect.translated(left, 0);
                break;
            case ObjectDef::Kind::Text: {
                it.kind = PreparedItem::Kind::Text;
                it.rect = o.rect.translated(left, 0);
                it.color = o.color;
                it.align = o.align;
                it.frame = o.frame;
                it.format = o.format;
                it.text = text(o, it);
                const int font = fitFont(o, it);
                const FontSlot& fs = m_fonts[size_t(font)];
                it.font = font;
                it.lineHeight = fs.metrics->lineHeight();
                if (o.stretch != Stretch::None) {
                    const double needed = double(it.lines.size()) * it.lineHeight + 2 * o.gapY;
                    it.rect.setHeight(std::max(o.rect.height(), needed));
                    r.height = std::max(r.height, o.rect.top() + it.rect.height());
                }
                texts.push_back(TextLayoutState { items.size() - 1, &o, font });
                break;
            }
            }
            if (o.kind != ObjectDef::Kind::Text && o.stretch == Stretch::Band)
                followers.push_back({ items.size() - 1, &o });
        }
        // The band's height is known: objects that follow it reach down, then texts take
        // their places inside their boxes.
        const double growth = r.height - b.height;
        for (const auto& [index, o] : followers) {
            PreparedItem& it = items[index];
            if (it.kind == PreparedItem::Kind::Rect)
                it.rect.setHeight(it.rect.height() + growth);
            else if (it.line.y2() >= it.line.y1())
                it.line.setP2(it.line.p2() + QPointF(0, growth));
            else
                it.line.setP1(it.line.p1() + QPointF(0, growth));
        }
        if (!m_store)
            return r;
        for (const TextLayoutState& t : texts) {
            PreparedItem& it = items[t.item];
            if (t.def->stretch == Stretch::Band)
                it.rect.setBottom(std::max(it.rect.bottom(), r.height));
            placeLines(it, *t.def, *m_fonts[size_t(t.font)].metrics);
        }
        return r;
    }

    static void layLines(PreparedItem& it, const ObjectDef& o, const FontMetrics& m)
    {
        it.lines = breakLines(it.text, o.rect.width() - 2 * o.gapX, o.wrap, m);
        if (it.lines.size() == 1 && it.lines.front().isEmpty())
            it.lines.clear();
    }

    // Whether the lines laid out with these metrics show the text whole: no line wider than
    // the box, no word broken between its characters, and, in a box that does not grow, no
    // more lines than its height holds.
    static bool fits(const PreparedItem& it, const ObjectDef& o, const FontMetrics& m)
    {
        const double avail = o.rect.width() - 2 * o.gapX;
        const double content = o.rect.height() - 2 * o.gapY;
        if (o.stretch == Stretch::None
            && double(it.lines.size()) * m.lineHeight() > content + kEpsilon)
            return false;
        auto wider = [&](QStringView s) {
            return m.widthBound(s.size()) > avail && m.width(s) > avail + kEpsilon;
        };
        for (const QString& line : it.lines) {
            if (!wider(line))
                continue;
            if (!o.wrap)
                return false;
            for (QStringView word : QStringView(line).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (wider(word))
                    return false;
        }
        // A word broken over lines: each piece fits, the word does not. A break after a
        // hyphen inside the word is no fault.
        if (o.wrap && it.lines.size() > 1)
            for (QStringView word :
                QStringView(it.text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                for (QStringView piece : word.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                    if (wider(piece)) {
                        for (QStringView part : piece.split(QLatin1Char('-')))
                            if (wider(part))
                                return false;
                    }
        return true;
    }

    // Breaks the text into lines with the object's font, or with a smaller one down to its
    // `shrink` size when the text does not fit the box as designed; the font's index.
    int fitFont(const ObjectDef& o, PreparedItem& it)
    {
        int font = m_objectFont[&o];
        layLines(it, o, *m_fonts[size_t(font)].metrics);
        if (o.shrink <= 0 || it.lines.isEmpty())
            return font;
        constexpr double kStep = 0.5; // points
        FontDef def = o.font;
        const int designed = font;
        bool fit = fits(it, o, *m_fonts[size_t(font)].metrics);
        while (!fit && def.size > o.shrink) {
            def.size = std::max(o.shrink, def.size - kStep);
            font = fontFor(def);
            layLines(it, o, *m_fonts[size_t(font)].metrics);
            fit = fits(it, o, *m_fonts[size_t(font)].metrics);
        }
        // A box that may grow, and must because even the smallest size does not fit, grows
        // with the text at its designed size.
        if (!fit && o.stretch != Stretch::None && font != designed) {
            font = designed;
            layLines(it, o, *m_fonts[size_t(font)].metrics);
        }
        return font;
    }

    QString text(const ObjectDef& o, PreparedItem& it)
    {
        QString s;
        for (const TextPiece& p : o.pieces) {
            if (!p.expr) {
                s += p.literal;
                continue;
            }
            const Node& root = p.expr->root();
            const QVariant v = evaluate(root, *this);
            if (!o.format.isEmpty()) {
                s += formatValue(v, o.format);
            } else if (root.kind == Node::Kind::Field) {
                s += fieldText(root, v);
                if (o.pieces.size() == 1)
                    it.format = m_fields[size_t(root.binding)].field->displayFormat();
            } else {
                s += valueText(v);
            }
            if (o.pieces.size() == 1 && (isNumber(v) || isDateLike(v)))
                it.value = v;
            else if (o.pieces.size() == 1 && o.format.isEmpty())
                numberBehind(root, it);
        }
        return s;
    }

    // A text that is a number shown by FormatFloat (also as the branch an IIF takes) keeps
    // that number and its pattern, so that exports write a number with its format.
    void numberBehind(const Node& n, PreparedItem& it)
    {
        if (n.kind == Node::Kind::Iif) {
            numberBehind(*n.args[valueBool(evaluate(*n.args[0], *this)) ? 1 : 2], it);
        } else if (n.kind == Node::Kind::Call && n.args.size() == 2
            && n.name.compare(QLatin1String("FormatFloat"), Qt::CaseInsensitive) == 0) {
            const QVariant number = evaluate(*n.args[1], *this);
            if (isNumber(number)) {
                it.value = number;
                it.format = valueText(evaluate(*n.args[0], *this));
            }
        }
    }

    static void placeLines(PreparedItem& it, const ObjectDef& o, const FontMetrics& m)
    {
        const double avail = it.rect.width() - 2 * o.gapX;
        const double content = it.rect.height() - 2 * o.gapY;
        const double textHeight = double(it.lines.size()) * it.lineHeight;
        double top = it.rect.top() + o.gapY;
        if (o.align & Qt::AlignVCenter)
            top += (content - textHeight) / 2;
        else if (o.align & Qt::AlignBottom)
            top += content - textHeight;
        it.baseline = top + m.ascent();
        it.ascent = m.ascent();
        it.inset = o.gapX;
        it.clip = textHeight > content + kEpsilon;
        it.lineX.resize(size_t(it.lines.size()));
        for (qsizetype i = 0; i < it.lines.size(); ++i) {
            const QString& line = it.lines[i];
            double x = it.rect.left() + o.gapX;
            const bool aligned = o.align & (Qt::AlignRight | Qt::AlignHCenter);
            if (aligned || m.widthBound(line.size()) > avail) {
                const double w = m.width(line);
                if (o.align & Qt::AlignRight)
                    x += avail - w;
                else if (o.align & Qt::AlignHCenter)
                    x += (avail - w) / 2;
                it.clip = it.clip || w > avail + kEpsilon;
            }
            it.lineX[size_t(i)] = x;
        }
    }

    // ---- Pages ------------------------------------------------------------------------

    // Moves a band laid out at the end of the page down to its place there.
    void put(const Rendered& r, double y)
    {
        if (!m_store)
            return;
        std::vector<PreparedItem>& items = m_page->items;
        for (size_t i = r.first; i < items.size(); ++i) {
            PreparedItem& it = items[i];
            it.rect.translate(0, y);
            it.line.translate(0, y);
            it.baseline += y;
        }
    }

    // Takes back a band laid out but not placed.
    void discard(const Rendered& r)
    {
        if (m_store)
            m_page->items.erase(
                m_page->items.begin() + std::ptrdiff_t(r.first), m_page->items.end());
    }

    void beginPage(bool headers)
    {
        if (m_flow.page() >= kMaxPages)
            throw ReportError(QStringLiteral("в отчёте больше %1 страниц: шаблон, видно, испорчен")
                                  .arg(kMaxPages));
        const PageSettings& p = m_t.page;
        if (m_page)
            m_itemsPerPage = std::max(m_itemsPerPage, m_page->items.size());
        m_page = &m_out->addPage(QSizeF(p.width, p.height));
        // Room for as many items as the fullest page so far, and a band more (the band that
        // finds the page full is laid out on it before it goes to the next): a page's items
        // are large, and moving them each time the list grows is most of the cost of placing
        // them.
        m_page->items.reserve(m_itemsPerPage + m_bandItems);
        const double footer = m_t.pageFooter ? m_t.pageFooter->height : 0;
        m_flow.startPage(p.top, p.height - p.bottom - footer);
        reset(m_pageResets);
        if (m_in.progress)
            m_in.progress(m_flow.page());
        if (headers)
            pageHeaders();
    }

    void pageHeaders()
    {
        for (const BandDef* b : { m_t.pageHeader, m_t.columnHeader }) {
            if (!b || (b == m_t.pageHeader && m_flow.page() == 1 && !b->onFirstPage))
                continue;
            at(b->name, b->line);
            if (!shown(b->visible))
                continue;
            Rendered r = render(*b);
            put(r, m_flow.placeFixed(r.height));
        }
    }

    void endPage(bool last)
    {
        const BandDef* f = m_t.pageFooter;
        if (!f || (last && !f->onLastPage) || (m_flow.page() == 1 && !f->onFirstPage))
            return;
        at(f->name, f->line);
        if (!shown(f->visible))
            return;
        Rendered r = render(*f);
        put(r, f->underData ? m_flow.position() : m_flow.bottom());
    }

    // Puts a band on the page, on a new page when it does not fit.
    void place(const BandDef& b)
    {
        Rendered r = render(b);
        if (m_flow.needsBreak(r.height, b.newPage)) {
            discard(r);
            endPage(false);
            beginPage(true);
            r = render(b); // texts may show the page number
        }
        put(r, m_flow.place(r.height));
    }

    void placeIfShown(const BandDef* b)
    {
        if (!b)
            return;
        at(b->name, b->line);
        if (shown(b->visible))
            place(*b);
    }

    // One row of a data band; false when the band is hidden for it.
    bool dataRow(const BandDef& b, BandRuntime& rt)
    {
        at(b.name, b.line);
        if (!shown(b.visible))
            return false;
        ++m_lines.back();
        accumulate(rt.rowAggregates);
        place(b);
        accumulate(rt.pageAggregates);
        return true;
    }

    struct Iterating
    {
        Iterating(DatasetInfo* info, std::vector<int>& lines)
            : info(info)
            , lines(lines)
        {
            ++info->iterating;
            info->moved = true;
            lines.push_back(0);
        }
        ~Iterating()
        {
            --info->iterating;
            lines.pop_back();
        }
        DatasetInfo* info;
        std::vector<int>& lines;
    };

    void runSection(const SectionDef& s)
    {
        BandRuntime& rt = m_bands[s.master];
        Dataset* ds = rt.data->ds;
        reset(rt.resets);
        Iterating guard(rt.data, m_lines);
        const int rows = ds->isOpen() ? ds->recordCount() : 0;
        const size_t groups = s.groups.size();
        std::vector<QVariant> values(groups);
        // The order the rows are printed in: as the dataset holds them, or by the band's sort.
        std::vector<int> order(size_t(std::max(rows, 0)));
        std::iota(order.begin(), order.end(), 0);
        if (s.master->sort && rows > 1) {
            std::vector<QVariant> keys(order.size());
            at(s.master->name, s.master->line);
            for (int row = 0; row < rows; ++row) {
                ds->setRecNo(row);
                keys[size_t(row)] = evaluate(s.master->sort->root(), *this);
            }
            std::stable_sort(order.begin(), order.end(),
                [&](int a, int b) { return compareValues(keys[size_t(a)], keys[size_t(b)]) < 0; });
        }
        size_t start = 0;
        for (int row = 0; row < rows; ++row) {
            ds->setRecNo(order[size_t(row)]);
            for (size_t g = start; g < groups; ++g) {
                const BandDef& h = *s.groups[g].header;
                at(h.name, h.line);
                values[g] = evaluate(h.condition->root(), *this);
                reset(m_bands[&h].resets);
                placeIfShown(&h);
            }
            if (dataRow(*s.master, rt)) {
                for (const BandDef* d : s.details)
                    runDetail(*d);
            }
            // The groups that end with this row: those whose condition changes on the next.
            size_t end = groups;
            if (row + 1 >= rows) {
                end = 0;
            } else {
                m_peek = rt.data;
                m_peekRow = order[size_t(row) + 1];
                try {
                    for (size_t g = 0; g < groups && end == groups; ++g) {
                        const BandDef& h = *s.groups[g].header;
                        at(h.name, h.line);
                        if (compareValues(evaluate(h.condition->root(), *this), values[g]) != 0)
                            end = g;
                    }
                } catch (...) {
                    m_peek = nullptr;
                    throw;
                }
                m_peek = nullptr;
            }
            for (size_t g = groups; g-- > end;)
                placeIfShown(s.groups[g].footer);
            start = end;
        }
    }

    void runDetail(const BandDef& d)
    {
        BandRuntime& rt = m_bands[&d];
        Dataset* ds = rt.data->ds;
        reset(rt.resets);
        Iterating guard(rt.data, m_lines);
        const int rows = ds->isOpen() ? ds->recordCount() : 0;
        for (int row = 0; row < rows; ++row) {
            ds->setRecNo(row);
            dataRow(d, rt);
        }
    }

    void pass(PreparedReport& out)
    {
        m_out = &out;
        m_page = nullptr;
        m_flow = PageFlow();
        for (AggregateSlot& a : m_aggregates) {
            a.sum = Sum();
            a.count = 0;
        }
        for (auto& info : m_datasets)
            info->moved = false;
        m_lines.assign(1, 0);

        // The title opens the first page, above the page header.
        beginPage(!m_t.title);
        if (m_t.title) {
            at(m_t.title->name, m_t.title->line);
            if (shown(m_t.title->visible)) {
                Rendered r = render(*m_t.title);
                put(r, m_flow.placeTitle(r.height));
            }
            pageHeaders();
        }
        for (const SectionDef& s : m_t.sections)
            runSection(s);
        placeIfShown(m_t.summary);
        endPage(true);
    }

    const ReportTemplate& m_t;
    const EngineInput& m_in;

    std::vector<std::unique_ptr<DatasetInfo>> m_datasets;
    std::vector<FieldSlot> m_fields;
    std::vector<VariableSlot> m_variables;
    std::vector<AggregateSlot> m_aggregates;
    std::vector<int> m_pageResets;
    std::unordered_map<const BandDef*, BandRuntime> m_bands;
    std::unordered_map<const ObjectDef*, int> m_objectFont;
    std::vector<FontSlot> m_fonts;
    std::vector<QFont> m_qfonts;
    std::vector<PreparedItem> m_scratch; // bands laid out in the pass that counts pages
    bool m_usesTotalPages = false;
    bool m_saved = false;
    int m_variableDepth = 0; // the levels of the variables under evaluation, see name()
    int m_variableNesting = 0; // how many of them

    PreparedReport* m_out = nullptr;
    PreparedPage* m_page = nullptr;
    size_t m_itemsPerPage = 0;
    size_t m_bandItems = 0; // the most objects of a band
    PageFlow m_flow;
    bool m_store = true;
    int m_totalPages = 0;
    std::vector<int> m_lines; // Line of each data band run under way, innermost last
    const DatasetInfo* m_peek = nullptr;
    int m_peekRow = -1;

    // Where evaluation is, for errors.
    QString m_object;
    int m_line = 0;
};

} // namespace

void prepareReport(const ReportTemplate& tpl, const EngineInput& input, PreparedReport& out)
{
    if (!input.functions)
        throw ReportError(QStringLiteral("нет таблицы функций"));
    Engine engine(tpl, input);
    engine.run(out);
}

} // namespace qor::report

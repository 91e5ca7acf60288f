/*
 * Shows a prepared report as a thumbnail list beside a scrolling column of pages, both kept on the
 * same current page. PageView lays pages out from their millimetre sizes and draws the visible
 * ones through Report::paintPage, while ThumbnailModel renders each thumbnail once and caches it.
 * Moving on either side goes through setPageNo or updatePageFromScroll, which move the other side
 * while m_syncing is set so its change signal does not feed back. Zoom is either a set value or a
 * fit mode recomputed on each resize, and print passes the dialog's page range to
 * PreparedReport::print.
 */
#include "ReportPreview.h"

#include "Report.h"

#include <QAbstractListModel>
#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

namespace qor::report {

namespace {

constexpr int kMargin = 10; // around the pages, screen pixels
constexpr int kGap = 10; // between two pages
constexpr int kThumbWidth = 96;
const QColor kGround(0x80, 0x80, 0x80);

// The keys that move through the pages are the window's to map (they reach it from here).
bool IsPagingKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------

/// The thumbnails, drawn when the list first shows them and kept until the pages change.
class ThumbnailModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Drops every cached thumbnail inside a model reset, so views re-read the row count and each
    // image is drawn again on demand.
    void reset(const Report* report)
    {
        beginResetModel();
        m_report = report;
        m_cache.clear();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat list: only the invalid root has rows, one per prepared page.
        return parent.isValid() || !m_report ? 0 : m_report->pageCount();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || !m_report || index.row() >= m_report->pageCount())
            return {};
        if (role == Qt::DisplayRole)
            return QString::number(index.row() + 1);
        if (role == Qt::DecorationRole)
            return thumbnail(index.row());
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignHCenter | Qt::AlignTop);
        return {};
    }

    // Thumbnails are 96 pixels wide and, at the A4 ratio, 96 × 297 / 210 = 135 high.
    QSize iconSize() const { return { kThumbWidth, kThumbWidth * 297 / 210 }; }

private:
    QImage thumbnail(int page) const
    {
        auto it = m_cache.constFind(page);
        if (it != m_cache.constEnd())
            return *it;
        // An A4 210 × 297 mm sheet in the 96 × 135 box scales by min(96/210, 135/297) ≈ 0.4545
        // pixels per mm, giving a 95 × 135 image. A landscape sheet comes out wide and short.
        const QSizeF mm = m_report->pageSize(page);
        const QSize box = iconSize();
        // Fit the sheet, portrait or landscape, into the icon's box.
        const double scale = std::min(box.width() / mm.width(), box.height() / mm.height());
        QImage image(
            QSize(std::max(1, int(mm.width() * scale)), std::max(1, int(mm.height() * scale))),
            QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double deviceMm = image.logicalDpiX() / 25.4;
        // paintPage already multiplies millimetres by the image's dots per millimetre, so dividing
        // by deviceMm leaves a net `scale` pixels per millimetre.
        painter.scale(scale / deviceMm, scale / deviceMm);
        m_report->paintPage(page, painter);
        painter.end();
        m_cache.insert(page, image);
        return image;
    }

    const Report* m_report = nullptr;
    // mutable because the const data() fills it.
    mutable QHash<int, QImage> m_cache;
};

// ---------------------------------------------------------------------------------------

/// The pages themselves, one under another, each centred across the view.
class PageView : public QAbstractScrollArea
{
public:
    explicit PageView(ReportPreview* owner)
        : QAbstractScrollArea(owner)
        , m_owner(owner)
    {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setAutoFillBackground(true);
        QPalette pal = viewport()->palette();
        pal.setColor(QPalette::Window, kGround);
        viewport()->setPalette(pal);
        // Scrolling done by the preview itself runs with m_syncing set and is ignored; other
        // scrolling updates the current page.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            if (!m_owner->m_syncing)
                m_owner->updatePageFromScroll();
        });
    }

    /// Screen pixels a millimetre takes at zoom 1.
    double pxPerMm() const { return viewport()->logicalDpiX() / 25.4; }

    /// The sizes of the pages in screen pixels at zoom 1.
    void takePages(const Report* report)
    {
        // Kept in pixels at zoom 1; at 96 dpi an A4 page is about 794 × 1123.
        m_sizes.clear();
        if (report)
            for (int i = 0; i < report->pageCount(); ++i)
                m_sizes.push_back(report->pageSize(i) * pxPerMm());
    }

    const std::vector<QSizeF>& sizes() const { return m_sizes; }

    void layoutPages(double zoom)
    {
        m_zoom = zoom;
        m_tops.clear();
        double y = kMargin;
        double width = 0;
        // Pages stack down from kMargin with kGap between them, and the content is as wide as the
        // widest scaled page. Two A4 pages at zoom 0.5 (about 397 × 561) get tops 10 and about
        // 581, and a height of about 1152.
        for (const QSizeF& s : m_sizes) {
            m_tops.push_back(y);
            y += s.height() * zoom + kGap;
            width = std::max(width, s.width() * zoom);
        }
        m_height = m_sizes.empty() ? 0 : y - kGap + kMargin;
        m_width = m_sizes.empty() ? 0 : width + 2 * kMargin;
        const QSize vp = viewport()->size();
        verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_height)) - vp.height()));
        verticalScrollBar()->setPageStep(vp.height());
        verticalScrollBar()->setSingleStep(20);
        horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_width)) - vp.width()));
        horizontalScrollBar()->setPageStep(vp.width());
        horizontalScrollBar()->setSingleStep(20);
        viewport()->update();
    }

    double pageTop(int page) const { return m_tops.at(size_t(page)); }

    /// The page at the top part of the view.
    int pageAtScroll() const
    {
        // The current page is the last whose top lies above a point a third of the way down the
        // view. With tops 10 and 581, scroll 400 and a 600-pixel view, y = 600 gives page 1.
        const double y = verticalScrollBar()->value() + viewport()->height() / 3.0;
        const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), y);
        return it == m_tops.begin() ? 0 : int(it - m_tops.begin()) - 1;
    }

    /// Where page `page` lies in the viewport.
    QRectF pageRect(int page) const
    {
        const QSizeF s = m_sizes.at(size_t(page)) * m_zoom;
        // Pages are centred across the wider of the content and the viewport, so narrow pages sit
        // mid-view and wide ones scroll.
        const double across = std::max(m_width, double(viewport()->width()));
        const double x = (across - s.width()) / 2 - horizontalScrollBar()->value();
        return { QPointF(x, pageTop(page) - verticalScrollBar()->value()), s };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Report* report = m_owner->report();
        if (!report || m_sizes.empty())
            return;
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRectF visible = viewport()->rect();
        // Drawing starts at the last page whose top is at or above the scroll position, and the
        // loop stops at the first page below the view.
        const int firstPage = std::max(0,
            int(std::upper_bound(m_tops.begin(), m_tops.end(), double(verticalScrollBar()->value()))
                - m_tops.begin())
                - 1);
        for (int i = firstPage; i < int(m_sizes.size()); ++i) {
            const QRectF r = pageRect(i);
            if (r.top() > visible.bottom())
                break;
            if (!r.intersects(visible))
                continue;
            painter.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
            painter.fillRect(r, Qt::white);
            painter.save();
            painter.translate(r.topLeft());
            // Only the zoom is applied: paintPage already draws at the viewport's resolution, the
            // same pxPerMm the sizes use. The clip, in these zoom-1 units, keeps items inside the
            // sheet.
            painter.scale(m_zoom, m_zoom);
            painter.setClipRect(QRectF(QPointF(0, 0), m_sizes.at(size_t(i))));
            report->paintPage(i, painter);
            painter.restore();
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (IsPagingKey(event->key()))
            event->ignore(); // the window above maps them onto the page operations
        else
            QAbstractScrollArea::keyPressEvent(event);
    }

    void wheelEvent(QWheelEvent* event) override
    {
        // The wheel always scrolls vertically, and mouseWheelScroll subtracts the delta, so a
        // positive angle delta scrolls up.
        m_owner->mouseWheelScroll(event->angleDelta().y(), false);
        event->accept();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        // Fit modes depend on the viewport size, so every resize recomputes the zoom and layout.
        m_owner->applyZoomMode();
    }

private:
    ReportPreview* m_owner;
    std::vector<QSizeF> m_sizes;
    std::vector<double> m_tops;
    double m_zoom = 1;
    double m_height = 0;
    double m_width = 0;
};

// ---------------------------------------------------------------------------------------

ReportPreview::ReportPreview(QWidget* parent)
    : QWidget(parent)
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_thumbs(new QListView(m_splitter))
    , m_thumbModel(new ThumbnailModel(this))
    , m_view(new PageView(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    m_thumbs->setModel(m_thumbModel);
    m_thumbs->setViewMode(QListView::IconMode);
    m_thumbs->setFlow(QListView::TopToBottom);
    m_thumbs->setWrapping(false);
    m_thumbs->setMovement(QListView::Static);
    m_thumbs->setResizeMode(QListView::Adjust);
    m_thumbs->setUniformItemSizes(true);
    m_thumbs->setIconSize(m_thumbModel->iconSize());
    m_thumbs->setSpacing(6);
    m_thumbs->setFocusPolicy(Qt::ClickFocus);
    m_thumbs->setFrameShape(QFrame::NoFrame);
    m_thumbs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_thumbs->setFixedWidth(kThumbWidth + 40);
    // Picking a thumbnail moves the pages, while selections the preview makes during syncing are
    // skipped.
    connect(m_thumbs->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& index) {
            if (!m_syncing && index.isValid())
                setPageNo(index.row());
        });

    m_view->setParent(m_splitter);
    m_splitter->addWidget(m_thumbs);
    m_splitter->addWidget(m_view);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    // Focus given to the preview goes to the page view, whose ignored paging keys then travel up
    // to this widget.
    setFocusProxy(m_view);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setReport(const Report* report)
{
    m_report = report;
    refresh();
}

void ReportPreview::refresh()
{
    // m_page is reset before applyZoomMode so a fit mode measures page 0. As m_page is already 0,
    // setPageNo(0) then scrolls and selects without emitting pageChanged.
    m_thumbModel->reset(m_report);
    m_view->takePages(m_report);
    m_page = 0;
    applyZoomMode();
    setPageNo(0);
}

int ReportPreview::pageCount() const
{
    return int(m_view->sizes().size());
}

void ReportPreview::setZoom(double zoom)
{
    // A set zoom leaves any fit mode, so later resizes keep it, and it never goes below MinZoom.
    m_mode = ZoomMode::Default;
    m_zoom = std::max(MinZoom, zoom);
    layoutPages();
}

void ReportPreview::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    applyZoomMode();
}

void ReportPreview::applyZoomMode()
{
    const auto& sizes = m_view->sizes();
    if (m_mode != ZoomMode::Default && !sizes.empty()) {
        const QSizeF page = sizes.at(size_t(std::clamp(m_page, 0, int(sizes.size()) - 1)));
        const QSize vp = m_view->viewport()->size();
        // Fit width is the viewport less both margins over the current page's zoom-1 width, e.g.
        // (814 − 20) / 794 ≈ 1.0. WholePage also fits the height, taking the smaller factor.
        double fit = (vp.width() - 2 * kMargin) / page.width();
        if (m_mode == ZoomMode::WholePage)
            fit = std::min(fit, (vp.height() - 2 * kMargin) / page.height());
        m_zoom = std::max(MinZoom, fit);
    }
    layoutPages();
}

void ReportPreview::layoutPages()
{
    // Relayout moves the scroll bar. m_syncing keeps that from changing the current page, and the
    // view is then put back at that page's top.
    m_syncing = true;
    m_view->layoutPages(m_zoom);
    if (pageCount() > 0)
        m_view->verticalScrollBar()->setValue(int(m_view->pageTop(m_page)) - kMargin);
    m_syncing = false;
}

void ReportPreview::setPageNo(int page)
{
    const int count = pageCount();
    // Out-of-range pages are clamped; with no pages the page is 0 and nothing scrolls.
    page = count == 0 ? 0 : std::clamp(page, 0, count - 1);
    m_syncing = true;
    if (count > 0) {
        m_view->verticalScrollBar()->setValue(int(m_view->pageTop(page)) - kMargin);
        m_thumbs->setCurrentIndex(m_thumbModel->index(page));
    }
    m_syncing = false;
    if (page != m_page) {
        m_page = page;
        emit pageChanged(page);
    }
}

void ReportPreview::updatePageFromScroll()
{
    if (pageCount() == 0)
        return;
    const int page = m_view->pageAtScroll();
    if (page == m_page)
        return;
    m_page = page;
    // The thumbnail follows without its currentChanged calling setPageNo and scrolling the view
    // back.
    m_syncing = true;
    m_thumbs->setCurrentIndex(m_thumbModel->index(page));
    m_syncing = false;
    emit pageChanged(page);
}

void ReportPreview::mouseWheelScroll(int delta, bool horizontal)
{
    QScrollBar* bar = horizontal ? m_view->horizontalScrollBar() : m_view->verticalScrollBar();
    bar->setValue(bar->value() - delta);
}

bool ReportPreview::thumbnailVisible() const
{
    return !m_thumbs->isHidden();
}

void ReportPreview::setThumbnailVisible(bool visible)
{
    m_thumbs->setVisible(visible);
}

QAbstractScrollArea* ReportPreview::pageView() const
{
    return m_view;
}

bool ReportPreview::print(const PrintRunner& runner)
{
    if (!m_report || m_report->pageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true); // the pages carry their own margins
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dialog.setMinMax(1, m_report->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int first = 0;
    int last = m_report->pageCount() - 1;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        // The dialog numbers pages from 1, the report from 0.
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
        break;
    case QPrinter::CurrentPage:
        first = last = m_page;
        break;
    default:
        break;
    }
    // printPages captures printer, first and last by reference, so a runner must call it before
    // print returns. Without a runner the pages print at once, with no progress.
    const PrintPages printPages = [&](const std::function<void(int, int)>& progress) {
        return m_report->prepared().print(printer, first, last, progress);
    };
    return runner ? runner(printPages) : printPages({});
}

} // namespace qor::report

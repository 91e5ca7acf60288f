#pragma once

#include <QWidget>
#include <functional>

class QAbstractScrollArea;
class QListView;
class QSplitter;

namespace qor::report {

class Report;
class PageView;
class ThumbnailModel;

/// The preview of a prepared report: its pages one under another on a grey ground, with a
/// pane of page thumbnails beside them. Zoom 1 shows a page at its real size on the screen.
/// The control reads the report's prepared pages; after preparing anew, call refresh().
class ReportPreview : public QWidget
{
    Q_OBJECT
public:
    enum class ZoomMode {
        Default, ///< the zoom set last
        PageWidth, ///< the current page's width fills the view
        WholePage, ///< one whole page fits the view
    };
    static constexpr double MinZoom = 0.25;

    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    /// The report whose prepared pages are shown (not owned; null shows nothing).
    void setReport(const Report* report);
    const Report* report() const { return m_report; }
    /// Takes in the report's pages as they are now and goes to the first page.
    void refresh();

    /// The zoom in effect (also in the two fitting modes).
    double zoom() const { return m_zoom; }
    /// Sets the zoom, never below MinZoom, and returns to the default mode.
    void setZoom(double zoom);
    ZoomMode zoomMode() const { return m_mode; }
    void setZoomMode(ZoomMode mode);

    int pageCount() const;
    /// The page shown (the one at the top of the view), from 0; 0 when there are none.
    int pageNo() const { return m_page; }
    void setPageNo(int page);
    void first() { setPageNo(0); }
    void prior() { setPageNo(m_page - 1); }
    void next() { setPageNo(m_page + 1); }
    void last() { setPageNo(pageCount() - 1); }

    /// Scrolls as a mouse wheel does: a positive delta towards the top (or the left).
    void mouseWheelScroll(int delta, bool horizontal);

    bool thumbnailVisible() const;
    void setThumbnailVisible(bool visible);

    /// The view of the pages; it has the keyboard focus.
    QAbstractScrollArea* pageView() const;
    QListView* thumbnails() const { return m_thumbs; }

    /// Draws the chosen pages on the printer the dialog set up, telling the pages drawn and
    /// the pages to draw; false when the printer cannot be painted on. It reads only the
    /// prepared pages and the printer, so it may run in another thread while nothing changes
    /// the report.
    using PrintPages = std::function<bool(const std::function<void(int done, int count)>&)>;
    /// Runs the printing of the pages (for instance on a worker thread behind a progress
    /// window) and returns its result.
    using PrintRunner = std::function<bool(const PrintPages& printPages)>;

    /// Prints the prepared pages through the print dialog, which offers the page shown as
    /// "the current page"; the pages are drawn through `runner`, or at once without one.
    /// Returns false when the dialog was cancelled or the printer could not be painted on.
    bool print(const PrintRunner& runner = {});

signals:
    void pageChanged(int page);

private:
    friend class PageView;
    void applyZoomMode();
    void layoutPages();
    void updatePageFromScroll();

    const Report* m_report = nullptr;
    double m_zoom = 1;
    ZoomMode m_mode = ZoomMode::Default;
    int m_page = 0;
    bool m_syncing = false;
    QSplitter* m_splitter;
    QListView* m_thumbs;
    ThumbnailModel* m_thumbModel;
    PageView* m_view;
};

} // namespace qor::report

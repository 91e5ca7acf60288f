#pragma once

namespace qor::report {

/// Where the next band goes down a page and when a page is full. The engine starts a
/// page with the space its body has (between the page header and the page footer), puts
/// the header bands at the top with placeFixed(), and asks needsBreak() before each band.
///
/// A band never waits for a page on which nothing stands yet: one taller than a whole page
/// is put on a fresh page anyway (and cut at the sheet's edge), so the report always ends.
class PageFlow
{
public:
    /// Starts a new page whose bands run from `top` down to `bottom` (mm from the sheet's top).
    void startPage(double top, double bottom);
    /// Puts a band that belongs to the page (a header) at the current position; it does not
    /// count as contents for needsBreak().
    double placeFixed(double height);
    /// Whether a band `height` high must go to a new page: it does not fit under what the
    /// page holds (the title included), or it asks for a page of its own and the page
    /// already holds a band.
    bool needsBreak(double height, bool wantsNewPage = false) const;
    /// Puts a band at the current position; returns its top.
    double place(double height);
    /// Puts the report's title: it takes room like a band, but a band that asks for a page
    /// of its own still starts under it rather than on the next page.
    double placeTitle(double height);

    int page() const { return m_page; } ///< 1-based; 0 before the first page
    double bottom() const { return m_bottom; }
    /// Where the next band would go: under the last one put on the page.
    double position() const { return m_y; }
    bool hasContents() const { return m_contents; }

private:
    int m_page = 0;
    double m_y = 0;
    double m_bottom = 0;
    bool m_contents = false; // a band stands in the body
    bool m_used = false; // a band or the title stands in the body
};

} // namespace qor::report

#include "PageFlow.h"

namespace qor::report {

namespace {
// Heights are sums of millimetre fractions: a band that fits to within this is taken as
// fitting, so that 57 rows of 5 mm fill a 285 mm body exactly.
constexpr double kTolerance = 1e-6;
} // namespace

void PageFlow::startPage(double top, double bottom)
{
    ++m_page;
    m_y = top;
    m_bottom = bottom;
    m_contents = false;
    m_used = false;
}

double PageFlow::placeFixed(double height)
{
    const double top = m_y;
    m_y += height;
    return top;
}

bool PageFlow::needsBreak(double height, bool wantsNewPage) const
{
    return (wantsNewPage && m_contents) || (m_used && m_y + height > m_bottom + kTolerance);
}

double PageFlow::place(double height)
{
    const double top = m_y;
    m_y += height;
    m_contents = true;
    m_used = true;
    return top;
}

double PageFlow::placeTitle(double height)
{
    const double top = m_y;
    m_y += height;
    m_used = true;
    return top;
}

} // namespace qor::report

#pragma once

#include <algorithm>
#include <vector>

namespace qor::report {

/// The edges of the text boxes of prepared pages along one axis, sorted, with edges closer
/// than `snap` millimetres merged into one: boxes drawn by hand do not line up exactly. The
/// spreadsheet exporters make their columns and rows of them.
class GridEdges
{
public:
    explicit GridEdges(double snap = 0.6)
        : m_snap(snap)
    { }
    void add(double v) { m_raw.push_back(v); }
    /// Sorts and merges what was added; index() and at() work after it.
    void build()
    {
        std::sort(m_raw.begin(), m_raw.end());
        for (double v : m_raw)
            if (m_edges.empty() || v - m_edges.back() > m_snap)
                m_edges.push_back(v);
    }
    /// The number of the edge nearest to `v`.
    int index(double v) const
    {
        const auto it = std::lower_bound(m_edges.begin(), m_edges.end(), v);
        size_t i = size_t(it - m_edges.begin());
        if (i == m_edges.size() || (i > 0 && v - m_edges[i - 1] < m_edges[i] - v))
            --i;
        return int(i);
    }
    size_t size() const { return m_edges.size(); }
    double at(size_t i) const { return m_edges[i]; }

private:
    double m_snap;
    std::vector<double> m_raw;
    std::vector<double> m_edges;
};

} // namespace qor::report

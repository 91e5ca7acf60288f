#pragma once

// The console output of a benchmark program, keeping each run's time so that the program can
// print its figures against the baseline's last.

#include "MachineLoad.h"

#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

namespace qor::bench {

/// The console output, keeping each benchmark's time per iteration by its function's name,
/// and for a benchmark with an argument by "name/argument" (e.g. "BM_Break/10000").
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            const std::string& args = r.run_name.args;
            m_times[r.run_name.function_name + (args.empty() ? "" : "/" + args)]
                = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    /// The time of the benchmark `name`; a benchmark that did not run is an error, not 0.
    double time(const std::string& name) const
    {
        const auto it = m_times.find(name);
        if (it == m_times.end())
            throw std::runtime_error("no time for the benchmark " + name);
        return it->second;
    }

private:
    std::map<std::string, double> m_times;
};

/// The last line of every benchmark program: "name: ratio R", our time over the baseline's,
/// after the notice of a busy machine.
inline void PrintRatio(const char* name, double ours, double base)
{
    PrintLoadNotice(name);
    std::printf("%s: ratio %.2f\n", name, base > 0 ? ours / base : 0.0);
}

/// Windows are drawn off screen unless the caller chose a display platform.
inline void OffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace qor::bench

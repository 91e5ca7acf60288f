#pragma once

// Every benchmark's warning that its figures may be noisy: the machine was busier than it
// has cores while it ran.

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace qor::bench {

/// Prints "NAME: load average L above N cores, the figures may be noisy" when the load of the
/// last minute exceeds the number of cores; nothing on a quiet machine.
inline void PrintLoadNotice(const char* name)
{
    double load[1] = { 0 };
    const unsigned cores = std::thread::hardware_concurrency();
    if (::getloadavg(load, 1) == 1 && cores > 0 && load[0] > double(cores))
        std::printf("%s: load average %.2f above %u cores, the figures may be noisy\n", name,
            load[0], cores);
}

} // namespace qor::bench

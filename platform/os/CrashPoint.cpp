/*
 * Reads RIVER_CRASH_AT once into a static; on a matching name sends its own process SIGKILL, which
 * no handler can intercept.
 */
#include "CrashPoint.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace qor::os {

void CrashPoint(const char* name)
{
    static const std::string target = [] {
        const char* value = std::getenv("RIVER_CRASH_AT");
        return std::string(value ? value : "");
    }();
    if (!target.empty() && target == name)
        ::kill(::getpid(), SIGKILL);
}

} // namespace qor::os

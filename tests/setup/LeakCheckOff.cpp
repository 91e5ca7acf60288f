// Built into the setup tests under the sanitizers only. Under ctest the leak checker's own
// tracer crashes at the exit of these programs and of the programs they start, while it reads
// the dynamic TLS of the loaded libraries ("Tracer caught signal 11"), though every test
// passed. Leak checking is off for them; address and undefined-behaviour checks stay on.

#include <cstdlib>

extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

namespace {
// The programs the tests start inherit it.
const bool kChildrenToo = [] { return ::setenv("ASAN_OPTIONS", "detect_leaks=0", 0) == 0; }();
} // namespace

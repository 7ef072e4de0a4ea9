#pragma once
// QUADRIM_BENCH_SMOKE=1 asks a benchmark program for its shortest run: a few iterations and short
// waits, enough to show it still runs and prints its ratios (scripts/test), not to judge them.

#include <cstdlib>
#include <cstring>

namespace bench_support {

inline bool smokeRun() {
    static const bool smoke = [] {
        const char* value = std::getenv("QUADRIM_BENCH_SMOKE");
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
    return smoke;
}

// `full` normally, `smoke` in a smoke run.
template <typename T>
T smokeOr(T full, T smoke) {
    return smokeRun() ? smoke : full;
}

}  // namespace bench_support

// The anchors, the libraries our code is measured against, are optional when the build
// is configured (bench/anchors.cmake defines NOCTURNIX_HAVE_<NAME> 1 or 0): a case whose
// anchor the build lacks reports itself skipped, naming what to install.
#pragma once
#include <benchmark/benchmark.h>

#include <string>

namespace bench {

inline void skip_without(benchmark::State& state, const char* library, const char* package) {
    const std::string why = std::string(library) + " was not installed when the build was " +
                            "configured (" + package + "): skipped";
    state.SkipWithError(why.c_str());
}

} // namespace bench

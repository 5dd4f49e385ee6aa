/*
 * Runs the routine in options.program when one is set; otherwise it runs a copy of the options
 * whose program is nocturnix_main.
 */
#include "core/main.h"
#include "tools/replay/replay.h"

namespace replay {

ReplayResult run_replay(const ReplayOptions& options) {
    if (options.program) return run_routine(options);
    ReplayOptions with_reader = options;
    with_reader.program = nocturnix_main;
    return run_routine(with_reader);
}

} // namespace replay

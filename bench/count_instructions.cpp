// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark's operations under callgrind, for instruction counts that do not vary from run
// to run: each operation runs a fixed number of times with callgrind collecting inside run()
// only, and the counts are dumped once per operation, named after it. bench/callgrind.sh runs
// this and prints the instructions per run. Outside valgrind it just runs the operations.
//
//   valgrind --tool=callgrind --collect-atstart=no jot_count_instructions [ITERATIONS] [OP...]

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "operations.hpp"

namespace jot::bench {
namespace {

constexpr int kDefaultIterations = 200;
// The first runs fill the caches of the host and of the program (the dictionary window, the
// layout); they are not counted.
constexpr int kWarmUpRuns = 3;

int count(int iterations, const std::vector<std::string>& names) {
    for (const NamedOperation& named : operations()) {
        if (!names.empty() && std::find(names.begin(), names.end(), named.name) == names.end())
            continue;
        std::unique_ptr<Operation> op = named.make();
        for (int i = 0; i < kWarmUpRuns; ++i) {
            op->run();
            op->undo();
        }
        Counts done;
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < iterations; ++i) {
            const Counts before = op->counts();
            CALLGRIND_TOGGLE_COLLECT;
            op->run();
            CALLGRIND_TOGGLE_COLLECT;
            const Counts after = op->counts();
            done.font_reads += after.font_reads - before.font_reads;
            done.terminal_bytes += after.terminal_bytes - before.terminal_bytes;
            op->undo();
        }
        // The request reads the name while it runs: it must outlive the statement.
        const std::string name(named.name);
        CALLGRIND_DUMP_STATS_AT(name.c_str());
        // Besides the instructions: what the runs did, for the script to print beside them.
        std::printf("counts %s runs=%d font_reads=%ld terminal_bytes=%ld\n", name.c_str(),
                    iterations, done.font_reads, done.terminal_bytes);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace
}  // namespace jot::bench

int main(int argc, char** argv) {
    int iterations = jot::bench::kDefaultIterations;
    std::vector<std::string> names;
    if (argc > 1) iterations = std::max(1, std::atoi(argv[1]));
    for (int i = 2; i < argc; ++i)
        names.emplace_back(argv[i]);
    try {
        return jot::bench::count(iterations, names);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "jot_count_instructions: %s\n", e.what());
        return 1;
    }
}

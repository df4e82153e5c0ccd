// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own operations on the benchmark's text, timed with Google Benchmark. Each
// iteration times one run() of an operation; its undo() follows untimed (manual timing), so
// that every iteration starts from the same text, view and screen. The counters give what one
// run did besides taking time: glyph records read from font.14, bytes for the terminal.
//
//   jot_benchmarks [--benchmark_filter=REGEX] [--benchmark_min_time=0.5s] ...

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>

#include "operations.hpp"

namespace jot::bench {
namespace {

using Clock = std::chrono::steady_clock;

void measure(benchmark::State& state, const NamedOperation& named) {
    std::unique_ptr<Operation> op = named.make();
    long font_reads = 0;
    long terminal_bytes = 0;
    for (auto _ : state) {
        const Counts before = op->counts();
        const Clock::time_point start = Clock::now();
        op->run();
        const Clock::time_point stop = Clock::now();
        const Counts after = op->counts();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        font_reads += after.font_reads - before.font_reads;
        terminal_bytes += after.terminal_bytes - before.terminal_bytes;
        op->undo();
    }
    const auto per_run = benchmark::Counter::kAvgIterations;
    state.counters["font_reads"] = benchmark::Counter(static_cast<double>(font_reads), per_run);
    if (terminal_bytes > 0) {
        state.counters["terminal_bytes"] =
            benchmark::Counter(static_cast<double>(terminal_bytes), per_run);
    }
    state.SetLabel(std::string(named.what));
}

}  // namespace
}  // namespace jot::bench

int main(int argc, char** argv) {
    for (const jot::bench::NamedOperation& named : jot::bench::operations()) {
        benchmark::RegisterBenchmark(
            std::string(named.name).c_str(),
            [&named](benchmark::State& state) { jot::bench::measure(state, named); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::cerr << "jot_benchmarks: " << e.what() << "\n";
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operations the benchmarks measure, each as the program performs it for one key, on the
// benchmark's text: the Google Benchmark program times them, the instruction counter counts
// their instructions under callgrind. run() is the measured step; undo() puts the text, the view
// and the screen back as they were, unmeasured, so that every run starts alike.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace jot::bench {

// What the runs did besides taking time, counted from the start.
struct Counts {
    long font_reads = 0;      // glyph records read from font.14 (display::Font::file_reads)
    long terminal_bytes = 0;  // bytes the terminal front end would write
};

class Operation {
  public:
    virtual ~Operation() = default;
    virtual void run() = 0;
    virtual void undo() {}
    virtual Counts counts() const { return {}; }
};

struct NamedOperation {
    std::string_view name;
    std::string_view what;
    std::function<std::unique_ptr<Operation>()> make;
};

std::span<const NamedOperation> operations();
const NamedOperation* operation_by_name(std::string_view name);

// The benchmark's text: the 16000-byte capacity less room for what the operations insert.
inline constexpr std::size_t kBenchTextBytes = 15990;

}  // namespace jot::bench

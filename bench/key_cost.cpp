// SPDX-License-Identifier: GPL-3.0-or-later
// What one key costs the whole editor process, in instructions counted by callgrind: the same
// run made twice, the second with more of the measured key, and the difference divided by the
// extra keys, so that start-up, the way to the place and the end cancel out. Everything the
// process does for the key counts: the main loop, the keyboard, the model, the drawing, and for
// the terminal cases the front end's decoding and writing too.
//
//   jot_key_cost --jot=build/jot [--valgrind=/usr/bin/valgrind] [--only=NAME] [--keep=DIR]
//
// Cases: a letter typed at the end and in the middle of a one-row line and in the middle of a
// row of a line that wraps onto the rows below, all far down a 15.7 KB text; a full view redraw
// (PgDn and PgUp in turn); the growth of a typed letter's cost with the text (1, 4 and 16 KB)
// and the cursor's place in it (start, middle, end); and a letter at a row's end through the
// terminal front end in a 100 x 30 pseudo-terminal.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "format/data_files.hpp"
#include "format/sjis.hpp"
#include "keystrokes.hpp"
#include "pty_session.hpp"
#include "sample_text.hpp"
#include "shared/shift_jis.hpp"
#include "text/text_model.hpp"

namespace jot::bench {
namespace {

namespace fs = std::filesystem;

// The runs type this many of the measured key, and the second run this many more.
constexpr int kFirstRunKeys = 8;
constexpr int kMoreKeys = 32;
// The same for the side-by-side run's keys (bench/keystrokes.hpp), from the text's start.
constexpr int kFirstWorkloadKeys = 200;
constexpr int kMoreWorkloadKeys = 400;
// The side-by-side run's text: a 15.8 KB file in UTF-8, with room for the letters typed.
constexpr std::size_t kWorkloadTextRoom = 16000 - kFirstWorkloadKeys - kMoreWorkloadKeys - 64;
constexpr std::size_t kWorkloadUtf8Bytes = 15800;
constexpr std::size_t kLongText = 15700;  // the 16000-byte capacity less room for the letters
// bytes, name
constexpr auto kGrowthTexts = std::to_array<std::pair<std::size_t, std::string_view>>(
    {{1024, "1k"}, {4096, "4k"}, {kLongText, "16k"}});
static_assert(kGrowthTexts.size() == 3);
// The edited place lies three quarters down the text.
constexpr int kFarDownNumerator = 3;
constexpr int kFarDownDenominator = 4;
// A one-row line the letters leave on one row: long enough to have a middle, short enough
// that 40 more letters still fit.
constexpr int kShortLineLeast = 8;
constexpr int kShortLineMost = 16;
constexpr int kLongRowPositions = 30;
constexpr std::string_view kLetterCycle = "etaoinshrdlucmfwypvbgk";
constexpr int kTerminalColumns = 100;
constexpr int kTerminalRows = 30;
// Under valgrind the editor answers slowly: a key's output is awaited this long.
constexpr milliseconds kFirstOutput{20000};
constexpr milliseconds kQuiet{60};
constexpr milliseconds kKeyLimit{30000};
constexpr milliseconds kEndLimit{60000};

// The keys as the headless front end's script names them, and as a terminal sends them.
struct Key {
    std::string script;
    std::string terminal;
};
const Key kDown{"{Down}", "\x1b[B"};
const Key kRight{"{Right}", "\x1b[C"};
const Key kEnd{"{End}", "\x1b[F"};
const Key kTextEnd{"{C-e}", "\x05"};
const Key kPageDown{"{PgDn}", "\x1b[6~"};
const Key kPageUp{"{PgUp}", "\x1b[5~"};
const Key kDirectMode{"{F10}", "\x1b[21~"};

enum class Measured { kLetters, kPages, kTypingWorkload };
// The benchmark's text, or one of rows all alike: "行NNN " and ASCII letters, or kanji and kana.
enum class TextKind { kSample, kAsciiRows, kJapaneseRows };
enum class FrontEnd { kHeadless, kTerminal };

struct Case {
    Case(std::string name_, std::string what_, std::size_t text_bytes_ = kLongText,
         std::vector<Key> way_ = {}, Measured measured_ = Measured::kLetters,
         FrontEnd front_end_ = FrontEnd::kHeadless, TextKind text_ = TextKind::kSample,
         std::string group_ = {})
        : name(std::move(name_)),
          what(std::move(what_)),
          text_bytes(text_bytes_),
          way(std::move(way_)),
          measured(measured_),
          front_end(front_end_),
          text(text_),
          group(std::move(group_)) {}

    std::string name;
    std::string what;
    std::size_t text_bytes;
    std::vector<Key> way;  // from the text's start to the place, after F10
    Measured measured;
    FrontEnd front_end;
    TextKind text;
    std::string group;  // the cases compared with the full view redraw of the same text
};

// Rows of one line each, alike: "行NNN " and 30 ASCII letters or 15 kanji and kana (36 columns,
// so that the 40 letters typed still leave the line on its row), Shift-JIS with CR LF.
constexpr int kAlikeRows = 260;
constexpr int kAlikeAsciiLetters = 30;
constexpr int kAlikeJapaneseCharacters = 15;
constexpr std::string_view kAlikeJapanese = "日本語の文書を編集します。かな";

std::string alike_rows_text(TextKind kind) {
    std::string text;
    const std::string row_mark = shared::utf8_to_sjis("行");
    for (int n = 0; n < kAlikeRows; ++n) {
        std::string number = std::to_string(n);
        number.insert(0, 3 - std::min<std::size_t>(3, number.size()), '0');
        text += row_mark + number + " ";
        if (kind == TextKind::kAsciiRows) {
            for (int i = 0; i < kAlikeAsciiLetters; ++i)
                text += kLetterCycle[static_cast<std::size_t>(n + i) % kLetterCycle.size()];
        } else {
            text += shared::utf8_to_sjis(kAlikeJapanese);
        }
        text += "\r\n";
    }
    return text;
}

std::string text_of(const Case& c) {
    return c.text == TextKind::kSample ? sample_text(c.text_bytes) : alike_rows_text(c.text);
}

// The benchmark's text laid out as the editor lays it out, to find the places in it.
class Layout {
  public:
    explicit Layout(const std::string& sjis) : buffer_(text::kTextBufferSize) {
        std::copy(sjis.begin(), sjis.end(), buffer_.begin());
        model_.attach_buffer(buffer_);
        model_.setup_text(static_cast<std::uint16_t>(sjis.size()));
    }
    const text::TextModel& model() const { return model_; }
    bool ends_line(std::int16_t row) const {
        const std::uint16_t next = model_.row_start(static_cast<std::int16_t>(row + 1));
        return next >= 2 && model_.byte_at(static_cast<std::uint16_t>(next - 1)) == format::kLF;
    }
    std::int16_t far_down() const {
        return static_cast<std::int16_t>(model_.row_count() * kFarDownNumerator /
                                         kFarDownDenominator);
    }

  private:
    std::vector<std::uint8_t> buffer_;
    text::TextModel model_;
};

std::int16_t short_line_far_down(const Layout& layout) {
    const text::TextModel& m = layout.model();
    for (std::int16_t r = layout.far_down(); r < m.row_count() - 1; ++r) {
        const int positions = m.row_positions(r);
        if (layout.ends_line(static_cast<std::int16_t>(r - 1)) && layout.ends_line(r) &&
            positions >= kShortLineLeast && positions <= kShortLineMost)
            return r;
    }
    throw std::runtime_error("the text has no short line far down");
}

std::int16_t long_row_far_down(const Layout& layout) {
    const text::TextModel& m = layout.model();
    for (std::int16_t r = layout.far_down(); r < m.row_count() - 1; ++r) {
        if (m.row_positions(r) >= kLongRowPositions && !layout.ends_line(r)) return r;
    }
    throw std::runtime_error("the text has no long line far down");
}

std::vector<Key> way_to(std::int16_t row, int column) {
    std::vector<Key> way(static_cast<std::size_t>(row), kDown);
    way.insert(way.end(), static_cast<std::size_t>(column), kRight);
    return way;
}

std::vector<Key> way_to_row_end(std::int16_t row) {
    std::vector<Key> way = way_to(row, 0);
    way.push_back(kEnd);
    return way;
}

std::vector<Case> cases() {
    const Layout text(sample_text(kLongText));
    const std::int16_t short_row = short_line_far_down(text);
    const std::int16_t long_row = long_row_far_down(text);
    const auto middle = [&](std::int16_t row) { return text.model().row_positions(row) / 2; };
    std::vector<Case> all = {
        {"typed_at_row_end", "a letter at the end of a one-row line", kLongText,
         way_to_row_end(short_row)},
        {"typed_in_row_middle", "a letter in the middle of a one-row line", kLongText,
         way_to(short_row, middle(short_row))},
        {"typed_in_wrapped_line", "a letter in the middle of a row its line continues below",
         kLongText, way_to(long_row, middle(long_row))},
        {"full_view_redraw", "PgDn and PgUp in turn: the whole view drawn again", kLongText,
         way_to(text.far_down(), 0), Measured::kPages},
    };
    for (const auto& [bytes, size] : kGrowthTexts) {
        const Layout grown(sample_text(bytes));
        const auto row = static_cast<std::int16_t>(grown.model().row_count() / 2);
        const std::string name = "growth_" + std::string(size);
        all.push_back({name + "_start", "a letter at the start of the text", bytes, {}});
        all.push_back({name + "_middle", "a letter in the middle of the middle row", bytes,
                       way_to(row, grown.model().row_positions(row) / 2)});
        all.push_back({name + "_end", "a letter at the end of the text", bytes, {kTextEnd}});
    }
    // Rows all alike, ASCII and Japanese: a letter at a row's start, middle and end, the full
    // view redraw beside them, and the terminal front end at a row's end and middle.
    constexpr auto kAlike = std::to_array<std::tuple<TextKind, std::string_view, int>>(
        {{TextKind::kAsciiRows, "ascii_rows", 5 + kAlikeAsciiLetters},
         {TextKind::kJapaneseRows, "japanese_rows", 5 + kAlikeJapaneseCharacters}});
    const auto alike_row =
        static_cast<std::int16_t>(kAlikeRows * kFarDownNumerator / kFarDownDenominator);
    for (const auto& [alike_kind, group_name, positions] : kAlike) {
        // A lambda captures no structured binding before clang 16: a copy of it, then.
        const TextKind kind = alike_kind;
        const std::string group(group_name);
        const std::string rows = group == "ascii_rows" ? "an ASCII row" : "a Japanese row";
        auto add = [&](const std::string& name, const std::string& what, std::vector<Key> way,
                       Measured measured, FrontEnd front_end) {
            all.push_back(
                {name, what, kLongText, std::move(way), measured, front_end, kind, group});
        };
        add(group + "_typed_at_start", "a letter at the start of " + rows, way_to(alike_row, 0),
            Measured::kLetters, FrontEnd::kHeadless);
        add(group + "_typed_in_middle", "a letter in the middle of " + rows,
            way_to(alike_row, positions / 2), Measured::kLetters, FrontEnd::kHeadless);
        add(group + "_typed_at_end", "a letter at the end of " + rows, way_to_row_end(alike_row),
            Measured::kLetters, FrontEnd::kHeadless);
        add(group + "_full_view_redraw", "PgDn and PgUp in turn over rows like it",
            way_to(alike_row, 0), Measured::kPages, FrontEnd::kHeadless);
        add("terminal_" + group + "_at_end",
            "a letter at the end of " + rows + ", terminal front end included",
            way_to_row_end(alike_row), Measured::kLetters, FrontEnd::kTerminal);
        add("terminal_" + group + "_in_middle",
            "a letter in the middle of " + rows + ", terminal front end included",
            way_to(alike_row, positions / 2), Measured::kLetters, FrontEnd::kTerminal);
    }
    all.push_back({"terminal_typed_at_row_end",
                   "a letter at the end of a one-row line, terminal front end included", kLongText,
                   way_to_row_end(short_row), Measured::kLetters, FrontEnd::kTerminal});
    all.push_back({"terminal_typing_workload",
                   "a key of the side-by-side run (letters, blanks, arrows), terminal included",
                   sample_text_bytes_for_utf8(kWorkloadTextRoom, kWorkloadUtf8Bytes),
                   {},
                   Measured::kTypingWorkload,
                   FrontEnd::kTerminal});
    return all;
}

// The side-by-side run's keys as a terminal sends them, and as the script names them.
std::vector<Key> workload_keys(int count) {
    std::vector<Key> keys;
    for (const Keystroke& k : keystroke_sequence(static_cast<std::size_t>(count))) {
        const std::string terminal = terminal_bytes(k, false);
        switch (k.stroke) {
            case Stroke::kLetter:
                keys.push_back({terminal, terminal});
                break;
            case Stroke::kUp:
                keys.push_back({"{Up}", terminal});
                break;
            case Stroke::kDown:
                keys.push_back({"{Down}", terminal});
                break;
            case Stroke::kLeft:
                keys.push_back({"{Left}", terminal});
                break;
            case Stroke::kRight:
                keys.push_back({"{Right}", terminal});
                break;
            case Stroke::kEnd:
                keys.push_back({"{End}", terminal});
                break;
        }
    }
    return keys;
}

// The measured keys of a run: letters, PgDn and PgUp in turn, or the side-by-side run's.
std::vector<Key> measured_keys(Measured measured, int count) {
    if (measured == Measured::kTypingWorkload) return workload_keys(count);
    std::vector<Key> keys;
    for (int i = 0; i < count; ++i) {
        if (measured == Measured::kPages) {
            keys.push_back(i % 2 == 0 ? kPageDown : kPageUp);
        } else {
            const char letter = kLetterCycle[static_cast<std::size_t>(i) % kLetterCycle.size()];
            keys.push_back({std::string(1, letter), std::string(1, letter)});
        }
    }
    return keys;
}

struct Options {
    std::string jot;
    std::string valgrind = "/usr/bin/valgrind";
    std::string only;
    std::string keep;
};

// The total of a callgrind output file ("summary:" or "totals:").
std::optional<long long> instructions_in(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::optional<long long> total;
    while (std::getline(in, line)) {
        for (const std::string_view label : {"summary:", "totals:"}) {
            if (line.rfind(label, 0) == 0) total = std::stoll(line.substr(label.size()));
        }
    }
    return total;
}

// Runs the program in dir to its end, its output to log; whether it could be run.
bool run_to_end(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& log) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || chdir(dir.c_str()) != 0) _exit(127);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 127;
}

std::vector<std::string> callgrind(const Options& options, const fs::path& out) {
    return {options.valgrind, "--tool=callgrind", "--callgrind-out-file=" + out.string()};
}

std::string script_of(const std::vector<Key>& keys) {
    std::string script;
    for (const Key& key : keys)
        script += key.script;
    return script;
}

// The callgrind output and the log of a run lie beside the text's directory, not in it: the
// editor looks there for rescued texts at its start, and both runs must find the same.
fs::path output_of(const fs::path& dir, const std::string& what, const std::string& tag) {
    return dir.parent_path() / (dir.filename().string() + "." + what + "." + tag);
}

std::optional<long long> headless_run(const Options& options, const fs::path& dir,
                                      const std::vector<Key>& keys, const std::string& tag) {
    const fs::path out = output_of(dir, "callgrind", tag);
    std::vector<std::string> argv = callgrind(options, out);
    argv.insert(argv.end(),
                {options.jot, "--frontend=headless", "--data=" + (dir / "data").string(),
                 "--keys=" + script_of(keys), "MEMO.TXT"});
    if (!run_to_end(argv, dir, output_of(dir, "log", tag))) return std::nullopt;
    return instructions_in(out);
}

// Each key typed on its own, its output awaited, as a person types.
std::optional<long long> terminal_run(const Options& options, const fs::path& dir,
                                      const std::vector<Key>& keys, const std::string& tag) {
    const fs::path out = output_of(dir, "callgrind", tag);
    std::vector<std::string> argv = callgrind(options, out);
    argv.insert(argv.end(), {options.jot, "--frontend=terminal",
                             "--data=" + (dir / "data").string(), "MEMO.TXT"});
    const char* path = std::getenv("PATH");
    PtyProgram program{
        argv,
        dir.string(),
        {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "HOME=" + dir.string(),
         std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin")},
        kTerminalColumns,
        kTerminalRows};
    std::string why_not;
    auto session = PtySession::start(program, why_not);
    if (!session) return std::nullopt;
    session->settle(kFirstOutput, kQuiet, kKeyLimit);
    for (const Key& key : keys) {
        session->send(key.terminal);
        session->settle(kFirstOutput, kQuiet, kKeyLimit);
    }
    // F3, and n for "save the modified text?"
    for (const std::string_view end : {"\x1bOR", "n"}) {
        session->send(end);
        session->settle(kFirstOutput, kQuiet, kKeyLimit);
    }
    if (session->wait(kEndLimit).killed) return std::nullopt;
    return instructions_in(out);
}

std::optional<double> per_key(const Options& options, const Case& c, const fs::path& work) {
    const fs::path dir = work / c.name;
    fs::create_directories(dir);
    {
        const std::string text = text_of(c);
        std::ofstream(dir / "MEMO.TXT", std::ios::binary)
            .write(text.data(), static_cast<long>(text.size()));
    }
    const fs::path data = fs::absolute(options.jot).parent_path() / "data";
    fs::create_directories(dir / "data");
    for (const std::string_view sub : {format::kFont14File.folder(), format::kIndexFile.folder()}) {
        fs::copy(data / sub, dir / "data" / sub,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    std::vector<Key> first = {kDirectMode};
    first.insert(first.end(), c.way.begin(), c.way.end());
    std::vector<Key> second = first;
    const bool workload = c.measured == Measured::kTypingWorkload;
    const int first_keys = workload ? kFirstWorkloadKeys : kFirstRunKeys;
    const int more_keys = workload ? kMoreWorkloadKeys : kMoreKeys;
    const std::vector<Key> fewer = measured_keys(c.measured, first_keys);
    const std::vector<Key> more = measured_keys(c.measured, first_keys + more_keys);
    first.insert(first.end(), fewer.begin(), fewer.end());
    second.insert(second.end(), more.begin(), more.end());
    const auto run = c.front_end == FrontEnd::kTerminal ? terminal_run : headless_run;
    const auto a = run(options, dir, first, "fewer");
    const auto b = run(options, dir, second, "more");
    if (!a || !b) return std::nullopt;
    return static_cast<double>(*b - *a) / more_keys;
}

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto take = [&](std::string_view name, std::string& target) {
            if (arg.substr(0, name.size()) != name) return false;
            target = std::string(arg.substr(name.size()));
            return true;
        };
        if (take("--jot=", options.jot) || take("--valgrind=", options.valgrind) ||
            take("--only=", options.only) || take("--keep=", options.keep))
            continue;
        std::cerr << "unknown argument " << arg << "\n";
        return std::nullopt;
    }
    if (options.jot.empty()) {
        std::cerr
            << "usage: jot_key_cost --jot=PATH [--valgrind=PATH] [--only=NAME] [--keep=DIR]\n";
        return std::nullopt;
    }
    return options;
}

int run(const Options& options) {
    fs::path work;
    if (!options.keep.empty()) {
        work = fs::absolute(options.keep);
        fs::create_directories(work);
    } else {
        std::string pattern = (fs::temp_directory_path() / "jot-key-cost-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return 2;
        work = pattern;
    }
    std::printf("%-28s %12s   %s\n", "case", "per key", "what");
    int status = 0;
    std::map<std::string, double> full_redraw;  // by group
    std::vector<std::tuple<std::string, std::string, double>> typed;
    for (const Case& c : cases()) {
        if (!options.only.empty() && c.name.find(options.only) == std::string::npos) continue;
        const std::optional<double> cost = per_key(options, c, work);
        if (!cost) {
            std::printf("%-28s %12s   %s\n", c.name.c_str(), "FAILED", c.what.c_str());
            status = 1;
            continue;
        }
        std::printf("%-28s %12.0f   %s (%zu-byte text)\n", c.name.c_str(), *cost, c.what.c_str(),
                    c.text_bytes);
        std::fflush(stdout);
        if (c.measured == Measured::kPages) full_redraw[c.group] = *cost;
        if (c.front_end == FrontEnd::kHeadless && c.measured == Measured::kLetters &&
            c.name.find("growth_") != 0)
            typed.emplace_back(c.group, c.name, *cost);
    }
    std::printf("\n");
    for (const auto& [group, name, cost] : typed) {
        const auto full = full_redraw.find(group);
        if (full == full_redraw.end()) continue;
        std::printf("full view redraw / %-30s %6.1f x\n", name.c_str(), full->second / cost);
    }
    if (options.keep.empty()) fs::remove_all(work);
    return status;
}

}  // namespace
}  // namespace jot::bench

int main(int argc, char** argv) {
    const auto options = jot::bench::parse(argc, argv);
    if (!options) return 2;
    try {
        return jot::bench::run(*options);
    } catch (const std::exception& e) {
        std::cerr << "jot_key_cost: " << e.what() << "\n";
        return 2;
    }
}

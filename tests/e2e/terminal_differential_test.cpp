// SPDX-License-Identifier: GPL-3.0-or-later
// Random editing sessions through the terminal front end inside tmux, one key at a time: after
// every key the pane shows exactly the screen in the editor's video memory (a headless run of
// the same keys writes it out, and the screen decoder reads its characters and their cells),
// a search's marked match in reverse video and nothing else, with the status line right below
// it. Each key is awaited by that very screen: the pane must come to it within the limit. The
// suite runs one seed; JOT_TMUX_SEEDS=N runs seeds 1 to N (CONTRIBUTING.md).

#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "format/screen_layout.hpp"
#include "format/utf8.hpp"
#include "frontend/common/screen_text.hpp"
#include "frontend/terminal/terminal_status.hpp"
#include "machine/indicators.hpp"
#include "machine/video_memory.hpp"
#include "support/c_drive.hpp"
#include "support/jot_process.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux_jot.hpp"

namespace jot::test {
namespace {

constexpr std::string_view kFile = "NOTES.TXT";
constexpr std::uint32_t kSuiteSeed = 4;
constexpr int kSuiteActions = 60;
constexpr int kLongActions = 45;
constexpr int kNoteLines = 40;
// The smallest terminal jot takes: the status line is its last row, so that a line operation
// that pushes it off the bottom loses it. The long run takes a taller one too.
constexpr int kSmallestRows = 13;

// A notes file of 40 lines: short and empty ones, ones that fold over two rows, some Japanese.
std::string notes_text() {
    std::string text;
    const std::string words = "meeting notes about the plan, the budget and the next steps ";
    for (int i = 1; i <= kNoteLines; ++i) {
        std::string line = "note " + std::to_string(i) + ": ";
        if (i % 7 == 0) line.clear();
        if (i % 5 == 2) line += sjis("日本語のメモ、漢字とかな");
        const std::size_t length = static_cast<std::size_t>((i * 37) % 100);
        for (std::size_t n = 0; n < length; ++n)
            line += words[n % words.size()];
        text += line + "\r\n";
    }
    return text;
}

// A random choice of the session: the steps it types, each awaited alone.
struct Action {
    int weight;
    std::vector<Step> steps;
};

std::vector<Action> actions() {
    std::vector<Action> table = {
        {6, {key("{Enter}", "Enter")}}, {6, {key("{BS}", "BSpace")}},
        {3, {key("{Del}", "DC")}},      {3, {text(" ")}},
        {4, {key("{Left}", "Left")}},   {4, {key("{Right}", "Right")}},
        {5, {key("{Up}", "Up")}},       {5, {key("{Down}", "Down")}},
        {2, {key("{Home}", "Home")}},   {2, {key("{End}", "End")}},
        {2, {key("{PgUp}", "PPage")}},  {3, {key("{PgDn}", "NPage")}},
        {1, {key("{C-e}", "C-e")}},     {1, {key("{C-t}", "C-t")}},
        {2, {key("{C-c}", "C-c")}},     {4, {key("{C-d}", "C-d")}},
        {4, {key("{C-v}", "C-v")}},     {1, {key("{Tab}", "Tab")}},
        {1, {key("{C-i}", "M-i")}},     {3, {key("{F10}", "F10")}},
        {1, {key("{F1}", "F1")}},       {1, {key("{F7}", "F7")}},
        {1, {key("{F8}", "F8")}},       {1, {key("{F9}", "F9")}},
        {1, {key("{S-Tab}", "BTab")}},  {2, {key("{F5}", "F5")}},
    };
    // A search for "no", which either mode finds (の in kana mode, whose first Enter takes the
    // kana), after an Enter that ends any pre-edit (which would take Ctrl+F itself): the match is
    // marked until the next key.
    table.push_back({4,
                     {key("{Enter}", "Enter"), key("{C-f}", "C-f"), text("n"), text("o"),
                      key("{Enter}", "Enter"), key("{Enter}", "Enter")}});
    for (const char c : std::string_view("aiueokstnhmrgy"))
        table.push_back({2, {text(std::string(1, c))}});
    // Words that convert: typed a letter at a time, then Space for the candidates.
    for (const std::string_view word : {"kanji", "ame", "nihon", "hashi"}) {
        Action typed{2, {}};
        for (const char c : word)
            typed.steps.push_back(text(std::string(1, c)));
        typed.steps.push_back(text(" "));
        table.push_back(typed);
    }
    return table;
}

std::vector<Step> random_session(std::uint32_t seed, int count) {
    const std::vector<Action> table = actions();
    int total = 0;
    for (const Action& a : table)
        total += a.weight;
    std::mt19937 random(seed);
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        int pick = static_cast<int>(random() % static_cast<std::uint32_t>(total));
        auto a = table.begin();
        while (pick >= a->weight)
            pick -= (a++)->weight;
        steps.insert(steps.end(), a->steps.begin(), a->steps.end());
    }
    return steps;
}

// Whether line is one the status line can be with learning off (the session's first key turns
// it off, so that no conversion changes the dictionary the headless runs read): either mode, the
// text modified or not, at the cursor's line and column it ends with.
bool is_status_line(const std::string& line) {
    const std::string position = TmuxJot::split_position(line).second;
    unsigned row = 0, column = 0;
    if (std::sscanf(position.c_str(), "%u:%u", &row, &column) != 2) return false;
    for (const bool kana : {false, true}) {
        for (const bool modified : {false, true}) {
            machine::Indicators lit;
            lit.set(machine::Indicator::kKanaMode, kana);
            lit.set(machine::Indicator::kLearning, false);
            lit.set(machine::Indicator::kModified, modified);
            lit.set_position(static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(column));
            std::string shown = frontend::terminal_status_line(lit, kFile, "");
            shown.erase(shown.find_last_not_of(' ') + 1);
            if (shown == line) return true;
        }
    }
    return false;
}

// The columns tmux gives a character: wcwidth in its UTF-8 locale, where a character of
// ambiguous width (○, ∪, Greek) takes one, though the editor draws it in two.
int pane_width(std::string_view text) {
    const format::Utf8Char c = format::decode_utf8(text);
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8 == static_cast<locale_t>(nullptr)) return 1;
    const locale_t was = uselocale(utf8);
    const int width = wcwidth(static_cast<wchar_t>(c.code));
    uselocale(was);
    freelocale(utf8);
    return width < 1 ? 1 : width;
}

// The pane as it must show the screen: each character at its cell's column, the columns the
// terminal does not give it blank, the marked cells in reverse video, the cursor on the cursor
// bar's cell.
ShownScreen pane_of(const frontend::ScreenText& screen) {
    ShownScreen shown;
    shown.reversed.emplace();
    for (const std::vector<frontend::ScreenCell>& cells : screen.cells) {
        std::string row;
        std::string reversed;
        int col = 0;
        for (const frontend::ScreenCell& cell : cells) {
            const int at = (cell.x - format::kTextLeft) / format::kNarrowWidth;
            if (at > col) row.append(static_cast<std::size_t>(at - col), ' ');
            const std::string_view text = cell.text.empty() ? " " : cell.text.view();
            const int width = pane_width(text);
            row += text;
            col = std::max(col, at) + width;
            reversed.resize(static_cast<std::size_t>(col), ' ');
            if (cell.marked)
                reversed.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(width),
                                 static_cast<std::size_t>(width), '#');
        }
        row.erase(row.find_last_not_of(' ') + 1);
        reversed.erase(reversed.find_last_not_of(' ') + 1);
        shown.rows.push_back(row);
        shown.reversed->push_back(reversed);
    }
    if (screen.cursor)
        shown.cursor = std::pair{screen.cursor->y / format::kRowHeight,
                                 screen.cursor->x / format::kNarrowWidth};
    return shown;
}

bool shows_help(const ShownScreen& screen) {
    return screen.rows.size() > 1 && screen.rows[1].find("(Korvane") != std::string::npos;
}

class TerminalDifferentialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!in_path("tmux")) GTEST_SKIP() << "tmux is not installed";
        decoder_ = frontend::ScreenDecoder::from_files(
            std::string(JOT_BUILD_DATA_DIR) + "/font/font.14",
            std::string(JOT_BUILD_DATA_DIR) + "/font/rom8x8.fnt");
        ASSERT_TRUE(decoder_);
    }

    // The pane as it must be after script: the video memory of a headless run of it, decoded.
    ShownScreen headless_screen(const std::string& script) {
        TempDir work;
        work.write(kFile, notes_text());
        // A drive as the session's was at its start: a word the session registered (which
        // learning off does not stop) must be registered again by the keys, not found there.
        TempDir drive;
        make_c_drive(drive);
        Session s;
        s.data_dir = drive.path();
        s.keys = script;
        s.options = {"--vram=" + work.file("vram")};
        s.program_args = {std::string(kFile)};
        run_session(s, work.path());
        const std::string bytes = work.read("vram");
        machine::VideoMemory video;
        if (bytes.size() != machine::VideoMemory::kSize) {
            ADD_FAILURE() << "no video memory after " << script;
            return {};
        }
        std::copy(bytes.begin(), bytes.end(), video.bytes().begin());
        return pane_of(decoder_->decode(video));
    }

    // Types the session into jot in tmux, a key at a time, and after each one compares the pane
    // with the headless screen of the keys so far, and the rows below it with the status line.
    // Whether every key's screen was right.
    bool run_seed(std::uint32_t seed, int count, int pane_rows) {
        matched_ = false;
        compare_keys(seed, count, pane_rows);
        return matched_;
    }

    void compare_keys(std::uint32_t seed, int count, int pane_rows) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(pane_rows) + " rows");
        TempDir work;
        work.write(kFile, notes_text());
        // Each seed's own drive, as each headless run has: a word an earlier seed registered
        // would convert where this seed's headless runs ask to register it.
        TempDir drive;
        make_c_drive(drive);
        TmuxJot jot(work.path(), drive.path(), work.file("err"), kFile, pane_rows);
        ASSERT_TRUE(jot.started());
        std::vector<Step> steps = {key("{F4}", "F4")};
        for (Step& step : random_session(seed, count))
            steps.push_back(std::move(step));
        std::string script;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            script += step.script;
            ASSERT_TRUE(jot.send(step.tmux_keys, step.literal)) << step.tmux_keys;
            const ShownScreen expected = headless_screen(script);
            ASSERT_EQ(jot.wait_for(expected), expected)
                << "the pane differs from the video memory after key " << i << " of " << script;
            const std::vector<std::string> lines = jot.pane_lines();
            ASSERT_TRUE(is_status_line(lines[kTmuxStatusRow]))
                << "status line \"" << lines[kTmuxStatusRow] << "\" after " << script;
            for (std::size_t r = kTmuxStatusRow + 1; r < lines.size(); ++r)
                ASSERT_EQ(lines[r], "") << "row " << r << " after " << script;
            const std::vector<std::string> reversed = jot.reversed_columns();
            for (std::size_t r = kTmuxStatusRow; r < reversed.size(); ++r)
                ASSERT_EQ(reversed[r], "") << "row " << r << " reversed after " << script;
            marked_keys_ += std::any_of(expected.reversed->begin(), expected.reversed->end(),
                                        [](const std::string& row) { return !row.empty(); });
            // A lone Esc is awaited by what it changes: it leaves the help screen, and is only
            // typed there (else the key after it could join it in one sequence).
            if (step.tmux_keys == "F1" && shows_help(expected)) {
                steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             key("{Esc}", "Escape"));
            }
        }
        matched_ = true;
    }

    std::optional<frontend::ScreenDecoder> decoder_;
    bool matched_ = false;
    int marked_keys_ = 0;  // keys after which the screen showed a marked match
};

TEST_F(TerminalDifferentialTest, ThePaneShowsTheVideoMemoryAfterEveryKey) {
    run_seed(kSuiteSeed, kSuiteActions, kSmallestRows);
    // The session's searches showed a marked match, which the pane showed reversed.
    EXPECT_GT(marked_keys_, 0);
}

// More seeds, in the smallest terminal and in the usual one by turns: JOT_TMUX_SEEDS=N runs
// seeds 1 to N, JOT_TMUX_SEEDS=FIRST-LAST those.
TEST_F(TerminalDifferentialTest, ManySeedsWhenAsked) {
    const char* set = std::getenv("JOT_TMUX_SEEDS");
    if (set == nullptr) GTEST_SKIP() << "JOT_TMUX_SEEDS=N runs N random sessions";
    char* rest = nullptr;
    long first = 1;
    long last = std::strtol(set, &rest, 10);
    if (*rest == '-') {
        first = last;
        last = std::strtol(rest + 1, nullptr, 10);
    }
    std::string failed;
    for (long seed = first; seed <= last; ++seed) {
        const int rows = seed % 2 == 0 ? kPaneRows : kSmallestRows;
        if (!run_seed(static_cast<std::uint32_t>(seed), kLongActions, rows))
            failed += " " + std::to_string(seed);
    }
    EXPECT_EQ(failed, "") << "the seeds that failed";
}

}  // namespace
}  // namespace jot::test

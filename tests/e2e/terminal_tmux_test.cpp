// SPDX-License-Identifier: GPL-3.0-or-later
// The real jot with the terminal front end inside tmux, which gives it a terminal of its own:
// what tmux shows after each key is what the headless front end reads from the screen for the
// same keys, a save writes the file, and a hang-up keeps a modified text beside its file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/c_drive.hpp"
#include "support/host_setup.hpp"
#include "support/jot_process.hpp"
#include "support/key_steps.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux_jot.hpp"

namespace jot::test {
namespace {

constexpr int kScreenRows = kTmuxScreenRows;
constexpr std::string_view kFile = "MEMO.TXT";
// How the status line's legend ends for that name, before the cursor's line and column.
constexpr std::string_view kLegendEnd = "F3 exit ^Z undo";
constexpr std::string_view kClock = kTmuxClock;

// ASCII text as a paste brings it: each character a key of scan code 0, line ends Enter's code.
std::string pasted_ascii(const std::string& text) {
    std::string script;
    char raw[16];
    for (const char c : text) {
        std::snprintf(raw, sizeof raw, "{0x%02X:0x00}", c == '\n' ? 0x0D : c);
        script += raw;
    }
    return script;
}

class TerminalTmuxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!in_path("tmux")) GTEST_SKIP() << "tmux is not installed";
        make_c_drive(c_drive_);
    }

    // The screen the headless front end reads after script, on a drive and file of its own.
    ShownScreen headless_screen(const std::string& script, const std::string& original) {
        TempDir work;
        if (!original.empty()) work.write(kFile, original);
        Session s;
        s.data_dir = c_drive_.path();
        s.keys = script;
        s.program_args = {std::string(kFile)};
        return from_screen_text(run_session(s, work.path()).screen_text);
    }

    // Types the steps one by one, each time waiting for the screen the headless run shows
    // after the same keys and comparing the two.
    // The status line ends with status_end before the cursor's line and column.
    void type_and_compare(TmuxJot& jot, const std::vector<Step>& steps,
                          const std::string& original = "",
                          const std::string& status_end = std::string(kLegendEnd)) {
        std::string script;
        for (const Step& step : steps) {
            script += step.script;
            ASSERT_TRUE(jot.send(step.tmux_keys, step.literal)) << step.tmux_keys;
            const ShownScreen expected = headless_screen(script, original);
            ASSERT_EQ(jot.wait_for(expected), expected) << "after " << script;
        }
        const std::string status = jot.status_before_position();
        EXPECT_TRUE(status.ends_with(status_end)) << jot.status_line();
        EXPECT_NE(jot.status_position(), "") << jot.status_line();
    }

    TempDir c_drive_;
    TempDir work_;
};

TEST_F(TerminalTmuxTest, ThePaneShowsWhatTheHeadlessScreenShows) {
    const std::vector<std::pair<const char*, std::vector<Step>>> sessions = {
        {"typing and moving",
         {key("{F10}", "F10"),
          text("abc"),
          key("{Enter}", "Enter"),
          text("def"),
          key("{Home}", "Home"),
          text("X"),
          key("{End}", "End"),
          text("Y"),
          key("{BS}", "BSpace"),
          key("{Left}", "Left"),
          key("{Up}", "Up"),
          key("{0xB1:0x00}", "\xef\xbd\xb1"),
          // A character that is no key of the palmtop types nothing.
          {"", "\xc3\xa9", true},
          text("Z")}},
        {"kana input and the help screen",
         {text("ka"), text("nji"), key("{Enter}", "Enter"), key("{F1}", "F1"),
          key("{Esc}", "Escape")}},
        {"a prompt left with a lone Esc, and the key after it",
         {key("{F10}", "F10"), text("ab"), key("{F2}", "F2"), key("{Esc}", "Escape"), text("c")}},
        {"control keys reach the editor",
         {key("{F10}", "F10"), text("one"), key("{Enter}", "Enter"), text("two"), key("{Up}", "Up"),
          key("{C-c}", "C-c"), key("{C-v}", "C-v"), key("{C-e}", "C-e"), key("{C-t}", "C-t"),
          key("{C-d}", "C-d")}},
        {"Tab, and Ctrl+I through Alt+I",
         {key("{F10}", "F10"), text("ab"), key("{Tab}", "Tab"), key("{C-i}", "M-i")}},
    };
    for (const auto& [what, steps] : sessions) {
        SCOPED_TRACE(what);
        TempDir work;
        TmuxJot jot(work.path(), c_drive_.path(), work.file("err"), kFile);
        ASSERT_TRUE(jot.started());
        type_and_compare(jot, steps);
        if (HasFatalFailure()) return;
    }
}

// A match the search finds is shown in reverse video, its cells and nothing else (its blanks,
// both columns of its kana), as capture-pane -e reads the pane; the next key takes it back. The
// characters and the cursor are the headless screen's after every key.
TEST_F(TerminalTmuxTest, ASearchMatchIsShownInReverseVideoUntilTheNextKey) {
    struct Marked {
        int row;
        int first;  // the columns from first to end
        int end;
    };
    struct KeyShown {
        Step step;
        std::optional<Marked> marked;  // what the key leaves marked
    };
    struct Case {
        const char* what;
        std::string memo;
        std::vector<KeyShown> keys;
    };
    const std::string memo = "one two three\r\nfour two\r\n";
    const std::vector<KeyShown> search_two = {{key("{F10}", "F10"), {}},
                                              {key("{C-f}", "C-f"), {}},
                                              {text("two"), {}},
                                              {key("{Enter}", "Enter"), Marked{0, 4, 7}}};
    std::vector<KeyShown> search_again = search_two;
    search_again.push_back({key("{F5}", "F5"), Marked{1, 5, 8}});
    const std::vector<Case> cases = {
        {"a word", memo, search_two},
        {"a word with the blank after it",
         memo,
         {{key("{F10}", "F10"), {}},
          {key("{C-f}", "C-f"), {}},
          {text("two t"), {}},
          {key("{Enter}", "Enter"), Marked{0, 4, 9}}}},
        {"the next match, on the next row", memo, search_again},
        {"kana typed in kana mode",
         sjis("漢字とかなと\r\n"),
         {{key("{C-f}", "C-f"), {}},
          {text("kana"), {}},
          {key("{Enter}", "Enter"), {}},
          {key("{Enter}", "Enter"), Marked{0, 6, 10}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir work;
        work.write(kFile, c.memo);
        TmuxJot jot(work.path(), c_drive_.path(), work.file("err"), kFile);
        ASSERT_TRUE(jot.started());
        auto expect_shown = [&](const std::string& script, const std::optional<Marked>& marked) {
            ShownScreen expected = headless_screen(script, c.memo);
            expected.reversed.emplace(static_cast<std::size_t>(kScreenRows));
            if (marked) {
                (*expected.reversed)[static_cast<std::size_t>(marked->row)] =
                    std::string(static_cast<std::size_t>(marked->first), ' ') +
                    std::string(static_cast<std::size_t>(marked->end - marked->first), '#');
            }
            ASSERT_EQ(jot.wait_for(expected), expected) << "after " << script;
        };
        std::string script;
        expect_shown(script, std::nullopt);
        // The next key takes the marking back.
        std::vector<KeyShown> keys = c.keys;
        keys.push_back({key("{Right}", "Right"), {}});
        for (const KeyShown& k : keys) {
            script += k.step.script;
            ASSERT_TRUE(jot.send(k.step.tmux_keys, k.step.literal));
            expect_shown(script, k.marked);
            if (HasFatalFailure()) return;
        }
        // Nothing below the screen is reversed either: the status line least of all.
        for (const std::string& row : jot.reversed_columns())
            EXPECT_EQ(row, "");
    }
}

// The key cases (support/key_steps.hpp) the terminal has keys for, in tmux from the cases' notes
// file and dictionary, against the headless run of the same key script: the same screen after
// every key, then the same saved text and dictionary.
class TerminalKeyCases : public ::testing::TestWithParam<std::size_t> {
  protected:
    void SetUp() override {
        if (!in_path("tmux")) GTEST_SKIP() << "tmux is not installed";
    }

    struct Outcome {
        ShownScreen screen;
        std::string text;
        std::string dictionary;
    };

    static Outcome headless(const std::string& script) {
        TempDir c;
        make_c_drive(c, {.lines = fixture_dictionary()});
        TempDir work;
        work.write(kFile, fixture_text());
        Session s;
        s.data_dir = c.path();
        s.keys = script;
        s.program_args = {std::string(kFile)};
        const SessionResult r = run_session(s, work.path());
        return {from_screen_text(r.screen_text), work.read(kFile), c.read("dic/jisyo.dic")};
    }

    static bool terminal_has_keys(const KeyCase& c) {
        return std::all_of(c.steps.begin(), c.steps.end(),
                           [](const KeyStep& s) { return !s.tmux.empty(); });
    }

    void type_and_compare(const KeyCase& c) {
        TempDir drive;
        make_c_drive(drive, {.lines = fixture_dictionary()});
        TempDir work;
        work.write(kFile, fixture_text());
        TmuxJot jot(work.path(), drive.path(), work.file("err"), kFile);
        ASSERT_TRUE(jot.started());
        std::vector<KeyStep> steps = c.steps;
        if (!c.ends) {
            steps.push_back(named_key("{F2}", "F2", "F2"));
            steps.push_back(typed("y").front());
        }
        // Keys sent before the editor has the terminal would meet the shell's line discipline
        // (Ctrl+C ending the editor).
        std::string script;
        const ShownScreen opened = headless(script).screen;
        ASSERT_EQ(jot.wait_for(opened), opened) << "at the start";
        for (std::size_t i = 0; i < steps.size(); ++i) {
            script += steps[i].script;
            ASSERT_TRUE(jot.send(steps[i].tmux, steps[i].tmux_literal)) << steps[i].tmux;
            if (c.ends && i + 1 == steps.size()) break;
            const ShownScreen expected = headless(script).screen;
            ASSERT_EQ(jot.wait_for(expected), expected) << "after " << script;
        }
        if (c.ends) {
            ASSERT_TRUE(wait_until([&] { return !jot.session_exists(); })) << "after " << script;
        }
        const Outcome want = headless(script);
        EXPECT_EQ(work.read(kFile), want.text) << "after " << script;
        EXPECT_EQ(drive.read("dic/jisyo.dic"), want.dictionary) << "after " << script;
    }
};

constexpr std::size_t kKeyShards = 6;

TEST_P(TerminalKeyCases, EveryKeyDoesWhatItDoesInAKeyScript) {
    const std::vector<KeyCase>& cases = key_cases();
    for (std::size_t i = GetParam(); i < cases.size(); i += kKeyShards) {
        if (!terminal_has_keys(cases[i])) continue;
        SCOPED_TRACE(cases[i].what);
        type_and_compare(cases[i]);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, TerminalKeyCases, ::testing::Range<std::size_t>(0, kKeyShards));

TEST_F(TerminalTmuxTest, ATooSmallTerminalAsksForMoreAndTheScreenComesBack) {
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"), kFile);
    ASSERT_TRUE(jot.started());
    type_and_compare(jot, {key("{F10}", "F10"), text("abc")});
    if (HasFatalFailure()) return;
    constexpr int kNarrow = 60, kShort = 20;
    ASSERT_TRUE(jot.resize(kNarrow, kShort));
    EXPECT_TRUE(wait_until([&] {
        const std::string first = jot.pane_lines()[0];
        return first.find("80 x 13") != std::string::npos &&
               first.find("60 x 20") != std::string::npos;
    })) << jot.pane_lines()[0];
    // Keys typed meanwhile wait for the screen to come back.
    ASSERT_TRUE(jot.send("def", true));
    ASSERT_TRUE(jot.resize(kPaneColumns, kPaneRows));
    const ShownScreen expected = headless_screen("{F10}abcdef", "");
    EXPECT_EQ(jot.wait_for(expected), expected);
}

TEST_F(TerminalTmuxTest, ASaveWritesTheFile) {
    const std::string keys = "{F10}abc{Enter}{F2}y";
    TempDir headless;
    Session s;
    s.data_dir = c_drive_.path();
    s.keys = keys;
    s.program_args = {std::string(kFile)};
    run_session(s, headless.path());
    const std::string saved = headless.read(kFile);
    ASSERT_EQ(saved.substr(0, 5), "abc\r\n");

    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"), kFile);
    ASSERT_TRUE(jot.started());
    // The message line says nothing of the save (it is the headless one); the status line does.
    type_and_compare(
        jot,
        {key("{F10}", "F10"), text("abc"), key("{Enter}", "Enter"), key("{F2}", "F2"), text("y")},
        "", "保存しました " + std::string(kClock));
    if (HasFatalFailure()) return;
    EXPECT_EQ(work_.read(kFile), saved);
    // F3 on the saved text ends jot at once, and the terminal with it.
    ASSERT_TRUE(jot.send("F3", false));
    EXPECT_TRUE(wait_until([&] { return !jot.session_exists(); }));
    EXPECT_EQ(work_.read(kFile), saved);
    EXPECT_FALSE(work_.exists(std::string(kFile) + ".save"));
}

TEST_F(TerminalTmuxTest, AHangUpKeepsTheModifiedTextBesideItsFile) {
    const std::string original = "original text\r\n";
    const std::vector<Step> steps = {key("{F10}", "F10"), text("abc")};
    // What a save would have written: the same keys, then F2 and y, headless.
    TempDir headless;
    headless.write(kFile, original);
    Session s;
    s.data_dir = c_drive_.path();
    s.keys = "{F10}abc{F2}y";
    s.program_args = {std::string(kFile)};
    run_session(s, headless.path());
    const std::string modified = headless.read(kFile);
    ASSERT_NE(modified, original);

    constexpr int kKillSession = 0;  // no signal of the test's own: tmux closes the terminal
    for (const auto& [what, signal] : std::vector<std::pair<const char*, int>>{
             {"tmux kill-session", kKillSession}, {"SIGHUP", SIGHUP}, {"SIGTERM", SIGTERM}}) {
        SCOPED_TRACE(what);
        TempDir work;
        work.write(kFile, original);
        TmuxJot jot(work.path(), c_drive_.path(), work.file("err"), kFile);
        ASSERT_TRUE(jot.started());
        type_and_compare(jot, steps, original);
        if (HasFatalFailure()) return;
        const std::optional<pid_t> pid = jot.jot_pid();
        ASSERT_TRUE(pid);
        if (signal == kKillSession) {
            ASSERT_TRUE(jot.kill_session());
        } else {
            ASSERT_EQ(kill(*pid, signal), 0);
        }
        const std::string rescue = std::string(kFile) + ".save";
        EXPECT_TRUE(wait_until([&] { return work.read("err").find(rescue) != std::string::npos; }))
            << work.read("err");
        EXPECT_EQ(work.read(rescue), modified);
        EXPECT_EQ(work.read(kFile), original);
    }
}

// The screen with its rows' blanks left out: a terminal may show a character of two cells in
// one column (① is one of East Asian width "ambiguous") with a blank column behind it.
ShownScreen without_blanks(ShownScreen s) {
    for (std::string& row : s.rows)
        std::erase(row, ' ');
    return s;
}

// Characters font.14 has no glyph of are drawn as 〓, and the terminal shows them as the
// characters they are, as the screen text reads them, beside a real 〓.
TEST_F(TerminalTmuxTest, ACharacterWithoutAGlyphIsShownAsItself) {
    const std::string original = "\x87\x40\xFB\xFC\x81\xAC\r\n";  // ①髙〓, Shift-JIS
    TempDir work;
    work.write(kFile, original);
    TmuxJot jot(work.path(), c_drive_.path(), work.file("err"), kFile);
    ASSERT_TRUE(jot.started());
    std::string script;
    for (const Step& step : {key("{Right}", "Right"), key("{F10}", "F10"), text("z")}) {
        script += step.script;
        ASSERT_TRUE(jot.send(step.tmux_keys, step.literal)) << step.tmux_keys;
        const ShownScreen expected = without_blanks(headless_screen(script, original));
        ShownScreen shown;
        EXPECT_TRUE(wait_until([&] { return (shown = without_blanks(jot.shown())) == expected; }))
            << "after " << script << "\n"
            << shown << "\nexpected\n"
            << expected;
    }
    EXPECT_EQ(without_blanks(jot.shown()).rows[0], "①z髙〓↵");
}

// Text from outside: tmux send-keys -l with characters beyond ASCII (as an input method or a
// paste without brackets types them), and a bracketed paste, whose ASCII is text too, never
// romaji; both in kana mode. The headless run types the same text through its key script.
TEST_F(TerminalTmuxTest, TextFromOutsideGoesInAsItIs) {
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"), kFile);
    ASSERT_TRUE(jot.started());
    const std::string pasted = "abc\nkanji\n";
    std::vector<Step> steps = {text("日本語テスト"), text("ka"), text("日"),
                               key("{Enter}", "Enter")};
    type_and_compare(jot, steps);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(jot.paste(pasted + "漢字"));
    const std::string script = "日本語テストka日{Enter}" + pasted_ascii(pasted) + "漢字";
    const ShownScreen expected = headless_screen(script, "");
    ASSERT_EQ(jot.wait_for(expected), expected);
    ASSERT_TRUE(jot.send("F2", false));
    ASSERT_TRUE(jot.send("y", true));
    EXPECT_TRUE(wait_until([&] { return work_.exists(std::string(kFile)); }));
    EXPECT_TRUE(wait_until([&] {
        return work_.read(std::string(kFile)) ==
               "\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x58\x83"
               "\x67\x82\xA9\x93\xFA\r\nabc\r\nkanji\r\n"
               "\x8A\xBF\x8E\x9A";
    })) << work_.read(std::string(kFile));
}

// A paste past the capacity stops at the capacity message: the key that ends the message and
// all the paste behind it are dropped.
TEST_F(TerminalTmuxTest, APastePastTheCapacityStopsThere) {
    const std::string original(15998, 'x');
    work_.write(kFile, original);
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"), kFile);
    ASSERT_TRUE(jot.started());
    type_and_compare(jot, {key("{C-e}", "C-e")}, original);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(jot.paste("日本語テスト\nmore text"));
    EXPECT_TRUE(wait_until([&] { return jot.pane_lines()[kScreenRows - 1].empty(); }));
    ASSERT_TRUE(jot.send("F2", false));
    ASSERT_TRUE(jot.send("y", true));
    EXPECT_TRUE(wait_until([&] { return work_.read(std::string(kFile)) != original; }));
    EXPECT_EQ(work_.read(std::string(kFile)), original + "\x93\xFA");
}

// The status line shows the indicators the program lights and the file's name, always current;
// characters without a code are noted there until the next key.
TEST_F(TerminalTmuxTest, TheStatusLineShowsTheIndicators) {
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"), kFile);
    ASSERT_TRUE(jot.started());
    auto shows = [&](std::vector<std::string> parts, std::vector<std::string> absent) {
        return wait_until([&] {
            const std::string line = jot.status_line();
            for (const std::string& part : parts)
                if (line.find(part) == std::string::npos) return false;
            for (const std::string& part : absent)
                if (line.find(part) != std::string::npos) return false;
            return true;
        });
    };
    EXPECT_TRUE(
        shows({"F10 かな", "F4 学習ON", std::string(kFile), std::string(kLegendEnd)}, {"修正"}))
        << jot.status_line();
    ASSERT_TRUE(jot.send("F10", false));
    EXPECT_TRUE(shows({"F10 直接"}, {"修正"})) << jot.status_line();
    ASSERT_TRUE(jot.send("x", true));
    EXPECT_TRUE(shows({"F10 直接", "修正"}, {})) << jot.status_line();
    ASSERT_TRUE(jot.send("F4", false));
    EXPECT_TRUE(shows({"F4 学習OFF", "修正"}, {})) << jot.status_line();
    ASSERT_TRUE(jot.send("\xc3\xa9\xf0\x9f\x98\x80", true));
    EXPECT_TRUE(shows({"2 left out: no Shift-JIS code"}, {"F3 exit"})) << jot.status_line();
    ASSERT_TRUE(jot.send("F2", false));
    EXPECT_TRUE(shows({"F3 exit"}, {"left out"})) << jot.status_line();
    ASSERT_TRUE(jot.send("y", true));
    EXPECT_TRUE(shows({"F10 直接", "F4 学習OFF", std::string(kFile)}, {"修正"}))
        << jot.status_line();
    EXPECT_EQ(work_.read(std::string(kFile)), "x");
}

// A region copied leaves the terminal by OSC 52, which tmux (with set-clipboard on) takes into
// a paste buffer: UTF-8 with LF line ends. Pasted back, bracketed, it goes in as text.
TEST_F(TerminalTmuxTest, ACopyLeavesByOsc52AndComesBackAsAPaste) {
    work_.write(kFile, sjis("日本語\r\nabc\r\n"));
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"), kFile);
    ASSERT_TRUE(jot.started());
    ASSERT_TRUE(jot.take_clipboard());
    const std::vector<Step> steps = {key("{S-Right}", "S-Right"), key("{S-Down}", "S-Down"),
                                     key("{C-x}", "C-x")};
    std::string script;
    for (const Step& step : steps) {
        script += step.script;
        ASSERT_TRUE(jot.send(step.tmux_keys, step.literal));
    }
    const ShownScreen expected = headless_screen(script, sjis("日本語\r\nabc\r\n"));
    ASSERT_EQ(jot.wait_for(expected), expected);
    EXPECT_TRUE(wait_until([&] { return jot.newest_buffer() == "日本語\na"; }))
        << jot.newest_buffer().value_or("(no buffer)");
    ASSERT_TRUE(jot.paste("日本語\na"));
    ASSERT_TRUE(jot.send("F2", false));
    ASSERT_TRUE(jot.send("y", true));
    EXPECT_TRUE(wait_until([&] { return work_.read(kFile) == sjis("日本語\r\nabc\r\n"); }))
        << work_.read(kFile);
}

// Inside tmux, Ctrl+V asks for tmux's clipboard (OSC 52, which set-clipboard on answers from
// the newest paste buffer) and pastes a buffer newer than the editor's own copy: a text copied
// in tmux comes in at the cursor, as a region. The editor's own copy, read back, is not newer:
// after a line copy Ctrl+V inserts the row, as it always has. Keys typed while the answer is
// on its way come after the paste.
TEST_F(TerminalTmuxTest, CtrlVPastesTmuxsNewestBufferWhenTmuxAnswersTheClipboardQuestion) {
    const std::string original = sjis("abc\r\ndef\r\n");
    work_.write(kFile, original);
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"), kFile);
    ASSERT_TRUE(jot.started());
    ASSERT_TRUE(jot.take_clipboard());
    std::string script;
    auto expect = [&](const std::string& what) {
        const ShownScreen expected = headless_screen(script, original);
        ASSERT_EQ(jot.wait_for(expected), expected) << what << ": " << script;
    };
    // In direct mode, so that the letters typed after the paste are letters. A line end of the
    // buffer is one in the text; the editor pastes it as text from outside.
    ASSERT_TRUE(jot.send("F10", false));
    ASSERT_TRUE(jot.set_buffer("外から\nの文"));
    ASSERT_TRUE(jot.send("C-v", false));
    ASSERT_TRUE(jot.send("xy", true));
    script += "{F10}外から{0x0D:0x00}の文xy";
    expect("tmux's buffer pasted, the keys after it typed");
    if (HasFatalFailure()) return;
    for (const Step& step : {key("{C-t}", "C-t"), key("{S-Right}", "S-Right"),
                             key("{S-Right}", "S-Right"), key("{C-c}", "C-c")}) {
        ASSERT_TRUE(jot.send(step.tmux_keys, step.literal));
        script += step.script;
    }
    expect("a region copied");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(wait_until([&] { return jot.newest_buffer() == "外か"; }))
        << jot.newest_buffer().value_or("(no buffer)");
    for (const Step& step : {key("{Down}", "Down"), key("{C-c}", "C-c"), key("{C-v}", "C-v")}) {
        ASSERT_TRUE(jot.send(step.tmux_keys, step.literal));
        script += step.script;
    }
    expect("the row copied last inserted, not the editor's own copy read back");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(jot.set_buffer("新しい"));
    ASSERT_TRUE(jot.send("C-v", false));
    script += "新しい";
    expect("a newer buffer pasted");
}

// Where tmux does not answer (set-clipboard external, its default), Ctrl+V pastes the
// editor's own clipboard: tmux's buffers stay tmux's.
TEST_F(TerminalTmuxTest, CtrlVPastesTheEditorsOwnWhereTmuxDoesNotAnswer) {
    const std::string original = sjis("abc\r\ndef\r\n");
    work_.write(kFile, original);
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"), kFile);
    ASSERT_TRUE(jot.started());
    ASSERT_TRUE(jot.set_buffer("外から"));
    const std::vector<Step> steps = {key("{C-v}", "C-v"), key("{S-Right}", "S-Right"),
                                     key("{C-c}", "C-c"), key("{End}", "End"),
                                     key("{C-v}", "C-v"), key("{C-v}", "C-v")};
    type_and_compare(jot, steps, original);
}

// The status line ends with the cursor's line (by line ends) and column: after Ctrl+L to a
// line, word moves, and the Shift keys, which tmux sends as xterm does (CSI 1;2C, CSI 15;2~)
// and which move as the keys without Shift do until something gives them a use of their own;
// Shift+F5, which has one, finds the search string backwards.
TEST_F(TerminalTmuxTest, TheStatusLineShowsTheCursorsLineAndColumn) {
    // In Shift-JIS with CR LF, the program's own form, which every run reads as it is.
    std::string original;
    for (int i = 1; i <= 40; ++i)
        original += test::sjis("L" + std::to_string(i) + " 日本語のテキスト\r\n");
    work_.write(kFile, original);
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"), kFile);
    ASSERT_TRUE(jot.started());
    EXPECT_TRUE(wait_until([&] { return jot.status_position() == "1:1"; })) << jot.status_line();
    struct Case {
        std::vector<Step> steps;
        std::string position;
    };
    const std::vector<Case> cases = {
        {{key("{C-l}", "C-l"), text("12"), key("{Enter}", "Enter")}, "12:1"},
        {{key("{C-Right}", "C-Right")}, "12:5"},
        {{key("{C-Right}", "C-Right")}, "12:8"},
        {{key("{C-Right}", "C-Right")}, "12:9"},
        {{key("{C-Left}", "C-Left"), key("{C-Left}", "C-Left")}, "12:5"},
        {{key("{S-Right}", "S-Right"), key("{S-Down}", "S-Down")}, "13:6"},
        {{key("{S-End}", "S-End")}, "13:13"},
        {{key("{S-Left}", "S-Left"), key("{S-Up}", "S-Up")}, "12:12"},
        {{key("{C-l}", "C-l"), text("99"), key("{Enter}", "Enter")}, "40:1"},
        {{key("{S-End}", "S-End"), key("{S-Home}", "S-Home"), key("{S-PgUp}", "S-PgUp")}, "29:1"},
        {{key("{S-PgDn}", "S-PgDn")}, "40:1"},
        // L3 from the last line: the search wraps to line 3, Shift+F5 wraps back to L39.
        {{key("{F10}", "F10"), key("{C-f}", "C-f"), text("L3"), key("{Enter}", "Enter")}, "3:1"},
        {{key("{S-F5}", "S-F5")}, "39:1"},
    };
    std::string script;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        for (const Step& step : c.steps) {
            script += step.script;
            ASSERT_TRUE(jot.send(step.tmux_keys, step.literal)) << step.tmux_keys;
            const ShownScreen expected = headless_screen(script, original);
            ASSERT_EQ(jot.wait_for(expected), expected) << "after " << script;
        }
        EXPECT_TRUE(wait_until([&] { return jot.status_position() == c.position; }))
            << jot.status_line();
        EXPECT_TRUE(jot.status_before_position().ends_with(kLegendEnd)) << jot.status_line();
    }
}

// The status line names the file as the host does, not by the alias the program sees it by: a
// long name there, and a Japanese one that the save makes.
TEST_F(TerminalTmuxTest, TheStatusLineShowsTheHostsName) {
    work_.write("my-notes-2027.md", "notes\n");
    for (const std::string name : {"my-notes-2027.md", "日記.txt"}) {
        SCOPED_TRACE(name);
        TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"), name);
        ASSERT_TRUE(jot.started());
        EXPECT_TRUE(wait_until([&] {
            const std::string line = jot.status_line();
            return line.find("  " + name + "  ") != std::string::npos &&
                   line.find('~') == std::string::npos;
        })) << jot.status_line();
        ASSERT_TRUE(jot.send("F10", false));
        ASSERT_TRUE(jot.send("a", true));
        ASSERT_TRUE(jot.send("F3", false));
        ASSERT_TRUE(jot.send("y", true));
        EXPECT_TRUE(wait_until([&] { return !jot.session_exists(); }));
        EXPECT_EQ(work_.read(name).substr(0, 1), "a");
    }
    EXPECT_EQ(names_in(work_.path()),
              (std::vector<std::string>{"err", "my-notes-2027.md", "日記.txt"}));
}

// A file the user may not write shows 読専 beside the screen; Shift+F2, as the terminal sends
// it, saves the text under a name typed on the message line, and from then on the status line
// names that file, which may be written.
TEST_F(TerminalTmuxTest, SaveAsFromAReadOnlyFileRenamesTheStatusLine) {
    work_.write("ro.txt", "ro\n");
    chmod(work_.file("ro.txt").c_str(), 0444);
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"), "ro.txt");
    ASSERT_TRUE(jot.started());
    auto shows = [&](std::vector<std::string> parts, std::vector<std::string> absent) {
        return wait_until([&] {
            const std::string line = jot.status_line();
            for (const std::string& part : parts)
                if (line.find(part) == std::string::npos) return false;
            for (const std::string& part : absent)
                if (line.find(part) != std::string::npos) return false;
            return true;
        });
    };
    EXPECT_TRUE(shows({"読専", "ro.txt"}, {"修正"})) << jot.status_line();
    ASSERT_TRUE(jot.send("F10", false));
    ASSERT_TRUE(jot.send("x", true));
    EXPECT_TRUE(shows({"修正 読専"}, {})) << jot.status_line();
    ASSERT_TRUE(jot.send("S-F2", false));
    ASSERT_TRUE(jot.send("new-notes.md", true));
    ASSERT_TRUE(jot.send("Enter", false));
    EXPECT_TRUE(shows({"new-notes.md"}, {"修正", "読専", "ro.txt"})) << jot.status_line();
    ASSERT_TRUE(jot.send("F3", false));
    EXPECT_TRUE(wait_until([&] { return !jot.session_exists(); }));
    EXPECT_EQ(work_.read("new-notes.md"), "xro\n");
    EXPECT_EQ(work_.read("ro.txt"), "ro\n");
}

// The first save of a new text never replaces a file it did not open: a file that appears
// under its name, where the new text is to be made, after the editor started, is left alone,
// the save says so, and the text stays modified.
TEST_F(TerminalTmuxTest, AFileThatAppearsUnderANewTextsNameIsLeftAlone) {
    std::filesystem::create_directories(work_.file("notes"));
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"), "notes/memo.txt");
    ASSERT_TRUE(jot.started());
    auto message_line_shows = [&](const std::string& text) {
        return wait_until([&] { return jot.pane_lines()[kScreenRows - 1] == text; });
    };
    EXPECT_TRUE(message_line_shows("【memo.txt】新規ファイルです")) << jot.pane_lines()[11];
    work_.write("notes/MEMO.TXT", "precious\r\n");
    ASSERT_TRUE(jot.send("F10", false));
    ASSERT_TRUE(jot.send("new", true));
    ASSERT_TRUE(jot.send("F2", false));
    ASSERT_TRUE(jot.send("y", true));
    EXPECT_TRUE(message_line_shows(
        "【memo.txt】同名のファイルが既にあります(Press a key)（Shift+F2:別名保存）"))
        << jot.pane_lines()[kScreenRows - 1];
    // Any key goes on with the editing (not Esc, which the terminal would wait to tell from
    // the start of the next key's sequence).
    ASSERT_TRUE(jot.send("q", true));
    EXPECT_TRUE(message_line_shows(""));
    ASSERT_TRUE(jot.send("F3", false));
    EXPECT_TRUE(message_line_shows("修正テキストを保存しますか？（y/n/Esc）"))
        << jot.pane_lines()[kScreenRows - 1];
    ASSERT_TRUE(jot.send("n", true));
    EXPECT_TRUE(wait_until([&] { return !jot.session_exists(); }));
    EXPECT_EQ(work_.read("notes/MEMO.TXT"), "precious\r\n");
    EXPECT_EQ(names_in(work_.path() + "/notes"), std::vector<std::string>{"MEMO.TXT"});
}

// A save is told on the status line, with the time; a failed one until the key after it, which
// also ends the program's message of it. The message line is the headless one all along. A save
// under another name (Shift+F2) is told as any save.
TEST_F(TerminalTmuxTest, TheStatusLineTellsOfASaveAndOfAFailedOneUntilTheNextKey) {
    const std::string saved = "保存しました " + std::string(kClock);
    const std::string failed = "保存できませんでした " + std::string(kClock);
    struct Send {
        std::string tmux_keys;
        bool literal;
    };
    const std::vector<Send> save = {{"F2", false}, {"y", true}};
    const std::vector<Send> save_as = {{"S-F2", false}, {"COPY.TXT", true}, {"Enter", false}};
    struct Case {
        const char* what;
        std::string options;
        std::vector<Send> sends;
        std::string script;                  // the same keys for the headless run
        std::string saved_as;                // the file the save writes
        std::optional<std::string> content;  // what it holds then; nothing: it is not there
        std::string told;
        std::string after_next_key;
    };
    const std::vector<Case> cases = {
        {"a save", "", save, "{F2}y", std::string(kFile), "xold", saved, saved},
        {"a save whose unique file cannot be made", "--fail-dos=create", save, "{F2}y",
         std::string(kFile), "old", failed, std::string(kLegendEnd)},
        {"a save whose write fails", "--fail-dos=write", save, "{F2}y", std::string(kFile), "old",
         failed, std::string(kLegendEnd)},
        {"a save whose rename fails", "--fail-dos=rename", save, "{F2}y", std::string(kFile), "old",
         failed, std::string(kLegendEnd)},
        {"a save under another name", "", save_as, "{S-F2}COPY.TXT{Enter}", "COPY.TXT", "xold",
         saved, saved},
        {"a save under another name whose file cannot be made", "--fail-dos=create", save_as,
         "{S-F2}COPY.TXT{Enter}", "COPY.TXT", std::nullopt, failed, std::string(kLegendEnd)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir work;
        work.write(kFile, "old");
        TmuxJot jot(work.path(), c_drive_.path(), work.file("err"), kFile, kPaneRows, c.options);
        ASSERT_TRUE(jot.started());
        // Not told before a save.
        type_and_compare(jot, {key("{F10}", "F10"), text("x")}, "old");
        if (HasFatalFailure()) return;
        for (const Send& send : c.sends)
            ASSERT_TRUE(jot.send(send.tmux_keys, send.literal));
        // The headless screen after the same keys, with the same failure.
        auto headless_after = [&](const std::string& keys) {
            Session s;
            s.data_dir = c_drive_.path();
            s.keys = keys;
            if (!c.options.empty()) s.options = {c.options};
            s.program_args = {std::string(kFile)};
            TempDir headless;
            headless.write(kFile, "old");
            return from_screen_text(run_session(s, headless.path()).screen_text);
        };
        const ShownScreen expected = headless_after("{F10}x" + c.script);
        ASSERT_EQ(jot.wait_for(expected), expected);
        EXPECT_TRUE(wait_until([&] { return jot.status_before_position().ends_with(c.told); }))
            << jot.status_line();
        EXPECT_EQ(work.exists(c.saved_as) ? std::optional(work.read(c.saved_as)) : std::nullopt,
                  c.content);
        EXPECT_EQ(work.read(kFile), c.saved_as == kFile ? *c.content : "old");
        // The next key: after a failure it ends the program's message too.
        ASSERT_TRUE(jot.send("z", true));
        const ShownScreen next = headless_after("{F10}x" + c.script + "z");
        ASSERT_EQ(jot.wait_for(next), next);
        EXPECT_TRUE(wait_until([&] {
            return jot.status_before_position().ends_with(c.after_next_key);
        })) << jot.status_line();
    }
}

// A text kept by an earlier run is named on the message line at the start, where it stays, not
// only on standard error, which the terminal's screen hides.
TEST_F(TerminalTmuxTest, TheMessageLineNamesATextKeptByAnEarlierRun) {
    work_.write(kFile, "old");
    work_.write(std::string(kFile) + ".save", "kept");
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"), kFile);
    ASSERT_TRUE(jot.started());
    const std::string told = "【MEMO.TXT】を開きました【前回の退避: MEMO.TXT.save】";
    EXPECT_TRUE(wait_until([&] { return jot.pane_lines()[kScreenRows - 1] == told; }))
        << jot.pane_lines()[kScreenRows - 1];
    ASSERT_TRUE(jot.send("F3", false));
    EXPECT_TRUE(wait_until([&] { return !jot.session_exists(); }));
    EXPECT_NE(work_.read("err").find(work_.file(std::string(kFile) + ".save")), std::string::npos)
        << work_.read("err");
}

// A word registered is written to the user dictionary as carefully as a save, but it is no save
// of the text: the status line tells of none.
TEST_F(TerminalTmuxTest, ARegisteredWordIsNoSaveOfTheText) {
    TempDir drive;
    make_c_drive(drive, {.lines = {"かんじ /漢字/"}});
    TmuxJot jot(work_.path(), drive.path(), work_.file("err"), kFile);
    ASSERT_TRUE(jot.started());
    // か has no candidate: Space offers to register it, and 漢字 is made for it inside.
    ASSERT_TRUE(jot.send("ka ", true));
    EXPECT_TRUE(wait_until([&] { return jot.pane_lines()[kScreenRows - 1].starts_with("【登録"); }))
        << jot.pane_lines()[kScreenRows - 1];
    ASSERT_TRUE(jot.send("kanji ", true));
    ASSERT_TRUE(jot.send("Enter", false));
    ASSERT_TRUE(jot.send("Enter", false));
    EXPECT_TRUE(wait_until([&] { return jot.pane_lines()[0].starts_with("漢字"); }))
        << jot.pane_lines()[0];
    EXPECT_TRUE(drive.exists("dic/USER.DIC"));
    EXPECT_EQ(jot.status_line().find("保存"), std::string::npos) << jot.status_line();
    ASSERT_TRUE(jot.send("F3", false));
    ASSERT_TRUE(jot.send("n", true));
    EXPECT_TRUE(wait_until([&] { return !jot.session_exists(); }));
}

}  // namespace
}  // namespace jot::test

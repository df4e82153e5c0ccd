// The real jot with the terminal front end inside tmux, which gives it a terminal of its own:
// what tmux shows after each key is what the headless front end reads from the screen for the
// same keys, a save writes the file, and a hang-up keeps a modified text beside its file.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/c_drive.hpp"
#include "support/jot_process.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux_jot.hpp"

namespace jot::test {
namespace {

constexpr int kScreenRows = kTmuxScreenRows;
constexpr int kStatusRow = kTmuxStatusRow;
constexpr std::string_view kFile = "MEMO.TXT";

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
    void type_and_compare(TmuxJot& jot, const std::vector<Step>& steps,
                          const std::string& original = "") {
        std::string script;
        for (const Step& step : steps) {
            script += step.script;
            ASSERT_TRUE(jot.send(step.tmux_keys, step.literal)) << step.tmux_keys;
            const ShownScreen expected = headless_screen(script, original);
            ASSERT_EQ(jot.wait_for(expected), expected) << "after " << script;
        }
        EXPECT_NE(jot.pane_lines()[kStatusRow].find("F3 exit"), std::string::npos);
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
    type_and_compare(jot, {key("{F10}", "F10"), text("abc"), key("{Enter}", "Enter"),
                           key("{F2}", "F2"), text("y")});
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
    EXPECT_TRUE(shows({"F10 かな", "F4 学習ON", std::string(kFile), "F3 exit"}, {"修正"}))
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

}  // namespace
}  // namespace jot::test

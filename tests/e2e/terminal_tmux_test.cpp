// The real jot with the terminal front end inside tmux, which gives it a terminal of its own:
// what tmux shows after each key is what the headless front end reads from the screen for the
// same keys, a save writes the file, and a hang-up keeps a modified text beside its file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/c_drive.hpp"
#include "support/host_setup.hpp"
#include "support/jot_process.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {
namespace {

using std::chrono::milliseconds;

// Generous bounds for a loaded machine; no test depends on how fast anything is.
constexpr milliseconds kScreenLimit{30000};
constexpr milliseconds kRetryPause{50};
constexpr int kPaneColumns = 80;
constexpr int kPaneRows = 24;
constexpr int kScreenRows = 12;
constexpr int kStatusRow = 12;
constexpr int kCellWidth = 8;
constexpr int kRowHeight = 16;
constexpr std::string_view kFile = "MEMO.TXT";

bool in_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

struct CommandResult {
    bool ok = false;  // ran and exited with 0
    std::string out;
};

// Runs tmux with args, in a UTF-8 locale so that its server measures characters as jot does.
CommandResult run_tmux(const std::vector<std::string>& args) {
    int out_pipe[2];
    if (pipe(out_pipe) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("TMUX");
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(out_pipe[1], 1);
        dup2(null, 2);
        close(out_pipe[0]);
        close(out_pipe[1]);
        std::vector<char*> argv{const_cast<char*>("tmux")};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp("tmux", argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    CommandResult result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out_pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    close(out_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// What the screen shows in terminal terms: rows 0-11, the cursor's row and column.
struct ShownScreen {
    std::vector<std::string> rows;
    std::optional<std::pair<int, int>> cursor;
    friend bool operator==(const ShownScreen&, const ShownScreen&) = default;
};

std::ostream& operator<<(std::ostream& out, const ShownScreen& s) {
    for (const std::string& row : s.rows)
        out << "|" << row << "\n";
    if (s.cursor) return out << "cursor row " << s.cursor->first << " column " << s.cursor->second;
    return out << "cursor hidden";
}

// The headless screen text as the terminal should show it.
ShownScreen from_screen_text(const std::string& text) {
    ShownScreen shown;
    for (int r = 0; r < kScreenRows; ++r)
        shown.rows.push_back(screen_row(text, r));
    const std::string cursor_line = screen_row(text, kScreenRows);
    int x = 0, y = 0;
    if (std::sscanf(cursor_line.c_str(), "cursor x=%d y=%d", &x, &y) == 2)
        shown.cursor = std::pair{y / kRowHeight, x / kCellWidth};
    return shown;
}

std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// jot --frontend=terminal in a tmux session of its own, on a server of its own whose socket
// goes with the test's directory. The terminal takes a UTF-8 locale; the texts stay Shift-JIS,
// as the headless runs they are compared with write them under the C locale.
class TmuxJot {
  public:
    TmuxJot(const std::string& cwd, const std::string& c_drive, const std::string& err_file,
            const std::string& file = std::string(kFile))
        : socket_(socket_dir_.file("tmux")) {
        const std::string command =
            "exec env LANG=C.UTF-8 LC_ALL=C.UTF-8 " + quoted(std::string(JOT_BINARY_DIR) + "/jot") +
            " --frontend=terminal --encoding=sjis --data=" + quoted(c_drive) + " -- " +
            quoted(file) + " 2>" + quoted(err_file);
        started_ = tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(kPaneColumns),
                         "-y", std::to_string(kPaneRows), "-c", cwd, command})
                       .ok;
    }
    ~TmuxJot() { tmux({"kill-server"}); }
    TmuxJot(const TmuxJot&) = delete;
    TmuxJot& operator=(const TmuxJot&) = delete;

    bool started() const { return started_; }

    // Sends tmux key names, or text as it is.
    bool send(const std::string& keys, bool literal) {
        std::vector<std::string> args{"send-keys", "-t", "0"};
        if (literal) args.push_back("-l");
        args.push_back(keys);
        return tmux(args).ok;
    }

    std::vector<std::string> pane_lines() {
        std::vector<std::string> lines;
        std::istringstream in(tmux({"capture-pane", "-p", "-t", "0"}).out);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(trimmed(line));
        lines.resize(kPaneRows);
        return lines;
    }

    ShownScreen shown() {
        ShownScreen s;
        const std::vector<std::string> lines = pane_lines();
        s.rows.assign(lines.begin(), lines.begin() + kScreenRows);
        int x = 0, y = 0, visible = 0;
        const std::string cursor =
            tmux({"display-message", "-p", "-t", "0", "#{cursor_x} #{cursor_y} #{cursor_flag}"})
                .out;
        if (std::sscanf(cursor.c_str(), "%d %d %d", &x, &y, &visible) == 3 && visible)
            s.cursor = std::pair{y, x};
        return s;
    }

    // Waits, within the limit, for the pane to show expected; what it shows at the end.
    ShownScreen wait_for(const ShownScreen& expected) {
        const auto deadline = std::chrono::steady_clock::now() + kScreenLimit;
        ShownScreen now = shown();
        while (now != expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(kRetryPause);
            now = shown();
        }
        return now;
    }

    std::optional<pid_t> jot_pid() {
        const CommandResult r = tmux({"display-message", "-p", "-t", "0", "#{pane_pid}"});
        if (!r.ok) return std::nullopt;
        return static_cast<pid_t>(std::atoi(r.out.c_str()));
    }

    // Pastes text as a terminal does when its user pastes: bracketed, as jot asked for.
    bool paste(const std::string& text) {
        return tmux({"set-buffer", "-b", "typing", "--", text}).ok &&
               tmux({"paste-buffer", "-p", "-d", "-b", "typing", "-t", "0"}).ok;
    }

    std::string status_line() { return pane_lines()[kStatusRow]; }

    bool resize(int columns, int rows) {
        return tmux({"resize-window", "-t", "0", "-x", std::to_string(columns), "-y",
                     std::to_string(rows)})
            .ok;
    }
    bool kill_session() { return tmux({"kill-session", "-t", "0"}).ok; }
    bool session_exists() { return tmux({"has-session", "-t", "0"}).ok; }

  private:
    CommandResult tmux(std::vector<std::string> args) {
        args.insert(args.begin(), {"-u", "-S", socket_});
        return run_tmux(args);
    }

    TempDir socket_dir_;
    std::string socket_;
    bool started_ = false;
};

// One key or text: as a key script has it, and as tmux sends it.
struct Step {
    std::string script;
    std::string tmux_keys;
    bool literal = false;  // tmux_keys is text, not key names
};

Step key(std::string script, std::string tmux_name) {
    return {std::move(script), std::move(tmux_name), false};
}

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
Step text(std::string typed) {
    return {typed, typed, true};
}

template <typename Predicate>
bool wait_until(Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + kScreenLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kRetryPause);
    }
    return true;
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
        TmuxJot jot(work.path(), c_drive_.path(), work.file("err"));
        ASSERT_TRUE(jot.started());
        type_and_compare(jot, steps);
        if (HasFatalFailure()) return;
    }
}

TEST_F(TerminalTmuxTest, ATooSmallTerminalAsksForMoreAndTheScreenComesBack) {
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"));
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

    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"));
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
        TmuxJot jot(work.path(), c_drive_.path(), work.file("err"));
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
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"));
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
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"));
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
    TmuxJot jot(work_.path(), c_drive_.path(), work_.file("err"));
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
                   line.find("~") == std::string::npos;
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

}  // namespace
}  // namespace jot::test

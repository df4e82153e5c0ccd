// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/tmux_jot.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <locale.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <sstream>
#include <string_view>

#include "format/utf8.hpp"
#include "support/jot_process.hpp"

namespace jot::test {
namespace {

// Runs the editor in a pane of a private tmux server and turns what tmux reports into ShownScreen
// values that compare equal to the headless screen text. Every tmux command goes through
// TmuxJot::tmux, which adds the server's socket, and run_tmux, which forks, collects standard
// output and gives success as a flag. Text, reverse video and cursor are read by separate
// commands, so wait_for reads the screen again until it matches or the limit passes. The
// constructor must have started the session before the other calls mean anything, and the
// destructor ends the server.
constexpr int kCellWidth = 8;
constexpr int kRowHeight = 16;

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

std::string trimmed(std::string s) {
    // For an all-blank string find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Runs tmux with args, in a UTF-8 locale so that its server measures characters as jot does;
// whether it exited with 0, and its standard output.
std::pair<bool, std::string> run_tmux(const std::vector<std::string>& args) {
    int out_pipe[2];
    if (pipe(out_pipe) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("LANG", "C.UTF-8", 1);
        // With TMUX set, as when the tests themselves run inside tmux, new-session would take
        // itself for a nested client.
        unsetenv("TMUX");
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(out_pipe[1], 1);
        dup2(null, 2);
        close(out_pipe[0]);
        close(out_pipe[1]);
        std::vector<char*> argv{const_cast<char*>("tmux")};
        // The pointers lead into the strings of args, which stay alive until execvp replaces the
        // process.
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp("tmux", argv.data());
        // Reached only when execvp fails. _exit leaves the stdio buffers copied from the parent
        // unflushed, and the 127 makes the call count as failed.
        _exit(127);
    }
    // The parent's copy of the write end must go first, or the read loop below would never see end
    // of file.
    close(out_pipe[1]);
    std::string out;
    char buffer[4096];
    for (;;) {
        // Output is drained before waitpid: a child writing more than the pipe holds would
        // otherwise block while the parent waits for it to end.
        const ssize_t n = read(out_pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(out_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, std::move(out)};
}

// The columns tmux gives a character: wcwidth in its UTF-8 locale.
int pane_width(char32_t code) {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8 == static_cast<locale_t>(nullptr)) return 1;
    // uselocale changes the calling thread only. The former locale is put back before freelocale,
    // since a locale in use must not be freed.
    const locale_t was = uselocale(utf8);
    const int width = wcwidth(static_cast<wchar_t>(code));
    uselocale(was);
    freelocale(utf8);
    // wcwidth gives 0 for combining characters and -1 for unprintable ones; both count as one
    // column here.
    return width < 1 ? 1 : width;
}

// Whether the parameters of an SGR sequence leave reverse video on, from `reversed` before:
// 7 turns it on, 0 (or none) and 27 off; the colours' own parameters (38 and 48 with theirs)
// are passed over, as their numbers may be 7.
bool reverse_after_sgr(std::string_view params, bool reversed) {
    // The list starts with one 0, so that an empty parameter string reads as a reset, and each
    // separator opens another 0 for the digits to build on.
    std::vector<int> numbers{0};
    for (const char c : params) {
        if (c == ';' || c == ':') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            numbers.back() = numbers.back() * 10 + (c - '0');
        }
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        if (n == 38 || n == 48 || n == 58) {
            const bool indexed = i + 1 < numbers.size() && numbers[i + 1] == 5;
            // Skips the colour's own numbers, the loop's ++i passing the last one. In "38;5;7" i
            // goes from 0 to 2 and then 3, so the 7 is not taken for reverse video; "38;2;r;g;b"
            // needs 4 instead of 2.
            i += indexed ? 2 : 4;
        } else if (n == 0 || n == 27) {
            reversed = false;
        } else if (n == 7) {
            reversed = true;
        }
    }
    return reversed;
}

// capture-pane -e output as each row's columns in reverse video: tmux writes an attribute once
// where it changes, so that it holds on from one row into the next.
std::vector<std::string> reversed_columns_of(const std::string& captured) {
    std::vector<std::string> rows(1);
    bool reversed = false;
    for (std::size_t i = 0; i < captured.size();) {
        const auto c = static_cast<unsigned char>(captured[i]);
        if (c == '\x1b' && i + 1 < captured.size() && captured[i + 1] == '[') {
            std::size_t end = i + 2;
            // The sequence runs up to its final byte, 0x40 to 0x7E. Only a final 'm' changes the
            // state; other sequences are passed over, and one cut off by the end of the text ends
            // the loop.
            while (end < captured.size() && (captured[end] < 0x40 || captured[end] > 0x7E))
                ++end;
            if (end < captured.size() && captured[end] == 'm')
                reversed = reverse_after_sgr(std::string_view(captured).substr(i + 2, end - i - 2),
                                             reversed);
            i = end + 1;
        } else if (c == '\n') {
            rows.emplace_back();
            ++i;
        } else if (c < 0x20) {
            ++i;
        } else {
            const format::Utf8Char ch = format::decode_utf8(std::string_view(captured).substr(i));
            // At least one byte is consumed, so the loop goes forward even if the decoder reports
            // a length of 0.
            const std::size_t length = std::max<std::size_t>(ch.length, 1);
            // One mark per column, not per character: a character two columns wide adds two, which
            // keeps string index and screen column the same.
            rows.back().append(static_cast<std::size_t>(pane_width(ch.code)), reversed ? '#' : ' ');
            i += length;
        }
    }
    for (std::string& row : rows)
        row.erase(row.find_last_not_of(' ') + 1);
    return rows;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ShownScreen& s) {
    for (const std::string& row : s.rows)
        out << "|" << row << "\n";
    if (s.reversed) {
        for (const std::string& row : *s.reversed)
            out << "reversed |" << row << "\n";
    }
    if (s.cursor) return out << "cursor row " << s.cursor->first << " column " << s.cursor->second;
    return out << "cursor hidden";
}

ShownScreen from_screen_text(const std::string& text) {
    ShownScreen shown;
    for (int r = 0; r < kTmuxScreenRows; ++r)
        shown.rows.push_back(screen_row(text, r));
    const std::string cursor_line = screen_row(text, kTmuxScreenRows);
    int x = 0, y = 0;
    // The headless text gives the cursor in pixels, x first, while ShownScreen holds row, then
    // column: "cursor x=40 y=32" becomes row 2, column 5. When the line does not match, the cursor
    // stays empty, which stands for hidden.
    if (std::sscanf(cursor_line.c_str(), "cursor x=%d y=%d", &x, &y) == 2)
        shown.cursor = std::pair{y / kRowHeight, x / kCellWidth};
    return shown;
}

TmuxJot::TmuxJot(const std::string& cwd, const std::string& c_drive, const std::string& err_file,
                 std::string_view file, int rows, std::string_view options)
    : socket_(socket_dir_.file("tmux")), rows_(rows) {
    // The exec replaces the shell that tmux starts, and env in turn becomes jot, so the pane's
    // process id is jot's own, as jot_pid relies on. The options go in unquoted, so the shell
    // splits them into words.
    const std::string command =
        "exec env LANG=C.UTF-8 LC_ALL=C.UTF-8 JOT_TEST_CLOCK=" + std::string(kTmuxClock) + " " +
        quoted(std::string(JOT_BINARY_DIR) + "/jot") +
        " --frontend=terminal --encoding=sjis --data=" + quoted(c_drive) + " " +
        std::string(options) + " -- " + quoted(std::string(file)) + " 2>" + quoted(err_file);
    // The empty configuration file keeps the user's tmux settings out, and -d starts the session
    // without attaching a client.
    started_ = tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(kPaneColumns),
                     "-y", std::to_string(rows_), "-c", cwd, command})
                   .ok;
    // Keys sent before the editor has set its terminal up would meet the line discipline's
    // cooked mode (Ctrl+V quotes the next key, Ctrl+C interrupts): wait until it has, or until
    // the pane is gone because the editor ended.
    if (started_) wait_until([&] { return !pane_tty_is_cooked(); });
}

// Whether the pane's terminal is still in canonical mode; false when the pane is gone.
bool TmuxJot::pane_tty_is_cooked() {
    const Result r = tmux({"display-message", "-p", "-t", "0", "#{pane_tty}"});
    if (!r.ok) return false;
    std::string tty = r.out;
    while (!tty.empty() && (tty.back() == '\n' || tty.back() == ' '))
        tty.pop_back();
    // O_NOCTTY keeps the pane's terminal from becoming the test's controlling terminal.
    const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    termios mode{};
    // A failed tcgetattr counts as not cooked, so the constructor's wait ends instead of running
    // to its limit.
    const bool cooked = tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ICANON) != 0;
    close(fd);
    return cooked;
}

TmuxJot::~TmuxJot() {
    // Runs before the members are destroyed, so the socket's directory still exists. The result is
    // ignored, as the server may have ended already with its last session.
    tmux({"kill-server"});
}

bool TmuxJot::send(const std::string& keys, bool literal) {
    std::vector<std::string> args{"send-keys", "-t", "0"};
    // Without -l tmux would read a text such as "Enter" as the name of a key.
    if (literal) args.push_back("-l");
    args.push_back(keys);
    return tmux(args).ok;
}

std::vector<std::string> TmuxJot::pane_lines() {
    std::vector<std::string> lines;
    std::istringstream in(tmux({"capture-pane", "-p", "-t", "0"}).out);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(trimmed(line));
    // Fixes the count at the pane's height even when the capture failed or came short, so that
    // shown and status_line can index rows without a check. That holds while rows_ is above
    // kTmuxStatusRow.
    lines.resize(static_cast<std::size_t>(rows_));
    return lines;
}

std::vector<std::string> TmuxJot::reversed_columns() {
    // -N keeps the blanks at a row's end, which may be reversed too.
    std::vector<std::string> rows =
        reversed_columns_of(tmux({"capture-pane", "-p", "-e", "-N", "-t", "0"}).out);
    // The line end after the last row opens one more, empty row in reversed_columns_of; this cuts
    // it off, and fills up a short capture.
    rows.resize(static_cast<std::size_t>(rows_));
    return rows;
}

ShownScreen TmuxJot::shown(bool with_reversed) {
    ShownScreen s;
    const std::vector<std::string> lines = pane_lines();
    s.rows.assign(lines.begin(), lines.begin() + kTmuxScreenRows);
    if (with_reversed) {
        const std::vector<std::string> reversed = reversed_columns();
        s.reversed.emplace(reversed.begin(), reversed.begin() + kTmuxScreenRows);
    }
    int x = 0, y = 0, visible = 0;
    const std::string cursor =
        tmux({"display-message", "-p", "-t", "0", "#{cursor_x} #{cursor_y} #{cursor_flag}"}).out;
    if (std::sscanf(cursor.c_str(), "%d %d %d", &x, &y, &visible) == 3 && visible)
        s.cursor = std::pair{y, x};
    return s;
}

ShownScreen TmuxJot::wait_for(const ShownScreen& expected) {
    const auto deadline = std::chrono::steady_clock::now() + kTmuxScreenLimit;
    // Reverse video is read only when expected has it: an optional with a value never equals an
    // empty one, so reading it unasked would make every comparison fail.
    const bool with_reversed = expected.reversed.has_value();
    ShownScreen now = shown(with_reversed);
    while (now != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kTmuxRetryPause);
        now = shown(with_reversed);
    }
    // The last screen seen, matching or not, so that a failing test can print it.
    return now;
}

std::optional<pid_t> TmuxJot::jot_pid() {
    const Result r = tmux({"display-message", "-p", "-t", "0", "#{pane_pid}"});
    if (!r.ok) return std::nullopt;
    return static_cast<pid_t>(std::atoi(r.out.c_str()));
}

bool TmuxJot::paste(const std::string& text) {
    // The buffer has a name of its own and -d deletes it after the paste, so none is left behind.
    // The "--" lets the text begin with a dash.
    return tmux({"set-buffer", "-b", "typing", "--", text}).ok &&
           tmux({"paste-buffer", "-p", "-d", "-b", "typing", "-t", "0"}).ok;
}

std::pair<std::string, std::string> TmuxJot::split_position(const std::string& status) {
    // Takes the last word as the position only if it is digits around a colon: "INS  12:5" gives
    // "INS" and "12:5", while "12:" and ":5" leave the line whole. A line without any blank is
    // returned whole too, even "12:5".
    const std::size_t blank = status.find_last_of(' ');
    if (blank == std::string::npos) return {status, ""};
    const std::string tail = status.substr(blank + 1);
    const std::size_t colon = tail.find(':');
    const bool digits = !tail.empty() && tail.find_first_not_of("0123456789:") == std::string::npos;
    if (!digits || colon == 0 || colon == std::string::npos || colon + 1 == tail.size())
        return {status, ""};
    std::string rest = status.substr(0, blank);
    rest.erase(rest.find_last_not_of(' ') + 1);
    return {rest, tail};
}

bool TmuxJot::resize(int columns, int rows) {
    // Later captures are cut or filled to this height, so it has to follow the pane.
    rows_ = rows;
    return tmux({"resize-window", "-t", "0", "-x", std::to_string(columns), "-y",
                 std::to_string(rows)})
        .ok;
}

bool TmuxJot::kill_session() {
    return tmux({"kill-session", "-t", "0"}).ok;
}

bool TmuxJot::session_exists() {
    return tmux({"has-session", "-t", "0"}).ok;
}

TmuxJot::Result TmuxJot::tmux(std::vector<std::string> args) {
    // The socket path separates this server from any other the user runs; -u tells tmux that the
    // terminal takes UTF-8.
    args.insert(args.begin(), {"-u", "-S", socket_});
    auto [ok, out] = run_tmux(args);
    return {ok, std::move(out)};
}

bool TmuxJot::take_clipboard() {
    return tmux({"set-option", "-g", "set-clipboard", "on"}).ok;
}

bool TmuxJot::set_buffer(const std::string& text) {
    return tmux({"set-buffer", "--", text}).ok;
}

std::optional<std::string> TmuxJot::newest_buffer() {
    Result r = tmux({"show-buffer"});
    // A failed command means no buffer, which keeps that case apart from a buffer with empty text.
    if (!r.ok) return std::nullopt;
    return std::move(r.out);
}

}  // namespace jot::test

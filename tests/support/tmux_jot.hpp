// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real jot with the terminal front end inside tmux, which gives it a terminal of its own on
// a server of its own: keys sent as tmux names them, and what the pane shows read back, to be
// compared with the screen text a headless run of the same keys writes.

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/jot_process.hpp"  // in_path
#include "support/temp_dir.hpp"

namespace jot::test {

// Generous bounds for a loaded machine; no test depends on how fast anything is.
inline constexpr std::chrono::milliseconds kTmuxScreenLimit{30000};
inline constexpr std::chrono::milliseconds kTmuxRetryPause{50};
inline constexpr int kPaneColumns = 80;
inline constexpr int kPaneRows = 24;
inline constexpr int kTmuxScreenRows = 12;  // the editor's screen: the text and message lines
inline constexpr int kTmuxStatusRow = 12;   // the terminal's status line, below the screen
// The front end's clock stands here: a save's notice says this time and stays.
inline constexpr std::string_view kTmuxClock = "14:05";

// What the screen shows in terminal terms: rows 0-11, the cursor's row and column, and when
// asked for, the rows' columns in reverse video.
struct ShownScreen {
    std::vector<std::string> rows;
    std::optional<std::pair<int, int>> cursor;
    // For each of rows 0-11, '#' for a column in reverse video, ' ' for another, no trailing
    // blanks; compared only when given.
    std::optional<std::vector<std::string>> reversed;
    friend bool operator==(const ShownScreen&, const ShownScreen&) = default;
};

std::ostream& operator<<(std::ostream& out, const ShownScreen& s);

// The headless screen text as the terminal should show it.
ShownScreen from_screen_text(const std::string& text);

// jot --frontend=terminal on file in a tmux session of its own, in a pane of 80 columns and the
// rows given, with further options before the file. The terminal takes a UTF-8 locale; the texts
// stay Shift-JIS, as the headless runs they are compared with write them under the C locale.
class TmuxJot {
  public:
    TmuxJot(const std::string& cwd, const std::string& c_drive, const std::string& err_file,
            std::string_view file, int rows = kPaneRows, std::string_view options = {});
    ~TmuxJot();
    TmuxJot(const TmuxJot&) = delete;
    TmuxJot& operator=(const TmuxJot&) = delete;

    bool started() const { return started_; }
    bool pane_tty_is_cooked();

    // Sends tmux key names, or text as it is.
    bool send(const std::string& keys, bool literal);
    // Every row of the pane, trailing blanks cut.
    std::vector<std::string> pane_lines();
    // Every row of the pane as its columns in reverse video ('#'), read from capture-pane -e.
    std::vector<std::string> reversed_columns();
    ShownScreen shown(bool with_reversed = false);
    // Waits, within the limit, for the pane to show expected (its reverse video too when that is
    // given); what it shows at the end.
    ShownScreen wait_for(const ShownScreen& expected);
    std::optional<pid_t> jot_pid();
    // Pastes text as a terminal does when its user pastes: bracketed, as jot asked for.
    bool paste(const std::string& text);
    std::string status_line() { return pane_lines()[kTmuxStatusRow]; }
    // The status line without the cursor's line and column that end it, blanks before them
    // left out; the whole line when it does not end in them.
    std::string status_before_position() { return split_position(status_line()).first; }
    // "12:5" from the end of the status line, or "".
    std::string status_position() { return split_position(status_line()).second; }
    static std::pair<std::string, std::string> split_position(const std::string& status);
    bool resize(int columns, int rows);
    // Lets the program's clipboard sequence (OSC 52) make a paste buffer, as a user's
    // `set -g set-clipboard on` does.
    bool take_clipboard();
    // The newest paste buffer; nothing when there is none.
    std::optional<std::string> newest_buffer();
    // A new paste buffer holding text, the newest, as a copy in tmux's copy mode makes one.
    bool set_buffer(const std::string& text);
    bool kill_session();
    bool session_exists();

  private:
    struct Result {
        bool ok = false;  // ran and exited with 0
        std::string out;
    };
    Result tmux(std::vector<std::string> args);

    TempDir socket_dir_;
    std::string socket_;
    int rows_ = kPaneRows;
    bool started_ = false;
};

// One key or text: as a key script has it, and as tmux sends it.
struct Step {
    std::string script;
    std::string tmux_keys;
    bool literal = false;  // tmux_keys is text, not key names
};

inline Step key(std::string script, std::string tmux_name) {
    return {std::move(script), std::move(tmux_name), false};
}
inline Step text(const std::string& typed) {
    return {typed, typed, true};
}

// Waits within the limit for done(), looking again after each pause.
template <typename Predicate>
bool wait_until(Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + kTmuxScreenLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kTmuxRetryPause);
    }
    return true;
}

}  // namespace jot::test

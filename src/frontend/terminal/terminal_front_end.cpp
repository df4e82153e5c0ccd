// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/terminal_front_end.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>

#include "frontend/common/desktop_clipboard.hpp"
#include "frontend/common/save_notice.hpp"
#include "frontend/common/status_text.hpp"
#include "frontend/screen_reading/screen_tracker.hpp"
#include "frontend/terminal/terminal_clipboard.hpp"
#include "frontend/terminal/terminal_keys.hpp"
#include "frontend/terminal/terminal_render.hpp"
#include "frontend/terminal/terminal_signals.hpp"
#include "frontend/terminal/terminal_status.hpp"
#include "frontend/terminal/terminal_tty.hpp"
#include "host/host_locale.hpp"

namespace jot::frontend {
namespace {

// How long the rest of an escape sequence may take before the Esc that began it counts as the
// Esc key: long enough for a sequence over a slow link, short enough not to be felt.
constexpr int kEscTimeoutMs = 50;
// How long the rest of a paste may take to come while a keyboard flush takes the paste.
constexpr int kPasteRestTimeoutMs = 200;
// How long a paste may pause before it is taken to have ended without its end mark, and a
// clipboard reply too.
constexpr int kPasteIdleMs = 1000;
constexpr int kForever = -1;
// How long the paste key waits at most for the replies to the clipboard question. Only a
// terminal that answers nothing at all is waited on, and once, as it is not asked again. tmux
// always answers, but a loaded machine may keep it from doing so within a second.
constexpr std::chrono::milliseconds kClipboardReplyGuard{5000};
// The most keys typed while the replies are waited for that are kept for after the paste key.
constexpr std::size_t kMaxHeldKeys = 4096;
constexpr machine::Key kCtrlV{0x16, 0x2F};

// The program's console output while the screen is in use, shown once the terminal is back.
class BufferedConsole : public machine::ConsoleSink {
  public:
    void write(std::string_view bytes) override { text_.append(bytes); }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// Shows the video memory through the screen decoder and reads keys from the raw terminal.
class TerminalFrontEnd : public FrontEnd {
  public:
    TerminalFrontEnd(const machine::VideoMemory& video, const ScreenDecoder& decoder,
                     const ShownStatus& status, std::unique_ptr<TerminalSignals> signals,
                     std::unique_ptr<RawTerminal> tty, bool reverse_video, bool ask_clipboard)
        : video_(video),
          tracker_(decoder),
          status_(status),
          signals_(std::move(signals)),
          tty_(std::move(tty)),
          renderer_(tty_->abilities()) {
        renderer_.set_reverse_video(reverse_video);
        if (status.clipboard != nullptr) clipboard_.emplace(*status.clipboard);
        ask_clipboard_ = ask_clipboard && clipboard_.has_value();
        check_size();
    }
    ~TerminalFrontEnd() override { finish(); }

    std::optional<machine::Key> wait_key() override;
    std::optional<machine::Key> poll_key() override;
    KeysEnded keys_ended() const override { return ended_; }
    std::optional<int> ending_signal() const override { return signal_; }
    machine::ConsoleSink* console_sink() override { return &console_; }
    void finish() override;

  private:
    enum class Waited { kInput, kTimedOut };
    Waited wait_for_input(int timeout_ms);
    void take_signals();
    void check_size();
    void show_screen();
    void give_clipboard();
    void read_clipboard();
    bool await_clipboard_replies();
    const std::string& status_line();
    int notice_wait_ms() const;
    std::optional<machine::Key> decoded(bool timed_out);
    std::optional<machine::Key> next_decoded(bool timed_out);
    void hang_up() {
        if (ended_ == KeysEnded::kNotEnded) ended_ = KeysEnded::kHangUp;
    }
    bool ended() const { return ended_ != KeysEnded::kNotEnded || finished_; }

    const machine::VideoMemory& video_;
    // Decodes only the screen rows that changed since the screen was last shown.
    ScreenTracker tracker_;
    ShownStatus status_;
    std::unique_ptr<TerminalSignals> signals_;
    std::unique_ptr<RawTerminal> tty_;
    TerminalRenderer renderer_;
    TerminalKeyDecoder keys_;
    std::string output_;
    bool screen_current_ = false;
    std::string shown_status_;
    // What the status line was last built from. It is built again only when that changes,
    // because building it (its words measured in columns) cost more than the rest of a typed
    // letter's terminal work.
    struct StatusSource {
        std::uint32_t indicator_changes = 0;
        std::size_t dropped = 0;
        std::uint32_t notice_changes = 0;
        bool operator==(const StatusSource&) const = default;
    };
    std::optional<StatusSource> status_source_;
    TerminalStatusLine status_line_;
    // Characters of a paste left out for want of a code: noted on the status line until the
    // next key after it is shown.
    std::size_t dropped_ = 0;
    bool note_shown_ = false;
    SaveNotice notice_;
    std::optional<TerminalSize> too_small_;
    BufferedConsole console_;
    KeysEnded ended_ = KeysEnded::kNotEnded;
    std::optional<int> signal_;
    bool finished_ = false;
    std::optional<DesktopClipboard> clipboard_;
    // Whether the paste key asks the terminal for its clipboard (inside tmux, until it once
    // fails to answer at all), and the keys typed while its replies were awaited.
    bool ask_clipboard_ = false;
    std::deque<machine::Key> held_;
};

std::optional<machine::Key> TerminalFrontEnd::wait_key() {
    if (note_shown_) {
        dropped_ = 0;
        note_shown_ = false;
    }
    notice_.key_read();
    give_clipboard();
    for (;;) {
        if (ended()) return std::nullopt;
        if (!too_small_) {
            if (auto key = decoded(false)) return key;
        }
        show_screen();
        const bool partial = !too_small_ && keys_.has_partial();
        const bool pasting = !too_small_ && (keys_.in_paste() || keys_.in_reply());
        // A save's notice that runs out wakes the wait, to be taken off the status line.
        const int timeout = partial ? kEscTimeoutMs : pasting ? kPasteIdleMs : notice_wait_ms();
        if (wait_for_input(timeout) == Waited::kTimedOut) {
            if (partial) {
                if (auto key = decoded(true)) return key;
            } else if (pasting) {
                // A paste (or a clipboard reply) whose end never came: the keys typed from now
                // on are keys again.
                keys_.end_paste();
                keys_.end_reply();
            }
        }
    }
}

std::optional<machine::Key> TerminalFrontEnd::poll_key() {
    if (ended() || too_small_) return std::nullopt;
    wait_for_input(0);
    if (ended() || too_small_) return std::nullopt;
    if (auto key = decoded(false)) return key;
    // A flush (after the capacity message, say) takes a paste whole, also what is still on its
    // way. The paste stops there.
    while (keys_.in_paste() && !ended()) {
        if (wait_for_input(kPasteRestTimeoutMs) == Waited::kTimedOut) break;
        if (auto key = decoded(false)) return key;
    }
    if (!keys_.has_partial()) return std::nullopt;
    // The start of a sequence is waiting: its rest is on the way.
    const bool timed_out = wait_for_input(kEscTimeoutMs) == Waited::kTimedOut;
    if (ended()) return std::nullopt;
    return decoded(timed_out);
}

// The keys held while the clipboard's replies were awaited come first. The paste key asks for
// the clipboard before the program has it, as the window reads the desktop's at Ctrl+V.
std::optional<machine::Key> TerminalFrontEnd::decoded(bool timed_out) {
    if (!held_.empty()) {
        const machine::Key key = held_.front();
        held_.pop_front();
        return key;
    }
    std::optional<machine::Key> key = next_decoded(timed_out);
    if (key && key->ch == kCtrlV.ch && key->scan == kCtrlV.scan) read_clipboard();
    return key;
}

std::optional<machine::Key> TerminalFrontEnd::next_decoded(bool timed_out) {
    std::optional<machine::Key> key = keys_.next_key(timed_out);
    dropped_ += keys_.take_dropped();
    return key;
}

TerminalFrontEnd::Waited TerminalFrontEnd::wait_for_input(int timeout_ms) {
    const std::span<std::uint8_t> space = keys_.free_space();
    // While the terminal is too small keys stay unread; a hang-up is reported all the same.
    const short input_events = too_small_ || space.empty() ? 0 : POLLIN;
    std::array<pollfd, 2> fds = {
        {{tty_->input_fd(), input_events, 0}, {signals_->wake_fd(), POLLIN, 0}}};
    const int ready = poll(fds.data(), fds.size(), timeout_ms);
    if (ready == 0) return Waited::kTimedOut;
    if (ready < 0) {
        if (errno != EINTR) hang_up();
        return Waited::kInput;
    }
    if (fds[1].revents != 0) take_signals();
    const short in = fds[0].revents;
    if (in & POLLIN) {
        const RawTerminal::ReadResult read = tty_->read(space);
        keys_.commit(read.count);
        if (read.hung_up) hang_up();
    } else if (in & (POLLHUP | POLLERR | POLLNVAL)) {
        hang_up();
    }
    return Waited::kInput;
}

void TerminalFrontEnd::take_signals() {
    const TerminalSignals::Arrived arrived = signals_->take();
    if (arrived.ending) {
        hang_up();
        if (!signal_) signal_ = arrived.ending;
    }
    if (arrived.resized) {
        check_size();
        renderer_.invalidate();
        screen_current_ = false;
    }
}

void TerminalFrontEnd::check_size() {
    const std::optional<TerminalSize> size = tty_->size();
    const bool small = size && (size->columns < kTerminalColumns || size->rows < kTerminalRows);
    too_small_ = small ? size : std::nullopt;
    screen_current_ = false;
}

void TerminalFrontEnd::show_screen() {
    if (too_small_) {
        if (screen_current_) return;
        output_.clear();
        renderer_.render_too_small(too_small_->columns, too_small_->rows, output_);
        // Once the terminal is large enough again every row is shown afresh.
        tracker_.invalidate();
    } else {
        const ScreenChanges changes = tracker_.update(video_);
        notice_.update(status_.saves.last(), status_.clock);
        const StatusSource source{status_.indicators.changes(), dropped_, notice_.changes()};
        bool status_changed = false;
        if (source != status_source_) {
            status_source_ = source;
            const std::string& status = status_line();
            status_changed = status != shown_status_;
            if (status_changed) {
                renderer_.set_status_line(status);
                shown_status_ = status;
            }
        }
        if (screen_current_ && !changes.any() && !status_changed) return;
        note_shown_ = dropped_ > 0;
        output_.clear();
        renderer_.render(tracker_.text(), changes, output_);
    }
    screen_current_ = true;
    if (!tty_->write_all(output_)) hang_up();
}

// A copy the program made goes to the terminal's clipboard by OSC 52 (the terminal, or a
// multiplexer that takes it, hands it to the desktop); a paste comes back bracketed, as text.
void TerminalFrontEnd::give_clipboard() {
    if (!clipboard_ || ended()) return;
    const auto text = clipboard_->take_put();
    if (!text) return;
    if (!tty_->write_all("\x1b]52;c;" + base64(*text) + "\x07")) hang_up();
}

// Inside tmux the paste key asks for its clipboard (its newest paste buffer, which a copy in
// tmux or another pane's program made, or the program's own last copy), and offers its text to
// the program, which pastes it when it is newer than the program's own. Without an answer
// (tmux's set-clipboard off or external) the program pastes its own clipboard.
void TerminalFrontEnd::read_clipboard() {
    if (!ask_clipboard_ || ended()) return;
    // Nothing of an earlier question is left over: each one was answered before the next.
    static_cast<void>(keys_.take_attributes());
    static_cast<void>(keys_.take_clipboard_reply());
    if (!tty_->write_all(kClipboardQuestion)) {
        hang_up();
        return;
    }
    if (!await_clipboard_replies()) {
        // No answer within the guard, or more keys than are kept: not asked again.
        ask_clipboard_ = false;
        return;
    }
    if (const auto reply = keys_.take_clipboard_reply())
        clipboard_->desktop_holds(from_base64(*reply));
}

// Reads until the device attributes reply is in, keeping the keys typed meanwhile; false when
// it does not come within the guard.
bool TerminalFrontEnd::await_clipboard_replies() {
    const auto deadline = std::chrono::steady_clock::now() + kClipboardReplyGuard;
    for (;;) {
        while (held_.size() < kMaxHeldKeys) {
            const std::optional<machine::Key> key = next_decoded(false);
            if (!key) break;
            held_.push_back(*key);
        }
        if (keys_.take_attributes() != 0) return true;
        if (held_.size() >= kMaxHeldKeys) return false;
        // A terminal too small to be read from is asked again at the next paste key.
        if (too_small_) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (ended() || left.count() <= 0) return false;
        wait_for_input(static_cast<int>(left.count()));
    }
}

const std::string& TerminalFrontEnd::status_line() {
    const std::string note = joined_notes({dropped_note(dropped_), notice_.text()}, "  ");
    return status_line_.line(status_.indicators, status_.shown_file_name(), note);
}

int TerminalFrontEnd::notice_wait_ms() const {
    const std::optional<std::int64_t> left = notice_.ms_left(status_.clock);
    if (!left || too_small_) return kForever;
    return static_cast<int>(std::min<std::int64_t>(*left, SaveNotice::kSavedShownMs));
}

void TerminalFrontEnd::finish() {
    if (finished_) return;
    finished_ = true;
    tty_->restore();
    TerminalSignals::disarm_crash_restore();
    signals_.reset();
    std::string_view rest = console_.text();
    while (!rest.empty()) {
        const ssize_t n = write(STDOUT_FILENO, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

std::unique_ptr<FrontEnd> open_terminal_front_end(const machine::VideoMemory& video,
                                                  const ScreenDecoder& decoder,
                                                  const ShownStatus& status, std::string& why_not) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        why_not = "standard input and output must be a terminal";
        return nullptr;
    }
    std::string codeset;
    if (!host::environment_locale_is_utf8(codeset)) {
        why_not = "the locale must use UTF-8 (LANG=C.UTF-8, for one), not " + codeset;
        return nullptr;
    }
    std::optional<TerminalModes> modes = terminal_modes(STDOUT_FILENO, why_not);
    if (!modes) return nullptr;
    auto signals = TerminalSignals::install(why_not);
    if (!signals) return nullptr;
    const std::string leave = modes->leave;
    const bool reverse_video = modes->reverse_video;
    const bool ask_clipboard = in_tmux_pane(std::getenv("TMUX"), std::getenv("TERM"));
    auto tty = RawTerminal::open(STDIN_FILENO, STDOUT_FILENO, std::move(*modes), why_not);
    if (!tty) return nullptr;
    TerminalSignals::arm_crash_restore(STDIN_FILENO, STDOUT_FILENO, tty->saved_modes(), leave);
    return std::make_unique<TerminalFrontEnd>(video, decoder, status, std::move(signals),
                                              std::move(tty), reverse_video, ask_clipboard);
}

}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The terminal the front end runs on, in raw mode. Every key byte reaches the editor: no echo,
// no line editing, no signal, flow-control or literal-next keys. Output is written as it is.
// restore() gives the terminal back as it was found.

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "frontend/terminal/terminal_render.hpp"

namespace jot::frontend {

// The control strings that take the terminal over and give it back.
struct TerminalModes {
    std::string enter;  // the alternate screen, the keyboard protocols that tell Ctrl+I from Tab,
                        // bracketed paste
    std::string leave;  // all of that undone, the cursor shown
    // Whether the terminal shows reverse video the way the screen renderer writes it (SGR 7).
    bool reverse_video = true;
    TerminalAbilities abilities;
};

// The modes for the terminal named by TERM, from terminfo, or ANSI defaults when terminfo has
// no entry for it. Gives nothing, with the reason, when the terminal cannot place its cursor
// the ANSI way, which the screen renderer relies on.
std::optional<TerminalModes> terminal_modes(int out_fd, std::string& why_not);

struct TerminalSize {
    int columns = 0;
    int rows = 0;
};

class RawTerminal {
  public:
    // Gives nothing, with the reason, when in_fd or out_fd is no terminal or its modes cannot
    // be set.
    static std::unique_ptr<RawTerminal> open(int in_fd, int out_fd, TerminalModes modes,
                                             std::string& why_not);
    ~RawTerminal() { restore(); }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    // Writes modes.leave and puts the saved modes back. Only the first call does so.
    void restore();

    // Returns false once the terminal has gone away; later writes are dropped.
    bool write_all(std::string_view bytes);

    struct ReadResult {
        std::size_t count = 0;
        bool hung_up = false;  // end of input, or the terminal is gone
    };
    // Reads what is waiting into buffer; call when the input is readable.
    ReadResult read(std::span<std::uint8_t> buffer);

    // The terminal's size, or nothing when the terminal does not say.
    std::optional<TerminalSize> size() const;

    int input_fd() const { return in_fd_; }
    const TerminalAbilities& abilities() const { return modes_.abilities; }
    // The modes the terminal had before, for a crash to put back.
    const termios& saved_modes() const { return saved_; }

  private:
    RawTerminal(int in_fd, int out_fd, const termios& saved, TerminalModes modes)
        : in_fd_(in_fd), out_fd_(out_fd), saved_(saved), modes_(std::move(modes)) {}

    int in_fd_;
    int out_fd_;
    termios saved_;
    TerminalModes modes_;
    bool raw_ = false;
    bool gone_ = false;
};

}  // namespace jot::frontend

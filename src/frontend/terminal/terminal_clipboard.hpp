// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the terminal front end reads the desktop's side of the clipboard where it can: inside
// tmux, which answers a program's clipboard question (OSC 52 with "?") from its newest paste
// buffer once `set -g set-clipboard on` lets programs use its clipboard, without asking its
// user and at once. Terminals outside tmux are not asked: some put the question to their user
// first (kitty), and the front end's paste key must not wait on that.

#include <string>
#include <string_view>

namespace jot::frontend {

// The clipboard question, then a device attributes request (DA1), which every terminal
// answers, in order: once its reply is in, the clipboard's reply came before it or never will.
inline constexpr std::string_view kClipboardQuestion = "\x1b]52;c;?\x07\x1b[c";

// Whether the terminal is tmux's: the program runs in a tmux pane (TMUX is set, and TERM is
// the one tmux gives its panes, "tmux..." or "screen..."), not in a terminal started from one.
bool in_tmux_pane(const char* tmux_variable, const char* term_variable);

// The bytes of a base64 text (RFC 4648, padded or not); characters outside its alphabet end it.
std::string from_base64(std::string_view text);

}  // namespace jot::frontend

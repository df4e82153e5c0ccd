// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front end's side of the clipboard: the base64 of a clipboard reply read back,
// and which terminals are asked for their clipboard.

#include <gtest/gtest.h>

#include <string>

#include "frontend/common/desktop_clipboard.hpp"
#include "frontend/terminal/terminal_clipboard.hpp"

namespace jot::frontend {
namespace {

TEST(TerminalClipboard, Base64ReadsBackWhatWasWritten) {
    std::string every_byte;
    for (int b = 0; b < 256; ++b)
        every_byte += static_cast<char>(b);
    for (const std::string& text : {std::string(), std::string("a"), std::string("ab"),
                                    std::string("abc"), std::string("日本語\nabc\n"), every_byte}) {
        SCOPED_TRACE(text);
        const std::string written = base64(text);
        EXPECT_EQ(from_base64(written), text);
        // Without its padding too, as some terminals send it.
        EXPECT_EQ(from_base64(written.substr(0, written.find('='))), text);
    }
    EXPECT_EQ(from_base64("aGVsbG8g5pel5pys"), "hello 日本");
    // A character outside the alphabet ends the text.
    EXPECT_EQ(from_base64("aGk=aGk="), "hi");
    EXPECT_EQ(from_base64("aGk*aGk="), "hi");
}

TEST(TerminalClipboard, OnlyATmuxPaneIsAsked) {
    struct Case {
        const char* tmux;
        const char* term;
        bool asked;
    };
    const Case cases[] = {
        {"/tmp/tmux-1000/default,1234,0", "screen", true},
        {"/tmp/tmux-1000/default,1234,0", "tmux-256color", true},
        {"/tmp/tmux-1000/default,1234,0", "screen-256color", true},
        // A terminal started from a tmux pane keeps TMUX, but has a TERM of its own.
        {"/tmp/tmux-1000/default,1234,0", "xterm-kitty", false},
        {"/tmp/tmux-1000/default,1234,0", nullptr, false},
        {"", "screen", false},
        {nullptr, "tmux-256color", false},
        {nullptr, "xterm-256color", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tmux ? c.tmux : "(none)") + " " + (c.term ? c.term : "(none)"));
        EXPECT_EQ(in_tmux_pane(c.tmux, c.term), c.asked);
    }
}

}  // namespace
}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys as the end-to-end tests type them into the three front ends that read a keyboard: the key
// script of the headless run, xdotool's X key names for the window, tmux's key names for the
// terminal. The table of key cases gives every key of the key tables (the machine's named keys,
// the host keys the window and the page translate) and every key the README names a short
// session in which the key shows; a random session mixes the editing keys for the tests that
// compare the window with its video memory after every key.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jot::test {

struct KeyStep {
    std::string script;         // as a key script writes it ("{Del}", "a")
    std::string xdotool;        // the X key name ("Delete"); empty: the window has no such key
    std::string tmux;           // tmux's key name ("DC") or the text itself; empty: no such key
    bool tmux_literal = false;  // tmux is text, sent with send-keys -l
};

// A named key; xdotool or tmux empty where that front end has no key for it.
KeyStep named_key(std::string script, std::string xdotool, std::string tmux);
// ASCII text, a step for each character, as its key types it.
std::vector<KeyStep> typed(std::string_view ascii);

struct KeyCase {
    std::string what;
    std::vector<KeyStep> steps;
    bool ends = false;  // the last step ends the run (F3)
};

// The text every key case and random session starts from (memo.txt, CR LF lines): 40 lines, so
// that the page keys and Ctrl+E have somewhere to go.
std::string fixture_text();
// The dictionary of the drive they run on, UTF-8 lines as make_c_drive takes them: two
// candidates to step between, and a stem with okurigana for the stem keys.
std::vector<std::string> fixture_dictionary();

// Each key's case; a key the terminal cannot send has its case with tmux empty.
const std::vector<KeyCase>& key_cases();

// A session of editing keys, the same for the same seed on every machine: typing in both modes,
// conversions, Enter, Backspace, Delete, the line commands, undo and redo, the movement and page
// keys, the help screen. Never F2 or F3: the session ends where the test chooses.
std::vector<KeyStep> random_session(std::uint32_t seed, std::size_t keys);

// The script of the steps, one after the other.
std::string script_of(const std::vector<KeyStep>& steps);

}  // namespace jot::test

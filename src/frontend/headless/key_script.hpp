// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key scripts: the text form in which tests and demonstrations type keys into the machine.
//
//   plain printable ASCII   typed as itself, with its US-layout scan code
//   other characters        (UTF-8) typed as text: each as the keys of its code, scan code 0,
//                           two-byte codes as the lead byte and the trail byte
//                           (machine/host/text_keys.hpp)
//   {Name}                  a named key: {Enter}, {F1}, {C-a}, ... (see named_keys())
//   {0xCC:0xSS}             a raw character code and scan code
//   {{                      a literal "{"
//   {Ahead}                 the next key is typed ahead: it is already waiting in the
//                           keyboard buffer while the program handles the key before it
//   {HangUp}                no key: the keys end here as when a terminal hangs up, so that
//                           what the editor does then (rescue a modified text) can be tried
//   {Hold}                  no key: the keys stop here and the run waits, as for a user who
//                           has stopped typing, until a hang-up or terminate signal ends it
// Line ends are ignored, so that a script file may be split over lines.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "machine/hardware/key.hpp"

namespace jot::frontend {

// What a script element does besides typing a key.
enum class ScriptStop : unsigned char {
    kNone,    // a key
    kHangUp,  // not a key: the keys end as by a hang-up
    kHold,    // not a key: no more keys come, and the run waits for an ending signal
};

struct ScriptKey {
    machine::Key key;
    bool typed_ahead = false;  // arrives together with the key before it
    ScriptStop stop = ScriptStop::kNone;
};

struct ScriptError {
    std::size_t position = 0;  // 1-based character position of the fault
    std::string message;
};

std::variant<std::vector<ScriptKey>, ScriptError> parse_key_script(std::string_view script);

}  // namespace jot::frontend

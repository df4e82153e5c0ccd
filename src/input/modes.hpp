// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two switches the user toggles: the input mode (F10) and the learning flag (F4). Both
// start on at every run. Only learning starts off, and stays off, when the dictionary can only
// be read.

namespace jot::input {

struct Modes {
    bool kana = true;                   // kana mode: printable keys open the pre-edit line
    bool learning = true;               // learned candidate orders are written to jisyo.dic
    bool dictionary_read_only = false;  // when set, learning stays off
};

}  // namespace jot::input

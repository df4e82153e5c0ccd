#pragma once
// The two switches the user toggles: the input mode (F10) and the learning flag (F4). Both
// start on at every run.

namespace jot::input {

struct Modes {
    bool kana = true;      // kana mode: printable keys open the pre-edit line
    bool learning = true;  // learned candidate orders are written to jisyo.dic
};

}  // namespace jot::input

// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/hardware/indicators.hpp"

#include <algorithm>

namespace jot::machine {

void Indicators::set(Indicator which, bool lit) {
    // Without the shown_ test, a first call that sets an indicator dark would match the initial
    // state and never be counted.
    if (shown_ && lit_[index(which)] == lit) return;
    lit_[index(which)] = lit;
    shown_ = true;
    ++changes_;
}

void Indicators::set_file(std::string_view dos_path) {
    if (dos_path.size() > file_.size() || (file_known_ && dos_path == file())) return;
    std::copy(dos_path.begin(), dos_path.end(), file_.begin());
    file_length_ = dos_path.size();
    // This takes the old file_known_, so it must precede the next line: the first name gives
    // false, a later different one true.
    file_changed_ = file_known_;
    file_known_ = true;
    ++changes_;
}

void Indicators::set_position(std::uint16_t line, std::uint16_t column) {
    if (position_shown_ && line_ == line && column_ == column) return;
    line_ = line;
    column_ = column;
    position_shown_ = true;
    ++changes_;
}

}  // namespace jot::machine

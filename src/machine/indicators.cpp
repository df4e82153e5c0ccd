#include "machine/indicators.hpp"

namespace jot::machine {

void Indicators::set(Indicator which, bool lit) {
    if (shown_ && lit_[index(which)] == lit) return;
    lit_[index(which)] = lit;
    shown_ = true;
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

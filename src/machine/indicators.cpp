// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/indicators.hpp"

namespace jot::machine {

void Indicators::set(Indicator which, bool lit) {
    // The first call counts as a change even if the mark was already dark.
    if (shown_ && lit_[index(which)] == lit) return;
    lit_[index(which)] = lit;
    shown_ = true;
    ++changes_;
}

}  // namespace jot::machine

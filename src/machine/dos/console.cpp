// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/dos/console.hpp"

#include <cstdio>

namespace jot::machine {

void Console::write(std::string_view bytes) {
    written_.append(bytes);
    if (sink_ != nullptr) {
        sink_->write(bytes);
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // The flush after each write gets a message out even if the process ends abnormally right
    // after it.
    std::fflush(stdout);
}

}  // namespace jot::machine

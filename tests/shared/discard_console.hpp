// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A console sink that drops what it is given. The machine's console still keeps everything
// written (Console::written()) for a test to read; only the host's output stays clean.

#include <string_view>

#include "machine/dos/console.hpp"

namespace jot::shared {

class DiscardConsole : public machine::ConsoleSink {
  public:
    void write(std::string_view) override {}
};

}  // namespace jot::shared

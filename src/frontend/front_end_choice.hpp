// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which front end shows the editor: the one --frontend names, or by default a window when there
// is a display, else the terminal when the program runs in one. Key scripts run headless.

#include <memory>
#include <optional>
#include <string>

#include "frontend/common/front_end.hpp"
#include "frontend/options.hpp"
#include "frontend/screen_reading/screen_text.hpp"
#include "machine/machine.hpp"

namespace jot::frontend {

struct FrontEndPaths {
    std::string c_drive;  // where font\font.14 is, for reading the screen back as text
    std::string rom_font;
};

// The screen decoder, made from the drive's font or the installed one. Gives nothing when
// neither can be read.
std::optional<ScreenDecoder> load_screen_decoder(const FrontEndPaths& paths);

// Opens the chosen front end. Returns nullptr, with the reason in why_not, when it cannot run
// here. The terminal shows the screen through `decoder`, which is made here and must outlive
// the front end. The machine and the indicators of status must outlive it too.
std::unique_ptr<FrontEnd> open_front_end(const Options& options, const machine::Machine& machine,
                                         const FrontEndPaths& paths, const ShownStatus& status,
                                         std::optional<ScreenDecoder>& decoder,
                                         std::string& why_not);

}  // namespace jot::frontend

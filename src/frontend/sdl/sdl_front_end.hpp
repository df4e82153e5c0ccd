// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window front end: video memory shown in an SDL window, keys from the host's keyboard.
// Alt+Enter switches the window to full screen and back.

#include <memory>
#include <string>

#include "frontend/common/front_end.hpp"
#include "machine/hardware/rom_font.hpp"
#include "machine/hardware/video_memory.hpp"

namespace jot::frontend {

struct SdlSettings {
    int scale = 2;             // window pixels a screen pixel at the start
    bool tall = false;         // every scan line twice, for the look of a CGA monitor
    bool cga_palette = false;  // white on black instead of the LCD's dark on grey-green
    std::string icon_file;     // the window's icon, a PNG; none when it cannot be read
    bool legend = false;       // a line of the function keys below the screen
};

// Opens a window showing video, with the indicators of status in its title. video, the ROM
// font (the legend's characters) and the indicators must outlive the front end. Returns
// nullptr, with the reason in why_not, when no window can be opened (no display, SDL cannot
// start).
std::unique_ptr<FrontEnd> open_sdl_front_end(const machine::VideoMemory& video,
                                             const machine::RomFont& rom_font,
                                             const ShownStatus& status, const SdlSettings& settings,
                                             std::string& why_not);

}  // namespace jot::frontend

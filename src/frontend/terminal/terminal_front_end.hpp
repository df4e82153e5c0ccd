// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The terminal front end: the editor's screen as text in the terminal it is started from, and
// the terminal's keys as the palmtop's. Needs a UTF-8 locale and a terminal on standard input
// and output; takes the terminal over until finish().

#include <memory>
#include <string>

#include "frontend/common/front_end.hpp"
#include "frontend/screen_reading/screen_text.hpp"
#include "machine/hardware/video_memory.hpp"

namespace jot::frontend {

// Nothing, with the reason in why_not, when the front end cannot run here. video, decoder and
// the indicators of status must outlive the front end.
std::unique_ptr<FrontEnd> open_terminal_front_end(const machine::VideoMemory& video,
                                                  const ScreenDecoder& decoder,
                                                  const ShownStatus& status, std::string& why_not);

}  // namespace jot::frontend

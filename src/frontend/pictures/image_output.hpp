// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen written out: as a PNG or PBM picture of the 640 x 200 pixels, or as the raw bytes
// of video memory.

#include <string>

#include "machine/hardware/video_memory.hpp"

namespace jot::frontend {

// Picks PNG or PBM by the file name's ending; false when the file cannot be written.
bool write_screen_picture(const std::string& path, const machine::VideoMemory& video);
bool write_png(const std::string& path, const machine::VideoMemory& video);
bool write_pbm(const std::string& path, const machine::VideoMemory& video);
bool write_vram(const std::string& path, const machine::VideoMemory& video);

}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shots of what the window shows, for tests that drive the real window. With JOT_SDL_SHOT=FILE
// in the environment, every frame the window presents is also written to FILE, as a binary PPM
// (P6) of the whole window, border included. Its header carries the number of keys the window
// has handed to the program (a comment, `# keys N`). A frame is presented while the program
// waits for a key, so the frame labelled N is the screen after the first N keys. A test that
// types one key at a time knows by it when the key has been handled.

#include <cstdint>
#include <span>
#include <string>

#include "frontend/pictures/window_picture.hpp"

namespace jot::frontend {

inline constexpr const char* kShotVariable = "JOT_SDL_SHOT";

inline constexpr const char* kShotKeysComment = "# keys ";

// Writes width x height pixels, top row first, with keys_read in the header. The file is
// written under a temporary name and renamed into place, so that a reader never sees half a
// frame. Returns false when the pixels do not fill the frame or the file cannot be written.
bool write_window_shot(const std::string& path, int width, int height, std::span<const Argb> pixels,
                       std::uint64_t keys_read);

}  // namespace jot::frontend

#pragma once
// Shots of what the window shows, for tests that drive the real window: with JOT_SDL_SHOT=FILE
// in the environment, every frame the window presents is also written to FILE as a binary PPM
// (P6) of the whole window, border included.

#include <span>
#include <string>

#include "frontend/sdl/sdl_picture.hpp"

namespace jot::frontend {

inline constexpr const char* kShotVariable = "JOT_SDL_SHOT";

// Writes width x height pixels, top row first, through a temporary file renamed into place, so
// that a reader never sees half a frame. False when the pixels do not fill the frame or the
// file cannot be written.
bool write_window_shot(const std::string& path, int width, int height,
                       std::span<const Argb> pixels);

}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Outliving the X server. Xlib's answer to a broken connection is to end the process on the
// spot, which would take an unsaved text with it. With the guard installed the loss becomes
// SDL_QUIT instead, so that the run ends in order and the text can be rescued.

#include <SDL2/SDL_video.h>

namespace jot::frontend {

// Installs the guard for the X display of the window, and returns the connection's file
// descriptor. The window must wait on that itself, because SDL's own wait would retry a dead
// connection forever. Returns -1 when the window is not on X11, or when this Xlib cannot be
// told to let a broken connection pass.
int guard_display_loss(SDL_Window* window);

// True once the connection to the X server has broken: no SDL call may use it again, tearing
// the window down included.
bool display_lost();

}  // namespace jot::frontend

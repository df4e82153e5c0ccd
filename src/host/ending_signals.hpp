// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ending signals for the front ends that own no terminal (the window, the key script). A hang-up
// (the terminal jot was started from went away), an interrupt or a terminate request must not
// kill the run on the spot, with the text unsaved. They are noted, and they end the wait for a
// key, so that the run ends in order and the text is rescued.

#include <optional>

namespace jot::host {

// Catches SIGHUP, SIGINT and SIGTERM until stop_watching_signals(). The window calls it after
// SDL has set up its own handlers. SDL's answer to SIGTERM (an SDL_QUIT that ends its wait) is
// kept, and given to every one of the three.
void watch_ending_signals();
void stop_watching_signals();

// The first ending signal that arrived.
std::optional<int> ending_signal_seen();

// A descriptor that becomes readable when an ending signal arrives. It is for a wait in poll()
// that must not miss a signal coming just before it blocks. It is -1 when not watching.
int ending_signal_descriptor();

}  // namespace jot::host

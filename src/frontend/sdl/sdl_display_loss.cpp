// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/sdl/sdl_display_loss.hpp"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>

#include "frontend/sdl/sdl_library.hpp"

namespace jot::frontend {
namespace {

// The library SDL's X11 driver runs on. It is linked into the process already when the window
// is on X11. It is only looked up here, so that nothing else needs to link it.
constexpr const char* kXlibName = "libX11.so.6";

std::atomic<bool> lost{false};

// The Xlib functions the guard needs, typed after Xlib's own declarations.
template <typename Function>
Function find(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

decltype(&XUnlockDisplay) unlock_display = nullptr;

// Xlib's own handler prints and ends the process before the exit handler is reached, so it is
// replaced by one that only lets the exit handler run.
int on_io_error(Display*) {
    return 0;
}

// Called once the connection is broken, with the display locked for this thread. Xlib marks
// the display broken, so later calls on it return at once; the quit event ends the wait.
void on_io_error_exit(Display* display, void*) {
    lost = true;
    unlock_display(display);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    sdl().PushEvent(&quit);
}

}  // namespace

int guard_display_loss(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdl().GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return -1;
    void* xlib = dlopen(kXlibName, RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return -1;
    const auto set_handler = find<decltype(&XSetIOErrorHandler)>(xlib, "XSetIOErrorHandler");
    // Xlib 1.7 and later; older ones always end the process.
    const auto set_exit_handler =
        find<decltype(&XSetIOErrorExitHandler)>(xlib, "XSetIOErrorExitHandler");
    const auto unlock = find<decltype(&XUnlockDisplay)>(xlib, "XUnlockDisplay");
    const auto connection = find<decltype(&XConnectionNumber)>(xlib, "XConnectionNumber");
    // The handle stays open: the handlers live in the library for the rest of the run.
    if (set_handler == nullptr || set_exit_handler == nullptr || unlock == nullptr ||
        connection == nullptr)
        return -1;
    unlock_display = unlock;
    set_handler(&on_io_error);
    set_exit_handler(info.info.x11.display, &on_io_error_exit, nullptr);
    return connection(info.info.x11.display);
}

bool display_lost() {
    return lost;
}

}  // namespace jot::frontend

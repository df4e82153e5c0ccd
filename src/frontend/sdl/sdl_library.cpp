// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/sdl/sdl_library.hpp"

#include <dlfcn.h>

namespace jot::frontend {
namespace {

// The soname of the SDL 2 runtime, with no slash in it, so dlopen looks for it on the system's
// library search path.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

// The one table that all callers share. Its entries are null until a load has found every
// function. No lock guards it or the flag, so the first load must be over before another thread
// uses either.
SdlLibrary library{};
bool loaded = false;

// Looks a function up; false when the library lacks it.
template <typename Function>
bool find(void* handle, const char* name, Function& function) {
    // The cast takes its type from the table's field, so the compiler cannot tell when a name is
    // paired with the wrong field.
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

// Stops at the first function that is missing and leaves the later fields as they were, so l may
// end up half filled. A function added to SdlLibrary needs its line here too: without it the load
// still succeeds, and the field stays null until a call through it crashes.
bool find_all(void* handle, SdlLibrary& l) {
    return find(handle, "SDL_SetHint", l.SetHint) &&
           find(handle, "SDL_InitSubSystem", l.InitSubSystem) && find(handle, "SDL_Quit", l.Quit) &&
           find(handle, "SDL_GetError", l.GetError) &&
           find(handle, "SDL_GetCurrentVideoDriver", l.GetCurrentVideoDriver) &&
           find(handle, "SDL_CreateWindow", l.CreateWindow) &&
           find(handle, "SDL_DestroyWindow", l.DestroyWindow) &&
           find(handle, "SDL_SetWindowMinimumSize", l.SetWindowMinimumSize) &&
           find(handle, "SDL_SetWindowFullscreen", l.SetWindowFullscreen) &&
           find(handle, "SDL_GetWindowFlags", l.GetWindowFlags) &&
           find(handle, "SDL_SetWindowIcon", l.SetWindowIcon) &&
           find(handle, "SDL_GetDisplayUsableBounds", l.GetDisplayUsableBounds) &&
           find(handle, "SDL_CreateRGBSurfaceWithFormatFrom", l.CreateRGBSurfaceWithFormatFrom) &&
           find(handle, "SDL_FreeSurface", l.FreeSurface) &&
           find(handle, "SDL_GetWindowWMInfo", l.GetWindowWMInfo) &&
           find(handle, "SDL_CreateRenderer", l.CreateRenderer) &&
           find(handle, "SDL_DestroyRenderer", l.DestroyRenderer) &&
           find(handle, "SDL_GetRendererOutputSize", l.GetRendererOutputSize) &&
           find(handle, "SDL_SetRenderDrawColor", l.SetRenderDrawColor) &&
           find(handle, "SDL_RenderClear", l.RenderClear) &&
           find(handle, "SDL_RenderCopy", l.RenderCopy) &&
           find(handle, "SDL_RenderPresent", l.RenderPresent) &&
           find(handle, "SDL_RenderReadPixels", l.RenderReadPixels) &&
           find(handle, "SDL_CreateTexture", l.CreateTexture) &&
           find(handle, "SDL_DestroyTexture", l.DestroyTexture) &&
           find(handle, "SDL_UpdateTexture", l.UpdateTexture) &&
           find(handle, "SDL_SetTextureScaleMode", l.SetTextureScaleMode) &&
           find(handle, "SDL_StartTextInput", l.StartTextInput) &&
           find(handle, "SDL_PollEvent", l.PollEvent) &&
           find(handle, "SDL_WaitEvent", l.WaitEvent) &&
           find(handle, "SDL_WaitEventTimeout", l.WaitEventTimeout) &&
           find(handle, "SDL_PushEvent", l.PushEvent) &&
           find(handle, "SDL_SetWindowTitle", l.SetWindowTitle) &&
           find(handle, "SDL_ShowWindow", l.ShowWindow) &&
           find(handle, "SDL_SetClipboardText", l.SetClipboardText) &&
           find(handle, "SDL_GetClipboardText", l.GetClipboardText) &&
           find(handle, "SDL_free", l.free);
}

}  // namespace

const SdlLibrary* load_sdl_library(std::string& why_not) {
    // Set only after a complete load, so a call after a failure tries again from the start.
    if (loaded) return &library;
    // The handle stays open for the rest of the run: SDL keeps threads and handlers in it.
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror clears its message when it is read, so it is called once and kept. It may give
        // null, from which no std::string can be built; the library's name stands in then.
        const char* error = dlerror();
        why_not =
            std::string("cannot load SDL (") + (error != nullptr ? error : kLibraryName) + ")";
        return nullptr;
    }
    // The lookups fill a local table, so that a failed load leaves the shared one untouched.
    SdlLibrary found{};
    if (!find_all(handle, found)) {
        why_not = std::string(kLibraryName) + " lacks a function the window needs";
        return nullptr;
    }
    library = found;
    loaded = true;
    return &library;
}

// Does not check that the load took place: before it, the reference is valid but its function
// pointers are null.
const SdlLibrary& sdl() {
    return library;
}

}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SDL2, loaded when a window is opened rather than when jot starts. A run in the terminal or
// headless then never maps the library and the dozens it brings along (X11, Wayland, the sound
// servers and their codecs), which would more than double its memory and lengthen its start.
// The window's code calls SDL through this table; SDL's headers give the types.

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <string>

namespace jot::frontend {

struct SdlLibrary {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_Quit) Quit;
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver;
    decltype(&SDL_CreateWindow) CreateWindow;
    decltype(&SDL_DestroyWindow) DestroyWindow;
    decltype(&SDL_SetWindowMinimumSize) SetWindowMinimumSize;
    decltype(&SDL_SetWindowFullscreen) SetWindowFullscreen;
    decltype(&SDL_GetWindowFlags) GetWindowFlags;
    decltype(&SDL_SetWindowIcon) SetWindowIcon;
    decltype(&SDL_GetDisplayUsableBounds) GetDisplayUsableBounds;
    decltype(&SDL_CreateRGBSurfaceWithFormatFrom) CreateRGBSurfaceWithFormatFrom;
    decltype(&SDL_FreeSurface) FreeSurface;
    decltype(&SDL_GetWindowWMInfo) GetWindowWMInfo;
    decltype(&SDL_CreateRenderer) CreateRenderer;
    decltype(&SDL_DestroyRenderer) DestroyRenderer;
    decltype(&SDL_GetRendererOutputSize) GetRendererOutputSize;
    decltype(&SDL_SetRenderDrawColor) SetRenderDrawColor;
    decltype(&SDL_RenderClear) RenderClear;
    decltype(&SDL_RenderCopy) RenderCopy;
    decltype(&SDL_RenderPresent) RenderPresent;
    decltype(&SDL_RenderReadPixels) RenderReadPixels;
    decltype(&SDL_CreateTexture) CreateTexture;
    decltype(&SDL_DestroyTexture) DestroyTexture;
    decltype(&SDL_UpdateTexture) UpdateTexture;
    decltype(&SDL_SetTextureScaleMode) SetTextureScaleMode;
    decltype(&SDL_StartTextInput) StartTextInput;
    decltype(&SDL_PollEvent) PollEvent;
    decltype(&SDL_WaitEvent) WaitEvent;
    decltype(&SDL_WaitEventTimeout) WaitEventTimeout;
    decltype(&SDL_PushEvent) PushEvent;
    decltype(&SDL_SetWindowTitle) SetWindowTitle;
    decltype(&SDL_ShowWindow) ShowWindow;
    decltype(&SDL_SetClipboardText) SetClipboardText;
    decltype(&SDL_GetClipboardText) GetClipboardText;
    decltype(&SDL_free) free;
};

// Loads the library on the first call; nullptr, with the reason, when it or one of its
// functions cannot be found. Later calls give the same table.
const SdlLibrary* load_sdl_library(std::string& why_not);

// The table; only once load_sdl_library has succeeded.
const SdlLibrary& sdl();

}  // namespace jot::frontend

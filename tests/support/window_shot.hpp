// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window tests compare: the 640 x 200 screen as the headless front end writes it (a
// PBM), and the frame the window writes with JOT_SDL_SHOT (a PPM whose comment says how many
// keys the window had handed to the program when it showed the frame), with where the screen
// sits in the window and how large its pixels are there.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/pictures/window_picture.hpp"

namespace jot::test {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenLineBytes = kScreenWidth / 8;

// The screen as the headless front end writes it (PBM: 1 a set pixel).
struct HeadlessScreen {
    std::string bits;  // kScreenHeight lines of kScreenLineBytes, bit 7 leftmost
    bool pixel(int x, int y) const;
    static HeadlessScreen blank();
};

std::optional<HeadlessScreen> read_pbm(const std::string& path);

struct WindowShot {
    int width = 0;
    int height = 0;
    std::uint64_t keys_read = 0;
    std::string rgb;
    frontend::Argb pixel(int x, int y) const;
};

std::optional<WindowShot> read_ppm(const std::string& path);
// The number of keys in a shot's header, read without its pixels.
std::optional<std::uint64_t> shot_keys(const std::string& path);

// Where the screen sits in the window and how large a screen pixel is there.
struct ScreenPlacement {
    int window_width;
    int window_height;
    int left;
    int top;
    int pixel_width;
    int pixel_height;
};

// Nothing when the shot shows the screen as placed, in the palette, with the paper colour all
// around (but for the legend's pixels right below the screen, when one is given); otherwise
// what differs first.
std::string difference(const WindowShot& shot, const HeadlessScreen& screen,
                       const ScreenPlacement& at, const frontend::Palette& palette,
                       const std::vector<frontend::Argb>* legend = nullptr);

}  // namespace jot::test

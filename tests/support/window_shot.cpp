// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/window_shot.hpp"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "frontend/sdl/sdl_shot.hpp"
#include "support/file_bytes.hpp"

namespace jot::test {

// Reads the two pictures the window tests compare, the headless screen as a one-bit PBM and the
// window's frame as a PPM, and finds the first pixel where they disagree. The readers give nothing
// unless header and size fit exactly, so that the pixel methods can index the data without checks
// of their own. The function difference then walks over the window and works out each pixel's
// expected colour from the screen, the placement and the palette.
bool HeadlessScreen::pixel(int x, int y) const {
    // Eight pixels share a byte, the leftmost in bit 7: x = 10, y = 2 is byte 2 * 80 + 1 = 161,
    // mask 0x80 >> 2 = 0x20.
    const auto byte =
        static_cast<unsigned char>(bits[static_cast<std::size_t>(y * kScreenLineBytes + x / 8)]);
    return (byte & (0x80 >> (x % 8))) != 0;
}

HeadlessScreen HeadlessScreen::blank() {
    return {std::string(static_cast<std::size_t>(kScreenLineBytes) * kScreenHeight, '\0')};
}

std::optional<HeadlessScreen> read_pbm(const std::string& path) {
    const std::string data = read_file(path, IfUnreadable::kEmpty);
    const std::string header = "P4\n640 200\n";
    const std::size_t size = static_cast<std::size_t>(kScreenLineBytes) * kScreenHeight;
    // Just 11 header bytes and 80 * 200 = 16000 bytes of pixels pass, so a missing or half-written
    // file gives nothing.
    if (data.size() != header.size() + size || data.compare(0, header.size(), header) != 0)
        return std::nullopt;
    return HeadlessScreen{data.substr(header.size())};
}

frontend::Argb WindowShot::pixel(int x, int y) const {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x));
    // The casts keep bytes of 0x80 and above from turning negative where char is signed.
    return frontend::argb(static_cast<std::uint8_t>(rgb[i]), static_cast<std::uint8_t>(rgb[i + 1]),
                          static_cast<std::uint8_t>(rgb[i + 2]));
}

namespace {

// "P6" and the comment line of the keys read; false when the stream holds no shot.
bool read_shot_header(std::istream& in, std::uint64_t& keys_read) {
    std::string magic;
    std::string comment;
    if (!std::getline(in, magic) || magic != "P6" || !std::getline(in, comment) ||
        comment.rfind(frontend::kShotKeysComment, 0) != 0)
        return false;
    // The stream is left at the line with the size, where read_ppm goes on.
    keys_read = std::stoull(comment.substr(std::strlen(frontend::kShotKeysComment)));
    return true;
}

}  // namespace

std::optional<WindowShot> read_ppm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    WindowShot shot;
    int maxval = 0;
    if (!read_shot_header(in, shot.keys_read)) return std::nullopt;
    if (!(in >> shot.width >> shot.height >> maxval) || maxval != 255 || shot.width <= 0 ||
        shot.height <= 0)
        return std::nullopt;
    // Exactly one character is taken: skipping all white space would also eat leading pixel bytes
    // that happen to be 0x0A or 0x20.
    in.get();  // the one white-space character before the pixels
    shot.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Fails for a frame whose pixels are not all written yet, though shot_keys may already read
    // its header.
    if (shot.rgb.size() !=
        3 * static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height))
        return std::nullopt;
    return shot;
}

std::optional<std::uint64_t> shot_keys(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::uint64_t keys = 0;
    if (!read_shot_header(in, keys)) return std::nullopt;
    return keys;
}

std::string difference(const WindowShot& shot, const HeadlessScreen& screen,
                       const ScreenPlacement& at, const frontend::Palette& palette,
                       const std::vector<frontend::Argb>* legend) {
    std::ostringstream why;
    if (shot.width != at.window_width || shot.height != at.window_height) {
        why << "the window is " << shot.width << "x" << shot.height;
        return why.str();
    }
    const int right = at.left + kScreenWidth * at.pixel_width;
    const int bottom = at.top + kScreenHeight * at.pixel_height;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            // Evaluated before screen.pixel, whose index would be out of range for a point in the
            // border.
            const bool inside = x >= at.left && x < right && y >= at.top && y < bottom;
            // Integer division maps a block of window pixels to one screen pixel: with left 40 and
            // pixel_width 2, x = 44 and 45 both give column 2.
            const bool on = inside && screen.pixel((x - at.left) / at.pixel_width,
                                                   (y - at.top) / at.pixel_height);
            frontend::Argb want = on ? palette.ink : palette.paper;
            const int legend_line = (y - bottom) / at.pixel_height;
            if (legend != nullptr && x >= at.left && x < right && y >= bottom &&
                legend_line < frontend::kLegendLines) {
                // The legend is indexed like the screen, kScreenWidth colours a line, so it must
                // hold kLegendLines full lines. The test of y >= bottom above keeps the line
                // number from being negative here.
                want = (*legend)[static_cast<std::size_t>(legend_line * kScreenWidth +
                                                          (x - at.left) / at.pixel_width)];
            }
            if (shot.pixel(x, y) != want) {
                // The coordinates are written before std::hex takes effect, so they stay decimal
                // and only the colours are hexadecimal.
                why << "window pixel " << x << "," << y << " is " << std::hex << shot.pixel(x, y)
                    << ", not " << want;
                return why.str();
            }
        }
    }
    return "";
}

}  // namespace jot::test

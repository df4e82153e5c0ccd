// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/pictures/image_input.hpp"

#include <cstddef>

#include "frontend/pictures/png_library.hpp"

namespace jot::frontend {
namespace {

// Reads a PNG file into 0xAARRGGBB words through libpng's simplified API, called by way of the
// function table from load_png_library. The header is read first, so that the size can be checked
// before a pixel buffer is allocated. libpng then delivers the pixels as RGBA bytes, and argb_of
// packs each group of four into one word.
constexpr std::size_t kRgbaBytes = 4;
constexpr int kAlphaShift = 24;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;

// Shifting whole values keeps the result the same on any byte order: the bytes 11 22 33 FF give
// 0xFF112233.
std::uint32_t argb_of(const png_byte* rgba) {
    return std::uint32_t{rgba[3]} << kAlphaShift | std::uint32_t{rgba[0]} << kRedShift |
           std::uint32_t{rgba[1]} << kGreenShift | std::uint32_t{rgba[2]};
}

}  // namespace

std::optional<ArgbImage> read_png(const std::string& path) {
    const PngLibrary* library = load_png_library();
    if (library == nullptr) return std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // A failed begin or finish frees what libpng had allocated for the image.
    if (library->image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
    ArgbImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    if (image.width > kLargestImageSide || image.height > kLargestImageSide) {
        // The begin succeeded and no finish will follow, so libpng's state for the image has to be
        // freed here.
        library->image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    const std::size_t pixels = std::size_t{image.width} * std::size_t{image.height};
    std::vector<png_byte> rgba(pixels * kRgbaBytes);
    // A row stride of 0 means rows without padding, which is what the buffer's size of width x
    // height x 4 allows for.
    if (library->image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0)
        return std::nullopt;
    result.pixels.resize(pixels);
    for (std::size_t i = 0; i < pixels; ++i)
        result.pixels[i] = argb_of(&rgba[i * kRgbaBytes]);
    return result;
}

}  // namespace jot::frontend

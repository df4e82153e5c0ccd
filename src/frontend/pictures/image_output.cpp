// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/pictures/image_output.hpp"

#include "frontend/pictures/png_library.hpp"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "machine/host/host_file.hpp"

namespace jot::frontend {
namespace {

using machine::VideoMemory;

// Writes the screen out of video memory as a PBM or PNG picture, or as the raw bytes. Both picture
// writers fetch their rows through scan_line, which finds where a line starts in video memory, and
// hand the packed one-bit pixels on without converting them. PBM and raw output go through
// machine::write_host_file, while PNG goes through the loaded libpng into a stdio stream.
bool ends_with(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// One scan line in top-to-bottom order; PNG and PBM both take bit 7 as the leftmost pixel.
const std::uint8_t* scan_line(const VideoMemory& video, int y) {
    return video.bytes().data() + VideoMemory::line_offset(y);
}

}  // namespace

bool write_screen_picture(const std::string& path, const VideoMemory& video) {
    // The ending is compared with its case, and whatever is not ".pbm" becomes a PNG: "a.PBM" gets
    // PNG contents.
    if (ends_with(path, ".pbm")) return write_pbm(path, video);
    return write_png(path, video);
}

bool write_pbm(const std::string& path, const VideoMemory& video) {
    std::string out = "P4\n" + std::to_string(VideoMemory::kWidth) + " " +
                      std::to_string(VideoMemory::kHeight) + "\n";
    for (int y = 0; y < VideoMemory::kHeight; ++y) {
        // A set bit is black in PBM, so the foreground comes out black on white here, the reverse
        // of the palette write_png sets. The rows are binary and may hold zero bytes, hence the
        // append with an explicit length.
        out.append(reinterpret_cast<const char*>(scan_line(video, y)), VideoMemory::kBytesPerLine);
    }
    return machine::write_host_file(path, out);
}

bool write_png(const std::string& path, const VideoMemory& video) {
    const PngLibrary* png_library = load_png_library();
    if (png_library == nullptr) return false;
    const PngLibrary& lib = *png_library;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    png_structp png = lib.create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? lib.create_info_struct(png) : nullptr;
    // Either pointer may be null at this point; png_destroy_write_struct copes with both cases.
    if (png == nullptr || info == nullptr) {
        lib.destroy_write_struct(&png, &info);
        return false;
    }
    // What png_jmpbuf(png) does, through the loaded library.
    if (setjmp(*lib.set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
        // libpng reports an error in any call below by jumping back to the setjmp. png and info
        // are set before it and not changed until the final destroy, because a local changed in
        // between would have an indeterminate value here. The file closes through its unique_ptr
        // on return.
        lib.destroy_write_struct(&png, &info);
        return false;
    }
    lib.init_io(png, file.get());
    // A one-bit palette image: index 0 the background, index 1 the foreground.
    lib.set_IHDR(png, info, VideoMemory::kWidth, VideoMemory::kHeight, 1, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
    lib.set_PLTE(png, info, palette, 2);
    lib.write_info(png, info);
    for (int y = 0; y < VideoMemory::kHeight; ++y) {
        lib.write_row(png, const_cast<png_bytep>(scan_line(video, y)));
    }
    lib.write_end(png, nullptr);
    lib.destroy_write_struct(&png, &info);
    return true;
}

bool write_vram(const std::string& path, const VideoMemory& video) {
    return machine::write_host_file(path, video.bytes());
}

}  // namespace jot::frontend

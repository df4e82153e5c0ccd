// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libpng, loaded when a picture is written (--screen=FILE.png) or the window's icon read rather
// than when jot starts, so that an editing run in the terminal does not map it, nor zlib and the
// maths library it brings along.

#include <png.h>

#include <string>

namespace jot::frontend {

struct PngLibrary {
    decltype(&png_create_write_struct) create_write_struct;
    decltype(&png_create_info_struct) create_info_struct;
    decltype(&png_destroy_write_struct) destroy_write_struct;
    decltype(&png_set_longjmp_fn) set_longjmp_fn;
    decltype(&png_init_io) init_io;
    decltype(&png_set_IHDR) set_IHDR;
    decltype(&png_set_PLTE) set_PLTE;
    decltype(&png_write_info) write_info;
    decltype(&png_write_row) write_row;
    decltype(&png_write_end) write_end;
    decltype(&png_image_begin_read_from_file) image_begin_read_from_file;
    decltype(&png_image_finish_read) image_finish_read;
    decltype(&png_image_free) image_free;
};

// Loads the library on the first call; nullptr when it or one of its functions is missing.
const PngLibrary* load_png_library();

}  // namespace jot::frontend

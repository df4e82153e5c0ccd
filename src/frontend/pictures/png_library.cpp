// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/pictures/png_library.hpp"

#include <dlfcn.h>

namespace jot::frontend {
namespace {

// The library the headers belong to, by the name its package installs.
constexpr const char* kLibraryName = "libpng16.so.16";

// Opens libpng at run time and collects the addresses of its functions in one table. find stores a
// symbol through the member's own pointer type, find_all stops at the first name that is missing,
// and load_png_library gives out the table only when it is complete, so callers check one pointer
// rather than each member. The table is static and shared by all callers.
template <typename Function>
bool find(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

// Each name has to match the member beside it: find casts whatever address it gets, so the
// compiler cannot notice a mix-up.
bool find_all(void* handle, PngLibrary& l) {
    return find(handle, "png_create_write_struct", l.create_write_struct) &&
           find(handle, "png_create_info_struct", l.create_info_struct) &&
           find(handle, "png_destroy_write_struct", l.destroy_write_struct) &&
           find(handle, "png_set_longjmp_fn", l.set_longjmp_fn) &&
           find(handle, "png_init_io", l.init_io) && find(handle, "png_set_IHDR", l.set_IHDR) &&
           find(handle, "png_set_PLTE", l.set_PLTE) &&
           find(handle, "png_write_info", l.write_info) &&
           find(handle, "png_write_row", l.write_row) &&
           find(handle, "png_write_end", l.write_end) &&
           find(handle, "png_image_begin_read_from_file", l.image_begin_read_from_file) &&
           find(handle, "png_image_finish_read", l.image_finish_read) &&
           find(handle, "png_image_free", l.image_free);
}

}  // namespace

// Only success is remembered. After a failure the next call tries to load the library again.
const PngLibrary* load_png_library() {
    static PngLibrary library{};
    static bool loaded = false;
    if (loaded) return &library;
    // The handle stays open: the library is used again for any later picture.
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    // Filled apart from the shared table, so that an incomplete search leaves that one untouched.
    PngLibrary found{};
    if (!find_all(handle, found)) return nullptr;
    library = found;
    loaded = true;
    return &library;
}

}  // namespace jot::frontend

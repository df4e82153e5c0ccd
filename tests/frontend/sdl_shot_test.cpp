// SPDX-License-Identifier: GPL-3.0-or-later
// Window shots: the binary PPM a test reads back, written whole or not at all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/sdl/sdl_shot.hpp"
#include "support/temp_dir.hpp"

namespace jot::frontend {
namespace {

TEST(SdlShot, PixelsAreWrittenAsRgbRowsAfterAPpmHeader) {
    test::TempDir dir;
    // Six different pixels for 3x2, so swapped channels, rows or columns change the bytes.
    const std::vector<Argb> pixels = {argb(0x01, 0x02, 0x03), argb(0xFF, 0x80, 0x00),
                                      argb(0x00, 0x00, 0x00), argb(0x10, 0x20, 0x30),
                                      argb(0xAA, 0xBB, 0xCC), argb(0xFF, 0xFF, 0xFF)};
    ASSERT_TRUE(write_window_shot(dir.file("shot.ppm"), 3, 2, pixels, 17));
    // The length is given because the pixel data holds zero bytes, at which a plain C string would
    // end: 21 bytes of header (3 + 10 + 4 + 4) and 6 pixels of 3 bytes.
    EXPECT_EQ(dir.read("shot.ppm"), std::string("P6\n# keys 17\n3 2\n255\n"
                                                "\x01\x02\x03\xFF\x80\x00\x00\x00\x00"
                                                "\x10\x20\x30\xAA\xBB\xCC\xFF\xFF\xFF",
                                                21 + 18));
    // No partial file may stay beside the finished one.
    EXPECT_FALSE(dir.exists("shot.ppm.part"));
}

TEST(SdlShot, TooFewPixelsOrAnUnwritablePlaceWriteNothing) {
    test::TempDir dir;
    // One short of the six that 3x2 needs.
    const std::vector<Argb> pixels(5, argb(1, 2, 3));
    EXPECT_FALSE(write_window_shot(dir.file("short.ppm"), 3, 2, pixels, 0));
    EXPECT_FALSE(dir.exists("short.ppm"));
    // Zero width needs no pixels, so here the size itself is refused.
    EXPECT_FALSE(write_window_shot(dir.file("empty.ppm"), 0, 2, pixels, 0));
    EXPECT_FALSE(dir.exists("empty.ppm"));
    // Five pixels are plenty for 1x1; only the missing directory makes this fail.
    EXPECT_FALSE(write_window_shot(dir.file("no/such/dir/shot.ppm"), 1, 1, pixels, 0));
}

}  // namespace
}  // namespace jot::frontend

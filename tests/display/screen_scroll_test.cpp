// SPDX-License-Identifier: GPL-3.0-or-later
// The one-row scroll of the text area inside video memory: rows move by one in either direction,
// the row that comes free keeps its pixels, and nothing outside the text area changes; the notes
// of stand-in glyphs move with their pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "format/screen_layout.hpp"
#include "support/display_fixture.hpp"

namespace jot::display {
namespace {

using machine::VideoMemory;
using test::DisplayBench;

constexpr std::size_t kShownBytesPerBank = 8000;  // bytes 8000-8191 of each bank are not shown

// A byte value different on every scan line and column, and in the hidden bytes, so that any
// misplaced copy shows.
std::uint8_t fingerprint(std::size_t offset) {
    return static_cast<std::uint8_t>((offset * 31 + offset / 80 * 7 + 1) & 0xFF);
}

class ScreenScrollTest : public ::testing::Test {
  protected:
    ScreenScrollTest() {
        auto bytes = bench.video().bytes();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = fingerprint(i);
            before[i] = bytes[i];
        }
    }

    // A note on every place, each different, for the same check.
    static std::uint16_t note_of(std::size_t place) {
        return static_cast<std::uint16_t>(0x8000 | place);
    }
    void fill_notes() {
        auto notes = bench.video().stand_in_notes();
        for (std::size_t i = 0; i < notes.size(); ++i)
            notes[i] = note_of(i);
    }

    DisplayBench bench;
    std::array<std::uint8_t, VideoMemory::kSize> before{};
};

TEST_F(ScreenScrollTest, MovesTextRowsByOneAndLeavesTheFreedRow) {
    struct Case {
        Screen::Scroll direction;
        int first_moved_line;  // scan lines that receive another row's pixels
        int last_moved_line;
        int source_shift;  // scan line the pixels come from, relative to where they land
    };
    const int row_0 = format::row_top(0);
    const int row_1 = format::row_top(1);
    const int below_text = format::row_top(format::kTextRows);
    const Case cases[] = {
        {Screen::Scroll::kDown, row_1, below_text - 1, -format::kRowHeight},
        {Screen::Scroll::kUp, row_0, below_text - format::kRowHeight - 1, format::kRowHeight},
    };
    for (const Case& c : cases) {
        auto bytes = bench.video().bytes();
        std::copy(before.begin(), before.end(), bytes.begin());
        fill_notes();
        bench.screen.scroll_text_area(c.direction);
        for (int y = 0; y < VideoMemory::kHeight; ++y) {
            const bool moved = y >= c.first_moved_line && y <= c.last_moved_line;
            const int source = moved ? y + c.source_shift : y;
            for (std::size_t col = 0; col < VideoMemory::kBytesPerLine; ++col) {
                ASSERT_EQ(bytes[VideoMemory::line_offset(y) + col],
                          before[VideoMemory::line_offset(source) + col])
                    << "direction " << static_cast<int>(c.direction) << ", scan line " << y
                    << ", byte column " << col;
                if (y % 2 != 0) continue;
                ASSERT_EQ(bench.video().stand_in_note(static_cast<int>(col) * 8, y),
                          note_of(VideoMemory::line_offset(source) + col))
                    << "the note of scan line " << y << ", byte column " << col;
            }
        }
        for (const std::size_t bank : {std::size_t{0}, VideoMemory::kBankOffset}) {
            for (std::size_t i = bank + kShownBytesPerBank; i < bank + VideoMemory::kBankOffset;
                 ++i)
                ASSERT_EQ(bytes[i], before[i]) << "hidden byte " << i;
        }
    }
}

TEST_F(ScreenScrollTest, OtherDirectionsChangeNothing) {
    for (const std::int16_t direction :
         std::initializer_list<std::int16_t>{-1, 2, 3, 255, INT16_MAX, INT16_MIN}) {
        bench.screen.scroll_text_area(static_cast<Screen::Scroll>(direction));
        const auto bytes = bench.video().bytes();
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), before.begin()))
            << "direction " << direction;
    }
}

}  // namespace
}  // namespace jot::display

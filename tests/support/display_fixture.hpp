// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A machine with everything the display draws with, for tests of drawing and of the parts that
// draw: synthetic fonts whose drawn cells tell which glyph they show, drive C: in a test
// directory holding font\font.14, a text model with its own buffer, and the screen, font and
// line drawer wired as the program wires them.
//
// The fonts are made so that the screen can be read back exactly:
// - ROM font glyph c (the graphics layer's 8 x 8 font) is eight bytes of value c, so a
//   one-byte character shows its own code on every scan line of its cell;
// - font.14 record i holds i (little-endian) in its first two bytes and a fixed non-zero
//   pattern after them, so a two-byte glyph shows which record it was fetched from, and a
//   blank cell (a record the file lacks) differs from every record, record 0 included.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/edition.hpp"
#include "display/font.hpp"
#include "display/line_drawing.hpp"
#include "display/screen.hpp"
#include "format/data_files.hpp"
#include "format/exit_status.hpp"
#include "format/font14.hpp"
#include "machine/machine.hpp"
#include "shared/discard_console.hpp"
#include "support/temp_dir.hpp"
#include "text/text_model.hpp"

namespace jot::test {

// Glyph records of JIS X 0208: non-kanji, level-1 and level-2 kanji (index 0 to 6878).
inline constexpr std::size_t kFullFontRecords = format::kGlyphCount;
inline constexpr std::string_view kFontOnC = format::kFont14File.on_c();

// What glyph_record_at and narrow_code_at find in a cell.
inline constexpr int kBlankCell = -1;    // every pixel of the cell is 0
inline constexpr int kUnknownCell = -2;  // something that is no glyph of the synthetic fonts

using GlyphRecord = std::array<std::uint8_t, format::kGlyphRecordSize>;

GlyphRecord coded_glyph_record(std::size_t index);
// A font.14 of `records` coded records; records * 28 bytes.
std::string coded_font14(std::size_t records);
std::array<std::uint8_t, machine::RomFont::kFileSize> coded_rom_font();

// The 28 bytes of the 16 x 14 block with its top-left pixel at (x, y), in glyph record order;
// x a multiple of 8.
GlyphRecord glyph_block_at(const machine::VideoMemory& video, int x, int y);
// The record of coded_font14 that the 16 x 14 block with its top-left pixel at (x, y) shows;
// x a multiple of 8.
int glyph_record_at(const machine::VideoMemory& video, int x, int y);
// The one-byte character drawn at x of the screen row whose top scan line is row_y: its code
// when the cell's lines 4-11 hold it and the row's other lines at x are 0. x a multiple of 8.
int narrow_code_at(const machine::VideoMemory& video, int x, int row_y);

// The first pixel (x, y) whose colour differs from expected(x, y), if any.
std::optional<std::pair<int, int>> first_pixel_mismatch(
    const machine::VideoMemory& video, const std::function<bool(int x, int y)>& expected);

// A character expected on a screen row: a one-byte character's code, or the record of
// coded_font14 (or kBlankCell) that a two-byte character shows.
struct ShownCell {
    enum class Kind { kNarrow, kWide };
    Kind kind;
    int x;
    int value;
};
inline ShownCell narrow_cell(int x, std::uint8_t code) {
    return {ShownCell::Kind::kNarrow, x, code};
}
inline ShownCell wide_cell(int x, int record) {
    return {ShownCell::Kind::kWide, x, record};
}

// Screen row r shows exactly these cells, and every other pixel of the screen is 0.
::testing::AssertionResult screen_shows_only(const machine::VideoMemory& video, int r,
                                             const std::vector<ShownCell>& cells);

struct DisplayBenchSettings {
    display::Edition edition = display::Edition::kDisk;
    // Records of the coded font.14 written to C:\font; nullopt: no font file at all.
    std::optional<std::size_t> font_records = kFullFontRecords;
    std::size_t memory_bytes = machine::MemoryArena::kDefaultCapacity;
};

// The machine in graphics mode with a blank screen and the coded fonts. The font is not loaded
// until load_font is called, so that tests of loading can arrange the files first.
class DisplayBench {
    // Keeps the fatal messages of loading tests off the test's own output; the console still
    // records them for the tests to read.
    shared::DiscardConsole quiet_console_;

  public:
    explicit DisplayBench(const DisplayBenchSettings& settings = {});
    DisplayBench(const DisplayBench&) = delete;
    DisplayBench& operator=(const DisplayBench&) = delete;

    // Font loading as the program's start-up does it, with c:\font\font.14 as the font path.
    StepResult load_font(std::string_view font_path = kFontOnC);
    // Puts the bytes at the start of the text buffer, runs text setup and places the cursor at
    // column 0 of row 0.
    void set_text(std::string_view bytes);

    machine::VideoMemory& video() { return machine.video(); }

    TempDir drive_c;
    machine::Machine machine;
    std::array<std::uint8_t, text::kTextBufferSize> text_buffer{};
    text::TextModel model;
    display::Screen screen;
    display::Font font;
    display::LineDrawer drawer;
};

}  // namespace jot::test

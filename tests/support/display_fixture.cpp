// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/display_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "format/screen_layout.hpp"

namespace jot::test {
namespace {

using machine::VideoMemory;

// Writes fonts whose bytes encode their own index and decodes video memory back to those indices,
// so a test can state exactly which glyph sits where. The screen readers all go through byte_at,
// and glyph_record_at rebuilds its candidate with coded_glyph_record, the function that also fills
// the font file, so a change to the pattern reaches both sides. screen_shows_only joins the cell
// readers with a scan of the whole screen. DisplayBench installs the coded fonts in a machine,
// attaches the text buffer and then selects graphics mode.
constexpr int kGlyphWidthBytes = 2;
constexpr int kGlyphLines = 14;
constexpr int kNarrowTopLine = 4;  // a one-byte cell's lines within its screen row
constexpr int kNarrowLines = 8;
constexpr int kRowLines = 16;
// Pattern bytes behind the index: non-zero, with clear bits that a stored glyph must keep.
constexpr std::uint8_t kPatternBase = 0xA0;

machine::MachineSettings machine_settings(const DisplayBenchSettings& settings) {
    machine::MachineSettings machine;
    machine.memory_bytes = settings.memory_bytes;
    return machine;
}

// Off the screen reads as blank, as VideoMemory::pixel does.
std::uint8_t byte_at(const VideoMemory& video, int x, int y) {
    if (x < 0 || x >= VideoMemory::kWidth || y < 0 || y >= VideoMemory::kHeight) return 0;
    // Bytes hold eight pixels, so the low three bits of x are dropped: x = 17 reads byte 2 of the
    // line, which covers pixels 16 to 23. The range check must come first, because a negative x
    // would turn into a huge index in the cast.
    return video.bytes()[VideoMemory::line_offset(y) + static_cast<std::size_t>(x / 8)];
}

}  // namespace

// Index 300 (0x012C) gives 0x2C, 0x01, then 0xA2, 0xA3 and so on. The two index bytes tell records
// apart up to 65535; the pattern is the same in each record and keeps record 0 from being all
// zero.
GlyphRecord coded_glyph_record(std::size_t index) {
    GlyphRecord record{};
    record[0] = static_cast<std::uint8_t>(index & 0xFF);
    record[1] = static_cast<std::uint8_t>((index >> 8) & 0xFF);
    for (std::size_t k = 2; k < record.size(); ++k)
        record[k] = static_cast<std::uint8_t>(kPatternBase + k);
    return record;
}

std::string coded_font14(std::size_t records) {
    std::string font;
    font.reserve(records * format::kGlyphRecordSize);
    for (std::size_t i = 0; i < records; ++i) {
        const GlyphRecord record = coded_glyph_record(i);
        font.append(record.begin(), record.end());
    }
    return font;
}

std::array<std::uint8_t, machine::RomFont::kFileSize> coded_rom_font() {
    std::array<std::uint8_t, machine::RomFont::kFileSize> rom{};
    // Integer division gives the bytes of one glyph the same value: with eight bytes to a glyph,
    // offsets 520 to 527 all hold 65.
    for (std::size_t i = 0; i < rom.size(); ++i)
        rom[i] = static_cast<std::uint8_t>(i / machine::RomFont::kGlyphBytes);
    return rom;
}

GlyphRecord glyph_block_at(const VideoMemory& video, int x, int y) {
    GlyphRecord shown{};
    // Two bytes are taken from each scan line, left one first, so byte 2 * k + b of the result is
    // line k, half b. Parts of the block beyond the screen edge come back as 0 through byte_at.
    for (int k = 0; k < kGlyphLines; ++k) {
        for (int b = 0; b < kGlyphWidthBytes; ++b)
            shown[static_cast<std::size_t>(kGlyphWidthBytes * k + b)] =
                byte_at(video, x + 8 * b, y + k);
    }
    return shown;
}

int glyph_record_at(const VideoMemory& video, int x, int y) {
    const GlyphRecord shown = glyph_block_at(video, x, y);
    // Blank has to be decided before decoding: zero bytes would give index 0, whose record has a
    // non-zero pattern, and the cell would be reported as unknown.
    if (std::all_of(shown.begin(), shown.end(), [](std::uint8_t b) { return b == 0; }))
        return kBlankCell;
    // The first two bytes only propose an index; 0x2C and 0x01 propose 0x2C | 0x100 = 300. The
    // comparison with the full record then rejects a glyph that is shifted, cut off or overdrawn.
    const std::size_t index = shown[0] | static_cast<std::size_t>(shown[1]) << 8;
    return shown == coded_glyph_record(index) ? static_cast<int>(index) : kUnknownCell;
}

int narrow_code_at(const VideoMemory& video, int x, int row_y) {
    const std::uint8_t code = byte_at(video, x, row_y + kNarrowTopLine);
    bool blank = true;
    bool coded = true;
    for (int k = 0; k < kRowLines; ++k) {
        const std::uint8_t b = byte_at(video, x, row_y + k);
        const bool in_cell = k >= kNarrowTopLine && k < kNarrowTopLine + kNarrowLines;
        blank = blank && b == 0;
        coded = coded && b == (in_cell ? code : 0);
    }
    // Code 0 draws nothing but zero bytes, so it cannot be told from an empty cell and is reported
    // as kBlankCell.
    if (blank) return kBlankCell;
    return coded ? code : kUnknownCell;
}

std::optional<std::pair<int, int>> first_pixel_mismatch(
    const VideoMemory& video, const std::function<bool(int x, int y)>& expected) {
    // Scans line by line from the top and left to right, so the pixel returned is the topmost
    // mismatch, and the leftmost on its line.
    for (int y = 0; y < VideoMemory::kHeight; ++y) {
        for (int x = 0; x < VideoMemory::kWidth; ++x) {
            if (video.pixel(x, y) != expected(x, y)) return std::pair{x, y};
        }
    }
    return std::nullopt;
}

::testing::AssertionResult screen_shows_only(const VideoMemory& video, int r,
                                             const std::vector<ShownCell>& cells) {
    const int row_y = format::row_top(static_cast<std::int16_t>(r));
    // The cells are checked first because their messages name the glyph; the pixel scan below
    // accepts whatever lies inside a listed cell. With an empty list this loop does nothing and
    // the whole screen has to be 0.
    for (const ShownCell& cell : cells) {
        const bool wide = cell.kind == ShownCell::Kind::kWide;
        const int shown =
            wide ? glyph_record_at(video, cell.x, row_y) : narrow_code_at(video, cell.x, row_y);
        if (shown != cell.value) {
            return ::testing::AssertionFailure()
                   << (wide ? "glyph" : "one-byte character") << " at x " << cell.x << " of row "
                   << r << ": expected " << cell.value << ", shows " << shown;
        }
    }
    const auto in_a_cell = [&](int x, int y) {
        return std::ranges::any_of(cells, [&](const ShownCell& cell) {
            const bool wide = cell.kind == ShownCell::Kind::kWide;
            const int width = wide ? kGlyphWidthBytes * 8 : 8;
            const int top = wide ? row_y : row_y + kNarrowTopLine;
            const int lines = wide ? kGlyphLines : kNarrowLines;
            return x >= cell.x && x < cell.x + width && y >= top && y < top + lines;
        });
    };
    const auto stray = first_pixel_mismatch(
        video, [&](int x, int y) { return in_a_cell(x, y) && video.pixel(x, y); });
    if (stray) {
        return ::testing::AssertionFailure()
               << "stray pixel at (" << stray->first << ", " << stray->second << ")";
    }
    return ::testing::AssertionSuccess();
}

DisplayBench::DisplayBench(const DisplayBenchSettings& settings)
    : machine(machine_settings(settings)),
      screen(machine.graphics(), machine.video(), model),
      font(machine.files(), machine.arena(), machine.video(), machine.console(), settings.edition),
      drawer(screen, font, model) {
    machine.console().attach(&quiet_console_);
    machine.rom_font().set(coded_rom_font());
    machine.files().map_drive('C', drive_c.path());
    // A count of 0 still writes a font file, an empty one, whereas nullopt writes none, so tests
    // can tell a short file from an absent one.
    machine.files().set_current_drive('C');
    if (settings.font_records)
        drive_c.write(format::kFont14File.host(), coded_font14(*settings.font_records));
    // The model needs its buffer before set_text, which fills text_buffer directly and then has
    // the model lay it out.
    model.attach_buffer(text_buffer);
    set_text("");
    EXPECT_NE(machine.graphics().select_video_mode(machine::Graphics::kHighResolutionMode), 0);
}

// The result is handed back unchecked, so a test can examine a failed load as well as a successful
// one.
StepResult DisplayBench::load_font(std::string_view font_path) {
    return font.load(font_path);
}

void DisplayBench::set_text(std::string_view bytes) {
    // A failed ASSERT returns from this function, so text that is too long leaves the buffer and
    // the cursor as they were.
    ASSERT_LE(bytes.size(), text::kTextCapacity);
    std::copy(bytes.begin(), bytes.end(), text_buffer.begin());
    model.setup_text(static_cast<std::uint16_t>(bytes.size()));
    model.set_cursor(0, 0);
}

}  // namespace jot::test

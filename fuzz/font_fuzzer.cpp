// SPDX-License-Identifier: GPL-3.0-or-later
// The font file: arbitrary bytes as font.14, then every 16-bit code drawn in both editions,
// straight through the glyph drawing and as two-byte characters of text lines. A drawn glyph
// must show the record the lookup names (its own or the stand-in's), as far as the file holds
// it, and blank beyond; a stand-in must leave its code noted, any other glyph no note.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "display/font.hpp"
#include "display/line_drawing.hpp"
#include "display/screen.hpp"
#include "format/data_files.hpp"
#include "format/screen_layout.hpp"
#include "harness/fuzz_input.hpp"
#include "harness/scratch_drive.hpp"
#include "machine/machine.hpp"
#include "shared/discard_console.hpp"
#include "text/text_model.hpp"

namespace {

using namespace jot;
using machine::VideoMemory;

constexpr std::string_view kFontPath = format::kFont14File.on_c();
constexpr int kCodes = 0x10000;
constexpr int kColumnsOfGlyphs = VideoMemory::kWidth / 16;
constexpr int kRowsOfGlyphs = (VideoMemory::kHeight - 14) / 16 + 1;
constexpr std::uint8_t kFirstLead = 0x81;
constexpr std::uint8_t kLastLead = 0xFC;
constexpr std::size_t kPairsPerLine = 39;  // two-byte characters that fit a screen row

using GlyphRecord = std::array<std::uint8_t, format::kGlyphRecordSize>;

[[noreturn]] void fail(const char* what, int code) {
    std::fprintf(stderr, "font: %s (code %04X)\n", what, static_cast<unsigned>(code));
    std::abort();
}

// The record the glyph drawing must show: the file's bytes at 28 * index, zeros where the file
// ends.
GlyphRecord expected_record(std::span<const std::uint8_t> font, std::size_t index) {
    GlyphRecord record{};
    const std::size_t start = index * format::kGlyphRecordSize;
    if (start >= font.size()) return record;
    const std::size_t n = std::min(format::kGlyphRecordSize, font.size() - start);
    std::copy_n(font.begin() + static_cast<std::ptrdiff_t>(start), n, record.begin());
    return record;
}

bool block_shows(const VideoMemory& video, int x, int y, const GlyphRecord& record) {
    const auto bytes = video.bytes();
    for (std::size_t k = 0; k < format::kGlyphLines; ++k) {
        const std::size_t at =
            VideoMemory::line_offset(y + static_cast<int>(k)) + static_cast<std::size_t>(x / 8);
        if (bytes[at] != record[2 * k] || bytes[at + 1] != record[2 * k + 1]) return false;
    }
    return true;
}

void draw_every_code(display::Edition edition, std::span<const std::uint8_t> font_bytes,
                     const harness::ScratchDrive& drive) {
    static shared::DiscardConsole quiet;
    machine::Machine machine;
    drive.attach(machine);
    machine.console().attach(&quiet);
    display::Font font(machine.files(), machine.arena(), machine.video(), machine.console(),
                       edition);
    if (font.load(kFontPath)) fail("the font did not load", 0);
    machine.graphics().select_video_mode(machine::Graphics::kHighResolutionMode);
    for (int code = 0; code < kCodes; ++code) {
        const int x = (code % kColumnsOfGlyphs) * 16;
        const int y = ((code / kColumnsOfGlyphs) % kRowsOfGlyphs) * 16;
        const auto sjis = static_cast<std::uint16_t>(code);
        font.draw_character(sjis, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        const std::size_t index = format::glyph_record(sjis);
        if (!block_shows(machine.video(), x, y, expected_record(font_bytes, index)))
            fail("a glyph differs from its record", code);
        const bool own = format::record_of_sjis(sjis).has_value();
        if (machine.video().stand_in_note(x, y) != (own ? 0 : sjis))
            fail("a glyph's note is wrong", code);
    }

    // Every lead byte with every trail byte, as lines of text on the screen rows.
    std::array<std::uint8_t, text::kTextBufferSize> buffer{};
    text::TextModel model;
    model.attach_buffer(buffer);
    model.empty_text();
    display::Screen screen(machine.graphics(), machine.video(), model);
    display::LineDrawer drawer(screen, font, model);
    std::array<std::uint8_t, 2 * kPairsPerLine> line{};
    std::int16_t row = 0;
    for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
        for (int trail = 0; trail < 0x100; trail += static_cast<int>(kPairsPerLine)) {
            std::size_t n = 0;
            for (int t = trail; t < 0x100 && n < line.size(); ++t) {
                line[n++] = static_cast<std::uint8_t>(lead);
                line[n++] = static_cast<std::uint8_t>(t);
            }
            drawer.draw(std::span<const std::uint8_t>(line.data(), n), row);
            row = static_cast<std::int16_t>((row + 1) % (format::kMessageLine + 1));
        }
    }
    font.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const harness::ScratchDrive drive;
    const std::span<const std::uint8_t> font_bytes(data, size);
    drive.write(harness::kFontFile, harness::FuzzInput::chars(font_bytes));
    for (const display::Edition edition : {display::Edition::kDisk, display::Edition::kRam})
        draw_every_code(edition, font_bytes, drive);
    return 0;
}

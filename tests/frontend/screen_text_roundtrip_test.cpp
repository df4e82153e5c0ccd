// SPDX-License-Identifier: GPL-3.0-or-later
// Every glyph of the generated fonts, drawn by the program's own font code and the graphics
// layer, decodes back to its character.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "display/edition.hpp"
#include "display/font.hpp"
#include "format/font14.hpp"
#include "format/sjis.hpp"
#include "frontend/screen_reading/screen_text.hpp"
#include "machine/machine.hpp"
#include "support/file_bytes.hpp"
#include "support/sjis.hpp"

namespace jot::frontend {
namespace {

// The same directory is mapped as drive C: in SetUp, so the host path here and C:\font in the DOS
// layer name the same files.
const std::string kFontDir = std::string(JOT_BUILD_DATA_DIR) + "/font";
constexpr std::size_t kRecord = format::kGlyphRecordSize;
constexpr std::size_t kRecords = format::kGlyphCount;
constexpr int kTextLeft = 8;
// (632 - 8) / 16 gives 39 characters, the last one covering pixels 616 to 631.
constexpr int kWideSlots = (632 - kTextLeft) / 16;  // two-byte characters a row holds

std::vector<std::uint8_t> read_font(const std::string& name) {
    SCOPED_TRACE(name + " is made by the jot_fonts target");
    const std::string bytes = test::read_file(kFontDir + "/" + name);
    return {bytes.begin(), bytes.end()};
}

int row_top(int r) {
    return 4 + 16 * r;
}

// The JIS code of each record, as the program's glyph lookup finds records: the one code
// drawn with it (the stand-in's record is 〓's own too).
std::map<std::size_t, std::uint16_t> record_codes() {
    std::map<std::size_t, std::uint16_t> codes;
    for (unsigned row = 0x21; row <= 0x74; ++row) {
        for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
            const auto jis = static_cast<std::uint16_t>(row << 8 | cell);
            if (format::record_of(jis)) codes[format::glyph_record(format::jis_to_sjis(jis))] = jis;
        }
    }
    return codes;
}

// The detour through Shift-JIS is there because the UTF-8 helper takes Shift-JIS bytes, high byte
// first: JIS 0x2422 becomes 0x82A0, the bytes 82 A0, and then あ.
std::string text_of_jis(std::uint16_t jis) {
    const std::uint16_t sjis = format::jis_to_sjis(jis);
    return test::utf8(std::string{static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)});
}

// The fonts are loaded by separate routes: as raw bytes for working out what to expect, by the
// decoder from host files, and by the program's font code and graphics layer for drawing. A test
// draws into the machine's video memory and decodes that same memory.
class ScreenTextRoundTrip : public ::testing::Test {
  protected:
    void SetUp() override {
        font14_ = read_font("font.14");
        rom_ = read_font("rom8x8.fnt");
        // blank_record and first_alike step through the bytes without bounds checks, so they rely
        // on the file holding exactly this many whole records.
        ASSERT_EQ(font14_.size(), kRecords * kRecord);
        ASSERT_EQ(rom_.size(), machine::RomFont::kFileSize);
        auto decoder = ScreenDecoder::from_files(kFontDir + "/font.14", kFontDir + "/rom8x8.fnt");
        ASSERT_TRUE(decoder.has_value());
        decoder_.emplace(std::move(*decoder));
        // The drive must be mapped before the font is loaded, since the load below names its file
        // by a DOS path. An empty result from that load is the success expected here.
        machine_.files().map_drive('C', std::string(JOT_BUILD_DATA_DIR));
        machine_.files().set_current_drive('C');
        ASSERT_FALSE(font_.load("C:\\font\\font.14").has_value());
        ASSERT_TRUE(machine_.rom_font().load(kFontDir + "/rom8x8.fnt"));
        machine_.graphics().select_video_mode(machine::Graphics::kHighResolutionMode);
    }

    bool blank_record(std::size_t i) const {
        return std::all_of(font14_.begin() + static_cast<std::ptrdiff_t>(i * kRecord),
                           font14_.begin() + static_cast<std::ptrdiff_t>((i + 1) * kRecord),
                           [](std::uint8_t b) { return b == 0; });
    }
    // The first record drawn like record i.
    std::size_t first_alike(std::size_t i) const {
        // The loop needs no end condition: record i equals itself, so the search stops at j = i at
        // the latest. This holds only for i below kRecords.
        for (std::size_t j = 0;; ++j) {
            if (std::equal(font14_.begin() + static_cast<std::ptrdiff_t>(j * kRecord),
                           font14_.begin() + static_cast<std::ptrdiff_t>((j + 1) * kRecord),
                           font14_.begin() + static_cast<std::ptrdiff_t>(i * kRecord)))
                return j;
        }
    }
    // Text rows are 8 lines high and counted from 1, so row 2r + 2 starts at y = 16r + 8, four
    // lines below row_top(r). For r = 3 that is text row 8 at y = 56, with row_top at 52. The
    // column passed in counts from 0, and the 0 after the code ends the string.
    void draw_narrow(std::uint8_t code, int column, int r) {
        machine_.graphics().set_text_position(static_cast<std::int16_t>(2 * r + 2),
                                              static_cast<std::int16_t>(column + 1));
        const std::array<std::uint8_t, 2> text = {code, 0};
        machine_.graphics().output_text(text.data());
    }

    std::vector<std::uint8_t> font14_;
    std::vector<std::uint8_t> rom_;
    std::optional<ScreenDecoder> decoder_;
    machine::Machine machine_;
    // Must stay declared after machine_, whose parts its initialiser uses: members are initialised
    // in the order of their declaration.
    display::Font font_{machine_.files(), machine_.arena(), machine_.video(), machine_.console(),
                        display::Edition::kDisk};
};

TEST_F(ScreenTextRoundTrip, EveryTwoByteGlyph) {
    const auto codes = record_codes();
    ASSERT_EQ(codes.size(), kRecords);
    std::vector<std::size_t> records;
    for (std::size_t i = 0; i < kRecords; ++i) {
        if (!blank_record(i)) records.push_back(i);
    }
    ASSERT_GT(records.size(), kRecords - 10);
    const std::size_t per_screen = static_cast<std::size_t>(kWideSlots) * 12;
    for (std::size_t start = 0; start < records.size(); start += per_screen) {
        machine_.video().clear();
        const std::size_t end = std::min(records.size(), start + per_screen);
        for (std::size_t k = start; k < end; ++k) {
            const int slot = static_cast<int>(k - start);
            font_.draw_character(format::jis_to_sjis(codes.at(records[k])),
                                 static_cast<std::int16_t>(kTextLeft + 16 * (slot % kWideSlots)),
                                 static_cast<std::int16_t>(row_top(slot / kWideSlots)));
        }
        const ScreenText text = decoder_->decode(machine_.video());
        for (std::size_t k = start; k < end; ++k) {
            const int slot = static_cast<int>(k - start);
            const auto& cells = text.cells[static_cast<std::size_t>(slot / kWideSlots)];
            const auto at = static_cast<std::size_t>(slot % kWideSlots);
            ASSERT_LT(at, cells.size()) << "record " << records[k];
            EXPECT_EQ(cells[at].x, kTextLeft + 16 * (slot % kWideSlots));
            EXPECT_EQ(cells[at].width, 2);
            EXPECT_EQ(cells[at].text, text_of_jis(codes.at(first_alike(records[k]))))
                << "record " << records[k] << " JIS " << std::hex << codes.at(records[k]);
        }
    }
}

TEST_F(ScreenTextRoundTrip, EveryOneByteGlyph) {
    // ASCII as itself, the half-width katakana as CP932 reads them, the line-end symbol as ↵.
    std::vector<std::pair<std::uint8_t, std::string>> expected;
    // The range starts at 0x21 because a space would leave a blank cell, which is not listed, and
    // the index k % 79 would no longer match.
    for (unsigned c = 0x21; c <= 0x7E; ++c)
        expected.emplace_back(c, std::string(1, static_cast<char>(c)));
    for (unsigned c = 0xA1; c <= 0xDF; ++c)
        expected.emplace_back(c, test::utf8(std::string(1, static_cast<char>(c))));
    expected.emplace_back(0x11, "↵");
    // 94 ASCII characters, 63 katakana and the line-end symbol are 158, exactly two rows of 79.
    // Entry 79 thus goes to column 1 of row 1, at x = 8.
    for (std::size_t k = 0; k < expected.size(); ++k) {
        draw_narrow(expected[k].first, 1 + static_cast<int>(k % 79), static_cast<int>(k / 79));
    }
    const ScreenText text = decoder_->decode(machine_.video());
    std::string all;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const auto& cells = text.cells[k / 79];
        ASSERT_LT(k % 79, cells.size());
        EXPECT_EQ(cells[k % 79].text, expected[k].second) << std::hex << int{expected[k].first};
        EXPECT_EQ(cells[k % 79].width, 1);
    }
    EXPECT_EQ(text.cursor, std::nullopt);
}

TEST_F(ScreenTextRoundTrip, MixedRowWithCursorBar) {
    const std::string row = test::sjis("Jot は日本語エディタです。ｶﾅ");
    int x = kTextLeft;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(row[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            const auto sjis =
                static_cast<std::uint16_t>(c << 8 | static_cast<std::uint8_t>(row[++i]));
            font_.draw_character(sjis, static_cast<std::int16_t>(x),
                                 static_cast<std::int16_t>(row_top(3)));
            x += 16;
        } else {
            draw_narrow(c, x / 8, 3);
            x += 8;
        }
    }
    draw_narrow(0x11, x / 8, 3);
    // The bar after "Jot は": one-byte cells 8-31 and a space, two-byte cell 40-55.
    machine_.graphics().move_to(55, static_cast<std::int16_t>(row_top(3)));
    machine_.graphics().line_to(55, static_cast<std::int16_t>(row_top(3) + 15));
    const ScreenText text = decoder_->decode(machine_.video());
    EXPECT_EQ(text.rows[3], test::utf8(row) + "↵");
    EXPECT_EQ(text.cursor, (CursorPos{48, 48}));
}

// A code font.14 has no record of is drawn as 〓, pixel for pixel the real 〓, and reads as the
// character it was drawn for by the note the drawing left under it; a note that lies under any
// other glyph is an old one and changes nothing.
TEST_F(ScreenTextRoundTrip, AStandInReadsAsTheCharacterItWasDrawnFor) {
    // Shift-JIS code, what the cell reads as
    const std::vector<std::pair<std::uint16_t, std::string>> cells = {
        {0x8740, "①"},   // NEC row 13
        {0x81AC, "〓"},  // the real one
        {0xFBFC, "髙"},  // an IBM extension
        {0xED40, "纊"},  // an NEC-selected IBM extension
        {0x8220, "〓"},  // a lead byte before a blank: no character, so the mark itself
        {0x82A0, "あ"},
    };
    const int y = row_top(5);
    std::string expected;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        font_.draw_character(cells[k].first, static_cast<std::int16_t>(kTextLeft + 16 * k),
                             static_cast<std::int16_t>(y));
        expected += cells[k].second;
    }
    // An old note under あ, and under a one-byte character drawn where a stand-in was cleared.
    machine_.video().note_stand_in(kTextLeft + 16 * 5, y, 0x8740);
    machine_.video().note_stand_in(kTextLeft + 16 * 6, y, 0x8740);
    draw_narrow('A', 1 + 2 * 6, 5);
    const ScreenText text = decoder_->decode(machine_.video());
    EXPECT_EQ(text.rows[5], expected + "A");
    for (const std::size_t k : {0u, 2u, 3u, 4u}) {
        for (int line = 0; line < 14; ++line) {
            for (int px = 0; px < 16; ++px) {
                const int x = kTextLeft + 16 * static_cast<int>(k) + px;
                ASSERT_EQ(machine_.video().pixel(x, y + line),
                          machine_.video().pixel(kTextLeft + 16 + px, y + line))
                    << "cell " << k << " differs from the real 〓 at (" << px << ", " << line
                    << ")";
            }
        }
    }
}

}  // namespace
}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont_fixtures.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>

namespace jot::test {
namespace {

// Builds small BDF, PSF version 1 and PSF version 2 fonts in memory from drawn glyphs, as strings
// that a test writes to disk or hands to a parser. Bitmaps for all three formats go through
// pack_picture; what differs is the wrapping, hex text for BDF, padded raw bytes and a character
// table for PSF. Output is appended strictly in file order, so the order of the calls is the file
// layout. Only write_gzip touches the disk.
constexpr int kByteBits = 8;
constexpr std::uint32_t kPsf2Magic = 0x864AB572;
constexpr std::uint32_t kPsf2HeaderSize = 32;
// FE and FF never occur in UTF-8, so the version 2 table can put them between encoded characters
// without ambiguity.
constexpr std::uint8_t kPsf2Separator = 0xFF;
constexpr std::uint8_t kPsf2SequenceStart = 0xFE;
// The version 1 table holds 16-bit units, so its marks are 16 bits wide too; neither value is a
// Unicode character.
constexpr std::uint16_t kPsf1Separator = 0xFFFF;
constexpr std::uint16_t kPsf1SequenceStart = 0xFFFE;
constexpr std::uint8_t kPsf1Mode512 = 0x01;
constexpr std::uint8_t kPsf1ModeSequences = 0x04;
constexpr std::size_t kPsf1Glyphs = 256;

// Appends the low byte first whatever the byte order of the host: the version 2 magic comes out as
// 72 B5 4A 86.
void put_le32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (kByteBits * i)));
}

void put_le16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> kByteBits));
}

// Chooses the shortest UTF-8 form by range: U+25C0 takes the three-byte branch and becomes E2 97
// 80. The caller must pass a valid code point, as nothing is checked here.
void put_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The first line of the picture sets the width in BBX, so the lines of a picture should be equally
// long.
std::string bdf_glyph(const BdfGlyph& glyph) {
    const int width = glyph.picture.empty() ? 0 : static_cast<int>(glyph.picture[0].size());
    const int height = static_cast<int>(glyph.picture.size());
    // Rounds up to whole bytes, as BDF pads its bitmap lines: 8 pixels take 1 byte, 14 take 2.
    const std::size_t bytes_per_line = static_cast<std::size_t>(width + kByteBits - 1) / kByteBits;
    std::string out =
        "STARTCHAR c" + std::to_string(glyph.code) + "\nENCODING " + std::to_string(glyph.code) +
        "\nSWIDTH 1000 0\nDWIDTH " + std::to_string(glyph.advance != 0 ? glyph.advance : width) +
        " 0\nBBX " + std::to_string(width) + " " + std::to_string(height) + " " +
        std::to_string(glyph.x_offset) + " " + std::to_string(glyph.y_offset) + "\nBITMAP\n";
    const std::vector<std::uint8_t> bytes = pack_picture(glyph.picture, bytes_per_line);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        out += hex;
        // Ends the text line after the last byte of a bitmap line. An empty picture makes
        // bytes_per_line 0, but it also yields no bytes, so this remainder is not reached with a
        // zero divisor.
        if ((i + 1) % bytes_per_line == 0) out += "\n";
    }
    return out + "ENDCHAR\n";
}

}  // namespace

std::vector<std::uint8_t> pack_picture(const Picture& picture, std::size_t bytes_per_line) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& line : picture) {
        std::vector<std::uint8_t> row(bytes_per_line, 0);
        // Stops at the end of the drawn line or of the row, whichever comes first: short lines are
        // padded with clear pixels and long ones cut. Pixel 9 sets 80h >> 1 = 40h in byte 1.
        for (std::size_t x = 0; x < line.size() && x / kByteBits < bytes_per_line; ++x) {
            if (line[x] == '#')
                row[x / kByteBits] |= static_cast<std::uint8_t>(0x80 >> (x % kByteBits));
        }
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    return bytes;
}

std::string make_bdf(const BdfFont& font) {
    const int size = font.ascent + font.descent;
    // The counts must agree with what follows: 5 is the number of property lines before
    // ENDPROPERTIES. Ascent 12 and descent 2 give size 14 and the bounding box 14 14 0 -2.
    std::string out = "STARTFONT 2.1\nFONT -test-fixture-medium-r-normal--" + std::to_string(size) +
                      "-0-75-75-c-0-" + font.registry + "-" + font.encoding + "\nSIZE " +
                      std::to_string(size) + " 75 75\nFONTBOUNDINGBOX " + std::to_string(size) +
                      " " + std::to_string(size) + " 0 " + std::to_string(-font.descent) +
                      "\nSTARTPROPERTIES 5\nFAMILY_NAME \"Fixture\"\nCHARSET_REGISTRY \"" +
                      font.registry + "\"\nCHARSET_ENCODING \"" + font.encoding +
                      "\"\nFONT_ASCENT " + std::to_string(font.ascent) + "\nFONT_DESCENT " +
                      std::to_string(font.descent) + "\nENDPROPERTIES\nCHARS " +
                      std::to_string(font.glyphs.size()) + "\n";
    for (const BdfGlyph& glyph : font.glyphs)
        out += bdf_glyph(glyph);
    return out + "ENDFONT\n";
}

std::string make_psf2(int width, int height, const std::vector<PsfGlyph>& glyphs, bool with_table) {
    const auto bytes_per_line = static_cast<std::size_t>(width + kByteBits - 1) / kByteBits;
    const auto glyph_size =
        static_cast<std::uint32_t>(bytes_per_line * static_cast<std::size_t>(height));
    std::string out;
    // Eight 32-bit fields make up the 32 header bytes. Tests patch some by offset, such as the
    // glyph count at 16 and the glyph size at 20, so the order must stay.
    put_le32(out, kPsf2Magic);
    put_le32(out, 0);  // version
    put_le32(out, kPsf2HeaderSize);
    put_le32(out, with_table ? 1 : 0);
    put_le32(out, static_cast<std::uint32_t>(glyphs.size()));
    put_le32(out, glyph_size);
    put_le32(out, static_cast<std::uint32_t>(height));
    put_le32(out, static_cast<std::uint32_t>(width));
    for (const PsfGlyph& glyph : glyphs) {
        std::vector<std::uint8_t> bytes = pack_picture(glyph.picture, bytes_per_line);
        // Gives the bitmap the size the header announced: a two-line picture in an 8-line font
        // gains six blank lines, and the next glyph still starts where a reader expects it.
        bytes.resize(glyph_size, 0);
        out.append(bytes.begin(), bytes.end());
    }
    if (!with_table) return out;
    for (const PsfGlyph& glyph : glyphs) {
        for (char32_t c : glyph.unicode)
            put_utf8(out, c);
        if (!glyph.sequence.empty()) {
            out.push_back(static_cast<char>(kPsf2SequenceStart));
            for (char32_t c : glyph.sequence)
                put_utf8(out, c);
        }
        // Written even for a glyph without characters, because entries are matched to glyphs by
        // position; leaving one out would shift the later ones.
        out.push_back(static_cast<char>(kPsf2Separator));
    }
    return out;
}

std::string make_psf1(int height, const std::vector<PsfGlyph>& glyphs, bool with_512) {
    const std::size_t count = with_512 ? 2 * kPsf1Glyphs : kPsf1Glyphs;
    std::string out = {0x36, 0x04,
                       static_cast<char>((with_512 ? kPsf1Mode512 : 0) | kPsf1ModeSequences),
                       static_cast<char>(height)};
    // The file has exactly count glyphs: those not supplied come out blank, and supplied ones past
    // count are dropped.
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<std::uint8_t> bytes =
            i < glyphs.size() ? pack_picture(glyphs[i].picture, 1) : std::vector<std::uint8_t>{};
        bytes.resize(static_cast<std::size_t>(height), 0);
        out.append(bytes.begin(), bytes.end());
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (i < glyphs.size()) {
            for (char32_t c : glyphs[i].unicode)
                put_le16(out, static_cast<std::uint16_t>(c));
            if (!glyphs[i].sequence.empty()) {
                put_le16(out, kPsf1SequenceStart);
                for (char32_t c : glyphs[i].sequence)
                    put_le16(out, static_cast<std::uint16_t>(c));
            }
        }
        // The blank filler glyphs get a terminator as well, so the table has count entries.
        put_le16(out, kPsf1Separator);
    }
    return out;
}

void write_gzip(const std::string& path, std::string_view bytes) {
    gzFile file = gzopen(path.c_str(), "wb");
    // A fatal assertion leaves this function but not the test that called it.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())),
              static_cast<int>(bytes.size()));
    // Closing flushes the remaining compressed data, so the file is complete only from here on.
    gzclose(file);
}

}  // namespace jot::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/psf_font.hpp"

#include <algorithm>
#include <array>

#include "format/utf8.hpp"
#include "mkfont/gzip_file.hpp"

namespace jot::mkfont {
namespace {

// Turns the bytes of a PSF console font into a PsfFont and answers which glyph shows a character.
// read_psf loads the file, parse_psf picks the version by its magic number, and parse_psf1 or
// parse_psf2 checks the header before copying the bitmaps and reading the Unicode table behind
// them. Failures come back as a string in the variant. The table readers run last because they
// need glyph_count to know where to stop. They fill the map that find searches, and find's result
// is the index that glyph takes.
constexpr std::size_t kMaxFileBytes = 4 << 20;  // console fonts are tens of kilobytes
// Together with kMaxSide this bounds a version 2 font: 65536 glyphs of 64 lines of 8 bytes are
// 33,554,432 bytes, so the size products below stay within 32 bits.
constexpr std::size_t kMaxGlyphs = 65536;
constexpr int kMaxSide = 64;

constexpr std::uint8_t kPsf1Magic0 = 0x36;
constexpr std::uint8_t kPsf1Magic1 = 0x04;
constexpr std::size_t kPsf1HeaderSize = 4;
constexpr int kPsf1Width = 8;  // version 1 fonts are always 8 pixels wide
constexpr std::uint8_t kPsf1Mode512 = 0x01;
constexpr std::uint8_t kPsf1ModeTable = 0x02 | 0x04;  // a table, with or without sequences
constexpr std::size_t kPsf1Glyphs = 256;
constexpr std::uint16_t kPsf1Separator = 0xFFFF;
constexpr std::uint16_t kPsf1SequenceStart = 0xFFFE;

constexpr std::uint32_t kPsf2Magic = 0x864AB572;
constexpr std::size_t kPsf2HeaderSize = 32;
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::uint8_t kPsf2Separator = 0xFF;
constexpr std::uint8_t kPsf2SequenceStart = 0xFE;

// Reads four bytes, lowest first: 72 B5 4A 86 gives 0x864AB572. The caller must make sure that at
// + 3 is inside the span. Each byte is widened before its shift, since a byte of 80h or more
// shifted by 24 would not fit a signed int.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The length in bytes of the UTF-8 character at b[at], or 0 when the bytes are not UTF-8.
std::size_t decode_utf8(std::span<const std::uint8_t> b, std::size_t at, char32_t& out) {
    // The decoder gets everything from at to the end of the table, not one entry. out is written
    // only for a valid character.
    const format::Utf8Char c = format::decode_utf8(b.subspan(at));
    if (c.status != format::Utf8Status::kValid) return 0;
    out = c.code;
    return c.length;
}

// A character that the table lists for more than one glyph keeps the first.
void add_mapping(PsfFont& font, char32_t c, std::size_t glyph) {
    // emplace leaves an existing key alone, which is what makes the first glyph win.
    font.map.emplace(c, glyph);
}

// Walks 16-bit little-endian values, one list per glyph, each list closed by the separator. The
// bytes 41 00 FF FF 42 00 map U+0041 to glyph 0 and U+0042 to glyph 1. An odd last byte is
// ignored, and entries after the last glyph's list are not read.
void read_psf1_table(std::span<const std::uint8_t> table, PsfFont& font) {
    std::size_t glyph = 0;
    bool in_sequence = false;
    for (std::size_t at = 0; at + 1 < table.size() && glyph < font.glyph_count; at += 2) {
        const auto value = static_cast<std::uint16_t>(table[at] | table[at + 1] << 8);
        if (value == kPsf1Separator) {
            ++glyph;
            // A sequence runs to the end of its glyph's list, so only the separator ends it.
            in_sequence = false;
        } else if (value == kPsf1SequenceStart) {
            in_sequence = true;  // combining sequences name no single character
        } else if (!in_sequence) {
            add_mapping(font, value, glyph);
        }
    }
}

// The same lists as in version 1, but in UTF-8 with one-byte markers. FFh and FEh occur in no
// UTF-8 character, so they can be tested before decoding. Each pass moves at least one byte on,
// which ends the loop on broken input too.
void read_psf2_table(std::span<const std::uint8_t> table, PsfFont& font) {
    std::size_t glyph = 0;
    bool in_sequence = false;
    for (std::size_t at = 0; at < table.size() && glyph < font.glyph_count;) {
        if (table[at] == kPsf2Separator) {
            ++glyph;
            in_sequence = false;
            ++at;
            continue;
        }
        if (table[at] == kPsf2SequenceStart) {
            in_sequence = true;
            ++at;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = decode_utf8(table, at, c);
        if (length == 0) {
            ++at;  // a stray byte: skip it
            continue;
        }
        // Characters inside a sequence are still decoded, so that at moves past them, but they are
        // not mapped.
        if (!in_sequence) add_mapping(font, c, glyph);
        at += length;
    }
}

std::variant<PsfFont, std::string> parse_psf1(std::span<const std::uint8_t> b) {
    if (b.size() < kPsf1HeaderSize) return std::string("truncated PSF header");
    PsfFont font;
    font.width = kPsf1Width;
    font.height = b[3];
    font.bytes_per_line = 1;
    // With 512 glyphs of height 16 the bitmaps take 8192 bytes, and the table starts at 4 + 8192 =
    // 8196.
    font.glyph_count = (b[2] & kPsf1Mode512) ? 2 * kPsf1Glyphs : kPsf1Glyphs;
    const std::size_t glyph_bytes = font.glyph_count * static_cast<std::size_t>(font.height);
    if (font.height == 0) return std::string("PSF glyphs of height 0");
    if (b.size() < kPsf1HeaderSize + glyph_bytes) return std::string("truncated PSF glyphs");
    font.glyphs.assign(b.begin() + static_cast<std::ptrdiff_t>(kPsf1HeaderSize),
                       b.begin() + static_cast<std::ptrdiff_t>(kPsf1HeaderSize + glyph_bytes));
    font.has_unicode_table = (b[2] & kPsf1ModeTable) != 0;
    if (font.has_unicode_table) read_psf1_table(b.subspan(kPsf1HeaderSize + glyph_bytes), font);
    return font;
}

std::variant<PsfFont, std::string> parse_psf2(std::span<const std::uint8_t> b) {
    if (b.size() < kPsf2HeaderSize) return std::string("truncated PSF2 header");
    const std::uint32_t header_size = le32(b, 8);
    const std::uint32_t flags = le32(b, 12);
    const std::uint32_t count = le32(b, 16);
    const std::uint32_t char_size = le32(b, 20);
    const std::uint32_t height = le32(b, 24);
    const std::uint32_t width = le32(b, 28);
    // The limits come before any arithmetic on these fields, which are whatever the file holds.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || count > kMaxGlyphs)
        return std::string("PSF2 glyph size or count out of range");
    PsfFont font;
    font.width = static_cast<int>(width);
    font.height = static_cast<int>(height);
    // Lines are padded to whole bytes: a width of 12 gives (12 + 7) / 8 = 2 bytes, and with a
    // height of 24 char_size must be 48.
    font.bytes_per_line = (width + 7) / 8;
    font.glyph_count = count;
    if (char_size != font.bytes_per_line * height) return std::string("PSF2 glyph size mismatch");
    const std::size_t glyph_bytes = static_cast<std::size_t>(count) * char_size;
    // header_size is compared with the file's size first, as the subtraction after it is unsigned
    // and would wrap around. A header longer than 32 bytes is accepted, and the glyphs are taken
    // from where it ends.
    if (header_size < kPsf2HeaderSize || header_size > b.size() ||
        b.size() - header_size < glyph_bytes)
        return std::string("truncated PSF2 glyphs");
    font.glyphs.assign(b.begin() + static_cast<std::ptrdiff_t>(header_size),
                       b.begin() + static_cast<std::ptrdiff_t>(header_size + glyph_bytes));
    font.has_unicode_table = (flags & kPsf2HasTable) != 0;
    if (font.has_unicode_table) read_psf2_table(b.subspan(header_size + glyph_bytes), font);
    return font;
}

}  // namespace

// The span looks into glyphs and is valid only as long as that vector is unchanged. An index past
// the end gives an empty span.
std::span<const std::uint8_t> PsfFont::glyph(std::size_t index) const {
    const std::size_t size = bytes_per_line * static_cast<std::size_t>(height);
    if (index >= glyph_count) return {};
    return std::span<const std::uint8_t>(glyphs).subspan(index * size, size);
}

std::optional<std::size_t> PsfFont::find(char32_t c) const {
    if (!has_unicode_table) {
        if (c < glyph_count) return static_cast<std::size_t>(c);
        return std::nullopt;
    }
    const auto it = map.find(c);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

std::variant<PsfFont, std::string> parse_psf(std::span<const std::uint8_t> bytes) {
    // The length tests come first, so an empty or tiny file is reported as no PSF font instead of
    // being read out of bounds.
    if (bytes.size() >= 2 && bytes[0] == kPsf1Magic0 && bytes[1] == kPsf1Magic1)
        return parse_psf1(bytes);
    if (bytes.size() >= 4 && le32(bytes, 0) == kPsf2Magic) return parse_psf2(bytes);
    return std::string("not a PSF console font");
}

std::variant<PsfFont, std::string> read_psf(const std::string& path) {
    auto bytes = read_maybe_gzip(path, kMaxFileBytes);
    // A reading error is passed on as it is; a parsing error gets the path in front, as parse_psf
    // doesn't know it.
    if (auto* error = std::get_if<std::string>(&bytes)) return *error;
    auto font = parse_psf(std::get<std::vector<std::uint8_t>>(bytes));
    if (auto* error = std::get_if<std::string>(&font)) return path + ": " + *error;
    return font;
}

}  // namespace jot::mkfont

#pragma once
// The limits of jisyo.idx and jisyo.dic that the editor's dictionary code relies on, and the
// Shift-JIS byte classes the keys are made of.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace jot::mkjisyo {

// The dictionary window holds one whole first-character group.
inline constexpr std::size_t kGroupLimit = 26624;
// The editor's line buffers hold 1024 bytes: a line, LF included, plus the terminator.
inline constexpr std::size_t kLineLimit = 1023;
// The in-memory index has room for 100 records, the end record included.
inline constexpr std::size_t kIndexRecords = 100;
inline constexpr std::size_t kGroupRecords = kIndexRecords - 1;
// An index record: 16-bit first-character code, 32-bit offset, both little-endian.
inline constexpr std::size_t kRecordSize = 6;
// The end record's code: no key starts with it, since every key starts with a lead byte.
inline constexpr std::uint16_t kEndCode = 0x0000;

// The pre-edit hands the conversion at most 37 bytes of kana, so a longer key is never looked up.
inline constexpr std::size_t kKeyLimit = 37;
// The conversion copies a candidate into a 256-byte buffer with its terminator.
inline constexpr std::size_t kCandidateLimit = 255;

constexpr bool is_lead_byte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool is_trail_byte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Byte strings compared as unsigned values; a string sorts before every longer one it begins.
inline bool bytes_before(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// The order of lines within a group: their bytes up to the LF, so that the blank after a key
// sorts before any longer key with the same beginning.
inline bool lines_before(std::string_view a, std::string_view b) {
    if (a.ends_with('\n')) a.remove_suffix(1);
    if (b.ends_with('\n')) b.remove_suffix(1);
    return bytes_before(a, b);
}

}  // namespace jot::mkjisyo

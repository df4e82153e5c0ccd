// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dictionary pair. jisyo.idx is a list of 6-byte records, ended by an end record. Each
// record holds a first character's Shift-JIS code and the offset in jisyo.dic where that
// character's group of lines begins. This header also holds the limits of jisyo.dic that the
// editor's buffers hold and its search relies on. The editor reads by these facts; mkjisyo
// builds and checks by them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace jot::format {

inline constexpr std::size_t kIndexRecordSize = 6;
// The in-memory index holds 100 records, the end record included.
inline constexpr std::size_t kIndexRecords = 100;
inline constexpr std::size_t kGroupRecords = kIndexRecords - 1;
// The end record's code: no key starts with it, since every key starts with a lead byte.
inline constexpr std::uint16_t kEndCode = 0x0000;

// The dictionary window holds one whole first-character group.
inline constexpr std::size_t kWindowSize = 26624;
inline constexpr std::size_t kGroupLimit = kWindowSize;
// The line buffers hold a line of 1023 bytes, LF included, and its terminator.
inline constexpr std::size_t kLineBufferSize = 1024;
inline constexpr std::size_t kLineLimit = kLineBufferSize - 1;

// The longest key of a dictionary line. A key made from a pre-edit below its limit is no
// longer (input/preedit.hpp checks that the two agree).
inline constexpr std::size_t kKeyLimit = 37;
// The conversion's buffers: a key, the candidate copied out, the string shown.
inline constexpr std::size_t kKeyBufferSize = 64;
inline constexpr std::size_t kCandidateBufferSize = 256;
inline constexpr std::size_t kCandidateLimit = kCandidateBufferSize - 1;
inline constexpr std::size_t kShownBufferSize = 64;  // 63 bytes and the terminator

inline constexpr std::uint8_t kKeyEnd = ' ';        // the blank after a line's key
inline constexpr std::uint8_t kCandidateEnd = '/';  // opens the candidates and ends each one

struct IndexRecord {
    std::uint16_t code = 0;   // Shift-JIS code of the group's first character, lead byte high
    std::int32_t offset = 0;  // where the group's first line begins in jisyo.dic
};

// Both fields little-endian: the code's second byte comes first in the file.
constexpr IndexRecord decode_index_record(std::span<const std::uint8_t, kIndexRecordSize> bytes) {
    const auto offset =
        static_cast<std::uint32_t>(bytes[2]) | static_cast<std::uint32_t>(bytes[3]) << 8 |
        static_cast<std::uint32_t>(bytes[4]) << 16 | static_cast<std::uint32_t>(bytes[5]) << 24;
    return {static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8),
            static_cast<std::int32_t>(offset)};
}

constexpr std::array<std::uint8_t, kIndexRecordSize> encode_index_record(IndexRecord record) {
    const auto offset = static_cast<std::uint32_t>(record.offset);
    return {static_cast<std::uint8_t>(record.code & 0xFF),
            static_cast<std::uint8_t>(record.code >> 8),
            static_cast<std::uint8_t>(offset & 0xFF),
            static_cast<std::uint8_t>(offset >> 8 & 0xFF),
            static_cast<std::uint8_t>(offset >> 16 & 0xFF),
            static_cast<std::uint8_t>(offset >> 24 & 0xFF)};
}

static_assert(decode_index_record(encode_index_record({0x82A0, 123456})).code == 0x82A0);
static_assert(decode_index_record(encode_index_record({0x82A0, 123456})).offset == 123456);
static_assert(encode_index_record({0x82A0, 0})[0] == 0xA0);

}  // namespace jot::format

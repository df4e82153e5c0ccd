// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Validates a jisyo.idx / jisyo.dic pair against every rule the editor's search and learning
// rely on and reports the first fault with where it is. Against a reference pair (the one a
// dictionary was copied from) it also proves that learning only reordered candidates within
// their lines.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace jot::jisyo {

enum class Fault {
    kIndexLength,      // jisyo.idx is not a whole number of records
    kNoRecords,        // not even the end record
    kTooManyRecords,   // more than kIndexRecords
    kFirstOffset,      // bytes before the first group
    kOffsetOutOfFile,  // an offset below 0 or past the end of jisyo.dic
    kOffsetsNotIncreasing,
    kMissingEndRecord,      // the last record starts a group instead of ending one
    kDuplicateCode,         // two groups with one first character
    kEndCodeUsed,           // the end record's code is a group's first character
    kGroupTooBig,           // more than kGroupLimit bytes
    kGroupSplitsLine,       // a group ends inside a line
    kLineTooLong,           // more than kLineLimit bytes, LF included
    kLineSyntax,            // no "KEY /" at the start
    kNoCandidate,           // no "/" after the first candidate
    kKeyNotTwoByte,         // the key does not start with a two-byte character
    kKeyBadByte,            // broken Shift-JIS, control byte or "/" in the key
    kKeyOutsideGroup,       // the key's first character is not its group's
    kUnsorted,              // a key sorts before the one above it
    kKeyBlank,              // a blank inside the key or a second one after it
    kTornLine,              // bytes other than a CR between the last "/" and the LF
    kEmptyCandidate,        // "//"
    kCandidateControlByte,  // a byte below 20h, or 7Fh
    kCandidateBrokenSjis,   // a lead byte without a trail byte
    kDuplicateCandidate,    // the same candidate twice in one line
    kDuplicateAcrossLines,  // the same candidate on two lines of one key

    // Against a reference pair:
    kReferenceBroken,    // the reference itself fails the check
    kIndexDiffers,       // jisyo.idx not byte for byte the reference's
    kSizeDiffers,        // jisyo.dic not the reference's size
    kLineLengthDiffers,  // a line does not end where the reference's does
    kKeyDiffers,
    kCandidatesDiffer,  // a line lost a candidate of the reference's line and gained another
};

struct CheckFault {
    Fault kind;
    std::string where;  // "jisyo.idx record 3 (offset 18)" or "jisyo.dic offset 120, line 4"
    std::string what;
};

struct CheckSummary {
    std::size_t groups = 0;
    std::size_t lines = 0;
    std::size_t bytes = 0;
    std::size_t largest_group = 0;
    std::uint16_t largest_code = 0;
};

struct CheckResult {
    std::optional<CheckFault> fault;
    CheckSummary summary;  // complete only when there is no fault
};

CheckResult check_jisyo(std::string_view idx, std::string_view dic);

// A first-character code as messages write it, for example 82A0h, and a byte, for example 09h.
std::string code_text(std::uint16_t code);
std::string byte_text(unsigned char b);

// Where a fault is, as messages write it: "jisyo.idx record 3 (offset 18)", "jisyo.dic offset
// 120, line 4".
std::string idx_place(std::size_t record);
std::string dic_place(std::size_t offset, std::size_t line_number);

// Reads dir/jisyo.idx and dir/jisyo.dic; throws std::runtime_error when one cannot be read.
CheckResult check_jisyo_dir(const std::filesystem::path& dir);

}  // namespace jot::jisyo

/*
 * Verifies that an index and a dictionary fit together, and reports the first fault with its place
 * and some totals. The index is decoded into records, whose offsets and then codes are checked
 * before the lines of each group are read. That order matters: the group pass slices the
 * dictionary by offsets it does not test again. The line number and the line above are carried
 * along from line to line. The checker only views the two byte strings, so they must outlive the
 * run.
 */
#include "mkjisyo/jisyo_check.hpp"

#include <cstdio>
#include <vector>

#include "mkjisyo/file_bytes.hpp"
#include "mkjisyo/jisyo_format.hpp"

namespace jot::mkjisyo {
namespace {

// The offset is signed, so a stored value from 80000000h up turns negative and check_offsets
// refuses it.
struct Record {
    std::uint16_t code;
    std::int32_t offset;
};

// Without the cast, bytes from 80h up could be negative as char and would spoil the shifts and
// comparisons.
unsigned byte_at(std::string_view bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

// Both fields are stored low byte first: A0h 82h 00h 01h 00h 00h is code 82A0h at offset 256. A
// partial record at the end would be left out, which is why run tests the length beforehand.
std::vector<Record> parse_records(std::string_view idx) {
    std::vector<Record> records;
    for (std::size_t at = 0; at + kRecordSize <= idx.size(); at += kRecordSize) {
        const std::uint32_t offset = byte_at(idx, at + 2) | byte_at(idx, at + 3) << 8 |
                                     byte_at(idx, at + 4) << 16 | byte_at(idx, at + 5) << 24;
        records.push_back({static_cast<std::uint16_t>(byte_at(idx, at) | byte_at(idx, at + 1) << 8),
                           static_cast<std::int32_t>(offset)});
    }
    return records;
}

// What is wrong with a key's bytes, if anything: it must be well-formed Shift-JIS that starts
// with a two-byte character and holds no control byte and no "/".
std::optional<Fault> key_fault(std::string_view key) {
    // An empty or one-byte key ends here, so check_line can read the first two bytes of a key that
    // passed.
    if (key.size() < 2 || !is_lead_byte(static_cast<unsigned char>(key[0]))) {
        return Fault::kKeyNotTwoByte;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto b = static_cast<unsigned char>(key[i]);
        if (is_lead_byte(b)) {
            if (i + 1 >= key.size() || !is_trail_byte(static_cast<unsigned char>(key[i + 1]))) {
                return Fault::kKeyBadByte;
            }
            // The trail byte belongs to the pair and must not be judged alone: in 83h 81h the
            // second byte also has the value of a lead byte.
            ++i;
        } else if (b < 0x20 || b == 0x7F || b == '/') {
            return Fault::kKeyBadByte;
        }
    }
    return std::nullopt;
}

// One pass over a pair: the index first, then each group line by line, stopping at the first
// fault.
class Checker {
  public:
    Checker(std::string_view idx, std::string_view dic) : idx_(idx), dic_(dic) {}
    CheckResult run();

  private:
    std::optional<CheckFault> check_offsets() const;
    std::optional<CheckFault> check_codes() const;
    std::optional<CheckFault> check_group(std::size_t record);
    std::optional<CheckFault> check_line(std::string_view line, std::uint16_t code,
                                         std::size_t offset) const;
    CheckFault index_fault(Fault kind, std::size_t record, std::string what) const;
    CheckFault dic_fault(Fault kind, std::size_t offset, std::string what) const;

    std::string_view idx_;
    std::string_view dic_;
    // The last record is the end record: it opens no group and only marks where the last one
    // stops.
    std::vector<Record> records_;
    std::string_view previous_;  // the line above, within the current group
    // Counts through all groups without a reset, so a message gives the line within the whole
    // dictionary.
    std::size_t line_number_ = 0;
    CheckSummary summary_;
};

CheckFault Checker::index_fault(Fault kind, std::size_t record, std::string what) const {
    return {kind,
            "jisyo.idx record " + std::to_string(record) + " (offset " +
                std::to_string(record * kRecordSize) + ")",
            std::move(what)};
}

// Uses the current line_number_, so check_group counts a line before testing it.
CheckFault Checker::dic_fault(Fault kind, std::size_t offset, std::string what) const {
    return {kind,
            "jisyo.dic offset " + std::to_string(offset) + ", line " + std::to_string(line_number_),
            std::move(what)};
}

// Needs at least one record, which run makes sure of.
std::optional<CheckFault> Checker::check_offsets() const {
    if (records_.front().offset != 0) {
        return index_fault(Fault::kFirstOffset, 0, "the first group does not start at offset 0");
    }
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const std::int32_t offset = records_[i].offset;
        if (offset < 0 || static_cast<std::size_t>(offset) > dic_.size()) {
            return index_fault(Fault::kOffsetOutOfFile, i,
                               "offset " + std::to_string(offset) + " outside jisyo.dic (" +
                                   std::to_string(dic_.size()) + " bytes)");
        }
        // Equal offsets fail too, so no group is empty: 0, 40, 40 is refused at record 2. It also
        // keeps the subtraction in check_group from wrapping.
        if (i > 0 && offset <= records_[i - 1].offset) {
            return index_fault(Fault::kOffsetsNotIncreasing, i,
                               "offset " + std::to_string(offset) + " not above the previous " +
                                   std::to_string(records_[i - 1].offset));
        }
    }
    const std::size_t last = records_.size() - 1;
    // With the first offset at 0 and each group ending where the next begins, this makes the
    // groups cover the dictionary without a gap. A single record at offset 0 with an empty
    // dictionary passes as zero groups.
    if (static_cast<std::size_t>(records_[last].offset) != dic_.size()) {
        return index_fault(Fault::kMissingEndRecord, last,
                           "no end record: the last record is at " +
                               std::to_string(records_[last].offset) + ", jisyo.dic has " +
                               std::to_string(dic_.size()) + " bytes");
    }
    return std::nullopt;
}

// Compares each group's code with those before it. Codes need not ascend, only differ, from one
// another and from the end record's.
std::optional<CheckFault> Checker::check_codes() const {
    const std::size_t end = records_.size() - 1;
    for (std::size_t i = 0; i < end; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (records_[j].code == records_[i].code) {
                return index_fault(
                    Fault::kDuplicateCode, i,
                    code_text(records_[i].code) + " already starts record " + std::to_string(j));
            }
        }
        if (records_[i].code == records_[end].code) {
            return index_fault(Fault::kEndCodeUsed, end,
                               "the end record's code " + code_text(records_[end].code) +
                                   " starts the group of record " + std::to_string(i));
        }
    }
    return std::nullopt;
}

// The line comes with its LF, which therefore counts towards kLineLimit. The key is cut out only
// once the blank is found, and its code is read only once key_fault has passed it.
std::optional<CheckFault> Checker::check_line(std::string_view line, std::uint16_t code,
                                              std::size_t offset) const {
    if (line.size() > kLineLimit) {
        return dic_fault(Fault::kLineTooLong, offset,
                         "line of " + std::to_string(line.size()) + " bytes, more than " +
                             std::to_string(kLineLimit));
    }
    const std::size_t blank = line.find(' ');
    // The middle test keeps the read after the blank inside the line.
    if (blank == std::string_view::npos || blank + 1 >= line.size() || line[blank + 1] != '/') {
        return dic_fault(Fault::kLineSyntax, offset, "no \"KEY /\" at the start of the line");
    }
    const std::string_view key = line.substr(0, blank);
    if (const std::optional<Fault> fault = key_fault(key)) {
        return dic_fault(*fault, offset, "the key is not Shift-JIS kana with an optional letter");
    }
    // In the text the lead byte comes first, so it is the high half here: 82h A0h gives 82A0h, the
    // same value parse_records builds from the reversed order.
    if ((byte_at(key, 0) << 8 | byte_at(key, 1)) != code) {
        return dic_fault(Fault::kKeyOutsideGroup, offset,
                         "the key does not start with the group's character " + code_text(code));
    }
    // The search starts behind the opening slash, so that one cannot pass for the end of a
    // candidate: "KEY /a" fails, "KEY /a/" does not.
    if (line.find('/', blank + 2) == std::string_view::npos) {
        return dic_fault(Fault::kNoCandidate, offset, "no candidate ended by \"/\"");
    }
    if (!previous_.empty() && lines_before(line, previous_)) {
        return dic_fault(Fault::kUnsorted, offset, "the line sorts before the line above it");
    }
    return std::nullopt;
}

// Takes its end from the following record, so it must not be called for the end record.
std::optional<CheckFault> Checker::check_group(std::size_t record) {
    const auto begin = static_cast<std::size_t>(records_[record].offset);
    const auto end = static_cast<std::size_t>(records_[record + 1].offset);
    if (end - begin > kGroupLimit) {
        return index_fault(Fault::kGroupTooBig, record,
                           "group " + code_text(records_[record].code) + " has " +
                               std::to_string(end - begin) + " bytes, more than " +
                               std::to_string(kGroupLimit));
    }
    // Order is required only within a group, so its first line has nothing above it to be compared
    // with.
    previous_ = {};
    for (std::size_t at = begin; at < end;) {
        ++line_number_;
        const std::size_t lf = dic_.find('\n', at);
        // An LF at or past the end belongs to a later group, which means the index cuts this line
        // in two.
        if (lf == std::string_view::npos || lf >= end) {
            return dic_fault(Fault::kGroupSplitsLine, at, "the group ends inside this line");
        }
        const std::string_view line = dic_.substr(at, lf + 1 - at);
        if (std::optional<CheckFault> fault = check_line(line, records_[record].code, at)) {
            return fault;
        }
        previous_ = line;
        at = lf + 1;
    }
    // A running total, not this group's count. It is stored only once the group has passed, so
    // after a fault it covers the groups before the faulty one.
    summary_.lines = line_number_;
    // On a tie the earlier group stays the largest.
    if (end - begin > summary_.largest_group) {
        summary_.largest_group = end - begin;
        summary_.largest_code = records_[record].code;
    }
    return std::nullopt;
}

CheckResult Checker::run() {
    if (idx_.size() % kRecordSize != 0) {
        return {index_fault(Fault::kIndexLength, idx_.size() / kRecordSize,
                            std::to_string(idx_.size()) + " bytes, not a whole number of " +
                                std::to_string(kRecordSize) + "-byte records"),
                {}};
    }
    records_ = parse_records(idx_);
    if (records_.empty()) return {index_fault(Fault::kNoRecords, 0, "no end record"), {}};
    // Records count from 0, so kIndexRecords is the number of the first one too many.
    if (records_.size() > kIndexRecords) {
        return {index_fault(Fault::kTooManyRecords, kIndexRecords,
                            std::to_string(records_.size()) + " records, more than " +
                                std::to_string(kIndexRecords)),
                {}};
    }
    // Each stage runs only while no fault is set, as check_group relies on the offsets being in
    // range and increasing.
    std::optional<CheckFault> fault = check_offsets();
    if (!fault) fault = check_codes();
    for (std::size_t i = 0; !fault && i + 1 < records_.size(); ++i) {
        fault = check_group(i);
    }
    // These two are set after a fault as well and describe the whole pair, while the line count
    // and largest group cover only what passed.
    summary_.groups = records_.size() - 1;
    summary_.bytes = dic_.size();
    return {std::move(fault), summary_};
}

}  // namespace

// Four hex digits, the h and the closing NUL take 6 of the 8 bytes: 82A0h becomes "82A0h".
std::string code_text(std::uint16_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "%04Xh", static_cast<unsigned>(code));
    return text;
}

CheckResult check_jisyo(std::string_view idx, std::string_view dic) {
    return Checker(idx, dic).run();
}

// A file that cannot be read leaves as read_file's exception, not as a CheckFault. The two strings
// stay alive here while the checker views them.
CheckResult check_jisyo_dir(const std::filesystem::path& dir) {
    const std::string idx = read_file(dir / "jisyo.idx");
    const std::string dic = read_file(dir / "jisyo.dic");
    return check_jisyo(idx, dic);
}

}  // namespace jot::mkjisyo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "jisyo/jisyo_check.hpp"

#include <cstdio>
#include <span>
#include <unordered_map>
#include <vector>

#include "format/data_files.hpp"
#include "jisyo/file_bytes.hpp"
#include "jisyo/jisyo_format.hpp"
#include "jisyo/jisyo_line.hpp"
#include "jisyo/shown_text.hpp"

namespace jot::jisyo {
namespace {

using Record = format::IndexRecord;

// Checks that a dictionary and its index fit together and returns the first fault with its place,
// along with a summary. check_jisyo gives both byte strings to a Checker, whose run goes from the
// whole to the parts: record size and count, offsets, codes, then the groups, line by line through
// check_line. The order matters, as check_group cuts the dictionary at offsets that check_offsets
// has tested. The key of the line above and the candidates collected for it carry over from line
// to line. The Checker holds views only, so the bytes must outlive it.
unsigned byte_at(std::string_view bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

std::vector<Record> parse_records(std::string_view idx) {
    std::vector<Record> records;
    // Only whole records are taken; run has already refused an index with a remainder.
    for (std::size_t at = 0; at + kIndexRecordSize <= idx.size(); at += kIndexRecordSize) {
        const auto bytes =
            std::span(reinterpret_cast<const std::uint8_t*>(idx.data()) + at, kIndexRecordSize);
        records.push_back(format::decode_index_record(bytes.first<kIndexRecordSize>()));
    }
    return records;
}

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr std::string_view kCR = "\r";

// The blank, 20h, does not count as a control byte, so a candidate may contain one.
bool is_control_byte(unsigned char b) {
    return b < kFirstPrintable || b == kDelete;
}

// What is wrong with a key's bytes, if anything: it must be well-formed Shift-JIS that starts
// with a two-byte character and holds no control byte and no "/".
std::optional<Fault> key_fault(std::string_view key) {
    // Two bytes are demanded here also because check_key goes on to read bytes 0 and 1 as the
    // character code.
    if (key.size() < 2 || !is_lead_byte(static_cast<unsigned char>(key[0]))) {
        return Fault::kKeyNotTwoByte;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto b = static_cast<unsigned char>(key[i]);
        if (is_lead_byte(b)) {
            if (i + 1 >= key.size() || !is_trail_byte(static_cast<unsigned char>(key[i + 1]))) {
                return Fault::kKeyBadByte;
            }
            // The trail byte is passed over, since its value may lie in the lead-byte range and
            // would then be taken for the start of another character.
            ++i;
        } else if (is_control_byte(b) || b == '/') {
            return Fault::kKeyBadByte;
        }
    }
    return std::nullopt;
}

// The first byte of a candidate that the conversion cannot hand to the text as a character.
struct BadByte {
    Fault kind;
    std::size_t at;  // index in the candidate
};

// Unlike a key, a candidate may start with a one-byte character. The index of the bad byte is
// returned too, so that the message can give its offset in the file.
std::optional<BadByte> candidate_bad_byte(std::string_view candidate) {
    for (std::size_t i = 0; i < candidate.size(); ++i) {
        const auto b = static_cast<unsigned char>(candidate[i]);
        if (is_lead_byte(b)) {
            if (i + 1 >= candidate.size() ||
                !is_trail_byte(static_cast<unsigned char>(candidate[i + 1]))) {
                return BadByte{Fault::kCandidateBrokenSjis, i};
            }
            ++i;
        } else if (is_control_byte(b)) {
            return BadByte{Fault::kCandidateControlByte, i};
        }
    }
    return std::nullopt;
}

std::string candidate_text(std::size_t number, std::string_view candidate) {
    return "candidate " + std::to_string(number) + " " + shown_text(candidate);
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
                                         std::size_t offset);
    CheckFault syntax_fault(std::string_view line, std::size_t offset) const;
    std::optional<CheckFault> check_key(std::string_view key, std::uint16_t code,
                                        std::size_t offset) const;
    std::optional<CheckFault> check_candidates(const DicLine& parts, std::size_t offset) const;
    std::optional<CheckFault> check_key_run(const DicLine& parts, std::size_t offset);
    CheckFault index_fault(Fault kind, std::size_t record, std::string what) const;
    CheckFault dic_fault(Fault kind, std::size_t offset, std::string what) const;
    // Holds only for a view cut from dic_, because the offset is the distance between the two
    // pointers. An empty view works as well, as long as it points into dic_.
    std::size_t offset_of(std::string_view part) const {
        return static_cast<std::size_t>(part.data() - dic_.data());
    }

    std::string_view idx_;
    std::string_view dic_;
    std::vector<Record> records_;
    std::string_view previous_key_;  // the key of the line above, within the current group
    // The candidates of the lines of previous_key_ so far, with the line each stands on.
    std::unordered_map<std::string_view, std::size_t> key_candidates_;
    // Runs on through all groups and is raised before a line is checked, so the first line of the
    // dictionary is 1.
    std::size_t line_number_ = 0;
    // After a fault in a group, lines, largest_group and largest_code cover only the groups before
    // it, while run sets groups and bytes from the sizes of the whole pair. A fault in the record
    // size or count returns an empty summary instead.
    CheckSummary summary_;
};

CheckFault Checker::index_fault(Fault kind, std::size_t record, std::string what) const {
    return {kind, idx_place(record), std::move(what)};
}

CheckFault Checker::dic_fault(Fault kind, std::size_t offset, std::string what) const {
    return {kind, dic_place(offset, line_number_), std::move(what)};
}

std::optional<CheckFault> Checker::check_offsets() const {
    // There is at least one record here, because run returns earlier on an empty index.
    if (records_.front().offset != 0) {
        return index_fault(Fault::kFirstOffset, 0, "the first group does not start at offset 0");
    }
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const std::int32_t offset = records_[i].offset;
        // The sign is tested first, as a negative offset converted to an unsigned size would
        // become a huge number. An offset equal to the file size is let through for the end
        // record.
        if (offset < 0 || static_cast<std::size_t>(offset) > dic_.size()) {
            return index_fault(Fault::kOffsetOutOfFile, i,
                               "offset " + std::to_string(offset) + " outside jisyo.dic (" +
                                   std::to_string(dic_.size()) + " bytes)");
        }
        // Equal offsets are refused too, so a group holds at least one byte.
        if (i > 0 && offset <= records_[i - 1].offset) {
            return index_fault(Fault::kOffsetsNotIncreasing, i,
                               "offset " + std::to_string(offset) + " not above the previous " +
                                   std::to_string(records_[i - 1].offset));
        }
    }
    const std::size_t last = records_.size() - 1;
    // The last record starts no group and only marks where the one before it ends. Records at 0,
    // 120 and 300 with a dictionary of 300 bytes make two groups, 0 to 119 and 120 to 299.
    if (static_cast<std::size_t>(records_[last].offset) != dic_.size()) {
        return index_fault(Fault::kMissingEndRecord, last,
                           "no end record: the last record is at " +
                               std::to_string(records_[last].offset) + ", jisyo.dic has " +
                               std::to_string(dic_.size()) + " bytes");
    }
    return std::nullopt;
}

std::optional<CheckFault> Checker::check_codes() const {
    const std::size_t end = records_.size() - 1;
    for (std::size_t i = 0; i < end; ++i) {
        // A code is compared with those before it only, so the fault is placed on the later record
        // and its text names the earlier one.
        for (std::size_t j = 0; j < i; ++j) {
            if (records_[j].code == records_[i].code) {
                return index_fault(
                    Fault::kDuplicateCode, i,
                    code_text(records_[i].code) + " already starts record " + std::to_string(j));
            }
        }
        // The end record is outside the range of both loops, so its code is compared with each
        // group here, and the fault is placed on the end record.
        if (records_[i].code == records_[end].code) {
            return index_fault(Fault::kEndCodeUsed, end,
                               "the end record's code " + code_text(records_[end].code) +
                                   " starts the group of record " + std::to_string(i));
        }
    }
    return std::nullopt;
}

// The line has no "KEY /" at its start. When a "/" follows a blank further on, the key holds a
// blank: the editor's search would still find the line by what stands before the first blank,
// but learning writes the chosen candidate right after that blank, over the line.
CheckFault Checker::syntax_fault(std::string_view line, std::size_t offset) const {
    const std::size_t blank = line.find(' ');
    const std::size_t slash = line.find('/');
    // In "ab c /x/" the first blank is at 2 and the slash at 5 with a blank before it, so the key
    // is reported as holding a blank. "ab/x/" has no blank and falls through to the general fault.
    // Asking for the slash to come after the blank also keeps slash - 1 inside the line.
    if (blank != std::string_view::npos && slash != std::string_view::npos && slash > blank &&
        line[slash - 1] == ' ') {
        return dic_fault(Fault::kKeyBlank, offset,
                         "a blank inside the key or a second blank after it: " +
                             shown_text(line.substr(0, slash)));
    }
    return dic_fault(Fault::kLineSyntax, offset, "no \"KEY /\" at the start of the line");
}

std::optional<CheckFault> Checker::check_key(std::string_view key, std::uint16_t code,
                                             std::size_t offset) const {
    if (const std::optional<Fault> fault = key_fault(key)) {
        return dic_fault(*fault, offset, "the key is not Shift-JIS kana with an optional letter");
    }
    // The code is made with the first byte high: a key that starts with 82h A0h belongs to the
    // group 82A0h.
    if ((byte_at(key, 0) << 8 | byte_at(key, 1)) != code) {
        return dic_fault(Fault::kKeyOutsideGroup, offset,
                         "the key does not start with the group's character " + code_text(code));
    }
    return std::nullopt;
}

std::optional<CheckFault> Checker::check_candidates(const DicLine& parts,
                                                    std::size_t offset) const {
    if (parts.candidates.empty()) {
        return dic_fault(Fault::kNoCandidate, offset, "no candidate ended by \"/\"");
    }
    // A lone CR is accepted, so lines may end in CR LF. Other bytes here belong to a candidate
    // that no slash has closed.
    if (!parts.tail.empty() && parts.tail != kCR) {
        return dic_fault(Fault::kTornLine, offset,
                         std::to_string(parts.tail.size()) + " bytes " + shown_text(parts.tail) +
                             " at offset " + std::to_string(offset_of(parts.tail)) +
                             " after the last \"/\": the line is torn or cut");
    }
    std::unordered_map<std::string_view, std::size_t> seen;
    for (std::size_t i = 0; i < parts.candidates.size(); ++i) {
        const std::string_view c = parts.candidates[i];
        const std::size_t number = i + 1;
        if (c.empty()) {
            // The view of an empty candidate starts at the second slash, so one less is the offset
            // of the first.
            return dic_fault(Fault::kEmptyCandidate, offset,
                             "candidate " + std::to_string(number) +
                                 " is empty: \"//\" at offset " + std::to_string(offset_of(c) - 1));
        }
        if (const std::optional<BadByte> bad = candidate_bad_byte(c)) {
            const std::string byte = byte_text(static_cast<unsigned char>(c[bad->at])) +
                                     " at offset " + std::to_string(offset_of(c) + bad->at);
            return dic_fault(bad->kind, offset,
                             candidate_text(number, c) +
                                 (bad->kind == Fault::kCandidateControlByte
                                      ? " holds the control byte " + byte
                                      : " holds the lead byte " + byte + " without a trail byte"));
        }
        // try_emplace leaves an entry that is already there untouched, so first gives the earlier
        // number: in "/a/b/a/" candidate 3 is reported as repeating candidate 1.
        const auto [first, fresh] = seen.try_emplace(c, number);
        if (!fresh) {
            return dic_fault(Fault::kDuplicateCandidate, offset,
                             candidate_text(number, c) + " repeats candidate " +
                                 std::to_string(first->second) + " of the line");
        }
    }
    return std::nullopt;
}

// Consecutive lines of one key make one list of candidates, in which each stands once; repeats
// within the line itself are found before.
std::optional<CheckFault> Checker::check_key_run(const DicLine& parts, std::size_t offset) {
    // While the key stays the same the map keeps growing, so a repeat is found even when other
    // lines of that key stand between the two.
    if (parts.key != previous_key_) key_candidates_.clear();
    for (std::size_t i = 0; i < parts.candidates.size(); ++i) {
        const std::string_view c = parts.candidates[i];
        const auto [first, fresh] = key_candidates_.try_emplace(c, line_number_);
        if (!fresh) {
            return dic_fault(Fault::kDuplicateAcrossLines, offset,
                             candidate_text(i + 1, c) + " is also on line " +
                                 std::to_string(first->second) + ", of the same key " +
                                 shown_text(parts.key));
        }
    }
    return std::nullopt;
}

std::optional<CheckFault> Checker::check_line(std::string_view line, std::uint16_t code,
                                              std::size_t offset) {
    // The size counts the LF, which check_group leaves on the line.
    if (line.size() > kLineLimit) {
        return dic_fault(Fault::kLineTooLong, offset,
                         "line of " + std::to_string(line.size()) + " bytes, more than " +
                             std::to_string(kLineLimit));
    }
    const std::optional<DicLine> parts = split_dic_line(line);
    if (!parts) return syntax_fault(line, offset);
    std::optional<CheckFault> fault = check_key(parts->key, code, offset);
    // A check runs only if those before it found nothing, so a line reports its first fault.
    // check_key_run depends on this order: a repeat within one line would otherwise be reported as
    // standing on two.
    if (!fault) fault = check_candidates(*parts, offset);
    // Only keys are ordered: learning reorders the candidates of a line, so lines of one key
    // may come in any order, and the search finds the first of them by its key alone.
    if (!fault && !previous_key_.empty() && bytes_before(parts->key, previous_key_)) {
        fault = dic_fault(Fault::kUnsorted, offset, "the line sorts before the line above it");
    }
    // This compares with the key of the line above, so previous_key_ may change only afterwards.
    if (!fault) fault = check_key_run(*parts, offset);
    previous_key_ = parts->key;
    return fault;
}

std::optional<CheckFault> Checker::check_group(std::size_t record) {
    // The group ends where the next record starts, so the record given must not be the last one;
    // the loop in run stops before it.
    const auto begin = static_cast<std::size_t>(records_[record].offset);
    const auto end = static_cast<std::size_t>(records_[record + 1].offset);
    // The difference cannot wrap below zero, because check_offsets has found the offsets strictly
    // increasing.
    if (end - begin > kGroupLimit) {
        return index_fault(Fault::kGroupTooBig, record,
                           "group " + code_text(records_[record].code) + " has " +
                               std::to_string(end - begin) + " bytes, more than " +
                               std::to_string(kGroupLimit));
    }
    // Sorting is demanded within a group only, so the first line of a group is compared with
    // nothing. The groups themselves may follow in an order other than that of their codes.
    previous_key_ = {};
    key_candidates_.clear();
    for (std::size_t at = begin; at < end;) {
        ++line_number_;
        const std::size_t lf = dic_.find('\n', at);
        // The search for the LF is not bounded by the group and may find one in the next, so its
        // position is tested as well.
        if (lf == std::string_view::npos || lf >= end) {
            return dic_fault(Fault::kGroupSplitsLine, at, "the group ends inside this line");
        }
        const std::string_view line = dic_.substr(at, lf + 1 - at);
        if (std::optional<CheckFault> fault = check_line(line, records_[record].code, at)) {
            return fault;
        }
        at = lf + 1;
    }
    // Reached only when the whole group has passed.
    summary_.lines = line_number_;
    // Of two groups of the same size, the earlier one keeps its place in the summary.
    if (end - begin > summary_.largest_group) {
        summary_.largest_group = end - begin;
        summary_.largest_code = records_[record].code;
    }
    return std::nullopt;
}

CheckResult Checker::run() {
    if (idx_.size() % kIndexRecordSize != 0) {
        // The division rounds down, so the record named is the incomplete one: three whole records
        // and a few bytes more give record 3, counted from 0.
        return {index_fault(Fault::kIndexLength, idx_.size() / kIndexRecordSize,
                            std::to_string(idx_.size()) + " bytes, not a whole number of " +
                                std::to_string(kIndexRecordSize) + "-byte records"),
                {}};
    }
    records_ = parse_records(idx_);
    if (records_.empty()) return {index_fault(Fault::kNoRecords, 0, "no end record"), {}};
    if (records_.size() > kIndexRecords) {
        // Records count from 0, so this number names the first one beyond the limit.
        return {index_fault(Fault::kTooManyRecords, kIndexRecords,
                            std::to_string(records_.size()) + " records, more than " +
                                std::to_string(kIndexRecords)),
                {}};
    }
    std::optional<CheckFault> fault = check_offsets();
    if (!fault) fault = check_codes();
    // The loop ends at the first fault, and i + 1 keeps the end record from being taken for a
    // group. An index with the end record alone has no groups, and check_offsets accepts it only
    // if the dictionary is empty.
    for (std::size_t i = 0; !fault && i + 1 < records_.size(); ++i) {
        fault = check_group(i);
    }
    summary_.groups = records_.size() - 1;
    summary_.bytes = dic_.size();
    return {std::move(fault), summary_};
}

}  // namespace

std::string code_text(std::uint16_t code) {
    char text[8];
    // A 16-bit code has at most four hexadecimal digits, so with the h and the terminating zero it
    // takes 6 of the 8 bytes.
    std::snprintf(text, sizeof text, "%04Xh", static_cast<unsigned>(code));
    return text;
}

std::string byte_text(unsigned char b) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", static_cast<unsigned>(b));
    return text;
}

std::string idx_place(std::size_t record) {
    return "jisyo.idx record " + std::to_string(record) + " (offset " +
           std::to_string(record * kIndexRecordSize) + ")";
}

std::string dic_place(std::size_t offset, std::size_t line_number) {
    return "jisyo.dic offset " + std::to_string(offset) + ", line " + std::to_string(line_number);
}

CheckResult check_jisyo(std::string_view idx, std::string_view dic) {
    return Checker(idx, dic).run();
}

CheckResult check_jisyo_dir(const std::filesystem::path& dir) {
    // A file that cannot be read leaves this function as the exception from read_file, not as a
    // CheckFault.
    const std::string idx = read_file(dir / format::kIndexFile.name());
    const std::string dic = read_file(dir / format::kDictionaryFile.name());
    // Both strings live until the check has returned, which the Checker's views require.
    return check_jisyo(idx, dic);
}

}  // namespace jot::jisyo

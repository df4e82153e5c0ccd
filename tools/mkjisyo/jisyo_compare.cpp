// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/jisyo_compare.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "format/data_files.hpp"
#include "jisyo/file_bytes.hpp"
#include "jisyo/jisyo_format.hpp"
#include "jisyo/jisyo_line.hpp"
#include "jisyo/shown_text.hpp"

namespace jot::mkjisyo {
namespace {

using CandidateSet = std::unordered_set<std::string_view>;

// Plain char may be signed, so a byte of 0x80 or more is made unsigned before it is turned into
// text.
std::string hex_byte(char c) {
    return jisyo::byte_text(static_cast<unsigned char>(c));
}

// Keeps the place and text of the original fault but replaces its kind, so a caller can tell a bad
// reference from a bad dictionary by the kind alone.
jisyo::CheckFault reference_fault(const jisyo::CheckFault& fault) {
    return {jisyo::Fault::kReferenceBroken, "reference " + fault.where,
            "the reference fails the check: " + fault.what};
}

std::optional<jisyo::CheckFault> compare_index(std::string_view idx, std::string_view ref_idx) {
    // The four-iterator form stops at the end of the shorter index, so the two iterators stand at
    // one offset and neither runs past its data. If one index begins the other, the offset is the
    // shorter one's size.
    const auto [at, ref_at] = std::mismatch(idx.begin(), idx.end(), ref_idx.begin(), ref_idx.end());
    const auto offset = static_cast<std::size_t>(at - idx.begin());
    // Both iterators must be short of their ends before the message reads the two bytes. The
    // division turns the offset into a record number: with 6-byte records, offset 14 lies in
    // record 2, counted from 0.
    if (at != idx.end() && ref_at != ref_idx.end()) {
        return jisyo::CheckFault{jisyo::Fault::kIndexDiffers,
                                 jisyo::idx_place(offset / format::kIndexRecordSize),
                                 "byte " + hex_byte(*at) + " at offset " + std::to_string(offset) +
                                     ", the reference's is " + hex_byte(*ref_at)};
    }
    // No byte differed up to here, so either the indexes are equal or one is the beginning of the
    // other, and only the sizes can tell which.
    if (idx.size() != ref_idx.size()) {
        return jisyo::CheckFault{jisyo::Fault::kIndexDiffers,
                                 jisyo::idx_place(offset / format::kIndexRecordSize),
                                 std::to_string(idx.size()) + " bytes, the reference's has " +
                                     std::to_string(ref_idx.size())};
    }
    return std::nullopt;
}

// The key is what precedes the first blank. In a line without one, find gives npos and the whole
// line is returned, LF included.
std::string_view key_of(std::string_view line) {
    return line.substr(0, line.find(' '));
}

std::vector<std::string_view> candidates_of(std::string_view line) {
    const std::optional<jisyo::DicLine> parts = jisyo::split_dic_line(line);
    return parts ? parts->candidates : std::vector<std::string_view>{};
}

// The first of `from` that `in` lacks.
std::optional<std::string_view> first_not_in(const std::vector<std::string_view>& from,
                                             const CandidateSet& in) {
    // The order of the line decides which candidate is named when several are lacking.
    for (const std::string_view c : from) {
        if (!in.contains(c)) return c;
    }
    return std::nullopt;
}

// Both lines start at the same offset and end in LF.
std::optional<jisyo::CheckFault> compare_line(std::string_view line, std::string_view ref,
                                              std::size_t offset, std::size_t number) {
    const std::string key = jisyo::shown_text(key_of(line));
    // The tests run from the coarsest to the finest, so a line under another key is reported as
    // such and not as a difference in length or candidates.
    if (key_of(line) != key_of(ref)) {
        return jisyo::CheckFault{
            jisyo::Fault::kKeyDiffers, jisyo::dic_place(offset, number),
            "key " + key + ", the reference's is " + jisyo::shown_text(key_of(ref))};
    }
    // Equal length is what keeps the next line at the same offset in both files, and compare_lines
    // relies on it when it goes on.
    if (line.size() != ref.size()) {
        return jisyo::CheckFault{jisyo::Fault::kLineLengthDiffers, jisyo::dic_place(offset, number),
                                 "key " + key + ": line of " + std::to_string(line.size()) +
                                     " bytes, the reference's of " + std::to_string(ref.size())};
    }
    const std::vector<std::string_view> candidates = candidates_of(line);
    const std::vector<std::string_view> ref_candidates = candidates_of(ref);
    // Sets ignore order, the one thing learning may change: /a/b/ against /b/a/ passes. Both
    // directions are needed, since /a/b/ against /a/c/ lacks c and also has an extra b. The
    // message then names both.
    const std::optional<std::string_view> missing =
        first_not_in(ref_candidates, CandidateSet(candidates.begin(), candidates.end()));
    const std::optional<std::string_view> extra =
        first_not_in(candidates, CandidateSet(ref_candidates.begin(), ref_candidates.end()));
    if (!missing && !extra) return std::nullopt;
    std::string what = "key " + key + ":";
    if (missing) what += " candidate " + jisyo::shown_text(*missing) + " missing";
    if (missing && extra) what += ",";
    if (extra) what += " candidate " + jisyo::shown_text(*extra) + " not in the reference";
    return jisyo::CheckFault{jisyo::Fault::kCandidatesDiffer, jisyo::dic_place(offset, number),
                             std::move(what)};
}

// Both files passed the check and have one size, so every byte of each lies in a line that
// ends in LF.
std::optional<jisyo::CheckFault> compare_lines(std::string_view dic, std::string_view ref_dic) {
    std::size_t number = 0;
    // One offset serves both files. It starts at 0 and moves on only after compare_line has found
    // the two lines equal in length. With lines of 10 and 12 bytes it takes the values 0 and 10,
    // then ends at 22.
    for (std::size_t at = 0; at < dic.size();) {
        ++number;
        // The end is one past the LF. The passed check matters here: without an LF, npos + 1 would
        // wrap to 0 and the scan would start over.
        const std::size_t end = dic.find('\n', at) + 1;
        const std::size_t ref_end = ref_dic.find('\n', at) + 1;
        // The reference's line is cut at its own LF, so a difference in length reaches
        // compare_line instead of being hidden by a common end.
        std::optional<jisyo::CheckFault> fault =
            compare_line(dic.substr(at, end - at), ref_dic.substr(at, ref_end - at), at, number);
        if (fault) return fault;
        at = end;
    }
    return std::nullopt;
}

}  // namespace

jisyo::CheckResult check_jisyo_against(std::string_view idx, std::string_view dic,
                                       std::string_view ref_idx, std::string_view ref_dic) {
    // The reference is checked before anything is measured against it, as every later step takes
    // its contents as correct.
    const jisyo::CheckResult reference = jisyo::check_jisyo(ref_idx, ref_dic);
    if (reference.fault) return {reference_fault(*reference.fault), {}};
    if (std::optional<jisyo::CheckFault> fault = compare_index(idx, ref_idx)) return {fault, {}};
    // Comes before the check of the pair, so a cut or grown jisyo.dic is reported as a difference
    // in size. compare_lines also needs equal sizes, because its loop is bounded by dic alone.
    if (dic.size() != ref_dic.size()) {
        return {jisyo::CheckFault{jisyo::Fault::kSizeDiffers, "jisyo.dic",
                                  std::to_string(dic.size()) + " bytes, the reference's has " +
                                      std::to_string(ref_dic.size())},
                {}};
    }
    // The pair's own check has to pass before compare_lines runs, since that gives the LF at the
    // end of each line. The result is kept and only its fault filled in, so whatever else the
    // check returned is still there when a line differs.
    jisyo::CheckResult result = jisyo::check_jisyo(idx, dic);
    if (!result.fault) result.fault = compare_lines(dic, ref_dic);
    return result;
}

// The four strings own the bytes that check_jisyo_against sees only as views, so they live until
// it has returned.
jisyo::CheckResult check_jisyo_dir_against(const std::filesystem::path& dir,
                                           const std::filesystem::path& ref_dir) {
    const std::string idx = jisyo::read_file(dir / format::kIndexFile.name());
    const std::string dic = jisyo::read_file(dir / format::kDictionaryFile.name());
    const std::string ref_idx = jisyo::read_file(ref_dir / format::kIndexFile.name());
    const std::string ref_dic = jisyo::read_file(ref_dir / format::kDictionaryFile.name());
    return check_jisyo_against(idx, dic, ref_idx, ref_dic);
}

}  // namespace jot::mkjisyo

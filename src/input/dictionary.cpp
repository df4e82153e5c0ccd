// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/dictionary.hpp"

#include <algorithm>
#include <climits>

#include "format/data_files.hpp"
#include "format/jisyo.hpp"
#include "format/sjis.hpp"
#include "input/dictionary_line.hpp"

namespace jot::input {
namespace {

constexpr std::string_view kCannotOpenIndex = "ERROR --- cannot open JISYO.IDX !!\n";
constexpr std::string_view kCannotOpenDictionary = "ERROR --- cannot open JISYO.DIC !!\n";
constexpr std::string_view kNoWindowMemory = "ERROR --- cannot allocate 26K !!\n";
// Below this many bytes the search reads the lines one after another.
constexpr std::int32_t kScanRange = 512;
using format::kBlank;
using format::kLF;

}  // namespace

StepResult Dictionary::load(std::string_view index_path, std::string_view dictionary_path) {
    machine::DosHandle index = open_index(index_path);
    if (index == machine::kNoHandle) index = open_index(format::kIndexFile.on_c());
    if (index == machine::kNoHandle) {
        console_.write(kCannotOpenIndex);
        return FatalExit{kExitDataFile};
    }
    record_count_ = read_index(index, index_);
    files_.close(index);
    file_ = open_dictionary(dictionary_path);
    if (file_ == machine::kNoHandle) file_ = open_dictionary(format::kDictionaryFile.on_c());
    if (file_ == machine::kNoHandle) {
        console_.write(kCannotOpenDictionary);
        return FatalExit{kExitDataFile};
    }
    window_ = arena_.allocate(kWindowSize);
    if (window_.empty()) {
        files_.close(file_);
        file_ = machine::kNoHandle;
        console_.write(kNoWindowMemory);
        return FatalExit{kExitDataFile};
    }
    return std::nullopt;
}

machine::DosHandle Dictionary::open_index(std::string_view path) {
    const machine::DosHandle index = files_.open(path, machine::OpenAccess::kRead);
    const bool kept = index != machine::kNoHandle && path.size() <= index_path_.size();
    index_path_length_ = kept ? path.size() : 0;
    if (kept) std::copy(path.begin(), path.end(), index_path_.begin());
    return index;
}

// A partial last record and records beyond the index's room are left out.
std::size_t Dictionary::read_index(machine::DosHandle index,
                                   std::span<IndexRecord, kIndexRecords> out) {
    std::array<std::uint8_t, kIndexRecords * format::kIndexRecordSize> bytes{};
    const std::int32_t got = files_.read(index, bytes);
    const std::size_t count =
        got > 0 ? static_cast<std::size_t>(got) / format::kIndexRecordSize : 0;
    for (std::size_t r = 0; r < count; ++r) {
        out[r] =
            format::decode_index_record(std::span<const std::uint8_t, format::kIndexRecordSize>(
                bytes.data() + r * format::kIndexRecordSize, format::kIndexRecordSize));
    }
    return count;
}

bool Dictionary::index_replaced() {
    if (index_path_length_ == 0) return false;
    const machine::DosHandle index = files_.open(
        std::string_view(index_path_.data(), index_path_length_), machine::OpenAccess::kRead);
    if (index == machine::kNoHandle) return false;  // the index held goes on being used
    std::array<IndexRecord, kIndexRecords> now{};
    const std::size_t count = read_index(index, now);
    files_.close(index);
    const auto same = [](const IndexRecord& a, const IndexRecord& b) {
        return a.code == b.code && a.offset == b.offset;
    };
    if (count == 0 || (count == record_count_ &&
                       std::equal(now.begin(), now.begin() + count, index_.begin(), same)))
        return false;
    index_ = now;
    record_count_ = count;
    // Nothing the window holds is where the new index says.
    window_start_ = window_end_ = held_end_ = 0;
    return true;
}

// Opens the dictionary for reading and update. A dictionary the user may not write (a shared,
// system-wide one) is still opened for reading, and learning then stays in the window.
machine::DosHandle Dictionary::open_dictionary(std::string_view path) {
    const machine::DosHandle file = files_.open(path, machine::OpenAccess::kReadWrite);
    if (file != machine::kNoHandle || files_.get_attributes(path) == std::nullopt) return file;
    const machine::DosHandle read_only = files_.open(path, machine::OpenAccess::kRead);
    read_only_ = read_only != machine::kNoHandle;
    return read_only;
}

bool Dictionary::lock_group(std::int32_t from, std::int32_t to) {
    return to > from && files_.lock(file_, from, to - from);
}

void Dictionary::unlock_group(std::int32_t from, std::int32_t to) {
    files_.unlock(file_, from, to - from);
}

bool Dictionary::load_window_by_index(std::int32_t from, std::int32_t to) {
    if (from == window_start_ && to == window_end_) return true;
    ++window_loads_;
    window_start_ = from;
    window_end_ = to;
    held_end_ = from;
    // For a group larger than the window, or an index whose offsets go backwards, the window
    // holds only what fits. The group is searched as far as it is held.
    const std::int64_t wanted = std::clamp<std::int64_t>(std::int64_t{to} - from, 0, kWindowSize);
    if (from < 0 || wanted == 0) return true;
    // Under the lock, what is read holds no other editor's half-done write-back.
    const std::int32_t locked_end = from + static_cast<std::int32_t>(wanted);
    const bool locked = lock_group(from, locked_end);
    const bool replaced = locked && index_replaced();
    const std::int32_t got =
        replaced || files_.seek(file_, from) != from
            ? 0
            : files_.read(file_, window_.first(static_cast<std::size_t>(wanted)));
    if (locked) unlock_group(from, locked_end);
    if (got > 0) held_end_ = from + got;
    return !replaced;
}

std::int32_t Dictionary::line_start_at_or_after(std::int32_t position) const {
    if (position <= window_start_) return window_start_;
    while (position < held_end_ && window_byte(position - 1) != kLF)
        ++position;
    return position;
}

std::int32_t Dictionary::line_start_at_or_before(std::int32_t position, std::int32_t floor) const {
    while (position > floor && window_byte(position - 1) != kLF)
        --position;
    return position;
}

std::int32_t Dictionary::next_line(std::int32_t start) const {
    while (start < held_end_ && window_byte(start) != kLF)
        ++start;
    return start < held_end_ ? start + 1 : held_end_;
}

// Compares the key with the start of the line at `start`, byte by byte as unsigned values. A
// line that ends before the key does is the smaller.
int Dictionary::compare_key(std::int32_t start, std::span<const std::uint8_t> key) const {
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto position = start + static_cast<std::int32_t>(i);
        if (!in_window(position)) return -1;
        const std::uint8_t b = window_byte(position);
        if (b != key[i]) return b < key[i] ? -1 : 1;
        if (b == kLF) return -1;
    }
    return 0;
}

bool Dictionary::is_entry_of(std::int32_t start, std::span<const std::uint8_t> key) const {
    const auto after = start + static_cast<std::int32_t>(key.size());
    return compare_key(start, key) == 0 && in_window(after) && window_byte(after) == kBlank;
}

std::int32_t Dictionary::search(std::span<const std::uint8_t> key) {
    bool replaced = false;
    const std::int32_t found = search_by_index(key, replaced);
    // After a replacement, the group is found again by the new index. A second replacement at
    // that moment leaves the window empty and the key unfound.
    return replaced ? search_by_index(key, replaced) : found;
}

// A bisection on byte offsets that only ever compares whole lines. Each probe is the first line
// that starts at or after the midpoint. When no line starts there before hi, the probe is the
// line the midpoint falls in. lo and hi are line starts (or the end of what is held). Lines
// before lo sort below the key, and lines from hi on sort at or above it. So the key's first
// line, if there is one, starts in [lo, hi].

std::int32_t Dictionary::search_by_index(std::span<const std::uint8_t> key, bool& replaced) {
    replaced = false;
    if (key.size() < 2) return -1;
    const auto code = static_cast<std::uint16_t>(key[0] << 8 | key[1]);
    std::size_t r = 0;
    while (r < record_count_ && index_[r].code != code)
        ++r;
    if (r == record_count_) return -1;
    std::int32_t lo = index_[r].offset;
    std::int32_t hi = r + 1 < record_count_
                          ? index_[r + 1].offset
                          : static_cast<std::int32_t>(std::min<std::int64_t>(
                                std::int64_t{lo} + std::int64_t{kWindowSize}, INT32_MAX));
    if (!load_window_by_index(lo, hi)) {
        replaced = true;
        return -1;
    }
    lo = window_start_;
    hi = held_end_;
    while (hi - lo >= kScanRange) {
        const std::int32_t m = lo + (hi - lo) / 2;
        std::int32_t probe = line_start_at_or_after(m);
        // When m falls in a long line, no line may start in [m, hi). The long line is probed
        // instead, so that hi stays a line start and the line at hi is never passed over.
        if (probe >= hi) probe = line_start_at_or_before(m, lo);
        if (compare_key(probe, key) < 0) {
            lo = next_line(probe);
        } else {
            hi = probe;
        }
    }
    for (std::int32_t s = lo; s <= hi && s < held_end_; s = next_line(s)) {
        if (is_entry_of(s, key)) {
            line_start_ = s;
            read_position_ = s;
            return s;
        }
        if (compare_key(s, key) > 0) return -1;
    }
    return -1;
}

bool Dictionary::read_line(LineBuffer& buffer) {
    if (read_position_ >= held_end_ || read_position_ < window_start_) return false;
    line_start_ = read_position_;
    std::size_t n = 0;
    // A line too long for the buffer is cut there; the rest of it is passed over.
    while (read_position_ < held_end_) {
        const std::uint8_t b = window_byte(read_position_++);
        if (n < buffer.size() - 1) buffer[n++] = b;
        if (b == kLF) break;
    }
    buffer[n] = 0;
    return true;
}

std::int32_t Dictionary::read_entry(LineBuffer& buffer, std::int32_t offset) {
    read_position_ = offset;
    return read_line(buffer) ? read_position_ : -1;
}

void Dictionary::put_in_window(std::int32_t line_start, std::span<const std::uint8_t> line) {
    // Only bytes the window holds are written.
    if (line_start < window_start_ || line_start >= held_end_) return;
    const auto n = std::min(line.size(), static_cast<std::size_t>(held_end_ - line_start));
    std::copy_n(line.begin(), n,
                window_.begin() + static_cast<std::ptrdiff_t>(line_start - window_start_));
}

void Dictionary::learn(std::int32_t line_start, std::span<const std::uint8_t> line,
                       std::span<const std::uint8_t> candidate, bool to_file) {
    learn_at(line_start, line, candidate, to_file, true);
}

void Dictionary::learn_at(std::int32_t line_start, std::span<const std::uint8_t> line,
                          std::span<const std::uint8_t> candidate, bool to_file,
                          bool index_may_change) {
    if (line.size() > kLineBufferSize) return;
    if (to_file && !read_only_ && learn_in_file(line_start, line, candidate, index_may_change))
        return;
    LineBuffer moved{};
    std::copy(line.begin(), line.end(), moved.begin());
    const auto bytes = std::span<std::uint8_t>(moved).first(line.size());
    if (move_to_front(bytes, candidate)) put_in_window(line_start, bytes);
}

// Makes the move on the file's own line, under the group's lock. Returns false when the file
// was not written: another editor kept the group locked, or the line there is no longer this
// one.
bool Dictionary::learn_in_file(std::int32_t line_start, std::span<const std::uint8_t> line,
                               std::span<const std::uint8_t> candidate, bool index_may_change) {
    // Only bytes the window holds are written, so nothing lands beyond the group's end.
    if (line_start < window_start_ ||
        std::int64_t{line_start} + static_cast<std::int64_t>(line.size()) > held_end_)
        return false;
    const std::int32_t group_start = window_start_;
    const std::int32_t group_end = held_end_;
    const bool locked = lock_group(group_start, group_end);
    if (!locked && files_.last_error() != machine::DosError::kInvalidFunction) return false;
    if (locked && index_may_change && index_replaced()) {
        unlock_group(group_start, group_end);
        learn_again(line, candidate);
        return true;
    }
    LineBuffer on_disk{};
    const auto bytes = std::span<std::uint8_t>(on_disk).first(line.size());
    const auto length = static_cast<std::int32_t>(line.size());
    const bool current = files_.seek(file_, line_start) == line_start &&
                         files_.read(file_, bytes) == length && same_key(bytes, line) &&
                         bytes.back() == kLF;
    const bool moved = current && move_to_front(bytes, candidate);
    const bool written = moved && files_.seek(file_, line_start) == line_start &&
                         files_.write(file_, bytes) == length;
    if (moved) put_in_window(line_start, bytes);
    if (locked) unlock_group(group_start, group_end);
    return moved && written;
}

void Dictionary::learn_again(std::span<const std::uint8_t> line,
                             std::span<const std::uint8_t> candidate) {
    const auto blank = std::find(line.begin(), line.end(), kBlank);
    if (blank == line.end()) return;
    const std::int32_t at = search(line.first(static_cast<std::size_t>(blank - line.begin())));
    LineBuffer found{};
    const std::int32_t after = at < 0 ? -1 : read_entry(found, at);
    // A line cut at the buffer's end is one the move would not fully understand.
    if (after <= at || after - at > static_cast<std::int32_t>(format::kLineLimit)) return;
    const auto length = static_cast<std::size_t>(after - at);
    learn_at(at, std::span<const std::uint8_t>(found).first(length), candidate, true, false);
}

}  // namespace jot::input

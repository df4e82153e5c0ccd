// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dictionary pair. jisyo.idx is read whole at start-up; it tells where each
// first-character group of jisyo.dic begins. One group at a time is held in the dictionary
// window and searched there. Learning writes reordered lines back through the window.
//
// All the editors of a user share one jisyo.dic. So a group is read, and a learned line is
// rewritten, only under a lock of the group's bytes. The move is made on the line as the file
// holds it at that moment. Meanwhile another editor may put a newer pair in place (an upgrade
// merged at its start). The lock then holds the new jisyo.dic. Under the lock, jisyo.idx is
// read again; a changed index is taken, and the group is found again by it.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "format/exit_status.hpp"
#include "format/jisyo.hpp"
#include "machine/dos/console.hpp"
#include "machine/dos/dos_files.hpp"
#include "machine/hardware/memory_arena.hpp"

namespace jot::input {

using format::kIndexRecords;
using format::kLineBufferSize;
using format::kWindowSize;

using LineBuffer = std::array<std::uint8_t, kLineBufferSize>;

class Dictionary {
  public:
    Dictionary(machine::DosFiles& files, machine::MemoryArena& arena, machine::Console& console)
        : files_(files), arena_(arena), console_(console) {}

    StepResult load(std::string_view index_path, std::string_view dictionary_path);

    // The offset of the first line whose key is the given one, or -1.
    std::int32_t search(std::span<const std::uint8_t> key);
    // Reads the line at offset into the buffer, zero-terminated, with its LF kept. Returns the
    // offset after the line, or -1 when no line starts there inside the window.
    std::int32_t read_entry(LineBuffer& buffer, std::int32_t offset);
    // Where the line last read begins.
    std::int32_t line_start() const { return line_start_; }

    // Learning: moves the candidate to the front of the line that starts at line_start, whose
    // bytes were read as `line`. The move is made in the window, and with to_file in the file
    // too. In the file, the move is made on the line as the file holds it now, because another
    // editor may have moved a candidate of it. The move is made only if that is still the key's
    // line, of the same length. A line the move does not fully understand is left as it is, in
    // the window and in the file.
    void learn(std::int32_t line_start, std::span<const std::uint8_t> line,
               std::span<const std::uint8_t> candidate, bool to_file);

    // Whether the file could be opened for reading only. Learning then changes the window alone.
    bool read_only() const { return read_only_; }
    std::size_t record_count() const { return record_count_; }
    long window_loads() const { return window_loads_; }

  private:
    using IndexRecord = format::IndexRecord;

    std::int32_t search_by_index(std::span<const std::uint8_t> key, bool& index_replaced);
    bool in_window(std::int32_t position) const {
        return position >= window_start_ && position < held_end_;
    }
    std::uint8_t window_byte(std::int32_t position) const {
        return window_[static_cast<std::size_t>(position - window_start_)];
    }
    std::int32_t line_start_at_or_after(std::int32_t position) const;
    std::int32_t line_start_at_or_before(std::int32_t position, std::int32_t floor) const;
    std::int32_t next_line(std::int32_t start) const;
    int compare_key(std::int32_t start, std::span<const std::uint8_t> key) const;
    bool is_entry_of(std::int32_t start, std::span<const std::uint8_t> key) const;
    bool read_line(LineBuffer& buffer);
    machine::DosHandle open_dictionary(std::string_view path);
    machine::DosHandle open_index(std::string_view path);
    // Reads the records from the open index, and returns how many it read.
    std::size_t read_index(machine::DosHandle index, std::span<IndexRecord, kIndexRecords> out);
    // Called under a group's lock. Returns whether jisyo.idx is no longer the index held. The
    // new index is then taken in its place, and the window is emptied.
    bool index_replaced();
    // Loads a group's window. Returns false when the index was replaced under the group's
    // lock; the group must then be found again.
    bool load_window_by_index(std::int32_t from, std::int32_t to);
    // Looks the line's key up again by a newer index, and makes the move on its line there.
    void learn_again(std::span<const std::uint8_t> line, std::span<const std::uint8_t> candidate);
    // With `index_may_change`, an index replaced under the group's lock sends the move to the
    // line's place by the new index. That happens once: the move there does not look again.
    bool learn_in_file(std::int32_t line_start, std::span<const std::uint8_t> line,
                       std::span<const std::uint8_t> candidate, bool index_may_change);
    void learn_at(std::int32_t line_start, std::span<const std::uint8_t> line,
                  std::span<const std::uint8_t> candidate, bool to_file, bool index_may_change);
    void put_in_window(std::int32_t line_start, std::span<const std::uint8_t> line);
    // Locks the bytes of the group in the window. Returns false when the group is not locked:
    // the drive has no locking, or another editor holds the lock past the sharing retries.
    bool lock_group(std::int32_t from, std::int32_t to);
    void unlock_group(std::int32_t from, std::int32_t to);

    machine::DosFiles& files_;
    machine::MemoryArena& arena_;
    machine::Console& console_;
    std::array<IndexRecord, kIndexRecords> index_{};
    std::size_t record_count_ = 0;
    // The DOS path jisyo.idx was read from; the index is read again from it under each group
    // lock. The path is empty when it does not fit.
    std::array<char, 64> index_path_{};
    std::size_t index_path_length_ = 0;
    machine::DosHandle file_ = machine::kNoHandle;
    bool read_only_ = false;
    std::span<std::uint8_t> window_;
    std::int32_t window_start_ = 0;
    std::int32_t window_end_ = 0;  // the end asked for: a second load of the same range is free
    std::int32_t held_end_ = 0;    // the end of what the window really holds
    std::int32_t read_position_ = 0;
    std::int32_t line_start_ = 0;
    long window_loads_ = 0;
};

}  // namespace jot::input

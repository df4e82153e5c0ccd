// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user dictionary: the words the user registered, kept in C:\DIC\USER.DIC. It has the line
// format of jisyo.dic ("key /word/word/" and LF), with the line used last first. It is held
// whole in a buffer allocated at start-up. Each change is made under a lock of a region of the
// dictionary's lock file, on the file as it is at that moment, because another editor may have
// registered a word meanwhile. The file is then written whole under a unique name, committed,
// and put in place by a rename. So a reader sees the old file or the new one, never half of one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "machine/dos/dos_files.hpp"
#include "machine/hardware/memory_arena.hpp"

namespace jot::input {

inline constexpr std::size_t kUserDictionarySize = 64 * 1024;
inline constexpr std::string_view kUserDictionaryPath = "C:\\DIC\\USER.DIC";

enum class UserChange : std::uint8_t {
    kDone,
    kFull,     // the line or the file would not fit its bound: nothing changed
    kInvalid,  // a word that cannot stand in a line (empty, or with "/", a control code)
    kAbsent,   // the key has no such word: nothing to move or remove
    kFailed,   // the file could not be written: nothing changed
};

// The changes on the lines themselves. Each works on a buffer that holds `length` bytes out of
// its size.
namespace user_lines {
// The line of the key ("key /...": the key and a blank), or an empty span.
std::span<const std::uint8_t> find(std::span<const std::uint8_t> lines,
                                   std::span<const std::uint8_t> key);
// Puts the word first on its key's line, and that line first of all. With may_add, a word the
// line lacks is added, and a key without a line gets a new one.
UserChange put_first(std::span<std::uint8_t> buffer, std::size_t& length,
                     std::span<const std::uint8_t> key, std::span<const std::uint8_t> word,
                     bool may_add);
// Takes the word from its key's line. A line left without words goes too.
UserChange remove(std::span<std::uint8_t> buffer, std::size_t& length,
                  std::span<const std::uint8_t> key, std::span<const std::uint8_t> word);
}  // namespace user_lines

class UserDictionary {
  public:
    UserDictionary(machine::DosFiles& files, machine::MemoryArena& arena)
        : files_(files), arena_(arena) {}

    // Allocates the buffer and reads the file. A missing file is an empty dictionary.
    void load(std::string_view path = kUserDictionaryPath);
    bool loaded() const { return !buffer_.empty(); }

    // The key's line as last read, or an empty span.
    std::span<const std::uint8_t> line_of(std::span<const std::uint8_t> key) const;
    std::span<const std::uint8_t> bytes() const { return buffer_.first(length_); }

    // Registers the word under the key: first on its line, and its line first.
    UserChange add(std::span<const std::uint8_t> key, std::span<const std::uint8_t> word);
    // Learning: the chosen word of the dictionary moves to the front, and its line goes first.
    UserChange learn(std::span<const std::uint8_t> key, std::span<const std::uint8_t> word);
    UserChange remove(std::span<const std::uint8_t> key, std::span<const std::uint8_t> word);

  private:
    enum class Kind : std::uint8_t { kAdd, kLearn, kRemove };
    UserChange change(Kind kind, std::span<const std::uint8_t> key,
                      std::span<const std::uint8_t> word);
    bool read_file();
    bool write_file();
    machine::DosHandle lock();
    void unlock(machine::DosHandle handle);

    machine::DosFiles& files_;
    machine::MemoryArena& arena_;
    std::span<std::uint8_t> buffer_;
    std::size_t length_ = 0;
    bool oversize_ = false;  // the file did not fit: it is read, never written
    std::array<char, 64> path_{};
    std::size_t path_length_ = 0;
};

}  // namespace jot::input

// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/user_dictionary.hpp"

#include <algorithm>
#include <cstring>

#include "format/jisyo.hpp"

namespace jot::input {
namespace {

using Bytes = std::span<const std::uint8_t>;
// Keeps the registered words as text lines in one buffer and rewrites the file at each change. The
// functions in user_lines touch the buffer alone: find locates a key's line, and put_first and
// remove build a new line from the old one for replace_line to splice in. UserDictionary puts the
// file around them: change takes the lock, reads the file again, edits the buffer, writes it out
// and unlocks. load has to come first, since without a buffer a change fails.
constexpr std::uint8_t kSlash = format::kCandidateEnd;
constexpr std::uint8_t kLf = '\n';

// The blank after the key belongs to the test, so the key "ab" does not match a line that starts
// with "abc /".
bool is_line_of(Bytes line, Bytes key) {
    return line.size() > key.size() && std::equal(key.begin(), key.end(), line.begin()) &&
           line[key.size()] == format::kBlank;
}

// A line of its own bytes, bounded like every line of jisyo.dic.
struct NewLine {
    std::array<std::uint8_t, format::kLineLimit> bytes{};
    std::size_t length = 0;
    bool fits = true;

    void put(Bytes s) {
        // A piece that does not fit is left out whole, but a shorter one after it may still go in.
        // The bytes therefore mean something only while fits is true, which replace_line tests
        // first.
        if (length + s.size() > bytes.size()) {
            fits = false;
            return;
        }
        std::copy(s.begin(), s.end(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        length += s.size();
    }
    void put(std::uint8_t byte) { put(Bytes(&byte, 1)); }
};

// Calls `each` with every word of the line ("key /w1/w2/" and its end).
template <typename Each>
void for_each_word(Bytes line, std::size_t key_size, Each each) {
    // For "ab /x/y/" the key size is 2, so the first slash is expected at 3 and the words start at
    // 4. An empty line, which find gives for an unknown key, yields no words.
    std::size_t at = key_size + 1;
    if (at >= line.size() || line[at] != kSlash) return;
    ++at;
    while (at < line.size()) {
        const auto end = static_cast<std::size_t>(
            std::find(line.begin() + static_cast<std::ptrdiff_t>(at), line.end(), kSlash) -
            line.begin());
        if (end == line.size()) return;  // the line's end: LF, or CR LF
        each(line.subspan(at, end - at));
        at = end + 1;
    }
}

// A slash would end the word early and an LF would split its line. A blank is allowed, because
// words are separated by slashes alone.
bool valid_word(Bytes word) {
    return !word.empty() && std::none_of(word.begin(), word.end(), [](std::uint8_t b) {
        return b == kSlash || b < format::kBlank;
    });
}

// Puts the new line in place of the old one, which is `old` bytes long at `at`. The new line
// goes to the front, or where the old one stood.
UserChange replace_line(std::span<std::uint8_t> buffer, std::size_t& length, std::size_t at,
                        std::size_t old, const NewLine& line, bool to_front) {
    // Both bounds are tested before a byte moves, so kFull leaves the buffer and its length as
    // they were.
    if (!line.fits || length - old + line.length > buffer.size()) return UserChange::kFull;
    std::uint8_t* base = buffer.data();
    const std::size_t suffix = length - at - old;
    const std::size_t place = to_front ? 0 : at;
    // The tail has to move before the front. With "AAABBCC", where a four-byte line replaces BB
    // and goes first, CC moves from 5 to 7, AAA from 0 to 4, and the line lands at 0. Moving AAA
    // first would overwrite CC.
    std::memmove(base + at + line.length, base + at + old, suffix);
    if (to_front) std::memmove(base + line.length, base, at);
    std::memcpy(base + place, line.bytes.data(), line.length);
    length = length - old + line.length;
    return UserChange::kDone;
}

// The part must be a piece of the same buffer, since the offset is the distance between the two
// pointers.
std::size_t offset_in(Bytes all, Bytes part) {
    return part.empty() ? all.size() : static_cast<std::size_t>(part.data() - all.data());
}

}  // namespace

namespace user_lines {

Bytes find(Bytes lines, Bytes key) {
    std::size_t at = 0;
    while (at < lines.size()) {
        const auto lf =
            std::find(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end(), kLf);
        // A line includes its LF; a last line without one runs to the end of the bytes.
        const std::size_t end =
            lf == lines.end() ? lines.size() : static_cast<std::size_t>(lf - lines.begin()) + 1;
        const Bytes line = lines.subspan(at, end - at);
        if (is_line_of(line, key)) return line;
        at = end;
    }
    return {};
}

// The old words keep their order behind the one put first: putting b on "k /a/b/c/" gives "k
// /b/a/c/".
UserChange put_first(std::span<std::uint8_t> buffer, std::size_t& length, Bytes key, Bytes word,
                     bool may_add) {
    if (!valid_word(word) || key.empty()) return UserChange::kInvalid;
    const Bytes all(buffer.data(), length);
    const Bytes old = find(all, key);
    // The line is built in storage of its own, because the old words are read from the same buffer
    // that replace_line then shifts.
    NewLine line;
    line.put(key);
    line.put(format::kBlank);
    line.put(kSlash);
    line.put(word);
    line.put(kSlash);
    bool had = false;
    for_each_word(old, key.size(), [&](Bytes w) {
        if (std::equal(w.begin(), w.end(), word.begin(), word.end())) {
            had = true;
            return;
        }
        line.put(w);
        line.put(kSlash);
    });
    if (!had && !may_add) return UserChange::kAbsent;
    line.put(kLf);
    // For a key without a line the old size is 0, so the replacement becomes a plain insertion at
    // the front.
    const std::size_t at = old.empty() ? 0 : offset_in(all, old);
    return replace_line(buffer, length, at, old.size(), line, true);
}

UserChange remove(std::span<std::uint8_t> buffer, std::size_t& length, Bytes key, Bytes word) {
    const Bytes all(buffer.data(), length);
    const Bytes old = find(all, key);
    if (old.empty()) return UserChange::kAbsent;
    NewLine line;
    line.put(key);
    line.put(format::kBlank);
    line.put(kSlash);
    bool had = false;
    std::size_t kept = 0;
    for_each_word(old, key.size(), [&](Bytes w) {
        if (std::equal(w.begin(), w.end(), word.begin(), word.end())) {
            had = true;
            return;
        }
        line.put(w);
        line.put(kSlash);
        ++kept;
    });
    if (!had) return UserChange::kAbsent;
    line.put(kLf);
    // With length 0 the replacement only closes the gap, so removing a from "k /a/" takes the
    // whole line away.
    if (kept == 0) line.length = 0;
    return replace_line(buffer, length, offset_in(all, old), old.size(), line, false);
}

}  // namespace user_lines

void UserDictionary::load(std::string_view path) {
    path_length_ = std::min(path.size(), path_.size() - 1);
    std::copy_n(path.begin(), path_length_, path_.begin());
    path_[path_length_] = 0;
    buffer_ = arena_.allocate(kUserDictionarySize);
    read_file();
}

std::span<const std::uint8_t> UserDictionary::line_of(Bytes key) const {
    return user_lines::find(bytes(), key);
}

// A file longer than the buffer is read up to its last whole line that fits. It is then never
// written, because what did not fit would be lost.
bool UserDictionary::read_file() {
    length_ = 0;
    oversize_ = false;
    if (buffer_.empty()) return false;
    const std::string_view path(path_.data(), path_length_);
    const machine::DosHandle file = files_.open(path, machine::OpenAccess::kRead);
    // A file that does not exist yet counts as read, with no bytes, so that the first word can
    // create it. Other errors give false, which stops change from replacing a file it could not
    // read.
    if (file == machine::kNoHandle)
        return files_.last_error() == machine::DosError::kFileNotFound ||
               files_.last_error() == machine::DosError::kPathNotFound;
    const std::int32_t got = files_.read(file, buffer_);
    std::array<std::uint8_t, 1> more{};
    // A full buffer may be an exact fit, so one further byte is asked for; only if it arrives is
    // the file too long.
    oversize_ = got == static_cast<std::int32_t>(buffer_.size()) && files_.read(file, more) > 0;
    files_.close(file);
    if (got < 0) return false;
    length_ = static_cast<std::size_t>(got);
    if (oversize_) {
        // The reverse search stops at the last LF, and the distance to rend() counts the bytes up
        // to and including it: "ab", LF, "cd" gives 3. Without an LF the length is 0.
        const auto last = std::find(buffer_.rbegin(), buffer_.rend(), kLf);
        length_ = static_cast<std::size_t>(buffer_.rend() - last);
    }
    return true;
}

bool UserDictionary::write_file() {
    const std::string_view path(path_.data(), path_length_);
    // The temporary file goes into the dictionary's own directory, because a rename cannot carry a
    // file to another drive.
    const std::size_t directory =
        path.rfind('\\') == std::string_view::npos ? 0 : path.rfind('\\') + 1;
    std::array<char, 64 + machine::kUniqueNameRoom> temporary{};
    std::copy_n(path.begin(), directory, temporary.begin());
    const machine::DosHandle file = files_.create_unique(temporary);
    if (file == machine::kNoHandle) return false;
    const std::string_view temporary_path(temporary.data());
    // A full disk can show up as a short count, hence the comparison. The commit comes before the
    // rename, so that the data is written out before the file takes the old one's name.
    const bool written =
        files_.write(file, bytes()) == static_cast<std::int32_t>(length_) && files_.commit(file);
    const bool closed = files_.close(file);
    if (written && closed && files_.rename(temporary_path, path, machine::RenameTarget::kReplace))
        return true;
    files_.remove(temporary_path);
    return false;
}

// Locks the lock file beside the dictionary (USER.LCK). The editor that changes the dictionary
// locks the file's first byte. The lock is not taken on the dictionary itself, because the
// dictionary is replaced at each change, and a lock on it would go with it.
machine::DosHandle UserDictionary::lock() {
    std::array<char, 64> name{};
    const std::size_t stem = std::min(path_length_, name.size() - 5);
    std::copy_n(path_.begin(), stem, name.begin());
    const std::size_t dot = std::string_view(name.data(), stem).rfind('.');
    // The last dot and what follows it give way to the new extension, and a name without a dot
    // gets it appended. The five characters copied include the terminating zero.
    const std::size_t at = dot == std::string_view::npos ? stem : dot;
    std::copy_n(".LCK", 5, name.begin() + static_cast<std::ptrdiff_t>(at));
    const std::string_view path(name.data());
    machine::DosHandle handle = files_.open(path, machine::OpenAccess::kReadWrite);
    // If another editor creates the file between the open and the create, the create fails and the
    // second open finds that file.
    if (handle == machine::kNoHandle) handle = files_.create_new(path);
    if (handle == machine::kNoHandle) handle = files_.open(path, machine::OpenAccess::kReadWrite);
    if (handle == machine::kNoHandle) return handle;
    // DOS answers a lock call with this error when no file sharing is installed; the change then
    // goes on without a lock.
    if (!files_.lock(handle, 0, 1) && files_.last_error() != machine::DosError::kInvalidFunction) {
        files_.close(handle);
        return machine::kNoHandle;
    }
    return handle;
}

void UserDictionary::unlock(machine::DosHandle handle) {
    files_.unlock(handle, 0, 1);
    files_.close(handle);
}

// Once the lock is held there is no early return, so each outcome passes through unlock.
UserChange UserDictionary::change(Kind kind, Bytes key, Bytes word) {
    if (buffer_.empty()) return UserChange::kFailed;
    const machine::DosHandle held = lock();
    if (held == machine::kNoHandle) return UserChange::kFailed;
    // Under the lock, the file is read again, as another editor may have left it.
    UserChange result = read_file() ? UserChange::kDone : UserChange::kFailed;
    if (result == UserChange::kDone && oversize_) result = UserChange::kFull;
    if (result == UserChange::kDone) {
        // Learning passes may_add as false, so a word the user has not registered gives kAbsent
        // and the file is not written.
        result = kind == Kind::kRemove
                     ? user_lines::remove(buffer_, length_, key, word)
                     : user_lines::put_first(buffer_, length_, key, word, kind == Kind::kAdd);
    }
    if (result == UserChange::kDone && !write_file()) {
        // The buffer already holds the change that did not reach the file, so it is filled again
        // from the disk.
        read_file();
        result = UserChange::kFailed;
    }
    unlock(held);
    return result;
}

UserChange UserDictionary::add(Bytes key, Bytes word) {
    return change(Kind::kAdd, key, word);
}
UserChange UserDictionary::learn(Bytes key, Bytes word) {
    return change(Kind::kLearn, key, word);
}
UserChange UserDictionary::remove(Bytes key, Bytes word) {
    return change(Kind::kRemove, key, word);
}

}  // namespace jot::input

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's saves as the DOS layer sees them: every file the program creates holds its text
// (machine/host_text.hpp), so a save is a file created, written whole, committed and closed, and
// then, for a file made under a unique name, renamed to its place. The DOS layer follows each
// such file by its handle and then by its name, and notes how each save ended, for a front end
// to tell the user beside the screen; the program itself tells nothing of a save.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace jot::machine {

// How the last save ended; `ended` counts the saves that have, so that a front end sees a new
// one even when it ended as the one before.
struct TextSaveOutcome {
    std::uint32_t ended = 0;
    bool failed = false;
    bool operator==(const TextSaveOutcome&) const = default;
};

class TextSaves {
  public:
    static constexpr std::size_t kSlots = 20;  // as many as DOS files may be open

    enum class Naming : std::uint8_t {
        kNamed,        // created under its name (3Ch, 5Bh): in place once closed
        kUnique,       // created under a unique name (5Ah): in place once renamed
        kReplacement,  // the kept file's replacement: in place once it replaces the kept file
    };

    // A create that failed ends a save before it began.
    void create_failed() { end(true); }
    void created(std::size_t slot, Naming naming, std::string host_path);
    // A write that wrote less than it was given, a failed commit: the save fails at the close.
    void write_fell_short(std::size_t slot) {
        follow(slot, [](File& f) { f.fell_short = true; });
    }
    void committed(std::size_t slot) {
        follow(slot, [](File& f) { f.committed = true; });
    }
    void closed(std::size_t slot, bool ok);
    // A rename of the unique file to its place; a failed one may be tried again under another
    // name (a rescue does), and the file's removal gives it up.
    void renamed(const std::string& from_host_path, bool ok);
    void removed(const std::string& host_path);
    // A replacement of the kept file put in its place (or not): the save ends with it, unless
    // the file was found changed, when the program asks first and the save is made again.
    void replaced(std::size_t slot, bool ok, bool found_changed);

    TextSaveOutcome last() const { return last_; }

  private:
    struct File {
        bool followed = false;
        Naming naming = Naming::kNamed;
        bool fell_short = false;
        bool committed = false;
        std::string host_path;
    };
    template <typename Change>
    void follow(std::size_t slot, Change change) {
        if (slot < kSlots && files_[slot].followed) change(files_[slot]);
    }
    void end(bool failed) { last_ = {last_.ended + 1, failed}; }

    std::array<File, kSlots> files_{};
    // The unique file closed whole, waiting for its rename.
    std::string waiting_;
    TextSaveOutcome last_;
};

}  // namespace jot::machine

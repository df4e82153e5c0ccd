// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The palmtop's annunciators: marks beside the LCD that the program lights to say what state it
// is in (the input mode, the learning flag, a modified text, a file the user may not write).
// The program publishes the cursor's line and column with them. The program only sets them.
// The front ends show them as they can: the terminal on its status line, the window in its
// title, the page beside its canvas.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace jot::machine {

enum class Indicator : std::uint8_t {
    kKanaMode,  // lit: kana mode; dark: direct mode
    kLearning,  // the dictionary learns the candidates chosen
    kModified,  // the text differs from its file
    kReadOnly,  // the file may not be written: a save is refused
};
inline constexpr std::size_t kIndicatorCount = 4;

class Indicators {
  public:
    void set(Indicator which, bool lit);
    bool lit(Indicator which) const { return lit_[index(which)]; }
    // The DOS path of the file being edited, which the front ends show by its host name. It
    // changes when a save under another name makes that file the text's. A path longer than the
    // program's save paths is not taken.
    void set_file(std::string_view dos_path);
    std::string_view file() const { return {file_.data(), file_length_}; }
    // Whether the file is another than the first the program named.
    bool file_changed() const { return file_changed_; }
    // Whether the program has set any yet. Until then a front end shows none.
    bool shown() const { return shown_; }
    // Counts the changes, so that a front end sees when to show them again.
    std::uint32_t changes() const { return changes_; }

    // The cursor's place in the file, which the front ends show beside the indicators: its
    // line (by line ends, not rows) and column (in characters), both from 1.
    void set_position(std::uint16_t line, std::uint16_t column);
    // Whether the program has set it yet. Until then a front end shows none.
    bool position_shown() const { return position_shown_; }
    std::uint16_t line() const { return line_; }
    std::uint16_t column() const { return column_; }

  private:
    static std::size_t index(Indicator which) { return static_cast<std::size_t>(which); }

    static constexpr std::size_t kFileSize = 80;
    std::array<bool, kIndicatorCount> lit_{};
    std::array<char, kFileSize> file_{};
    std::size_t file_length_ = 0;
    bool file_known_ = false;
    bool file_changed_ = false;
    bool shown_ = false;
    std::uint32_t changes_ = 0;
    bool position_shown_ = false;
    std::uint16_t line_ = 1;
    std::uint16_t column_ = 1;
};

}  // namespace jot::machine

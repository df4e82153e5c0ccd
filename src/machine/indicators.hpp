// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The palmtop's annunciators: marks beside the LCD that the program lights to say the state it
// is in (the input mode, the learning flag, a modified text). The program only sets them; the
// front ends show them as they can: the terminal on its status line, the window in its title,
// the page beside its canvas.

#include <array>
#include <cstddef>
#include <cstdint>

namespace jot::machine {

enum class Indicator : std::uint8_t {
    kKanaMode,  // lit: kana mode; dark: direct mode
    kLearning,  // the dictionary learns the candidates chosen
    kModified,  // the text differs from its file
};
inline constexpr std::size_t kIndicatorCount = 3;

class Indicators {
  public:
    void set(Indicator which, bool lit);
    bool lit(Indicator which) const { return lit_[index(which)]; }
    // Whether the program has set any yet: before that a front end shows none.
    bool shown() const { return shown_; }
    // Counts the changes, so that a front end sees when to show them again.
    std::uint32_t changes() const { return changes_; }

  private:
    static std::size_t index(Indicator which) { return static_cast<std::size_t>(which); }

    std::array<bool, kIndicatorCount> lit_{};
    bool shown_ = false;
    std::uint32_t changes_ = 0;
};

}  // namespace jot::machine

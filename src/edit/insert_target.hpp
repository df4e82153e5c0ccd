// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where typed text goes: the text at the cursor, or a prompt's string on the message line. The
// pre-edit and the conversion insert through this interface, so that a prompt takes typed kana
// and kanji as the text does.

#include <cstdint>
#include <span>

namespace jot::edit {

class InsertTarget {
  public:
    // Inserts the bytes. Each target refuses what does not fit in its own way.
    virtual void insert(std::span<const std::uint8_t> s) = 0;

  protected:
    InsertTarget() = default;
    InsertTarget(const InsertTarget&) = default;
    InsertTarget& operator=(const InsertTarget&) = default;
    ~InsertTarget() = default;
};

}  // namespace jot::edit

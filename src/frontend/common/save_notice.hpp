// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notice of a save beside the screen (the terminal's status line, the window's title): the
// program's message line says nothing of a save, so the front end says "保存しました 14:05" for
// a few seconds after one, and that a save failed until the key after it is shown. It learns of
// the saves from the DOS layer (machine/dos/text_saves.hpp).

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/common/front_end_clock.hpp"
#include "machine/dos/text_saves.hpp"

namespace jot::frontend {

class SaveNotice {
  public:
    static constexpr std::int64_t kSavedShownMs = 5000;

    // Brings the notice up to the clock's now, and to the last save the DOS layer saw end.
    // Returns true when its words changed.
    bool update(const machine::TextSaveOutcome& last, const FrontEndClock& clock);
    // Called when a key was read. A failure's notice shown before the key goes.
    bool key_read();
    // The words, empty when there is no notice.
    const std::string& text() const { return text_; }
    // How long the words stay as they are by the clock; nothing when only a key or a save
    // changes them.
    std::optional<std::int64_t> ms_left(const FrontEndClock& clock) const;
    // Counts the changes of the words, for a front end to see when to show them again.
    std::uint32_t changes() const { return changes_; }

  private:
    bool set(std::string text);

    std::uint32_t seen_ = 0;  // the saves ended when it last looked
    bool failed_ = false;
    std::int64_t saved_at_ms_ = 0;
    std::string text_;
    std::uint32_t changes_ = 0;
};

// The notes beside the screen, joined, the empty ones left out.
std::string joined_notes(std::initializer_list<std::string_view> notes, std::string_view between);

}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kana-kanji conversion. The kana part is looked up by its longest stem first, and each stem
// as an okurigana key and as a plain key. The user steps through the candidates, one at a time
// and then a page at a time, and inserts one. The chosen candidate moves to the front of its
// dictionary line (learning).

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "edit/editing.hpp"
#include "edit/insert_target.hpp"
#include "format/jisyo.hpp"
#include "input/candidate_page.hpp"
#include "input/dictionary.hpp"
#include "input/modes.hpp"
#include "input/preedit_line.hpp"
#include "input/registration_prompt.hpp"
#include "input/romaji.hpp"
#include "input/user_dictionary.hpp"
#include "machine/hardware/keyboard.hpp"

namespace jot::input {

inline constexpr std::size_t kKeySize = format::kKeyBufferSize;
inline constexpr std::size_t kShownSize = format::kShownBufferSize;  // 63 bytes and the terminator
inline constexpr std::size_t kCandidateSize = format::kCandidateBufferSize;  // 255 and the end

class Conversion {
  public:
    Conversion(Dictionary& dictionary, edit::Editing& editing, machine::Keyboard& keyboard,
               PreEditLine& line, const Modes& modes)
        : dictionary_(dictionary),
          editing_(editing),
          keyboard_(keyboard),
          line_(line),
          modes_(modes) {}

    // Runs the candidate choice on the kana part, and returns the key that ended it. When that
    // key is a character code from 20h up, Enter or a key from text, the shown string has been
    // inserted (on a page, the page's first candidate). A selection key on a page inserts its
    // candidate and is returned as Enter, so it ends the pre-edit as Enter does.
    machine::Key run(Romaji& romaji);
    // Sets where the shown string goes: the text, unless a prompt takes it.
    void set_target(edit::InsertTarget& target) { target_ = &target; }
    // The words the user registered. Each key's line of them comes before jisyo.dic's line.
    void set_user_dictionary(UserDictionary& user) { user_ = &user; }
    // Where the candidates run out (or a reading has none), this prompt registers a word for
    // the reading. A conversion without a prompt (the prompt's own conversion) shows the kana
    // there.
    void set_registration(RegistrationPrompt& prompt) { registration_ = &prompt; }

  private:
    enum class Step : std::int16_t { kNext = 0, kFirst = 1 };

    std::int32_t read_entry(std::int32_t offset);
    std::span<const std::uint8_t> entry() const { return {entry_.data(), entry_length_}; }
    bool step(Step mode);
    bool first_of_line();
    bool first_of_user_line(std::span<const std::uint8_t> key);
    bool first_in_dictionary(std::span<const std::uint8_t> key);
    bool take_candidate();
    bool search_down();
    bool next_key_to_try();
    void build_key();
    void learn();

    // The walk through the candidates, in the order the search gives them: the keys of the
    // origin's stem, then those of the shorter stems. The walk leaves the stepping state on the
    // candidate it reached. The candidates shown so far are found again by their place in this
    // order.
    bool walk_first();
    bool walk_next();
    bool seek(std::int32_t index);
    std::int32_t candidate_count();

    void compose_shown();
    // Shows the candidate `index` alone, or the page that holds it, or the kana past the last
    // candidate.
    void show_at(std::int32_t index);
    void show_single(std::int32_t index);
    void show_page(std::int32_t index);
    void show_end(std::int32_t passed);
    void next_candidate();
    void previous_candidate();
    void change_stem(std::int16_t stem);
    // Inserts the page's candidate behind a selection key. Returns false for a key past the
    // page's end.
    bool choose(int selection);
    void insert_shown();
    void remove_shown();
    bool offers_registration() const {
        return !has_candidate_ && registration_ != nullptr && user_ != nullptr;
    }
    // The word registered for the whole reading and inserted (given as Enter), or Esc; nothing
    // when the prompt went back into the candidates.
    std::optional<machine::Key> register_word();
    // While the candidates have run out, the prompt: the key that ended the choice, or nothing
    // once a candidate is shown again.
    std::optional<machine::Key> offer_registration();

    Dictionary& dictionary_;
    edit::Editing& editing_;
    machine::Keyboard& keyboard_;
    PreEditLine& line_;
    const Modes& modes_;
    edit::InsertTarget* target_ = &editing_;
    const Romaji* romaji_ = nullptr;
    UserDictionary* user_ = nullptr;
    RegistrationPrompt* registration_ = nullptr;
    bool in_user_line_ = false;  // the entry is the key's line of the user dictionary

    std::int16_t stems_ = 0;  // chunks in the kana part: the longest stem
    std::int16_t stem_ = 0;   // the stem looked up, in chunks from the kana part's start
    bool okurigana_ = false;
    bool has_candidate_ = false;

    // Where the walk begins: the whole reading, or the stem Left and Right chose.
    std::int16_t origin_stem_ = 0;
    bool origin_okurigana_ = false;
    // The candidate shown alone, or the first of the page shown. Past the last candidate, it is
    // the count of candidates.
    std::int32_t index_ = 0;
    std::int32_t page_length_ = 0;  // candidates on the page shown; 0 for one shown alone
    std::int32_t total_ = -1;       // the walk's candidates, once counted
    PageLine page_;
    std::array<std::uint8_t, kKeySize> key_{};
    std::size_t key_length_ = 0;
    std::array<std::uint8_t, kShownSize> shown_{};
    std::size_t shown_length_ = 0;

    LineBuffer entry_{};
    std::size_t entry_length_ = 0;
    std::int32_t entry_start_ = 0;
    std::int32_t next_line_ = 0;
    std::size_t cursor_ = 0;  // start of the current candidate in the entry
    std::array<std::uint8_t, kCandidateSize> candidate_{};
    std::size_t candidate_length_ = 0;
};

}  // namespace jot::input

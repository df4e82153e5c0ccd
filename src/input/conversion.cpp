// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/conversion.hpp"

#include <algorithm>
#include <cstring>

#include "format/jisyo.hpp"
#include "format/sjis.hpp"
#include "machine/scan_codes.hpp"
#include "text/text_model.hpp"

namespace jot::input {
namespace {

constexpr std::uint8_t kSlash = format::kCandidateEnd;
using format::kBlank;
using format::kEnter;
using machine::scan::kDel;
using machine::scan::kLeft;
using machine::scan::kRight;
using machine::scan::kUp;

std::size_t entry_length(const LineBuffer& entry) {
    return static_cast<std::size_t>(std::find(entry.begin(), entry.end(), 0) - entry.begin());
}

// Where the next "/" at or after `from` stands in the entry, or the entry's length.
std::size_t find_slash(const LineBuffer& entry, std::size_t from) {
    const std::size_t length = entry_length(entry);
    for (std::size_t at = from; at < length; ++at) {
        if (entry[at] == kSlash) return at;
    }
    return length;
}

// The longest whole-character prefix of s that fits in `room` bytes.
std::size_t whole_characters(std::span<const std::uint8_t> s, std::size_t room) {
    std::size_t length = 0;
    while (length < s.size()) {
        const std::size_t width = format::is_lead_byte(s[length]) && length + 1 < s.size() ? 2 : 1;
        if (length + width > room) break;
        length += width;
    }
    return length;
}

}  // namespace

void Conversion::build_key() {
    const auto stem = romaji_->kana().first(static_cast<std::size_t>(romaji_->stem_end(stem_)));
    key_length_ = std::min(stem.size(), kKeySize - 2);
    std::copy_n(stem.begin(), key_length_, key_.begin());
    if (okurigana_ && stem_ < stems_) {
        std::uint8_t letter = romaji_->chunk(stem_).letter;
        letter = format::ascii_lower(letter);
        key_[key_length_++] = letter;
    }
    key_[key_length_] = 0;
}

bool Conversion::take_candidate() {
    const std::size_t end = find_slash(entry_, cursor_);
    if (end == entry_length(entry_)) return false;
    const std::span<const std::uint8_t> text(entry_.data() + cursor_, end - cursor_);
    candidate_length_ = whole_characters(text, kCandidateSize - 1);
    std::copy_n(text.begin(), candidate_length_, candidate_.begin());
    candidate_[candidate_length_] = 0;
    return true;
}

bool Conversion::first_of_line() {
    const std::size_t slash = find_slash(entry_, 0);
    if (slash == entry_length(entry_)) return false;  // a line without "/" offers nothing
    cursor_ = slash + 1;
    return take_candidate();
}

bool Conversion::step(Step mode) {
    const std::span<const std::uint8_t> key(key_.data(), key_length_);
    if (mode == Step::kFirst) {
        const std::int32_t found = dictionary_.search(key);
        if (found < 0) return false;
        next_line_ = dictionary_.read_entry(entry_, found);
        entry_start_ = found;
        return next_line_ >= 0 && first_of_line();
    }
    if (mode == Step::kPrevious) {
        if (cursor_ >= 2 && entry_[cursor_ - 2] == kBlank) return take_candidate();
        // Back over the current candidate's slash to the one in front of the candidate before.
        std::size_t slash = cursor_ >= 2 ? cursor_ - 2 : 0;
        while (slash > 0 && entry_[slash] != kSlash)
            --slash;
        cursor_ = slash + 1;
        return take_candidate();
    }
    cursor_ = find_slash(entry_, cursor_) + 1;
    if (cursor_ < entry_length(entry_) && find_slash(entry_, cursor_) < entry_length(entry_))
        return take_candidate();
    // The line's last candidate is passed: the list goes on in the next line of the same key.
    const std::int32_t after = dictionary_.read_entry(entry_, next_line_);
    if (after < 0) return false;
    entry_start_ = dictionary_.line_start();
    next_line_ = after;
    const bool same_key =
        std::equal(key.begin(), key.end(), entry_.begin()) && entry_[key.size()] == kBlank;
    return same_key && first_of_line();
}

// Whether there is a further key to try after the current one failed: the plain key after the
// okurigana key of a stem, then the okurigana key of the next shorter stem.
bool Conversion::next_key_to_try() {
    if (okurigana_) {
        okurigana_ = false;
        return true;
    }
    if (stem_ < 2) return false;
    --stem_;
    okurigana_ = true;
    return true;
}

bool Conversion::search_down() {
    for (;;) {
        build_key();
        if (step(Step::kFirst)) {
            restart_ = false;
            return true;
        }
        if (!next_key_to_try()) return false;
    }
}

void Conversion::show_result(bool found) {
    has_candidate_ = found;
    const auto kana = romaji_->kana();
    if (found) {
        const auto rest = kana.subspan(static_cast<std::size_t>(romaji_->stem_end(stem_)));
        // A candidate too long to be shown with the rest of the kana is cut at a character.
        const std::size_t room = kShownSize - 1 - std::min(rest.size(), kShownSize - 1);
        const std::size_t shown_candidate =
            whole_characters(std::span(candidate_.data(), candidate_length_), room);
        std::copy_n(candidate_.begin(), shown_candidate, shown_.begin());
        std::copy(rest.begin(), rest.end(),
                  shown_.begin() + static_cast<std::ptrdiff_t>(shown_candidate));
        shown_length_ = shown_candidate + rest.size();
    } else {
        shown_length_ = std::min(kana.size(), kShownSize - 1);
        std::copy_n(kana.begin(), shown_length_, shown_.begin());
        stem_ = stems_;
        okurigana_ = false;
        restart_ = true;
    }
    shown_[shown_length_] = 0;
    line_.show(std::span(shown_.data(), shown_length_));
}

void Conversion::next_candidate() {
    build_key();
    if (step(restart_ ? Step::kFirst : Step::kNext)) {
        restart_ = false;
        show_result(true);
        return;
    }
    show_result(next_key_to_try() && search_down());
}

void Conversion::previous_candidate() {
    if (!has_candidate_) return;
    step(Step::kPrevious);
    restart_ = true;
    show_result(true);
}

void Conversion::change_stem(std::int16_t stem) {
    stem_ = stem;
    okurigana_ = stem_ < stems_;
    restart_ = true;
    show_result(search_down());
}

machine::Key Conversion::run(Romaji& romaji) {
    romaji_ = &romaji;
    stems_ = romaji.chunk_count();
    romaji.write_sentinel();
    line_.show(romaji.kana());
    stem_ = stems_;
    okurigana_ = false;
    restart_ = false;
    show_result(search_down());
    for (;;) {
        const machine::Key key = keyboard_.bios_read_key();
        const bool text = machine::is_text_key(key);
        if (key.ch == kBlank && !text) {
            next_candidate();
        } else if (key.ch == 0 && key.scan == kUp) {
            previous_candidate();
        } else if (key.ch == 0 && key.scan == kLeft) {
            if (stem_ > 1) change_stem(static_cast<std::int16_t>(stem_ - 1));
        } else if (key.ch == 0 && key.scan == kRight) {
            if (stem_ < stems_) change_stem(static_cast<std::int16_t>(stem_ + 1));
        } else if (key.ch == 0 && key.scan == kDel) {
            // The text's Delete key: nothing to delete in the candidate choice.
        } else {
            if (text || key.ch >= kBlank || key.ch == kEnter) {
                editing_.insert(std::span<const std::uint8_t>(shown_.data(), shown_length_));
                if (has_candidate_) learn();
            }
            return key;
        }
    }
}

// The inserted candidate moves to the front of its line: /a1/a2/w/a3/ becomes /w/a1/a2/a3/.
void Conversion::learn() {
    dictionary_.learn(
        entry_start_, std::span<const std::uint8_t>(entry_.data(), entry_length(entry_)),
        std::span<const std::uint8_t>(candidate_.data(), candidate_length_), modes_.learning);
}

}  // namespace jot::input

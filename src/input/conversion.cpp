// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/conversion.hpp"

#include <algorithm>
#include <cstring>

#include "format/jisyo.hpp"
#include "format/sjis.hpp"
#include "format/sjis_literal.hpp"
#include "machine/hardware/scan_codes.hpp"
#include "text/text_model.hpp"

namespace jot::input {
namespace {

constexpr std::uint8_t kSlash = format::kCandidateEnd;
using format::kBlank;
using format::kEnter;
using machine::scan::kDel;
using machine::scan::kDown;
using machine::scan::kLeft;
using machine::scan::kRight;
using machine::scan::kUp;
using namespace format::literals;

constexpr std::string_view kUserFull = "ユーザー辞書が一杯です"_sjis;
constexpr std::string_view kNotRegistered = "登録できません"_sjis;

constexpr std::string_view kRemoveQuestion = "を削除しますか？（y/n）"_sjis;
constexpr std::uint8_t kRemoveKey = 'X';  // capital: a lower-case x is the previous page

std::size_t entry_length(const LineBuffer& entry) {
    return static_cast<std::size_t>(std::find(entry.begin(), entry.end(), 0) - entry.begin());
}

// Where the next "/" at or after `from` stands in the entry, or the entry's length.
std::size_t find_slash(std::span<const std::uint8_t> entry, std::size_t from) {
    for (std::size_t at = from; at < entry.size(); ++at) {
        if (entry[at] == kSlash) return at;
    }
    return entry.size();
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
    const std::size_t end = find_slash(entry(), cursor_);
    if (end == entry_length_) return false;
    const std::span<const std::uint8_t> text(entry_.data() + cursor_, end - cursor_);
    candidate_length_ = whole_characters(text, kCandidateSize - 1);
    std::copy_n(text.begin(), candidate_length_, candidate_.begin());
    candidate_[candidate_length_] = 0;
    return true;
}

bool Conversion::first_of_line() {
    const std::size_t slash = find_slash(entry(), 0);
    if (slash == entry_length_) return false;  // a line without "/" offers nothing
    cursor_ = slash + 1;
    return take_candidate();
}

// The walk steps through a line many times over, so the line's length is taken once, when it
// is read.
std::int32_t Conversion::read_entry(std::int32_t offset) {
    const std::int32_t after = dictionary_.read_entry(entry_, offset);
    entry_length_ = entry_length(entry_);
    return after;
}

// The key's registered words come first, then jisyo.dic's lines of it.
bool Conversion::first_of_user_line(std::span<const std::uint8_t> key) {
    in_user_line_ = false;
    if (user_ == nullptr) return false;
    const auto line = user_->line_of(key);
    if (line.empty() || line.size() >= entry_.size()) return false;
    std::copy(line.begin(), line.end(), entry_.begin());
    entry_[line.size()] = 0;
    entry_length_ = line.size();
    in_user_line_ = true;
    return first_of_line();
}

bool Conversion::first_in_dictionary(std::span<const std::uint8_t> key) {
    in_user_line_ = false;
    const std::int32_t found = dictionary_.search(key);
    if (found < 0) return false;
    next_line_ = read_entry(found);
    entry_start_ = found;
    return next_line_ >= 0 && first_of_line();
}

bool Conversion::step(Step mode) {
    const std::span<const std::uint8_t> key(key_.data(), key_length_);
    if (mode == Step::kFirst) return first_of_user_line(key) || first_in_dictionary(key);
    cursor_ = find_slash(entry(), cursor_) + 1;
    if (cursor_ < entry_length_ && find_slash(entry(), cursor_) < entry_length_)
        return take_candidate();
    if (in_user_line_) return first_in_dictionary(key);
    // The walk has passed the line's last candidate. The list goes on in the next line, if that
    // line has the same key.
    const std::int32_t after = read_entry(next_line_);
    if (after < 0) return false;
    entry_start_ = dictionary_.line_start();
    next_line_ = after;
    const bool same_key =
        std::equal(key.begin(), key.end(), entry_.begin()) && entry_[key.size()] == kBlank;
    return same_key && first_of_line();
}

// Whether there is a further key to try after the current one failed. The plain key follows
// the okurigana key of a stem; then comes the okurigana key of the next shorter stem.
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
        if (step(Step::kFirst)) return true;
        if (!next_key_to_try()) return false;
    }
}

bool Conversion::walk_first() {
    stem_ = origin_stem_;
    okurigana_ = origin_okurigana_;
    return search_down();
}

bool Conversion::walk_next() {
    build_key();
    if (step(Step::kNext)) return true;
    return next_key_to_try() && search_down();
}

bool Conversion::seek(std::int32_t index) {
    if (!walk_first()) return false;
    for (std::int32_t at = 0; at < index; ++at) {
        if (!walk_next()) return false;
    }
    return true;
}

// Every candidate takes a place of its own in the window, at least its "/". So the window's
// size bounds the walk.
std::int32_t Conversion::candidate_count() {
    if (total_ >= 0) return total_;
    constexpr auto kMostCandidates = static_cast<std::int32_t>(kWindowSize);
    total_ = walk_first() ? 1 : 0;
    while (total_ > 0 && total_ < kMostCandidates && walk_next())
        ++total_;
    return total_;
}

// The candidate followed by the kana after its stem.
void Conversion::compose_shown() {
    const auto rest = romaji_->kana().subspan(static_cast<std::size_t>(romaji_->stem_end(stem_)));
    // A candidate too long to be shown with the rest of the kana is cut at a character.
    const std::size_t room = kShownSize - 1 - std::min(rest.size(), kShownSize - 1);
    const std::size_t shown_candidate =
        whole_characters(std::span(candidate_.data(), candidate_length_), room);
    std::copy_n(candidate_.begin(), shown_candidate, shown_.begin());
    std::copy(rest.begin(), rest.end(),
              shown_.begin() + static_cast<std::ptrdiff_t>(shown_candidate));
    shown_length_ = shown_candidate + rest.size();
    shown_[shown_length_] = 0;
}

void Conversion::show_at(std::int32_t index) {
    if (index < kSingleCandidates) {
        if (seek(index)) {
            show_single(index);
        } else {
            show_end(index);
        }
        return;
    }
    if (index >= candidate_count()) {
        show_end(candidate_count());
        return;
    }
    show_page(index);
}

void Conversion::show_single(std::int32_t index) {
    has_candidate_ = true;
    index_ = index;
    page_length_ = 0;
    compose_shown();
    line_.show(std::span(shown_.data(), shown_length_));
}

// The pages are laid out from the list's first candidate on, so that a page is the same
// whichever way it is reached. The walk ends on the page's first candidate, which Enter takes.
void Conversion::show_page(std::int32_t index) {
    const std::int32_t total = candidate_count();
    PageLayout layout(count_width(total - kSingleCandidates));
    std::int32_t page = 0;
    std::int32_t pages = 0;
    std::int32_t first = kSingleCandidates;
    std::int32_t length = 0;
    bool more = seek(kSingleCandidates);
    for (std::int32_t at = kSingleCandidates; more && at < total; ++at, more = walk_next()) {
        compose_shown();
        if (layout.add(shown_length_)) {
            ++pages;
            if (at <= index) {
                page = pages;
                first = at;
                length = 0;
                page_.clear();
            }
        }
        if (pages != page) continue;
        page_.add(std::span(shown_.data(), shown_length_), layout.width_of(shown_length_));
        ++length;
    }
    page_.finish(page, pages);
    line_.show_page(page_.bytes());
    index_ = first;
    page_length_ = length;
    has_candidate_ = seek(first);
    compose_shown();
}

void Conversion::show_end(std::int32_t passed) {
    has_candidate_ = false;
    index_ = passed;
    page_length_ = 0;
    const auto kana = romaji_->kana();
    shown_length_ = std::min(kana.size(), kShownSize - 1);
    std::copy_n(kana.begin(), shown_length_, shown_.begin());
    shown_[shown_length_] = 0;
    stem_ = stems_;
    okurigana_ = false;
    line_.show(std::span(shown_.data(), shown_length_));
}

// Past the last candidate the kana are shown (where no prompt registers a word); the next Space
// starts again from the whole reading.
void Conversion::next_candidate() {
    if (!has_candidate_) {
        origin_stem_ = stems_;
        origin_okurigana_ = false;
        total_ = -1;
        show_at(0);
        return;
    }
    show_at(index_ + std::max<std::int32_t>(page_length_, 1));
}

// Steps back one candidate. It can go back through every candidate shown since the origin,
// across the stems the walk passed, and from the kana past the last candidate to the last.
void Conversion::previous_candidate() {
    if (index_ > 0) show_at(index_ - 1);
}

void Conversion::change_stem(std::int16_t stem) {
    origin_stem_ = stem;
    origin_okurigana_ = stem < stems_;
    total_ = -1;
    show_at(0);
}

void Conversion::insert_shown() {
    target_->insert(std::span<const std::uint8_t>(shown_.data(), shown_length_));
    if (has_candidate_) learn();
}

// A refused word (the user dictionary full, a word it cannot hold, a file not written) asks
// again, the reason beside the prompt: Esc still goes back to the kana. Space or Up on the empty
// word step on through the candidates instead (nothing is given then).
std::optional<machine::Key> Conversion::register_word() {
    const auto kana = romaji_->kana().first(static_cast<std::size_t>(romaji_->stem_end(stems_)));
    std::string_view note;
    for (;;) {
        const RegistrationAnswer answer = registration_->ask(kana, note);
        if (answer == RegistrationAnswer::kNext) next_candidate();
        if (answer == RegistrationAnswer::kPrevious) previous_candidate();
        if (answer != RegistrationAnswer::kWord && answer != RegistrationAnswer::kCancel)
            return std::nullopt;
        const auto word = registration_->word();
        if (answer == RegistrationAnswer::kCancel)
            return machine::Key{format::kEsc, machine::scan::kEsc};
        const UserChange result = user_->add(kana, word);
        if (result == UserChange::kDone) {
            target_->insert(word);
            return machine::Key{kEnter, machine::scan::kEnter};
        }
        note = result == UserChange::kFull ? kUserFull : kNotRegistered;
    }
}

std::optional<machine::Key> Conversion::offer_registration() {
    while (offers_registration()) {
        if (const std::optional<machine::Key> ended = register_word()) return ended;
    }
    return std::nullopt;
}

// The registered word shown alone leaves the user dictionary after a y; the list is walked
// again from the reading's first candidate. Any other answer keeps it, shown as it was.
void Conversion::remove_shown() {
    std::array<std::uint8_t, kCandidateSize + kRemoveQuestion.size()> question{};
    std::copy_n(candidate_.begin(), candidate_length_, question.begin());
    std::copy(kRemoveQuestion.begin(), kRemoveQuestion.end(),
              question.begin() + static_cast<std::ptrdiff_t>(candidate_length_));
    line_.show_page(std::span(question.data(), candidate_length_ + kRemoveQuestion.size()));
    const machine::Key answer = keyboard_.bios_read_key();
    if (format::ascii_lower(answer.ch) == 'y' && !machine::is_text_key(answer)) {
        user_->remove(std::span<const std::uint8_t>(key_.data(), key_length_),
                      std::span<const std::uint8_t>(candidate_.data(), candidate_length_));
        total_ = -1;
        show_at(0);
        return;
    }
    show_at(index_);
}

bool Conversion::choose(int selection) {
    if (selection >= page_length_ || !seek(index_ + selection)) return false;
    compose_shown();
    insert_shown();
    return true;
}

machine::Key Conversion::run(Romaji& romaji) {
    romaji_ = &romaji;
    stems_ = romaji.chunk_count();
    romaji.write_sentinel();
    line_.show(romaji.kana());
    origin_stem_ = stems_;
    origin_okurigana_ = false;
    total_ = -1;
    show_at(0);
    if (const std::optional<machine::Key> ended = offer_registration()) return *ended;
    for (;;) {
        const machine::Key key = keyboard_.bios_read_key();
        const bool text = machine::is_text_key(key);
        const bool paging = page_length_ > 0 && !text;
        const bool previous_page_key = paging && format::ascii_lower(key.ch) == kPreviousPageKey;
        if ((key.ch == kBlank && !text) || (key.ch == 0 && key.scan == kDown)) {
            next_candidate();
            // The candidates have run out: the word the user wanted is offered for registration.
            if (const std::optional<machine::Key> ended = offer_registration()) return *ended;
        } else if ((key.ch == 0 && key.scan == kUp) || previous_page_key) {
            previous_candidate();
        } else if (key.ch == 0 && key.scan == kLeft) {
            if (stem_ > 1) change_stem(static_cast<std::int16_t>(stem_ - 1));
        } else if (key.ch == 0 && key.scan == kRight) {
            if (stem_ < stems_) change_stem(static_cast<std::int16_t>(stem_ + 1));
        } else if (key.ch == kRemoveKey && !text && page_length_ == 0 && has_candidate_ &&
                   in_user_line_) {
            remove_shown();
        } else if (key.ch == 0 && key.scan == kDel) {  // NOLINT(bugprone-branch-clone)
            // The text's Delete key: nothing to delete in the candidate choice.
        } else if (paging && selection_index(key.ch) >= 0) {
            if (choose(selection_index(key.ch))) return {kEnter, machine::scan::kEnter};
        } else if (paging && key.ch > kBlank) {
            // No other character has a use on a page: the list stays as it is.
        } else {
            if (text || key.ch >= kBlank || key.ch == kEnter) insert_shown();
            return key;
        }
    }
}

// The inserted candidate moves to the front of its line: /a1/a2/w/a3/ becomes /w/a1/a2/a3/.
// A registered word moves within the user dictionary instead, and its line goes first (the
// order of last use).
void Conversion::learn() {
    if (in_user_line_) {
        user_->learn(std::span<const std::uint8_t>(key_.data(), key_length_),
                     std::span<const std::uint8_t>(candidate_.data(), candidate_length_));
        return;
    }
    dictionary_.learn(entry_start_, entry(),
                      std::span<const std::uint8_t>(candidate_.data(), candidate_length_),
                      modes_.learning);
}

}  // namespace jot::input

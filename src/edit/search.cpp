// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/search.hpp"

#include <algorithm>

#include "format/sjis.hpp"

namespace jot::edit {
namespace {

// Full-width digits and letters in Shift-JIS: ０-９, Ａ-Ｚ, ａ-ｚ.
constexpr std::uint16_t kFullDigitZero = 0x824F;
constexpr std::uint16_t kFullUpperA = 0x8260;
constexpr std::uint16_t kFullLowerA = 0x8281;
constexpr std::uint16_t kDigits = 10;
constexpr std::uint16_t kLetters = 26;
// Lies outside the form indexes 0 to 35, so it can't be taken for a digit or letter. Test for it
// before using an index on a table of forms.
constexpr std::uint8_t kNoForm = 0xFF;

struct Character {
    std::uint16_t code = 0;   // one byte, or lead byte << 8 | trail byte
    std::uint8_t length = 0;  // bytes
};

struct Form {
    std::uint8_t index = kNoForm;  // 0-9 digits, 10-35 letters: case and width set aside
    bool full_width = false;
};

// Needs at < s.size(). A lead byte that ends the span has no trail byte to read, so it counts as a
// one-byte character.
Character character_at(std::span<const std::uint8_t> s, std::size_t at) {
    if (format::is_lead_byte(s[at]) && at + 1 < s.size())
        return {static_cast<std::uint16_t>(s[at] << 8 | s[at + 1]), 2};
    return {s[at], 1};
}

// For example, 0x8262 with first 0x8260 and base 10 gives 12, the index that form_of also gives
// 'c'.
std::uint8_t in_range(std::uint16_t code, std::uint16_t first, std::uint16_t count,
                      std::uint8_t base) {
    if (code < first || code >= first + count) return kNoForm;
    return static_cast<std::uint8_t>(base + code - first);
}

Form form_of(std::uint16_t code) {
    if (code >= '0' && code <= '9') return {static_cast<std::uint8_t>(code - '0'), false};
    // The cast drops the lead byte, so the test for a code below 0x80 has to stay: 0x8261 would
    // otherwise pass as its low byte 0x61, a half-width 'a'.
    const auto byte = static_cast<std::uint8_t>(code);
    if (code < 0x80 && format::is_ascii_letter(byte))
        return {static_cast<std::uint8_t>(kDigits + format::ascii_lower(byte) - 'a'), false};
    // Both letter ranges share one base, which sets case aside for full-width letters too.
    for (const auto [first, count, base] :
         {std::array<std::uint16_t, 3>{kFullDigitZero, kDigits, 0},
          {kFullUpperA, kLetters, kDigits},
          {kFullLowerA, kLetters, kDigits}}) {
        const std::uint8_t index = in_range(code, first, count, static_cast<std::uint8_t>(base));
        if (index != kNoForm) return {index, true};
    }
    return {};
}

}  // namespace

void SearchPattern::set(std::span<const std::uint8_t> s) {
    length_ = 0;
    both_widths_.fill(false);
    std::array<bool, kForms> half{};
    std::array<bool, kForms> full{};
    for (std::size_t at = 0; at < s.size();) {
        const Character c = character_at(s, at);
        // With 27 bytes held, a two-byte character would make 29, so the string ends at 27. The
        // forms are noted after this check, so a character cut off has no say in the widths.
        if (length_ + c.length > bytes_.size()) break;
        std::copy_n(s.begin() + static_cast<std::ptrdiff_t>(at), c.length,
                    bytes_.begin() + static_cast<std::ptrdiff_t>(length_));
        length_ += c.length;
        at += c.length;
        const Form form = form_of(c.code);
        if (form.index == kNoForm) continue;
        (form.full_width ? full : half)[form.index] = true;
    }
    // "a1１" marks only the digit 1: its widths must then match exactly, while the a still matches
    // in either width.
    for (std::size_t i = 0; i < kForms; ++i)
        both_widths_[i] = half[i] && full[i];
}

// Text and pattern advance separately, since their characters may differ in width: "ab" matches
// "ＡＢ" and returns 4, not 2. An empty pattern returns 0, like no match.
std::uint16_t SearchPattern::match_at(const text::TextModel& model, std::uint16_t offset) const {
    const auto text = model.text();
    const std::span<const std::uint8_t> pattern = bytes();
    std::size_t at = offset;
    for (std::size_t p = 0; p < pattern.size();) {
        if (at >= text.size()) return 0;
        const Character want = character_at(pattern, p);
        const Character got = character_at(text, at);
        if (want.code != got.code) {
            const Form a = form_of(want.code);
            const Form b = form_of(got.code);
            // Two different characters without a form share kNoForm, so comparing the indexes
            // alone would make them equal.
            if (a.index == kNoForm || a.index != b.index) return 0;
            if (a.full_width != b.full_width && both_widths_[a.index]) return 0;
        }
        p += want.length;
        at += got.length;
    }
    return static_cast<std::uint16_t>(at - offset);
}

std::uint16_t searchable_end(const text::TextModel& model) {
    return std::min(model.text_size(), model.row_start(model.row_count()));
}

std::optional<Match> find_forward(const text::TextModel& model, const SearchPattern& pattern,
                                  std::uint16_t from, std::uint16_t end) {
    if (pattern.empty()) return std::nullopt;
    // Steps by whole characters: the trail byte of Ｂ (0x8261) is 0x61, which a bytewise walk would
    // find as an 'a'.
    for (std::uint16_t at = from; at < end;
         at = static_cast<std::uint16_t>(at + (model.two_byte_at(at) ? 2 : 1))) {
        const std::uint16_t length = pattern.match_at(model, at);
        if (length > 0 && at + length <= end) return Match{at, length};
    }
    return std::nullopt;
}

// Character boundaries are known only from the text's start, so the walk starts there.
std::optional<Match> find_backward(const text::TextModel& model, const SearchPattern& pattern,
                                   std::uint16_t before) {
    std::optional<Match> last;
    // The limit is the searchable end and not `before`, so a match may start before `before` and
    // run past it.
    const std::uint16_t end = searchable_end(model);
    for (std::uint16_t at = 0; at < before;) {
        const std::optional<Match> next = find_forward(model, pattern, at, end);
        if (!next || next->offset >= before) break;
        last = next;
        // Goes on one character after the match's start, not after its end, so overlapping matches
        // count: "aa" in "aaa" before 3 gives offset 1.
        at = static_cast<std::uint16_t>(next->offset + (model.two_byte_at(next->offset) ? 2 : 1));
    }
    return last;
}

}  // namespace jot::edit

// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/preedit.hpp"

#include <algorithm>
#include <string_view>

#include "format/sjis.hpp"
#include "format/sjis_literal.hpp"
#include "input/fullwidth.hpp"
#include "machine/hardware/scan_codes.hpp"
#include "text/text_model.hpp"

namespace jot::input {
namespace {

using format::kBackspace;
using format::kBlank;
using format::kEnter;
using format::kEsc;
using format::kTab;
using machine::scan::kF7;
using machine::scan::kF8;
using machine::scan::kF9;
using namespace format::literals;
constexpr std::uint8_t kScanShiftTab = machine::scan::kTab;  // with character code 0

// Letters that, after a katakana toggle or a starter, insert what is there and begin anew.
// U is not among them: it extends the kana as the vowel of what came before.
constexpr std::string_view kAutoCommitLetters = "ABCDEFGHIJKLMNOPQRSTVWXYZ";
// A pre-edit that begins with one of these is a number or symbol: the next letter commits it.
constexpr std::string_view kAutoCommitStarters = "0123456789*+/-`\\,.[{";

// Beside a full pre-edit, until the next key.
constexpr std::string_view kFullNote = "【これ以上入りません】"_sjis;

constexpr std::uint16_t kHiraganaRow = 0x24;
constexpr std::uint16_t kKatakanaRow = 0x25;
// The hiragana row ends at ん (2473h). The katakana row goes on with ヴ, ヵ and ヶ, which have
// no hiragana form. Cells past this one stay as they are, so that no toggle makes a code that
// JIS X 0208 does not have.
constexpr std::uint16_t kLastPairedCell = 0x73;

bool contains(std::string_view set, std::uint8_t code) {
    return set.find(static_cast<char>(code)) != std::string_view::npos;
}

bool is_consonant_letter(std::uint8_t code) {
    const std::uint8_t upper = format::ascii_upper(code);
    return format::is_ascii_upper(upper) && !contains("AEIOU", upper);
}

}  // namespace

void PreEdit::empty() {
    romaji_.clear();
    raw_length_ = 0;
    raw_[0] = 0;
    text_length_ = 0;
    text_[0] = 0;
}

void PreEdit::compose_and_show() {
    const auto kana = romaji_.kana();
    const auto pending = romaji_.pending();
    text_length_ = std::min(kana.size() + pending.size(), kPreEditTextSize - 1);
    std::copy_n(kana.begin(), std::min(kana.size(), text_length_), text_.begin());
    if (text_length_ > kana.size())
        std::copy_n(pending.begin(), text_length_ - kana.size(),
                    text_.begin() + static_cast<std::ptrdiff_t>(kana.size()));
    text_[text_length_] = 0;
    line_.show(std::span(text_.data(), text_length_));
}

bool PreEdit::inserts_first(std::uint8_t code) const {
    return auto_commit_ && contains(kAutoCommitLetters, format::ascii_upper(code));
}

// A full pre-edit takes no key that would make it longer. All it had stays, and every key that
// inserts or converts it still works. The note is not a message of its own: it stands beside
// the pre-edit and goes away with the next key.
PreEdit::Next PreEdit::refuse_when_full() {
    line_.show(std::span(text_.data(), text_length_), kFullNote);
    note_shown_ = true;
    return Next::kContinue;
}

std::optional<machine::Key> PreEdit::run(std::uint8_t first, edit::InsertTarget& target) {
    target_ = &target;
    conversion_.set_target(target);
    // However the run ends (by NoMoreKeys too), the text is the target again afterwards.
    struct Restore {
        PreEdit& preedit;
        ~Restore() {
            preedit.target_ = &preedit.editing_;
            preedit.conversion_.set_target(preedit.editing_);
        }
    } restore{*this};
    return run(first);
}

std::optional<machine::Key> PreEdit::run(std::uint8_t first) {
    empty();
    auto_commit_ = false;
    note_shown_ = false;
    left_over_.reset();
    Next next = character(first);
    while (next == Next::kContinue)
        next = handle(keyboard_.bios_read_key());
    return left_over_;
}

// The text that comes in must not lose what was typed, so the pre-edit goes in as it is shown.
PreEdit::Next PreEdit::end_for_text(machine::Key key) {
    insert(std::span(text_.data(), text_length_));
    line_.clear();
    empty();
    left_over_ = key;
    return Next::kEnd;
}

PreEdit::Next PreEdit::handle(machine::Key key) {
    if (machine::is_text_key(key)) return end_for_text(key);
    const std::uint8_t code = key.ch;
    const bool adds_to_text = code > kBlank && !inserts_first(code);
    if (text_length_ >= kPreEditLimit && adds_to_text) return refuse_when_full();
    if (note_shown_) {
        note_shown_ = false;
        line_.show(std::span(text_.data(), text_length_));
    }
    if (code == kTab || (code == 0 && key.scan == kF7)) return katakana();
    if (code == 0 && (key.scan == kScanShiftTab || key.scan == kF9)) return insert_raw_keys(true);
    if (code == 0 && key.scan == kF8) return insert_raw_keys(false);
    if (code == kEsc) {
        line_.clear();
        return Next::kEnd;
    }
    if (code == kBackspace) return backspace();
    if (code > kBlank) return character(code);
    if (code == kBlank) return space();
    if (code == kEnter) return enter();
    return other_key();
}

PreEdit::Next PreEdit::katakana() {
    if (raw_length_ == 0) return Next::kContinue;
    toggle_katakana();
    compose_and_show();
    auto_commit_ = true;
    return Next::kContinue;
}

// Hiragana and katakana trade places through their JIS rows 24h and 25h, cell for cell.
void PreEdit::toggle_katakana() {
    auto kana = romaji_.kana_buffer();
    const auto length = static_cast<std::size_t>(romaji_.kana().size());
    for (std::size_t at = 0; at < length; ++at) {
        if (!format::is_lead_byte(kana[at]) || at + 1 >= length) continue;
        const auto jis =
            format::sjis_to_jis(static_cast<std::uint16_t>(kana[at] << 8 | kana[at + 1]));
        const std::uint16_t row = jis >> 8;
        const std::uint16_t cell = jis & 0xFF;
        if ((row == kHiraganaRow || row == kKatakanaRow) && cell <= kLastPairedCell) {
            const std::uint16_t sjis =
                format::jis_to_sjis(static_cast<std::uint16_t>(jis ^ 0x0100));
            kana[at] = static_cast<std::uint8_t>(sjis >> 8);
            kana[at + 1] = static_cast<std::uint8_t>(sjis & 0xFF);
        }
        ++at;
    }
}

PreEdit::Next PreEdit::insert_raw_keys(bool full_width) {
    if (raw_length_ == 0) return Next::kContinue;
    const std::span<const std::uint8_t> raw(raw_.data(), raw_length_);
    std::array<std::uint8_t, 2 * kFullWidthLimit> wide{};
    const std::size_t wide_length = full_width ? fullwidth_convert(raw, wide) : 0;
    // Too many keys for the full-width form: they go in as they were typed.
    if (wide_length > 0) {
        insert(std::span<const std::uint8_t>(wide.data(), wide_length));
    } else {
        insert(raw);
    }
    raw_length_ = 0;
    line_.clear();
    return Next::kEnd;
}

PreEdit::Next PreEdit::backspace() {
    if (!romaji_.pending().empty()) {
        romaji_.remove_last_pending();
    } else {
        romaji_.remove_last_chunk();
    }
    if (raw_length_ > 0) {
        --raw_length_;
        while (raw_length_ > 0 && is_consonant_letter(raw_[raw_length_ - 1]))
            --raw_length_;
    }
    compose_and_show();
    return text_length_ == 0 ? Next::kEnd : Next::kContinue;
}

PreEdit::Next PreEdit::character(std::uint8_t code) {
    if (!inserts_first(code)) auto_commit_ = false;
    if (auto_commit_) {
        insert(std::span(text_.data(), text_length_));
        line_.clear();
        empty();
        auto_commit_ = false;
    }
    // Keys beyond the room for raw keys are not recorded; the kana still take them.
    if (raw_length_ < kRawKeysSize - 1) {
        raw_[raw_length_++] = code;
        raw_[raw_length_] = 0;
    }
    if (raw_length_ == 1 && contains(kAutoCommitStarters, code)) auto_commit_ = true;
    romaji_.step(code);
    compose_and_show();
    return Next::kContinue;
}

PreEdit::Next PreEdit::space() {
    if (romaji_.kana().empty()) return Next::kContinue;
    // The conversion returns the key that ended it. For a character or a key from text, it has
    // inserted what it showed.
    const machine::Key ended_key = conversion_.run(romaji_);
    if (machine::is_text_key(ended_key)) {
        line_.clear();
        empty();
        left_over_ = ended_key;
        return Next::kEnd;
    }
    const std::uint8_t ended_by = ended_key.ch;
    if (ended_by > kBlank) {
        empty();
        auto_commit_ = false;
        return character(ended_by);
    }
    if (ended_by == kEnter) {
        line_.clear();
        return Next::kEnd;
    }
    // Nothing went in. The line shows the kana again at once, so that it shows what Enter
    // inserts; a candidate left on it would be a lie. Pending romaji comes back with the next
    // key that redraws the line.
    line_.show(romaji_.kana());
    if (ended_by == kBackspace) return backspace();
    return Next::kContinue;
}

PreEdit::Next PreEdit::enter() {
    line_.clear();
    const auto kana = romaji_.kana();
    std::array<std::uint8_t, 2 * kFullWidthLimit> wide{};
    // Only a short kana part takes the full-width form, which changes its passed-through
    // letters.
    const std::size_t wide_length = fullwidth_convert(kana, wide);
    if (wide_length > 0) {
        insert(std::span<const std::uint8_t>(wide.data(), wide_length));
    } else {
        insert(kana);
    }
    romaji_.clear();
    return Next::kEnd;
}

PreEdit::Next PreEdit::other_key() const {
    const bool holds_something = !romaji_.kana().empty() || !romaji_.pending().empty();
    return holds_something ? Next::kContinue : Next::kEnd;
}

}  // namespace jot::input

// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/search_commands.hpp"

#include <algorithm>
#include <charconv>

#include "display/message_line.hpp"
#include "format/screen_layout.hpp"
#include "format/sjis.hpp"
#include "format/sjis_literal.hpp"

namespace jot::shell {
namespace {

using namespace format::literals;

constexpr std::string_view kSearchLabel = "【検索】"_sjis;
constexpr std::string_view kReplaceFromLabel = "【置換前】"_sjis;
constexpr std::string_view kReplaceToLabel = "【置換後】"_sjis;
constexpr std::string_view kNotFound = "【見つかりません】"_sjis;
constexpr std::string_view kWrappedToStart = "【先頭から検索しました】"_sjis;
constexpr std::string_view kWrappedToEnd = "【末尾から検索しました】"_sjis;
// The keys named here must match the ones ask_at accepts.
constexpr std::string_view kReplaceQuestion = "置換しますか？（y/n/a/Esc）"_sjis;
// Around the count: 【…件置換しました】.
constexpr std::string_view kReplacedOpen = "【"_sjis;
constexpr std::string_view kReplacedClose = "件置換しました】"_sjis;

}  // namespace

void SearchCommands::show_message(std::string_view message) {
    p_.drawer.draw(message, format::kMessageLine);
}

// False means there is nothing to search for: the prompt gave no value, or the input was empty and
// no earlier string exists. Callers then return without a message.
bool SearchCommands::take_search_string(std::optional<std::span<const std::uint8_t>> typed) {
    if (!typed) return false;
    if (!typed->empty()) last_.set(*typed);
    return !last_.empty();
}

void SearchCommands::search() {
    if (!take_search_string(p_.prompt.ask(kSearchLabel))) return;
    // The search begins at the cursor itself, so a match starting there counts, unlike in
    // repeat_forward.
    find_forward_from(p_.model.cursor.offset);
}

void SearchCommands::repeat_forward() {
    if (last_.empty()) {
        search();
        return;
    }
    // The match under the cursor is the one found last: the search goes on behind its start.
    const std::uint16_t at = p_.model.cursor.offset;
    const std::uint16_t end = edit::searchable_end(p_.model);
    // A two-byte character is stepped over whole, so the search never starts on its second byte:
    // from offset 10 it goes on at 12. The limit below keeps the start within the searchable end.
    const auto step = static_cast<std::uint16_t>(p_.model.two_byte_at(at) ? 2 : 1);
    find_forward_from(std::min<std::uint16_t>(end, static_cast<std::uint16_t>(at + step)));
}

void SearchCommands::find_forward_from(std::uint16_t from) {
    const std::uint16_t end = edit::searchable_end(p_.model);
    std::optional<edit::Match> match = edit::find_forward(p_.model, last_, from, end);
    const bool wrapped = !match;
    // The second pass covers the whole text, not just the part before the start. A sole match
    // under the cursor is thus found again by repeat_forward, and reported as wrapped.
    if (!match) match = edit::find_forward(p_.model, last_, 0, end);
    if (!match) {
        show_message(kNotFound);
        return;
    }
    p_.view.show(*match);
    if (wrapped) {
        show_message(kWrappedToStart);
    } else {
        // Removes a note left by an earlier search, which would not be true of this match.
        p_.screen.clear_row(format::kMessageLine);
    }
}

void SearchCommands::repeat_backward() {
    if (last_.empty()) {
        search();
        return;
    }
    std::optional<edit::Match> match = edit::find_backward(p_.model, last_, p_.model.cursor.offset);
    const bool wrapped = !match;
    // With the searchable end as the limit instead of the cursor, this pass takes in the whole
    // text.
    if (!match) match = edit::find_backward(p_.model, last_, edit::searchable_end(p_.model));
    if (!match) {
        show_message(kNotFound);
        return;
    }
    p_.view.show(*match);
    if (wrapped) {
        show_message(kWrappedToEnd);
    } else {
        p_.screen.clear_row(format::kMessageLine);
    }
}

void SearchCommands::replace() {
    // This also sets the string that the repeat commands use, even when the second prompt is then
    // given up.
    if (!take_search_string(p_.prompt.ask(kReplaceFromLabel))) return;
    const auto with = p_.prompt.ask(kReplaceToLabel);
    // Only a missing answer gives up. An empty replacement is valid and deletes the matches.
    if (!with) return;
    replacement_length_ = with->size();
    std::copy(with->begin(), with->end(), replacement_.begin());
    // The whole replace is one step of the undo log, however many matches it replaced.
    p_.editing.begin_step();
    const Replaced replaced = replace_all_from(p_.model.cursor.offset);
    p_.editing.end_step();
    // Matches that were all declined give a count of 0, not the not-found message.
    if (replaced.found) {
        show_replaced(replaced.count);
    } else {
        show_message(kNotFound);
    }
}

// The replace goes from the cursor to the text's end, then from the start back up to where it
// began. The place where it began moves with the replacements made in front of it.
SearchCommands::Replaced SearchCommands::replace_all_from(std::uint16_t origin) {
    std::uint16_t at = origin;
    bool wrapped = false;
    bool all = false;
    Replaced replaced;
    for (;;) {
        // The end is read anew each round because replacements change the text's length. After the
        // wrap, origin is the limit, so the part already handled is not offered again.
        const std::uint16_t end = wrapped ? origin : edit::searchable_end(p_.model);
        const std::optional<edit::Match> match = edit::find_forward(p_.model, last_, at, end);
        if (!match) {
            // From origin 0 the first pass has covered everything, so there is no second one.
            if (wrapped || origin == 0) return replaced;
            wrapped = true;
            at = 0;
            continue;
        }
        replaced.found = true;
        const Answer answer = all ? Answer::kAll : ask_at(*match);
        if (answer == Answer::kStop) return replaced;
        if (answer == Answer::kNo) {
            // The whole match is skipped, so an overlapping one is not offered: declining "aa" at
            // 0 in "aaa" goes on at 2.
            at = static_cast<std::uint16_t>(match->offset + match->length);
            continue;
        }
        all = answer == Answer::kAll;
        if (!replace_match(*match)) return replaced;
        ++replaced.count;
        // Going on behind the inserted text keeps it from being searched, or replacing "a" with
        // "aa" would keep matching its own output.
        at = static_cast<std::uint16_t>(match->offset + replacement_length_);
        // Before the wrap, replacements lie at or behind origin and leave it in place. After it,
        // with origin 100, a 3-byte match and a 5-byte replacement, origin becomes 102.
        if (wrapped)
            origin = static_cast<std::uint16_t>(origin + replacement_length_ - match->length);
    }
}

SearchCommands::Answer SearchCommands::ask_at(edit::Match match) {
    p_.view.show(match);
    show_message(kReplaceQuestion);
    for (;;) {
        const std::uint8_t c = format::ascii_lower(display::wait_for_key(p_.keyboard));
        if (c == 'y' || c == 'n' || c == 'a' || c == format::kEsc) {
            // The mark and question go before any answer is returned, so the edit starts with
            // neither on screen. Other keys just wait for the next one.
            p_.view.unmark();
            p_.screen.clear_row(format::kMessageLine);
            if (c == 'y') return Answer::kYes;
            if (c == 'n') return Answer::kNo;
            return c == 'a' ? Answer::kAll : Answer::kStop;
        }
    }
}

// The match's characters go, and the replacement takes their place. A replacement that would
// take the text past its capacity is not made, and the capacity message says why.
bool SearchCommands::replace_match(edit::Match match) {
    // The delete and insert calls below take no offset, so the cursor must be at the match first.
    p_.view.place_cursor_at(match.offset);
    // Checked before the delete, so a refusal leaves the text unchanged. The match's bytes count
    // as freed: with 2 bytes left, a 5-byte replacement for a 3-byte match still fits.
    if (p_.model.text_size() - match.length + replacement_length_ > text::kTextCapacity) {
        p_.editing.show_capacity_message();
        return false;
    }
    const auto matched =
        p_.model.bytes(match.offset, static_cast<std::uint16_t>(match.offset + match.length));
    // The delete counts positions, not bytes, so the match's length cannot be passed directly.
    p_.editing.delete_positions(text::position_count(matched));
    if (replacement_length_ > 0)
        p_.editing.insert(std::span<const std::uint8_t>(replacement_.data(), replacement_length_));
    return true;
}

void SearchCommands::show_replaced(std::uint16_t count) {
    // Eight bytes are enough for the count, which has at most five digits (65535), so the
    // conversion result needs no error check.
    std::array<char, kReplacedOpen.size() + 8 + kReplacedClose.size()> line{};
    auto* out = std::copy(kReplacedOpen.begin(), kReplacedOpen.end(), line.begin());
    out = std::to_chars(out, line.data() + line.size(), count).ptr;
    out = std::copy(kReplacedClose.begin(), kReplacedClose.end(), out);
    show_message(std::string_view(line.data(), static_cast<std::size_t>(out - line.data())));
}

}  // namespace jot::shell

// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/romaji.hpp"
#include "format/sjis.hpp"

#include <algorithm>

#include "format/sjis_literal.hpp"
#include "input/romaji_table.hpp"

namespace jot::input {
namespace {

using namespace format::literals;

// Turns typed romaji into Shift-JIS kana, one character at a time. step adds the character to the
// pending buffer and looks it up: an incomplete spelling waits, and a complete one goes through
// append_chunk into the kana part, with its start and first letter recorded. Those records let
// remove_last_chunk cut the kana back by one chunk and stem_end find the boundaries between
// chunks.
constexpr std::uint8_t kLowercaseN = 'n';
constexpr std::uint8_t kSmallTsuLetter = 't';
// ん and っ, made by the rules for n before a consonant and for a doubled letter.
constexpr auto& kN = "ん"_sjis_bytes;
constexpr auto& kSmallTsu = "っ"_sjis_bytes;

using format::ascii_upper;

bool spelling_begins_with(std::string_view spelling, std::span<const std::uint8_t> pending) {
    if (pending.size() > spelling.size()) return false;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (static_cast<std::uint8_t>(spelling[i]) != ascii_upper(pending[i])) return false;
    }
    return true;
}

}  // namespace

// The first entry that begins with the pending letters decides, so the order of the table matters:
// a longer spelling placed before an exact one gives Incomplete.
Lookup romaji_lookup(std::span<const std::uint8_t> pending) {
    for (const RomajiEntry& entry : romaji_table()) {
        if (!spelling_begins_with(entry.spelling, pending)) continue;
        if (entry.spelling.size() > pending.size()) return Incomplete{};
        return std::span(reinterpret_cast<const std::uint8_t*>(entry.kana.data()),
                         entry.kana.size());
    }
    return NoEntry{};
}

void Romaji::clear() {
    pending_length_ = 0;
    pending_[0] = 0;
    kana_length_ = 0;
    kana_[0] = 0;
    chunk_count_ = 0;
}

void Romaji::set_kana_length(std::int16_t n) {
    kana_length_ = std::clamp<std::int16_t>(n, 0, kKanaSize - 1);
    kana_[static_cast<std::size_t>(kana_length_)] = 0;
}

void Romaji::append_chunk(std::span<const std::uint8_t> s, std::uint8_t letter) {
    // The pre-edit's length limit keeps the kana part within its room; this check only guards
    // it.
    const std::size_t room = kKanaSize - 1 - static_cast<std::size_t>(kana_length_);
    // The last entry of chunks_ stays free for write_sentinel. A piece that does not fit is
    // dropped whole, so no character is cut in half.
    if (chunk_count_ >= static_cast<std::int16_t>(kChunkEntries - 1) || s.size() > room) return;
    chunks_[static_cast<std::size_t>(chunk_count_++)] = {kana_length_, letter};
    std::copy(s.begin(), s.end(), kana_.begin() + kana_length_);
    set_kana_length(static_cast<std::int16_t>(kana_length_ + static_cast<std::int16_t>(s.size())));
}

void Romaji::drop_first_pending() {
    // The range takes in the terminating zero, so the shortened text stays terminated.
    std::copy(pending_.begin() + 1, pending_.begin() + pending_length_ + 1, pending_.begin());
    --pending_length_;
}

void Romaji::step(std::uint8_t ch) {
    if (pending_length_ < static_cast<std::int16_t>(kPendingSize - 1)) {
        pending_[static_cast<std::size_t>(pending_length_++)] = ch;
        pending_[static_cast<std::size_t>(pending_length_)] = 0;
    }
    Lookup r = romaji_lookup(pending());
    if (std::holds_alternative<NoEntry>(r)) {
        // If the table has nothing that begins with "nk", the n becomes ん and "k" stays pending. A
        // doubled letter such as "kk" likewise gives っ and leaves one "k", and the rest is then
        // looked up again.
        if (pending_[0] == kLowercaseN) {
            drop_first_pending();
            append_chunk(kN, kLowercaseN);
        } else if (pending_length_ >= 2 && pending_[0] == pending_[1]) {
            drop_first_pending();
            // The chunk is recorded under t, whichever letter was doubled.
            append_chunk(kSmallTsu, kSmallTsuLetter);
        }
        r = romaji_lookup(pending());
        // Characters that begin no spelling pass into the kana part as they are.
        if (std::holds_alternative<NoEntry>(r)) r = pending();
    }
    if (const auto* kana = std::get_if<std::span<const std::uint8_t>>(&r)) {
        // The kana may be the pending characters themselves, so they are copied before the
        // pending characters are emptied.
        std::array<std::uint8_t, kPendingSize> piece{};
        const std::size_t n = std::min(kana->size(), piece.size());
        std::copy_n(kana->begin(), n, piece.begin());
        append_chunk(std::span(piece.data(), n), pending_[0]);
        pending_length_ = 0;
        pending_[0] = 0;
    }
}

void Romaji::remove_last_pending() {
    if (pending_length_ == 0) return;
    pending_[static_cast<std::size_t>(--pending_length_)] = 0;
}

void Romaji::remove_last_chunk() {
    if (chunk_count_ == 0) return;
    --chunk_count_;
    set_kana_length(chunks_[static_cast<std::size_t>(chunk_count_)].start);
}

void Romaji::write_sentinel() {
    // chunk_count_ stays as it is, so the next chunk appended overwrites the sentinel.
    chunks_[static_cast<std::size_t>(chunk_count_)] = {kana_length_, 0};
}

std::int16_t Romaji::stem_end(std::int16_t k) const {
    // With chunks starting at 0 and 2 and four bytes of kana, stem 1 ends at 2 and stem 2 at 4.
    return k >= chunk_count_ ? kana_length_ : chunks_[static_cast<std::size_t>(k)].start;
}

}  // namespace jot::input

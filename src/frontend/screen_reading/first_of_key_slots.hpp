// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open-addressing table through which GlyphMatcher and GlyphIndex find the first glyph
// added with a key. The later glyphs with that key hang behind it in a chain. The two key their
// glyphs differently (whole masked bitmaps, or a fingerprint of one), but they probe, grow and
// chain alike.

#include <cstddef>
#include <limits>
#include <vector>

namespace jot::frontend {

// The entries stay with their owner, in one array in the order they were added, and are passed
// to every call. The table holds only indices (two bytes a slot for a 16-bit Index). So an
// owner that is moved leaves nothing behind that the table would point to.
//
// Keys gives, as static functions, with Keys::Key the type of a key:
//   Key key(const Entry&)                   the entry's key, to enter it again when the table grows
//   bool has_key(const Entry&, const Key&)  what a probe compares
//   std::size_t hash(const Key&)            its low bits pick the first slot probed
// Entry names the next entry with its key in `Index next_same_key`, kNone at a chain's end. The
// owner keeps its entries below max(Index) - 1, so that an index + 1 fits beside kNone.
template <typename Entry, typename Keys, typename Index, std::size_t LoadDivisor>
class FirstOfKeySlots {
  public:
    using Key = typename Keys::Key;
    static constexpr Index kNone = std::numeric_limits<Index>::max();

    // Enters the last of `entries`, whose key is `key` and whose next_same_key is kNone. It goes
    // at the end of the chain of its key, or as the first of a new key. The table grows only
    // here, so only while the owner is being filled at start-up.
    void add(std::vector<Entry>& entries, const Key& key) {
        const auto index = static_cast<Index>(entries.size() - 1);
        if (const Index head = first(entries, key); head != kNone) {
            Index last = head;
            while (entries[last].next_same_key != kNone)
                last = entries[last].next_same_key;
            entries[last].next_same_key = index;
            return;
        }
        ++keys_;
        if (keys_ * LoadDivisor > slots_.size()) rebuild(entries);
        slots_[slot_of(entries, key)] = static_cast<Index>(index + 1);
    }

    // The first entry added with the key, or kNone; the others follow through next_same_key.
    Index first(const std::vector<Entry>& entries, const Key& key) const {
        if (slots_.empty()) return kNone;
        const Index head = slots_[slot_of(entries, key)];
        return head == kEmpty ? kNone : static_cast<Index>(head - 1);
    }

    // The number of distinct keys.
    std::size_t keys() const { return keys_; }

  private:
    static constexpr Index kEmpty = 0;  // a slot holds an entry's index + 1
    static constexpr std::size_t kFirstSlots = 64;

    // The slot holding the first entry with the key, or the empty slot where it would go.
    std::size_t slot_of(const std::vector<Entry>& entries, const Key& key) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t s = Keys::hash(key) & mask;
        while (slots_[s] != kEmpty && !Keys::has_key(entries[slots_[s] - 1], key))
            s = (s + 1) & mask;
        return s;
    }

    // Doubles the table. The first entry of each key is entered again, in the order added, so
    // that it stays the head of its chain.
    void rebuild(const std::vector<Entry>& entries) {
        slots_.assign(slots_.empty() ? kFirstSlots : slots_.size() * 2, kEmpty);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::size_t s = slot_of(entries, Keys::key(entries[i]));
            if (slots_[s] == kEmpty) slots_[s] = static_cast<Index>(i + 1);
        }
    }

    std::vector<Index> slots_;  // a power of two of them
    std::size_t keys_ = 0;
};

}  // namespace jot::frontend

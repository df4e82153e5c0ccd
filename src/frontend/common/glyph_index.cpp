/*
 * Finds the text of a glyph bitmap through a hash table of 16-bit slots, keeping no bitmap of each
 * added glyph. add() stores a fingerprint, a record number and a text offset per glyph, and puts
 * the first glyph of a fingerprint in a slot and later ones on its chain. find() walks that chain
 * and settles each candidate by its real bitmap, which record() takes from a small cache or reads
 * through Records. Without a Records source, or when reads fail, glyphs that are not in the cache
 * are passed over, so a find may give nothing.
 */
#include "frontend/common/glyph_index.hpp"

#include <algorithm>
#include <cstring>

#include "frontend/common/glyph_matcher.hpp"

namespace jot::frontend {
namespace {

// 14 lines of 2 bytes, the bar's column in each line's second byte, as GlyphMatcher keys them.
using Keyed = GlyphMatcher<GlyphIndex::kRecordSize, 2>;

}  // namespace

GlyphIndex::GlyphIndex(std::unique_ptr<Records> records)
    : records_(std::move(records)),
      checked_(std::make_unique<std::array<Checked, kCheckedRecords>>()) {}

GlyphIndex::Bitmap GlyphIndex::key(const Bitmap& glyph) {
    return Keyed::key(glyph);
}

// The key eight bytes at a time, combined by multiplication and mixed (MurmurHash3's
// finalizer), its high half kept.
std::uint32_t GlyphIndex::fingerprint(const Bitmap& key) {
    // The 28 bytes fill three chunks and half of a fourth. The array starts as zeros so that the
    // unused half adds the same to each key's hash.
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    constexpr std::uint64_t kMix1 = 0xFF51AFD7ED558CCDull;
    constexpr std::uint64_t kMix2 = 0xC4CEB9FE1A85EC53ull;
    constexpr int kShift = 33;
    constexpr int kHalf = 32;
    constexpr std::size_t kChunk = sizeof(std::uint64_t);
    std::array<std::uint64_t, (kRecordSize + kChunk - 1) / kChunk> chunks{};
    std::memcpy(chunks.data(), key.data(), kRecordSize);
    std::uint64_t h = 0;
    for (const std::uint64_t c : chunks)
        h = (h ^ c) * kMultiplier;
    h ^= h >> kShift;
    h *= kMix1;
    h ^= h >> kShift;
    h *= kMix2;
    h ^= h >> kShift;
    return static_cast<std::uint32_t>(h >> kHalf);
}

void GlyphIndex::add(std::size_t record, const Bitmap& glyph, std::string_view text) {
    text = text.substr(0, kLongestText);
    // These limits keep the 16-bit fields valid. An entry's index + 1 must fit a slot, a text's
    // offset must fit an Index, and kNone must stay free to mark the end of a chain and an unused
    // cache place. A glyph over a limit is dropped silently.
    if (entries_.size() >= kMostEntries || record >= kNone ||
        texts_.size() + text.size() > kMostTexts)
        return;
    const auto index = static_cast<Index>(entries_.size());
    const std::uint32_t print = fingerprint(key(glyph));
    entries_.push_back(Entry{print, static_cast<Index>(record), static_cast<Index>(texts_.size()),
                             kNone, static_cast<std::uint8_t>(text.size())});
    texts_ += text;
    // A fingerprint that already has a slot takes no new one: the entry joins the chain, and the
    // load does not grow.
    if (!slots_.empty()) {
        if (const Index head = slots_[slot_of(print)]; head != kEmpty) {
            append_to_chain(entries_, static_cast<Index>(head - 1), index, kNone);
            return;
        }
    }
    ++fingerprints_;
    // The first glyph makes the 64 slots, and the 33rd fingerprint (66 > 64) doubles them to 128.
    // The new entry is already in entries_, so a rebuild enters it too, and the assignment below
    // then writes the same value again.
    if (fingerprints_ * kLoadDivisor > slots_.size()) rebuild_slots();
    slots_[slot_of(print)] = static_cast<Index>(index + 1);
}

std::optional<std::string_view> GlyphIndex::find(const Bitmap& cell) const {
    // Before the first add there are no slots, and slot_of would compute its mask from a size of
    // 0.
    if (slots_.empty()) return std::nullopt;
    const Bitmap cell_key = key(cell);
    const Index head = slots_[slot_of(fingerprint(cell_key))];
    if (head == kEmpty) return std::nullopt;
    std::optional<Index> same_key;
    for (Index i = static_cast<Index>(head - 1); i != kNone; i = entries_[i].next_same_key) {
        const Bitmap* glyph = record(entries_[i].record);
        if (glyph == nullptr) continue;
        if (*glyph == cell) return text_of(i);
        // Different keys can share a fingerprint, so the key itself is compared. The index is
        // kept, not the glyph pointer, because the next record() call may overwrite that cache
        // place.
        if (!same_key && key(*glyph) == cell_key) same_key = i;
    }
    if (same_key) return text_of(*same_key);
    return std::nullopt;
}

// The slot holding the first glyph with the fingerprint, or the empty slot where it would go.
std::size_t GlyphIndex::slot_of(std::uint32_t print) const {
    // The mask stands for a modulo, which needs a power of two. The probe ends because at least
    // half of the slots are empty.
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = print & mask;
    while (slots_[s] != kEmpty && entries_[slots_[s] - 1].fingerprint != print)
        s = (s + 1) & mask;
    return s;
}

// Doubles the table; the first glyph of each fingerprint is entered again, in the order added.
void GlyphIndex::rebuild_slots() {
    slots_.assign(slots_.empty() ? kFirstSlots : slots_.size() * 2, kEmpty);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::size_t s = slot_of(entries_[i].fingerprint);
        // A filled slot means an earlier entry has this fingerprint. The later one is still
        // reached through its chain, which a rebuild leaves as it is.
        if (slots_[s] == kEmpty) slots_[s] = static_cast<Index>(i + 1);
    }
}

const GlyphIndex::Bitmap* GlyphIndex::record(Index number) const {
    // Records whose numbers differ by a multiple of 512 share a place: 5 and 517 push each other
    // out. The pointer returned holds until another record takes the place.
    Checked& place = (*checked_)[number % kCheckedRecords];
    if (place.record == number) return &place.glyph;
    if (!records_ || !records_->read(number, place.glyph)) {
        // A failed read may have changed part of the bitmap, so the place must no longer claim its
        // former record.
        place.record = kNone;
        return nullptr;
    }
    place.record = number;
    return &place.glyph;
}

}  // namespace jot::frontend

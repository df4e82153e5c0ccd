// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/screen_reading/glyph_index.hpp"

#include <algorithm>
#include <cstring>

#include "frontend/screen_reading/glyph_matcher.hpp"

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

// The key eight bytes at a time (the last chunk padded with zero bytes), hashed as GlyphMatcher
// hashes it; the high half is kept, which is all an entry has room for.
std::uint32_t GlyphIndex::fingerprint(const Bitmap& key) {
    constexpr int kHalf = 32;
    constexpr std::size_t kChunk = sizeof(std::uint64_t);
    std::array<std::uint64_t, (kRecordSize + kChunk - 1) / kChunk> chunks{};
    std::memcpy(chunks.data(), key.data(), kRecordSize);
    return static_cast<std::uint32_t>(mixed_hash(chunks) >> kHalf);
}

void GlyphIndex::add(std::size_t record, const Bitmap& glyph, std::string_view text) {
    text = text.substr(0, kLongestText);
    if (entries_.size() >= kMostEntries || record >= kNone ||
        texts_.size() + text.size() > kMostTexts)
        return;
    const std::uint32_t print = fingerprint(key(glyph));
    entries_.push_back(Entry{print, static_cast<Index>(record), static_cast<Index>(texts_.size()),
                             kNone, static_cast<std::uint8_t>(text.size())});
    texts_ += text;
    slots_.add(entries_, print);
}

std::optional<std::string_view> GlyphIndex::find(const Bitmap& cell) const {
    const Bitmap cell_key = key(cell);
    std::optional<Index> same_key;
    for (Index i = slots_.first(entries_, fingerprint(cell_key)); i != kNone;
         i = entries_[i].next_same_key) {
        const Bitmap* glyph = record(entries_[i].record);
        if (glyph == nullptr) continue;
        if (*glyph == cell) return text_of(i);
        if (!same_key && key(*glyph) == cell_key) same_key = i;
    }
    if (same_key) return text_of(*same_key);
    return std::nullopt;
}

const GlyphIndex::Bitmap* GlyphIndex::record(Index number) const {
    Checked& place = (*checked_)[number % kCheckedRecords];
    if (place.record == number) return &place.glyph;
    if (!records_ || !records_->read(number, place.glyph)) {
        place.record = kNone;
        return nullptr;
    }
    place.record = number;
    return &place.glyph;
}

}  // namespace jot::frontend

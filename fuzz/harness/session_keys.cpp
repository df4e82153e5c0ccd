// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/session_keys.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "format/sjis_literal.hpp"
#include "machine/hardware/scan_codes.hpp"

namespace jot::harness {
namespace {

using namespace format::literals;

constexpr machine::Key kF3{0x00, machine::scan::kF3};

// What a drawn key is: a named key, or a character picked from a set; with its weight while
// the text grows and while it shrinks.
struct KeyWeight {
    int growing;
    int shrinking;
    std::string_view name;  // a key of machine::named_keys(); "" for a character of `from`
    std::string_view from;  // characters to pick from
};

// Letters weighted towards romaji that makes kana; y and n answer the prompts.
constexpr std::string_view kLetters = "aiueoaiueoaiueokkssttnnhhmmyyrrwwggzzddbbppjjffccvlqxyn";
constexpr std::string_view kCapitals = "AIUEOKSTNHMYRWGZDBPJFCVLQX";
constexpr std::string_view kDigitsAndSymbols = "0123456789-.,/*+[]{}`\\!\"#$%&'()=~|^@;:<>?_";
// Half-width katakana, which go into the text as one-byte characters.
constexpr std::string_view kHalfWidthKana = "｡｢ｱｲｳﾀﾊﾝﾞﾟ"_sjis;
// Text from outside (a paste, an input method): keys of scan code 0, a two-byte character as its
// lead and its trail byte. ASCII, a line end and a tab from text.
constexpr std::string_view kTextAscii = "a b\r\t~";
constexpr std::string_view kTextTwoByte = "日本語テスト漢字ヴ"_sjis;
constexpr std::string_view kTextMarker = "text";  // a name that is no key's: draw from the text

// growing, shrinking, key name or "", characters
constexpr auto kKeyWeights = std::to_array<KeyWeight>({
    {380, 150, "", kLetters},
    {20, 5, "", kCapitals},
    {30, 10, "", kDigitsAndSymbols},
    {10, 2, "", kHalfWidthKana},
    {10, 2, kTextMarker, kTextAscii},
    {10, 2, kTextMarker, kTextTwoByte},
    {50, 30, "Space", ""},
    {50, 20, "Enter", ""},
    {60, 120, "BS", ""},
    {30, 30, "Left", ""},
    {30, 30, "Right", ""},
    {30, 40, "Up", ""},
    {30, 40, "Down", ""},
    {15, 15, "Home", ""},
    {15, 15, "End", ""},
    {10, 10, "PgUp", ""},
    {10, 10, "PgDn", ""},
    {5, 5, "C-e", ""},
    {5, 5, "C-t", ""},
    {10, 10, "C-c", ""},
    {15, 50, "C-d", ""},
    {15, 2, "C-v", ""},
    {10, 5, "Tab", ""},
    {5, 5, "S-Tab", ""},
    {5, 5, "F7", ""},
    {5, 5, "F8", ""},
    {5, 5, "F9", ""},
    {20, 20, "Esc", ""},
    {15, 15, "F10", ""},
    {3, 3, "F4", ""},
    {2, 2, "F1", ""},
    {3, 3, "F2", ""},
    {3, 3, "C-i", ""},
    {2, 2, "F3", ""},
    {3, 3, "Del", ""},
    {2, 2, "F5", ""},
    {2, 2, "C-a", ""},
    {2, 2, "C-h", ""},
    // Search and replace: letters and Enter answer their prompts, y, n and a their question.
    {2, 2, "C-f", ""},
    {2, 2, "C-g", ""},
    {2, 2, "S-F5", ""},
    {1, 1, "C-r", ""},
    {8, 8, "C-z", ""},
    {4, 4, "C-y", ""},
    // Word moves, go to line, and the Shift keys (Shift+F5 is with the search keys).
    {10, 10, "C-Left", ""},
    {10, 10, "C-Right", ""},
    {3, 3, "C-l", ""},
    {3, 3, "S-Left", ""},
    {3, 3, "S-Right", ""},
    {2, 2, "S-Up", ""},
    {2, 2, "S-Down", ""},
    {1, 1, "S-Home", ""},
    {1, 1, "S-End", ""},
    {1, 1, "S-PgUp", ""},
    {1, 1, "S-PgDn", ""},
    // The region's own key; Ctrl+C, Ctrl+V, Delete, Backspace and the characters take a region
    // too when the Shift keys before them marked one.
    {3, 3, "C-x", ""},
});
static_assert(kKeyWeights.size() == 56);

// The text grows for this many keys, then shrinks for as many, and so on: the sessions pass
// through every size from empty to full instead of staying full.
constexpr long kKeysPerPhase = 40000;

// One key in this many is typed ahead of the key before it.
constexpr int kTypedAheadOneIn = 64;

}  // namespace

bool KeyChoice::leaves_out(machine::Key key) const {
    return (!end_of_editing && key == kF3) ||
           (!save_under_another_name && key.ch == 0 && key.scan == machine::scan::kShiftF2);
}

bool SessionKeys::main_loop_waits() const {
    const auto& calls = bios_.calls();
    if (calls.empty()) return false;
    const machine::BiosCall& last = calls.back();
    return last.al == machine::BiosExtension::kSubfunction5 &&
           last.dl == machine::BiosExtension::kBeforeKeyWait;
}

std::optional<machine::Key> SessionKeys::deliver(std::optional<machine::Key> key) {
    if (!key) return std::nullopt;
    ++delivered_;
    if (observer_ != nullptr) observer_->delivered(*key);
    return key;
}

std::optional<machine::Key> SessionKeys::wait_key() {
    const WaitPoint at{main_loop_waits(), delivered_};
    if (observer_ != nullptr) observer_->waiting(at);
    return deliver(supply_.next_key(at));
}

std::optional<machine::Key> SessionKeys::poll_key() {
    return deliver(supply_.key_typed_ahead());
}

std::optional<machine::Key> ByteKeys::decode() {
    while (next_ < bytes_.size()) {
        const std::uint8_t b = bytes_[next_++];
        const auto named = machine::named_keys();
        machine::Key key{b, 0};
        if (b == kTypedAhead) continue;  // only a flush looks for it
        if (b == kRawKey) {
            if (next_ + 2 > bytes_.size()) return std::nullopt;
            key = {bytes_[next_], bytes_[next_ + 1]};
            next_ += 2;
        } else if (b >= 0x20 && b <= 0x7E) {
            key = *machine::key_for_ascii(static_cast<char>(b));
        } else if (b >= kNamedKeyBase && b < kNamedKeyBase + named.size()) {
            key = named[b - kNamedKeyBase].key;
        }
        if (choice_.leaves_out(key)) continue;
        return key;
    }
    return std::nullopt;
}

std::optional<machine::Key> ByteKeys::next_key(const WaitPoint&) {
    return decode();
}

std::optional<machine::Key> ByteKeys::key_typed_ahead() {
    if (next_ >= bytes_.size() || bytes_[next_] != kTypedAhead) return std::nullopt;
    ++next_;
    return decode();
}

machine::Key RandomKeys::draw() {
    if (const std::optional<machine::Key> trail = std::exchange(trail_, std::nullopt))
        return *trail;
    const bool shrinking = (drawn_++ / kKeysPerPhase) % 2 == 1;
    const auto weight = [&](const KeyWeight& k) { return shrinking ? k.shrinking : k.growing; };
    int total = 0;
    for (const KeyWeight& k : kKeyWeights)
        total += weight(k);
    for (;;) {
        int pick = std::uniform_int_distribution<int>(0, total - 1)(generator_);
        const KeyWeight* chosen = &kKeyWeights.front();
        for (const KeyWeight& k : kKeyWeights) {
            chosen = &k;
            if (pick < weight(k)) break;
            pick -= weight(k);
        }
        if (chosen->name.empty() || chosen->name == kTextMarker) {
            const bool text = !chosen->name.empty();
            const bool two_byte = text && chosen->from == kTextTwoByte;
            const std::size_t step = two_byte ? 2 : 1;
            const auto i = step * std::uniform_int_distribution<std::size_t>(
                                      0, chosen->from.size() / step - 1)(generator_);
            const auto c = static_cast<std::uint8_t>(chosen->from[i]);
            if (two_byte) trail_ = machine::Key{static_cast<std::uint8_t>(chosen->from[i + 1]), 0};
            if (text) return {c, 0};
            if (const auto key = machine::key_for_ascii(static_cast<char>(c))) return *key;
            return {c, 0};
        }
        const machine::Key key = *machine::key_by_name(chosen->name);
        if (choice_.leaves_out(key)) continue;
        return key;
    }
}

std::optional<machine::Key> RandomKeys::next_key(const WaitPoint&) {
    if (left_ <= 0) return std::nullopt;
    --left_;
    return draw();
}

std::optional<machine::Key> RandomKeys::key_typed_ahead() {
    if (left_ <= 0 || std::uniform_int_distribution<int>(1, kTypedAheadOneIn)(generator_) != 1)
        return std::nullopt;
    --left_;
    return draw();
}

}  // namespace jot::harness

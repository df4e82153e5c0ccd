// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/word_edges.hpp"

#include "format/sjis.hpp"

namespace jot::edit {
namespace {

struct CodeRange {
    std::uint16_t first;
    std::uint16_t last;
    Script script;
};

// Shift-JIS ranges of the two-byte characters that are not "other": first, last, script
constexpr CodeRange kTwoByteRanges[] = {
    {0x8140, 0x8140, Script::kBlank},     // the full-width space
    {0x8152, 0x8153, Script::kKatakana},  // ヽヾ
    {0x8154, 0x8155, Script::kHiragana},  // ゝゞ
    {0x8157, 0x815A, Script::kKanji},     // 仝々〆〇
    {0x824F, 0x8258, Script::kLetters},   // ０-９
    {0x8260, 0x8279, Script::kLetters},   // Ａ-Ｚ
    {0x8281, 0x829A, Script::kLetters},   // ａ-ｚ
    {0x829F, 0x82F1, Script::kHiragana},  // ぁ-ん
    {0x8340, 0x8396, Script::kKatakana},  // ァ-ヶ
    {0x889F, 0xFCFC, Script::kKanji},     // the kanji rows, and the vendors' kanji after them
};
constexpr std::uint16_t kProlongedSoundMark = 0x815B;  // ー
constexpr std::uint8_t kFirstHalfWidthKatakana = 0xA6;  // ｦ: ｡｢｣､･ before it are punctuation
constexpr std::uint8_t kLastHalfWidthKatakana = 0xDF;

Script one_byte_script(std::uint8_t c) {
    if (c == format::kBlank || c == format::kTab || c == format::kCR || c == format::kLF)
        return Script::kBlank;
    if (format::is_ascii_letter(c) || (c >= '0' && c <= '9')) return Script::kLetters;
    if (c >= kFirstHalfWidthKatakana && c <= kLastHalfWidthKatakana) return Script::kKatakana;
    return Script::kOther;
}

bool is_kana(Script s) {
    return s == Script::kHiragana || s == Script::kKatakana;
}

// Walks the characters of the text from its start, as the rows are laid out, and calls
// visit(offset, is_word_start) for each until it returns false.
template <typename Visit>
void walk_word_starts(const text::TextModel& model, Visit visit) {
    Script before = Script::kBlank;
    const std::uint16_t end = model.text_size();
    for (std::uint16_t at = 0; at < end;) {
        const std::uint16_t length = model.character_length(at);
        const std::uint16_t code =
            length == 2 ? static_cast<std::uint16_t>(model.byte_at(at) << 8 | model.byte_at(at + 1))
                        : model.byte_at(at);
        const Script script = script_of(code, before);
        const bool starts = script != Script::kBlank && script != before;
        if (!visit(at, starts)) return;
        before = script;
        at = static_cast<std::uint16_t>(at + length);
    }
}

}  // namespace

Script script_of(std::uint16_t code, Script before) {
    if (code <= 0xFF) return one_byte_script(static_cast<std::uint8_t>(code));
    if (code == kProlongedSoundMark) return is_kana(before) ? before : Script::kKatakana;
    for (const CodeRange& r : kTwoByteRanges) {
        if (code >= r.first && code <= r.last) return r.script;
    }
    return Script::kOther;
}

std::uint16_t next_word_start(const text::TextModel& model, std::uint16_t offset) {
    std::uint16_t found = model.text_size();
    walk_word_starts(model, [&](std::uint16_t at, bool starts) {
        if (at > offset && starts) {
            found = at;
            return false;
        }
        return true;
    });
    return found;
}

std::uint16_t previous_word_start(const text::TextModel& model, std::uint16_t offset) {
    std::uint16_t found = 0;
    walk_word_starts(model, [&](std::uint16_t at, bool starts) {
        if (at >= offset) return false;
        if (starts) found = at;
        return true;
    });
    return found;
}

}  // namespace jot::edit

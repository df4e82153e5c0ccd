// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/rom_tables.hpp"

#include "format/rom_charset.hpp"

namespace jot::mkfont {
namespace {

// Holds the code-to-character tables that the ROM font is built from. The symbol table is computed
// at compile time from the format library's character set, with look-alikes added for two codes,
// while the katakana are written out. Both accessors return views of constant data that lasts as
// long as the program, so callers need not copy it.
constexpr std::size_t kPcSymbols = format::kPcSymbols.size();
constexpr std::size_t kKatakana = format::kLastHalfWidthKana - format::kFirstHalfWidthKana + 1;

// Console fonts tend to file the two pointers under these look-alikes.
struct LookAlikes {
    std::uint8_t code;
    char32_t first;
    char32_t second;
};
// The order is the order of preference: for 10h the font is asked for the proper symbol, then ▶,
// then ▸.
constexpr auto kLookAlikes = std::to_array<LookAlikes>({
    {0x10, U'▶', U'▸'},
    {0x11, U'◀', U'◂'},
});

// Each code's character, then its look-alikes.
constexpr std::array<SymbolCode, kPcSymbols> kPcSymbolTable = [] {
    std::array<SymbolCode, kPcSymbols> table{};
    for (std::size_t i = 0; i < kPcSymbols; ++i) {
        const auto code = static_cast<std::uint8_t>(format::kFirstPcSymbol + i);
        // The two zeros end the list after the character itself. They stay for each code without
        // an entry in kLookAlikes.
        table[i] = {code, {format::pc_symbol(code), 0, 0}};
        for (const LookAlikes& alike : kLookAlikes) {
            if (alike.code == code)
                table[i].unicode = {format::pc_symbol(code), alike.first, alike.second};
        }
    }
    return table;
}();

// code, full-width form of the half-width katakana U+FF61 + (code - A1h)
constexpr auto kKatakanaTable = std::to_array<KanaCode>({
    {0xA1, U'。'}, {0xA2, U'「'}, {0xA3, U'」'}, {0xA4, U'、'}, {0xA5, U'・'}, {0xA6, U'ヲ'},
    {0xA7, U'ァ'}, {0xA8, U'ィ'}, {0xA9, U'ゥ'}, {0xAA, U'ェ'}, {0xAB, U'ォ'}, {0xAC, U'ャ'},
    {0xAD, U'ュ'}, {0xAE, U'ョ'}, {0xAF, U'ッ'}, {0xB0, U'ー'}, {0xB1, U'ア'}, {0xB2, U'イ'},
    {0xB3, U'ウ'}, {0xB4, U'エ'}, {0xB5, U'オ'}, {0xB6, U'カ'}, {0xB7, U'キ'}, {0xB8, U'ク'},
    {0xB9, U'ケ'}, {0xBA, U'コ'}, {0xBB, U'サ'}, {0xBC, U'シ'}, {0xBD, U'ス'}, {0xBE, U'セ'},
    {0xBF, U'ソ'}, {0xC0, U'タ'}, {0xC1, U'チ'}, {0xC2, U'ツ'}, {0xC3, U'テ'}, {0xC4, U'ト'},
    {0xC5, U'ナ'}, {0xC6, U'ニ'}, {0xC7, U'ヌ'}, {0xC8, U'ネ'}, {0xC9, U'ノ'}, {0xCA, U'ハ'},
    {0xCB, U'ヒ'}, {0xCC, U'フ'}, {0xCD, U'ヘ'}, {0xCE, U'ホ'}, {0xCF, U'マ'}, {0xD0, U'ミ'},
    {0xD1, U'ム'}, {0xD2, U'メ'}, {0xD3, U'モ'}, {0xD4, U'ヤ'}, {0xD5, U'ユ'}, {0xD6, U'ヨ'},
    {0xD7, U'ラ'}, {0xD8, U'リ'}, {0xD9, U'ル'}, {0xDA, U'レ'}, {0xDB, U'ロ'}, {0xDC, U'ワ'},
    {0xDD, U'ン'}, {0xDE, U'゛'}, {0xDF, U'゜'},
});
// A kana left out or entered twice changes the count and stops the build. The table is needed
// because the full-width characters do not follow the codes' order: A6h is U+30F2, but A7h is
// U+30A1.
static_assert(kKatakanaTable.size() == kKatakana);

}  // namespace

std::span<const SymbolCode> pc_symbols() {
    return kPcSymbolTable;
}
std::span<const KanaCode> katakana() {
    return kKatakanaTable;
}

}  // namespace jot::mkfont

#include "mkfont/rom_tables.hpp"

namespace jot::mkfont {
namespace {

constexpr std::size_t kPcSymbols = 0x1F;            // 01h-1Fh
constexpr std::size_t kKatakana = 0xDF - 0xA1 + 1;  // A1h-DFh

// code, Unicode character and look-alikes
constexpr std::array<SymbolCode, kPcSymbols> kPcSymbolTable = {{
    {0x01, {U'☺'}},
    {0x02, {U'☻'}},
    {0x03, {U'♥'}},
    {0x04, {U'♦'}},
    {0x05, {U'♣'}},
    {0x06, {U'♠'}},
    {0x07, {U'•'}},
    {0x08, {U'◘'}},
    {0x09, {U'○'}},
    {0x0A, {U'◙'}},
    {0x0B, {U'♂'}},
    {0x0C, {U'♀'}},
    {0x0D, {U'♪'}},
    {0x0E, {U'♫'}},
    {0x0F, {U'☼'}},
    {0x10, {U'►', U'▶', U'▸'}},  // console fonts tend to file the pointers under these
    {0x11, {U'◄', U'◀', U'◂'}},
    {0x12, {U'↕'}},
    {0x13, {U'‼'}},
    {0x14, {U'¶'}},
    {0x15, {U'§'}},
    {0x16, {U'▬'}},
    {0x17, {U'↨'}},
    {0x18, {U'↑'}},
    {0x19, {U'↓'}},
    {0x1A, {U'→'}},
    {0x1B, {U'←'}},
    {0x1C, {U'∟'}},
    {0x1D, {U'↔'}},
    {0x1E, {U'▲'}},
    {0x1F, {U'▼'}},
}};
static_assert(kPcSymbolTable.size() == kPcSymbols);

// code, full-width form of the half-width katakana U+FF61 + (code - A1h)
constexpr std::array<KanaCode, kKatakana> kKatakanaTable = {{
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
}};
static_assert(kKatakanaTable.size() == kKatakana);

}  // namespace

std::span<const SymbolCode> pc_symbols() {
    return kPcSymbolTable;
}
std::span<const KanaCode> katakana() {
    return kKatakanaTable;
}

}  // namespace jot::mkfont

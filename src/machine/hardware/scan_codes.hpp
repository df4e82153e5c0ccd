// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PC keyboard's set-1 scan codes, as the BIOS reports them in AH. This one table is read by
// the key names, the key scripts, the front ends' key maps and the program's key tables.

#include <array>
#include <cstdint>

namespace jot::machine::scan {

inline constexpr std::uint8_t kNone = 0x00;  // the key that typed it is not known
inline constexpr std::uint8_t kEsc = 0x01;
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kTab = 0x0F;  // also Shift-Tab, with character code 0
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kSpace = 0x39;
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kF2 = 0x3C;
inline constexpr std::uint8_t kF3 = 0x3D;
inline constexpr std::uint8_t kF4 = 0x3E;
inline constexpr std::uint8_t kF5 = 0x3F;
inline constexpr std::uint8_t kF6 = 0x40;
inline constexpr std::uint8_t kF7 = 0x41;
inline constexpr std::uint8_t kF8 = 0x42;
inline constexpr std::uint8_t kF9 = 0x43;
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;  // keypad 7
inline constexpr std::uint8_t kUp = 0x48;    // keypad 8
inline constexpr std::uint8_t kPgUp = 0x49;  // keypad 9
inline constexpr std::uint8_t kKeypadMinus = 0x4A;
inline constexpr std::uint8_t kLeft = 0x4B;  // keypad 4
inline constexpr std::uint8_t kKeypad5 = 0x4C;
inline constexpr std::uint8_t kRight = 0x4D;  // keypad 6
inline constexpr std::uint8_t kKeypadPlus = 0x4E;
inline constexpr std::uint8_t kEnd = 0x4F;      // keypad 1
inline constexpr std::uint8_t kDown = 0x50;     // keypad 2
inline constexpr std::uint8_t kPgDn = 0x51;     // keypad 3
inline constexpr std::uint8_t kIns = 0x52;      // keypad 0
inline constexpr std::uint8_t kDel = 0x53;      // keypad period
inline constexpr std::uint8_t kShiftF2 = 0x55;  // Shift+F1 to F10 are 54h-5Dh
inline constexpr std::uint8_t kShiftF5 = 0x58;
inline constexpr std::uint8_t kCtrlLeft = 0x73;
inline constexpr std::uint8_t kCtrlRight = 0x74;
inline constexpr std::uint8_t kKeypadStar = 0x37;
inline constexpr std::uint8_t kSlash = 0x35;         // also the keypad's slash
inline constexpr std::uint8_t kBackslash = 0x2B;     // also ISO's key left of Enter
inline constexpr std::uint8_t kIsoBackslash = 0x56;  // ISO: the key left of Z
inline constexpr std::uint8_t kJapaneseRo = 0x73;    // ro, backslash and underscore
inline constexpr std::uint8_t kJapaneseYen = 0x7D;   // yen and vertical bar

// The letter keys a..z of a US keyboard.
inline constexpr auto kLetters = std::to_array<std::uint8_t>({
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
});
static_assert(kLetters.size() == 26);

constexpr std::uint8_t letter(char lower) {
    return kLetters[static_cast<std::size_t>(lower - 'a')];
}

struct SymbolScan {
    char ch;            // printable ASCII character that is not a letter
    std::uint8_t scan;  // scan code of the US-layout key that types it (shifted or not)
};
inline constexpr auto kSymbols = std::to_array<SymbolScan>({
    {' ', kSpace},      {'1', 0x02}, {'2', 0x03}, {'3', 0x04},       {'4', 0x05},  {'5', 0x06},
    {'6', 0x07},        {'7', 0x08}, {'8', 0x09}, {'9', 0x0A},       {'0', 0x0B},  {'-', 0x0C},
    {'=', 0x0D},        {'[', 0x1A}, {']', 0x1B}, {';', 0x27},       {'\'', 0x28}, {'`', 0x29},
    {'\\', kBackslash}, {',', 0x33}, {'.', 0x34}, {'/', kSlash},     {'!', 0x02},  {'@', 0x03},
    {'#', 0x04},        {'$', 0x05}, {'%', 0x06}, {'^', 0x07},       {'&', 0x08},  {'*', 0x09},
    {'(', 0x0A},        {')', 0x0B}, {'_', 0x0C}, {'+', 0x0D},       {'{', 0x1A},  {'}', 0x1B},
    {':', 0x27},        {'"', 0x28}, {'~', 0x29}, {'|', kBackslash}, {'<', 0x33},  {'>', 0x34},
    {'?', kSlash},
});
static_assert(kSymbols.size() == 43);

// The key of a Ctrl+letter: the letter's control code and the letter key.
struct CtrlLetter {
    std::uint8_t ch;
    std::uint8_t scan;
};
constexpr CtrlLetter ctrl(char lower) {
    return {static_cast<std::uint8_t>(lower - 'a' + 1), letter(lower)};
}

}  // namespace jot::machine::scan

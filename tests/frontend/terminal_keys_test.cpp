// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal key decoder: every form of every key, sequences cut short, the lone Esc, the
// protocols that tell Ctrl+I from Tab, input that stands for no key, and the terminal's
// replies to the clipboard question.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/terminal/terminal_keys.hpp"
#include "machine/hardware/key.hpp"
#include "support/key_printing.hpp"

namespace jot::frontend {
namespace {

using machine::Key;

std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// All keys the decoder makes of input, with the Esc timeout passing at the end.
std::vector<Key> decode_all(std::string_view input) {
    TerminalKeyDecoder decoder;
    std::vector<Key> keys;
    auto rest = bytes_of(input);
    while (!rest.empty()) {
        rest = rest.subspan(decoder.feed(rest));
        while (auto key = decoder.next_key())
            keys.push_back(*key);
    }
    while (auto key = decoder.next_key(true))
        keys.push_back(*key);
    EXPECT_FALSE(decoder.has_partial()) << "input " << testing::PrintToString(input);
    return keys;
}

struct KeyCase {
    std::string_view bytes;
    Key key;  // character code, scan code as the BIOS reports them
};

// bytes, {character code, scan code}
const std::vector<KeyCase> kKeyCases = {
    {"\x1bOP", {0x00, 0x3B}},                   // F1: xterm
    {"\x1b[11~", {0x00, 0x3B}},                 // F1: VT220, rxvt
    {"\x1b[[A", {0x00, 0x3B}},                  // F1: Linux console
    {"\x1b[P", {0x00, 0x3B}},                   // F1: kitty
    {"\x1bOQ", {0x00, 0x3C}},                   // F2
    {"\x1b[12~", {0x00, 0x3C}},                 //
    {"\x1b[[B", {0x00, 0x3C}},                  //
    {"\x1b[1;2Q", {0x00, 0x55}},                // Shift+F2: xterm, kitty, tmux
    {"\x1bO2Q", {0x00, 0x55}},                  // Shift+F2: older xterm
    {"\x1b[12;2~", {0x00, 0x55}},               // Shift+F2: VT220 style
    {"\x1b[26~", {0x00, 0x55}},                 // Shift+F2: Linux console (F14)
    {"\x1bOR", {0x00, 0x3D}},                   // F3
    {"\x1b[13~", {0x00, 0x3D}},                 //
    {"\x1b[[C", {0x00, 0x3D}},                  //
    {"\x1bOS", {0x00, 0x3E}},                   // F4
    {"\x1b[14~", {0x00, 0x3E}},                 //
    {"\x1b[[D", {0x00, 0x3E}},                  //
    {"\x1b[15~", {0x00, 0x3F}},                 // F5
    {"\x1b[[E", {0x00, 0x3F}},                  //
    {"\x1b[17~", {0x00, 0x40}},                 // F6
    {"\x1b[18~", {0x00, 0x41}},                 // F7
    {"\x1b[19~", {0x00, 0x42}},                 // F8
    {"\x1b[20~", {0x00, 0x43}},                 // F9
    {"\x1b[21~", {0x00, 0x44}},                 // F10
    {"\x1b[A", {0x00, 0x48}},                   // Up
    {"\x1bOA", {0x00, 0x48}},                   //
    {"\x1b[B", {0x00, 0x50}},                   // Down
    {"\x1bOB", {0x00, 0x50}},                   //
    {"\x1b[C", {0x00, 0x4D}},                   // Right
    {"\x1bOC", {0x00, 0x4D}},                   //
    {"\x1b[D", {0x00, 0x4B}},                   // Left
    {"\x1bOD", {0x00, 0x4B}},                   //
    {"\x1b[H", {0x00, 0x47}},                   // Home: xterm
    {"\x1b[1~", {0x00, 0x47}},                  // Home: VT220, Linux console
    {"\x1b[7~", {0x00, 0x47}},                  // Home: rxvt
    {"\x1bOH", {0x00, 0x47}},                   // Home: application mode
    {"\x1b[F", {0x00, 0x4F}},                   // End
    {"\x1b[4~", {0x00, 0x4F}},                  //
    {"\x1b[8~", {0x00, 0x4F}},                  //
    {"\x1bOF", {0x00, 0x4F}},                   //
    {"\x1b[5~", {0x00, 0x49}},                  // PgUp
    {"\x1b[6~", {0x00, 0x51}},                  // PgDn
    {"\x1b[Z", {0x00, 0x0F}},                   // Shift-Tab
    {"\x7f", {0x08, 0x0E}},                     // Backspace as DEL
    {"\x08", {0x08, 0x0E}},                     // Backspace as ^H
    {"\r", {0x0D, 0x1C}},                       // Enter as CR
    {"\n", {0x0D, 0x1C}},                       // Enter as LF
    {"\t", {0x09, 0x0F}},                       // Tab
    {"\x01", {0x01, 0x1E}},                     // Ctrl+A
    {"\x03", {0x03, 0x2E}},                     // Ctrl+C
    {"\x04", {0x04, 0x20}},                     // Ctrl+D
    {"\x05", {0x05, 0x12}},                     // Ctrl+E
    {"\x14", {0x14, 0x14}},                     // Ctrl+T
    {"\x16", {0x16, 0x2F}},                     // Ctrl+V
    {"\x1a", {0x1A, 0x2C}},                     // Ctrl+Z
    {"\x1c", {0x1C, 0x2B}},                     // Ctrl+backslash
    {std::string_view("\0", 1), {0x00, 0x03}},  // Ctrl+@
    {"a", {0x61, 0x1E}},                        // printable ASCII with its US scan code
    {"A", {0x41, 0x1E}},                        //
    {" ", {0x20, 0x39}},                        //
    {"1", {0x31, 0x02}},                        //
    {"!", {0x21, 0x02}},                        //
    {"~", {0x7E, 0x29}},                        //
    {"\x1b[105;5u", {0x09, 0x17}},              // Ctrl+I: kitty
    {"\x1b[105;69u", {0x09, 0x17}},             // Ctrl+I: kitty, Caps Lock on
    {"\x1b[105;5:1u", {0x09, 0x17}},            // Ctrl+I: kitty, press event
    {"\x1b[27;5;105~", {0x09, 0x17}},           // Ctrl+I: modifyOtherKeys
    {"\x1bi", {0x09, 0x17}},                    // Alt+I stands in for Ctrl+I
    {"\x1bI", {0x09, 0x17}},                    //
    {"\x1b[105;3u", {0x09, 0x17}},              // Alt+I: kitty
    {"\x1b[99;5u", {0x03, 0x2E}},               // Ctrl+C: kitty
    {"\x1b[122;5u", {0x1A, 0x2C}},              // Ctrl+Z: kitty
    {"\x1b[122;6u", {0x19, 0x15}},              // Ctrl+Shift+Z: kitty, the redo key Ctrl+Y
    {"\x1b[27;6;90~", {0x19, 0x15}},            // Ctrl+Shift+Z: modifyOtherKeys
    {"\x1b[101;6u", {0x05, 0x12}},              // Ctrl+Shift+E: kitty, as Ctrl+E
    {"\x1b[27;5;118~", {0x16, 0x2F}},           // Ctrl+V: modifyOtherKeys
    {"\x1b[27;2;65~", {0x41, 0x1E}},            // Shift+A: modifyOtherKeys
    {"\x1b[27u", {0x1B, 0x01}},                 // Esc: kitty
    {"\x1b[13u", {0x0D, 0x1C}},                 // Enter: kitty
    {"\x1b[9;2u", {0x00, 0x0F}},                // Shift-Tab: kitty
    {"\x1b[57419u", {0x00, 0x48}},              // keypad Up: kitty
    {"\x1b[57426u", {0x00, 0x53}},              // keypad Del: kitty
    {"\x1b[57414u", {0x0D, 0x1C}},              // keypad Enter: kitty
    {"\x1b[57400u", {0x31, 0x02}},              // keypad 1: kitty
    {"\xef\xbd\xa1", {0xA1, 0x00}},             // U+FF61, the first half-width katakana
    {"\xef\xbd\xb1", {0xB1, 0x00}},             // U+FF71 half-width A
    {"\xef\xbe\x9f", {0xDF, 0x00}},             // U+FF9F, the last one
};

TEST(TerminalKeys, EveryFormGivesItsKey) {
    for (const KeyCase& c : kKeyCases) {
        const DecodedInput d = decode_terminal_input(bytes_of(c.bytes), false);
        EXPECT_EQ(d.consumed, c.bytes.size()) << testing::PrintToString(c.bytes);
        ASSERT_TRUE(d.key) << testing::PrintToString(c.bytes);
        EXPECT_EQ(d.key->ch, c.key.ch) << testing::PrintToString(c.bytes);
        EXPECT_EQ(d.key->scan, c.key.scan) << testing::PrintToString(c.bytes);
    }
}

TEST(TerminalKeys, EverySequenceOfTheTableNamesAKnownKey) {
    for (const KeySequence& s : key_sequences()) {
        const auto named = machine::key_by_name(s.key_name);
        ASSERT_TRUE(named) << s.key_name;
        const DecodedInput d = decode_terminal_input(bytes_of(s.bytes), false);
        EXPECT_EQ(d.consumed, s.bytes.size()) << testing::PrintToString(s.bytes);
        EXPECT_EQ(d.key, named) << testing::PrintToString(s.bytes);
    }
}

// The keys typed with Shift or Ctrl that the machine names, as xterm (and tmux, kitty) send
// them with a modifier parameter and as rxvt sends them: the PC's codes with the shift flags.
TEST(TerminalKeys, ShiftAndCtrlCombinationsGiveThePcCodesAndFlags) {
    constexpr std::uint8_t kShift = machine::shift_flags::kLeftShift;
    constexpr std::uint8_t kCtrl = machine::shift_flags::kCtrl;
    const std::vector<KeyCase> cases = {
        {"\x1b[1;2C", {0x00, 0x4D, kShift}},          // Shift+Right: xterm
        {"\x1b[1;2D", {0x00, 0x4B, kShift}},          // Shift+Left
        {"\x1b[1;2A", {0x00, 0x48, kShift}},          // Shift+Up
        {"\x1b[1;2B", {0x00, 0x50, kShift}},          // Shift+Down
        {"\x1b[1;2H", {0x00, 0x47, kShift}},          // Shift+Home
        {"\x1b[1;2F", {0x00, 0x4F, kShift}},          // Shift+End
        {"\x1b[5;2~", {0x00, 0x49, kShift}},          // Shift+PgUp
        {"\x1b[6;2~", {0x00, 0x51, kShift}},          // Shift+PgDn
        {"\x1b[1;2~", {0x00, 0x47, kShift}},          // Shift+Home: VT220 form
        {"\x1b[4;2~", {0x00, 0x4F, kShift}},          // Shift+End: VT220 form
        {"\x1b[1;5D", {0x00, 0x73, kCtrl}},           // Ctrl+Left
        {"\x1b[1;5C", {0x00, 0x74, kCtrl}},           // Ctrl+Right
        {"\x1b[1;6C", {0x00, 0x74, kCtrl | kShift}},  // Ctrl+Shift+Right
        {"\x1b[15;2~", {0x00, 0x58, kShift}},         // Shift+F5
        {"\x1b[1;2Q", {0x00, 0x55, kShift}},          // Shift+F2: xterm, kitty, tmux
        {"\x1bO2Q", {0x00, 0x55, kShift}},            // Shift+F2: older xterm
        {"\x1b[12;2~", {0x00, 0x55, kShift}},         // Shift+F2: VT220 style
        {"\x1b[26~", {0x00, 0x55, kShift}},           // Shift+F2: Linux console (F14)
        {"\x1b[1;66C", {0x00, 0x4D, kShift}},         // Shift+Right, Num Lock on (kitty)
        {"\x1bO2C", {0x00, 0x4D, kShift}},            // Shift+Right: SS3 with modifiers
        {"\x1bO5D", {0x00, 0x73, kCtrl}},             // Ctrl+Left: SS3 with modifiers
        {"\x1b[c", {0x00, 0x4D, kShift}},             // Shift+Right: rxvt
        {"\x1b[a", {0x00, 0x48, kShift}},             // Shift+Up: rxvt
        {"\x1bOd", {0x00, 0x73, kCtrl}},              // Ctrl+Left: rxvt
        {"\x1bOc", {0x00, 0x74, kCtrl}},              // Ctrl+Right: rxvt
        {"\x1b[15~", {0x00, 0x3F}},                   // F5 itself, without flags
        {"\x1b[C", {0x00, 0x4D}},                     // Right itself
        {"\x1b[1;1C", {0x00, 0x4D}},                  // Right with no modifier said
    };
    for (const KeyCase& c : cases) {
        const DecodedInput d = decode_terminal_input(bytes_of(c.bytes), false);
        EXPECT_EQ(d.consumed, c.bytes.size()) << testing::PrintToString(c.bytes);
        EXPECT_EQ(d.key, c.key) << testing::PrintToString(c.bytes);
    }
    // Modifiers the machine has no key for give nothing, as before.
    for (const std::string_view other : {"\x1b[1;3C", "\x1b[15;5~", "\x1b[1;5H", "\x1b[2;2~"}) {
        const DecodedInput d = decode_terminal_input(bytes_of(other), false);
        EXPECT_EQ(d.consumed, other.size()) << testing::PrintToString(other);
        EXPECT_FALSE(d.key) << testing::PrintToString(other);
    }
}

TEST(TerminalKeys, TabAndCtrlIStayApart) {
    EXPECT_EQ(decode_all("\t\x1b[105;5u\t"),
              (std::vector<Key>{{0x09, 0x0F}, {0x09, 0x17}, {0x09, 0x0F}}));
}

// Input that stands for no key: it is consumed whole and gives nothing.
TEST(TerminalKeys, InputWithoutAKeyIsConsumedWhole) {
    const std::vector<std::string_view> ignored = {
        "\xc3\xa9",             // é: no code
        "\xe3\x82\x94",         // ゔ: no code in JIS X 0208
        "\xf0\x9f\x98\x80",     // an emoji
        "\xef\xbd\xa0",         // U+FF60, just below the half-width katakana
        "\xef\xbe\xa0",         // U+FFA0, just above them
        "\xf0\x8f\xbd\xa1",     // U+FF61 in an overlong form
        "\x1bx",                // Alt+X
        "\x1b[1;5A",            // Ctrl+Up
        "\x1b[1;2P",            // Shift+F1
        "\x1b[200~",            // the start of a paste
        "\x1b[105;5:3u",        // a key release
        "\x1b[105;7u",          // Ctrl+Alt+I
        "\x1b[?1u",             // a report of keyboard flags
        "\x1b[27;5;57399~",     // a key beyond ASCII
        "\x1b[99999999999;5u",  // a number beyond Unicode
    };
    for (const std::string_view input : ignored) {
        const DecodedInput d = decode_terminal_input(bytes_of(input), false);
        EXPECT_EQ(d.consumed, input.size()) << testing::PrintToString(input);
        EXPECT_FALSE(d.key) << testing::PrintToString(input);
    }
}

TEST(TerminalKeys, StrayBytesGiveNoKeys) {
    // Continuation bytes without a lead, bytes no UTF-8 has, a lead broken off by ASCII.
    EXPECT_EQ(decode_all("\x80\xbf\xc0\xff\xf8\xe3\x81z"), (std::vector<Key>{{0x7A, 0x2C}}));
}

// Characters beyond ASCII are text: keys of scan code 0, a two-byte character as its lead byte
// and its trail byte. Those without a code are dropped and counted.
TEST(TerminalKeys, OtherCharactersAreTextBetweenKeys) {
    TerminalKeyDecoder decoder;
    decoder.feed(
        bytes_of("a\xe3\x81\x82\x1b[A\xc3\xa9\xef\xbd\xb1"
                 "b\x1bOP\xe6\x97\xa5\xf0\x9f\x98\x80"));
    std::vector<Key> keys;
    while (auto key = decoder.next_key())
        keys.push_back(*key);
    EXPECT_EQ(keys, (std::vector<Key>{{0x61, 0x1E},
                                      {0x82, 0x00},
                                      {0xA0, 0x00},
                                      {0x00, 0x48},
                                      {0xB1, 0x00},
                                      {0x62, 0x30},
                                      {0x00, 0x3B},
                                      {0x93, 0x00},
                                      {0xFA, 0x00}}));
    EXPECT_EQ(decoder.take_dropped(), 2u);
    EXPECT_EQ(decoder.take_dropped(), 0u);
}

struct PasteCase {
    std::string_view name;
    std::string_view bytes;
    std::vector<Key> keys;
};

// A bracketed paste is text from its start to its end mark: ASCII too comes without scan codes
// (so that it is no romaji), a line end of any form is one Enter code, Tab the tab; escape
// sequences and other control bytes inside it give nothing. Typing resumes after the end mark.
const PasteCase kPasteCases[] = {
    {"Ascii", "\x1b[200~ab c\x1b[201~x", {{'a', 0}, {'b', 0}, {' ', 0}, {'c', 0}, {'x', 0x2D}}},
    {"Kanji", "\x1b[200~\xe6\x97\xa5\x1b[201~", {{0x93, 0}, {0xFA, 0}}},
    {"CrLf", "\x1b[200~a\r\nb\x1b[201~", {{'a', 0}, {0x0D, 0}, {'b', 0}}},
    {"LoneLfAndCr", "\x1b[200~\n\r\x1b[201~", {{0x0D, 0}, {0x0D, 0}}},
    {"Tab", "\x1b[200~\t\x1b[201~", {{0x09, 0}}},
    {"ControlsAndSequences",
     "\x1b[200~\x01\x7f\x1b[A\x08z\x1b[201~",
     {{'[', 0}, {'A', 0}, {'z', 0}}},
    {"KeysAfterTheEnd", "\x1b[200~q\x1b[201~\x1bOQ\r", {{'q', 0}, {0x00, 0x3C}, {0x0D, 0x1C}}},
    {"EmptyPaste", "\x1b[200~\x1b[201~a", {{'a', 0x1E}}},
};

class TerminalPaste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(TerminalPaste, IsTextToItsEnd) {
    EXPECT_EQ(decode_all(GetParam().bytes), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Paste, TerminalPaste, ::testing::ValuesIn(kPasteCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A paste arrives in pieces: a character, a CR LF or the end mark cut between two reads is
// whole once the rest comes.
TEST(TerminalPaste, PiecesCutAnywhereGiveTheSameKeys) {
    const std::string_view paste = "\x1b[200~a\r\n\xe6\x97\xa5\x1b[201~b";
    const std::vector<Key> whole = decode_all(paste);
    for (std::size_t cut = 1; cut < paste.size(); ++cut) {
        TerminalKeyDecoder decoder;
        std::vector<Key> keys;
        decoder.feed(bytes_of(paste.substr(0, cut)));
        while (auto key = decoder.next_key())
            keys.push_back(*key);
        decoder.feed(bytes_of(paste.substr(cut)));
        while (auto key = decoder.next_key())
            keys.push_back(*key);
        EXPECT_EQ(keys, whole) << "cut at " << cut;
        EXPECT_FALSE(decoder.in_paste());
    }
}

TEST(TerminalPaste, APasteWithoutItsEndMarkCanBeEnded) {
    TerminalKeyDecoder decoder;
    decoder.feed(bytes_of("\x1b[200~a"));
    EXPECT_EQ(decoder.next_key(), (Key{'a', 0}));
    decoder.end_paste();
    decoder.feed(bytes_of("a\x1bOR"));
    EXPECT_EQ(decoder.next_key(), (Key{'a', 0x1E}));
    EXPECT_EQ(decoder.next_key(), (Key{0x00, 0x3D}));
}

TEST(TerminalPaste, TheDecoderKnowsAPasteGoesOn) {
    TerminalKeyDecoder decoder;
    decoder.feed(bytes_of("\x1b[200~ab"));
    EXPECT_EQ(decoder.next_key(), (Key{'a', 0}));
    EXPECT_TRUE(decoder.in_paste());
    decoder.feed(bytes_of("\x1b[201~"));
    EXPECT_EQ(decoder.next_key(), (Key{'b', 0}));
    EXPECT_FALSE(decoder.next_key());
    EXPECT_FALSE(decoder.in_paste());
}

TEST(TerminalKeys, APartialSequenceWaitsForItsRest) {
    const std::vector<std::string_view> forms = {
        "\x1b[11~",       "\x1b[[A",      "\x1bOP",          "\x1b[105;5u",
        "\x1b[27;5;105~", "\xef\xbd\xb1", "\xf0\x9f\x98\x80"};
    for (const std::string_view form : forms) {
        for (std::size_t cut = 1; cut < form.size(); ++cut) {
            const std::string_view prefix = form.substr(0, cut);
            EXPECT_EQ(decode_terminal_input(bytes_of(prefix), false).consumed, 0u)
                << testing::PrintToString(prefix);
            TerminalKeyDecoder decoder;
            decoder.feed(bytes_of(prefix));
            EXPECT_FALSE(decoder.next_key()) << testing::PrintToString(prefix);
            EXPECT_TRUE(decoder.has_partial());
            decoder.feed(bytes_of(form.substr(cut)));
            const auto whole = decode_terminal_input(bytes_of(form), false).key;
            EXPECT_EQ(decoder.next_key(), whole) << testing::PrintToString(prefix);
            EXPECT_FALSE(decoder.has_partial());
        }
    }
}

TEST(TerminalKeys, ASequenceCutShortByTheTimeoutIsDropped) {
    for (const std::string_view prefix :
         {"\x1b[", "\x1b[1", "\x1b[11", "\x1b[[", "\x1bO", "\x1b[105;5", "\xef\xbd"}) {
        TerminalKeyDecoder decoder;
        decoder.feed(bytes_of(prefix));
        EXPECT_FALSE(decoder.next_key());
        EXPECT_FALSE(decoder.next_key(true)) << testing::PrintToString(prefix);
        EXPECT_FALSE(decoder.has_partial());
    }
}

TEST(TerminalKeys, ALoneEscIsTheEscKeyOnceTheTimeoutPasses) {
    constexpr Key kEsc{0x1B, 0x01};
    TerminalKeyDecoder decoder;
    decoder.feed(bytes_of("\x1b"));
    EXPECT_FALSE(decoder.next_key());
    EXPECT_TRUE(decoder.has_partial());
    EXPECT_EQ(decoder.next_key(true), kEsc);
    EXPECT_FALSE(decoder.has_partial());
    // Two Esc presses, and an Esc before a key that cannot continue a sequence.
    EXPECT_EQ(decode_all("\x1b\x1b"), (std::vector<Key>{kEsc, kEsc}));
    EXPECT_EQ(decode_all("\x1b\r"), (std::vector<Key>{kEsc, {0x0D, 0x1C}}));
    EXPECT_EQ(decode_all("\x1b\xef\xbd\xb1"), (std::vector<Key>{kEsc, {0xB1, 0x00}}));
}

TEST(TerminalKeys, ABrokenSequenceLeavesTheNextKeyAlone) {
    // A control byte inside a control sequence ends it; the byte is a key of its own.
    EXPECT_EQ(decode_all("\x1b[1\x03z"), (std::vector<Key>{{0x03, 0x2E}, {0x7A, 0x2C}}));
}

TEST(TerminalKeys, AnOverlongSequenceIsDroppedWhole) {
    const std::string overlong = "\x1b[" + std::string(3 * kMaxKeySequence, '1') + "~a";
    EXPECT_EQ(decode_all(overlong), (std::vector<Key>{{0x61, 0x1E}}));
    const std::string overlong_ss3 = "\x1bO" + std::string(kMaxKeySequence, '2') + "Pb";
    EXPECT_EQ(decode_all(overlong_ss3), (std::vector<Key>{{0x62, 0x30}}));
}

// The terminal's replies to the clipboard question and the device attributes request, in
// every form they come in, between keys: none of them is a key.
struct ReplyCase {
    const char* name;
    std::string_view bytes;
    std::vector<Key> keys;
    std::optional<std::string> reply;  // the clipboard reply's base64 text
    std::size_t attributes = 0;
};

const std::vector<ReplyCase> kReplyCases = {
    {"TmuxsForm", "\x1b]52;;aGVsbG8g5pel5pys\x07", {}, "aGVsbG8g5pel5pys"},
    {"XtermsForm", "\x1b]52;c;aGk=\x1b\\", {}, "aGk="},
    {"BetweenKeys",
     "a\x1b]52;c;aGk=\x07"
     "b",
     {{'a', 0x1E}, {'b', 0x30}},
     "aGk="},
    {"AnEmptyClipboard", "\x1b]52;c;\x07", {}, ""},
    {"TheFenceAfterIt", "\x1b]52;;aGk=\x07\x1b[?1;2c", {}, "aGk=", 1},
    {"AttributesAlone",
     "\x1b[?62;22c"
     "z",
     {{'z', 0x2C}},
     std::nullopt,
     1},
    // A byte with no place in a reply ends it unfinished, and is a key of its own.
    {"BrokenOffByAKey", "\x1b]52;c;ab\rc", {{0x0D, 0x1C}, {'c', 0x2E}}, std::nullopt},
    {"BrokenOffBySequence", "\x1b]52;c;ab\x1b[Az", {{0x00, 0x48}, {'z', 0x2C}}, std::nullopt},
    {"BrokenSelection", "\x1b]52;C;", {{'C', 0x2E}, {';', 0x27}}, std::nullopt},
    // Alt+] is no key, as ever, and no reply: what follows it is keys.
    {"AltBracket", "\x1b]x", {{'x', 0x2D}}, std::nullopt},
    {"AltBracketAndDigits", "\x1b]5x", {{'5', 0x06}, {'x', 0x2D}}, std::nullopt},
    // Inside a paste, a reply's bytes are text.
    {"InAPaste",
     "\x1b[200~\x1b]52;\x1b[201~",
     {{']', 0}, {'5', 0}, {'2', 0}, {';', 0}},
     std::nullopt},
};

struct Decoded {
    std::vector<Key> keys;
    std::optional<std::string> reply;
    std::size_t attributes = 0;
};

// What the decoder makes of input fed in pieces of the size given (0: whole).
Decoded decode_replies(std::string_view input, std::size_t piece) {
    TerminalKeyDecoder decoder;
    Decoded d;
    auto take = [&](bool timed_out) {
        while (auto key = decoder.next_key(timed_out))
            d.keys.push_back(*key);
        if (auto reply = decoder.take_clipboard_reply()) d.reply = reply;
        d.attributes += decoder.take_attributes();
    };
    while (!input.empty()) {
        const std::size_t n = piece == 0 ? input.size() : std::min(piece, input.size());
        const std::size_t fed = decoder.feed(bytes_of(input.substr(0, n)));
        input.remove_prefix(fed);
        take(false);
    }
    take(true);
    EXPECT_FALSE(decoder.in_reply());
    return d;
}

class TerminalReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(TerminalReplies, AreTakenOutOfTheKeys) {
    const ReplyCase& c = GetParam();
    for (const std::size_t piece :
         {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
        SCOPED_TRACE(piece);
        const Decoded d = decode_replies(c.bytes, piece);
        EXPECT_EQ(d.keys, c.keys);
        EXPECT_EQ(d.reply, c.reply);
        EXPECT_EQ(d.attributes, c.attributes);
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, TerminalReplies, ::testing::ValuesIn(kReplyCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A reply of any length streams through the small buffer; past kMaxClipboardReply its text is
// cut, and the keys after it are keys.
TEST(TerminalReplies, ALongReplyIsCutToTheMostKept) {
    std::string text;
    for (std::size_t i = 0; text.size() < kMaxClipboardReply + 1000; ++i)
        text += "5pel5pys";
    const Decoded d = decode_replies("\x1b]52;c;" + text + "\x07q", 7);
    ASSERT_TRUE(d.reply);
    EXPECT_EQ(*d.reply, text.substr(0, kMaxClipboardReply));
    EXPECT_EQ(d.keys, (std::vector<Key>{{'q', 0x10}}));
}

TEST(TerminalReplies, AReplyWaitsForItsEndAndCanBeEnded) {
    TerminalKeyDecoder decoder;
    decoder.feed(bytes_of("\x1b]52;c;aGk="));
    EXPECT_FALSE(decoder.next_key());
    EXPECT_TRUE(decoder.in_reply());
    EXPECT_FALSE(decoder.has_partial());
    // The terminator's first byte waits for its second, as an Esc does.
    decoder.feed(bytes_of("\x1b"));
    EXPECT_FALSE(decoder.next_key());
    EXPECT_TRUE(decoder.has_partial());
    decoder.feed(bytes_of("\\"));
    EXPECT_FALSE(decoder.next_key());
    EXPECT_EQ(decoder.take_clipboard_reply(), std::optional<std::string>("aGk="));
    EXPECT_FALSE(decoder.take_clipboard_reply());
    // One whose end never comes: ended, it gives nothing, and keys follow.
    decoder.feed(bytes_of("\x1b]52;c;aGk="));
    EXPECT_FALSE(decoder.next_key());
    decoder.end_reply();
    EXPECT_FALSE(decoder.in_reply());
    decoder.feed(bytes_of("ab"));
    EXPECT_EQ(decoder.next_key(), (Key{'a', 0x1E}));
    EXPECT_EQ(decoder.next_key(), (Key{'b', 0x30}));
    EXPECT_FALSE(decoder.take_clipboard_reply());
    // An Esc after the text, when the timeout passes, is the Esc key: the reply is dropped.
    decoder.feed(bytes_of("\x1b]52;c;aGk=\x1b"));
    EXPECT_FALSE(decoder.next_key());
    EXPECT_EQ(decoder.next_key(true), (Key{0x1B, 0x01}));
    EXPECT_FALSE(decoder.in_reply());
    EXPECT_FALSE(decoder.take_clipboard_reply());
}

TEST(TerminalKeys, TheBufferTakesNoMoreThanItHolds) {
    TerminalKeyDecoder decoder;
    const std::string many(3 * TerminalKeyDecoder::kCapacity, 'q');
    EXPECT_EQ(decoder.feed(bytes_of(many)), TerminalKeyDecoder::kCapacity);
    EXPECT_EQ(decoder.feed(bytes_of(many)), 0u);
    EXPECT_TRUE(decoder.free_space().empty());
    ASSERT_TRUE(decoder.next_key());
    EXPECT_EQ(decoder.free_space().size(), 1u);
    decoder.commit(5);  // more than there is room for
    EXPECT_TRUE(decoder.free_space().empty());
}

}  // namespace
}  // namespace jot::frontend

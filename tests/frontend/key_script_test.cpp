// SPDX-License-Identifier: GPL-3.0-or-later
// The key-script parser: plain printable ASCII, {Name}, {0xCC:0xSS}, {{, {Ahead}, line ends,
// and errors with the 1-based position of the fault.

#include "frontend/headless/key_script.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace jot::frontend {
namespace {

// A refused script is recorded as a failure and gives an empty list, so the calling test goes on.
// A caller that indexes the result must therefore check its size first. ADD_FAILURE is used
// because the fatal assertions can't return from a function that has a value to return.
std::vector<frontend::ScriptKey> parse_ok(std::string_view script) {
    auto parsed = frontend::parse_key_script(script);
    if (auto* error = std::get_if<frontend::ScriptError>(&parsed)) {
        ADD_FAILURE() << "\"" << script << "\": " << error->position << ": " << error->message;
        return {};
    }
    return std::get<std::vector<frontend::ScriptKey>>(parsed);
}

// The mirror of parse_ok: a script that parses is the failure here, and the caller then gets a
// default error whose fields mean nothing.
ScriptError parse_error(std::string_view script) {
    auto parsed = parse_key_script(script);
    if (auto* error = std::get_if<ScriptError>(&parsed)) return *error;
    ADD_FAILURE() << "\"" << script << "\" parsed without an error";
    return {};
}

// Drops the typed-ahead mark and the stop, so a test that cares about those must check them apart
// from the keys.
std::vector<machine::Key> keys_of(const std::vector<frontend::ScriptKey>& script) {
    std::vector<machine::Key> keys;
    for (const ScriptKey& k : script)
        keys.push_back(k.key);
    return keys;
}

std::vector<bool> ahead_of(const std::vector<frontend::ScriptKey>& script) {
    std::vector<bool> ahead;
    for (const ScriptKey& k : script)
        ahead.push_back(k.typed_ahead);
    return ahead;
}

// Line ends alone give no keys and no error. The empty list can't hide a refusal, since parse_ok
// has already failed the test in that case.
TEST(KeyScript, EmptyScriptHasNoKeys) {
    EXPECT_TRUE(parse_ok("").empty());
    EXPECT_TRUE(parse_ok("\r\n\n").empty());
}

// The scan code names the key's place on the keyboard, not the character: 1 and ! are both 02h. A
// closing brace outside a name is plain text and needs no doubling.
TEST(KeyScript, PlainAsciiWithUsScanCodes) {
    const auto keys = parse_ok("aZ1 !~}");
    EXPECT_EQ(keys_of(keys), (std::vector<machine::Key>{{'a', 0x1E},
                                                        {'Z', 0x2C},
                                                        {'1', 0x02},
                                                        {' ', 0x39},
                                                        {'!', 0x02},
                                                        {'~', 0x29},
                                                        {'}', 0x1B}}));
    EXPECT_EQ(ahead_of(keys), std::vector<bool>(7, false));
}

// Keys that share a character are told apart by scan code: {Tab} and {C-i} are both 09h, with scan
// codes 0Fh and 17h. Keys without a character, such as {F1}, have 0 there.
TEST(KeyScript, NamedKeys) {
    EXPECT_EQ(keys_of(parse_ok("{Enter}{F1}{C-a}{Tab}{C-i}{S-Tab}{Esc}{BS}{Space}{Del}")),
              (std::vector<machine::Key>{{0x0D, 0x1C},
                                         {0x00, 0x3B},
                                         {0x01, 0x1E},
                                         {0x09, 0x0F},
                                         {0x09, 0x17},
                                         {0x00, 0x0F},
                                         {0x1B, 0x01},
                                         {0x08, 0x0E},
                                         {0x20, 0x39},
                                         {0x00, 0x53}}));
}

// The keys of the writer's additions: Ctrl+letters and F5 as before, the Shift and Ctrl
// combinations with their codes and flags.
TEST(KeyScript, TheShiftedAndCtrlKeysParse) {
    constexpr std::uint8_t kShift = machine::shift_flags::kLeftShift;
    constexpr std::uint8_t kCtrl = machine::shift_flags::kCtrl;
    // The third value is the shift flags. Rows that leave it out expect the default, so the
    // Ctrl+letters carry no flag here, while {S-F5} has both a scan code of its own and the Shift
    // flag.
    EXPECT_EQ(keys_of(parse_ok("{C-z}{C-y}{C-f}{C-g}{C-r}{C-l}{C-x}{F5}{S-F5}")),
              (std::vector<machine::Key>{{0x1A, 0x2C},
                                         {0x19, 0x15},
                                         {0x06, 0x21},
                                         {0x07, 0x22},
                                         {0x12, 0x13},
                                         {0x0C, 0x26},
                                         {0x18, 0x2D},
                                         {0x00, 0x3F},
                                         {0x00, 0x58, kShift}}));
    EXPECT_EQ(keys_of(parse_ok("{S-Left}{S-Right}{S-Up}{S-Down}{S-Home}{S-End}{S-PgUp}{S-PgDn}"
                               "{C-Left}{C-Right}")),
              (std::vector<machine::Key>{{0x00, 0x4B, kShift},
                                         {0x00, 0x4D, kShift},
                                         {0x00, 0x48, kShift},
                                         {0x00, 0x50, kShift},
                                         {0x00, 0x47, kShift},
                                         {0x00, 0x4F, kShift},
                                         {0x00, 0x49, kShift},
                                         {0x00, 0x51, kShift},
                                         {0x00, 0x73, kCtrl},
                                         {0x00, 0x74, kCtrl}}));
    // Not every combination has a name. The whole message is compared, so rewording it in the
    // parser breaks these two lines.
    EXPECT_EQ(parse_error("{S-Ins}").message, "unknown key {S-Ins}");
    EXPECT_EQ(parse_error("{C-Up}").message, "unknown key {C-Up}");
}

// Walks the machine's own table, so a name added there is tested without a change here; the
// comparison covers the key's flags too.
TEST(KeyScript, EveryNamedKeyParses) {
    for (const machine::NamedKey& k : machine::named_keys()) {
        const auto keys = parse_ok("{" + std::string(k.name) + "}");
        ASSERT_EQ(keys.size(), 1u) << k.name;
        EXPECT_EQ(keys[0].key, k.key) << k.name;
    }
}

// The character code comes first and the scan code second. The prefix and the digits may be in
// either case, and a single digit is enough.
TEST(KeyScript, RawCodes) {
    EXPECT_EQ(keys_of(parse_ok("{0x00:0x3B}{0x82:0x00}{0XfF:0Xab}{0x1:0x2}")),
              (std::vector<machine::Key>{{0x00, 0x3B}, {0x82, 0x00}, {0xFF, 0xAB}, {0x01, 0x02}}));
}

TEST(KeyScript, DoubleBraceIsALiteralBrace) {
    EXPECT_EQ(keys_of(parse_ok("{{")), (std::vector<machine::Key>{{'{', 0x1A}}));
    EXPECT_EQ(keys_of(parse_ok("a{{b")),
              (std::vector<machine::Key>{{'a', 0x1E}, {'{', 0x1A}, {'b', 0x30}}));
    // "{{Enter}" is a brace and the letters of "Enter}".
    EXPECT_EQ(parse_ok("{{Enter}").size(), 7u);
}

TEST(KeyScript, LineEndsAreIgnored) {
    EXPECT_EQ(keys_of(parse_ok("a\r\nb\nc\r{Enter}\n")),
              (std::vector<machine::Key>{{'a', 0x1E}, {'b', 0x30}, {'c', 0x2E}, {0x0D, 0x1C}}));
}

// In the run {Ahead}{{{Ahead} the first two braces after the mark are the literal brace, which
// takes that mark, and the third opens the next {Ahead}. The c has no mark of its own and stays
// false, which shows that a mark is used up by one key.
TEST(KeyScript, AheadMarksTheNextKeyOnly) {
    const auto keys = parse_ok("a{Ahead}bc{Ahead}{Enter}{Ahead}{{{Ahead}{0x00:0x3B}");
    EXPECT_EQ(keys_of(keys),
              (std::vector<machine::Key>{
                  {'a', 0x1E}, {'b', 0x30}, {'c', 0x2E}, {0x0D, 0x1C}, {'{', 0x1A}, {0x00, 0x3B}}));
    EXPECT_EQ(ahead_of(keys), (std::vector<bool>{false, true, false, true, true, true}));
}

// A line end is no key, so it neither takes the mark nor clears it.
TEST(KeyScript, AheadAcrossALineEnd) {
    const auto keys = parse_ok("y{Ahead}\r\nn");
    EXPECT_EQ(ahead_of(keys), (std::vector<bool>{false, true}));
}

TEST(KeyScript, AheadOnTheFirstKey) {
    EXPECT_EQ(ahead_of(parse_ok("{Ahead}xy")), (std::vector<bool>{true, false}));
}

// Positions count from 1 and point at the opening brace: in ab{Foo}c that is 3. Names are matched
// by case, so {enter} is unknown although {Enter} is a key, and empty braces are an error as well.
TEST(KeyScript, UnknownNameIsAnErrorAtItsBrace) {
    const ScriptError error = parse_error("ab{Foo}c");
    EXPECT_EQ(error.position, 3u);
    EXPECT_NE(error.message.find("Foo"), std::string::npos) << error.message;
    EXPECT_EQ(parse_error("{}").position, 1u);
    EXPECT_EQ(parse_error("{enter}").position, 1u);
    EXPECT_EQ(parse_error("x{F11}").position, 2u);
}

// Each half needs the prefix, at least one hex digit and a value that fits a byte, with exactly
// one colon between them and no spaces or signs. Whatever is wrong inside, the position is that of
// the brace.
TEST(KeyScript, BadRawCodesAreErrors) {
    for (const char* script :
         {"{0x100:0x01}", "{0x:0x01}", "{1b:0x01}", "{0x1g:0x01}", "{0x01:}", "{0x01}",
          "{0x01:0x02:0x03}", "{ 0x01:0x02}", "{0x01:0x0201}", "{0x-1:0x01}"}) {
        EXPECT_EQ(parse_error(script).position, 1u) << script;
    }
}

TEST(KeyScript, UnterminatedBrace) {
    // The fault is placed at the brace that was never closed, not at the end of the script.
    EXPECT_EQ(parse_error("abc{Enter").position, 4u);
    EXPECT_EQ(parse_error("{").position, 1u);
}

TEST(KeyScript, ControlCharactersAndMalformedTextAreErrors) {
    // A tab in the text is refused; the key is written {Tab}.
    EXPECT_EQ(parse_error("a\tb").position, 2u);
    EXPECT_EQ(parse_error("\x7f").position, 1u);
    // The length is given because a view made from the bare literal would end at the zero byte,
    // and the script would be a valid single a.
    EXPECT_EQ(parse_error(std::string_view("a\0b", 3)).position, 2u);
    EXPECT_EQ(parse_error("ok \xe3\x81").position, 4u);  // あ cut short
    EXPECT_EQ(parse_error("ok \x82\xa0").position, 4u);  // Shift-JIS, not UTF-8
}

// A character the editor has no code for cannot be typed: the script says so rather than
// leaving it out.
TEST(KeyScript, CharactersWithoutACodeAreErrors) {
    EXPECT_EQ(parse_error("ok \u00e9").position, 4u);    // é
    EXPECT_EQ(parse_error("ab\u3094").position, 3u);     // ゔ: JIS X 0208 has no hiragana ゔ
    EXPECT_EQ(parse_error("\U0001F600x").position, 1u);  // an emoji
}

// The script's other characters are typed as text, scan code 0: a two-byte character as its
// lead byte and its trail byte, the trail already waiting with the lead.
TEST(KeyScript, OtherCharactersAreTypedAsText) {
    // Two-byte characters become two keys: 82A0h gives 82h and then A0h marked ahead, while the
    // one-byte B1h stays a single unmarked key. An {Ahead} before such a character marks its lead
    // byte, so with 93FAh both keys are marked.
    const auto keys = parse_ok("a\u3042\uFF71\u301C{Ahead}\u65E5");
    // The trail byte 60h keeps scan code 0 although it is also an ASCII code, because it is half
    // of a character and not a key of its own.
    EXPECT_EQ(keys_of(keys), (std::vector<machine::Key>{{'a', 0x1E},
                                                        {0x82, 0x00},
                                                        {0xA0, 0x00},
                                                        {0xB1, 0x00},
                                                        {0x81, 0x00},
                                                        {0x60, 0x00},
                                                        {0x93, 0x00},
                                                        {0xFA, 0x00}}));
    EXPECT_EQ(ahead_of(keys),
              (std::vector<bool>{false, false, true, false, false, true, true, true}));
}

// Ignored line ends still take up positions, and CR LF takes two: a, b, CR and LF are 1 to 4, so
// the brace is at 5.
TEST(KeyScript, PositionsCountLineEnds) {
    EXPECT_EQ(parse_error("ab\r\n{Nope}").position, 5u);
    EXPECT_EQ(parse_error("a\nb\n\t").position, 5u);
}

TEST(KeyScript, AheadWithNoKeyAfterItIsAnErrorAtTheAhead) {
    EXPECT_EQ(parse_error("{Ahead}").position, 1u);
    EXPECT_EQ(parse_error("ab{Ahead}").position, 3u);
    // The line end after the mark doesn't count as the key it waits for.
    EXPECT_EQ(parse_error("ab{Ahead}\r\n").position, 3u);
    // The first mark fills positions 2 to 8, so 9 is the second one.
    EXPECT_EQ(parse_error("a{Ahead}{Ahead}").position, 9u);
}

// A stop takes an entry of its own in the list, in its place among the keys, so two letters and
// two stops make four entries. Whoever walks the list must look at stop before using key. Having
// no key to mark, a stop can't follow {Ahead}.
TEST(KeyScript, HangUpAndHoldStopTheKeysWithoutAKey) {
    const auto keys = parse_ok("a{HangUp}b{Hold}");
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].stop, ScriptStop::kNone);
    EXPECT_EQ(keys[1].stop, ScriptStop::kHangUp);
    EXPECT_EQ(keys[2].stop, ScriptStop::kNone);
    EXPECT_EQ(keys[3].stop, ScriptStop::kHold);
    EXPECT_EQ(parse_error("x{Ahead}{Hold}").message, "{Ahead} before {Hold}");
}

}  // namespace
}  // namespace jot::frontend

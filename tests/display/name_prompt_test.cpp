// SPDX-License-Identifier: GPL-3.0-or-later
// The name typed after a question on the message line: characters of typed keys and of text,
// Backspace by characters, Enter and Esc, a fixed length that refuses a two-byte character
// whole; and the prompt that shows the question with the name as it is typed.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "display/name_prompt.hpp"
#include "format/screen_layout.hpp"
#include "frontend/headless/key_script.hpp"
#include "support/editing_bench.hpp"
#include "support/sjis.hpp"

namespace jot::display {
namespace {

std::vector<machine::Key> keys_of(const std::string& script) {
    const auto parsed = frontend::parse_key_script(script);
    EXPECT_TRUE(std::holds_alternative<std::vector<frontend::ScriptKey>>(parsed)) << script;
    std::vector<machine::Key> keys;
    if (const auto* script_keys = std::get_if<std::vector<frontend::ScriptKey>>(&parsed)) {
        for (const frontend::ScriptKey& k : *script_keys)
            keys.push_back(k.key);
    }
    return keys;
}

// Applies the keys up to the first that ends the line; the step it ended on.
NameStep apply_all(NameLine& line, const std::string& script) {
    NameStep step = NameStep::kGoOn;
    for (const machine::Key key : keys_of(script)) {
        step = line.apply(key);
        if (step != NameStep::kGoOn) break;
    }
    return step;
}

struct NameCase {
    std::string keys;
    NameStep step;
    std::string name;  // Shift-JIS
};

TEST(NameLineTest, KeysMakeTheName) {
    const std::string long_name(kNameLength, 'a');
    const std::vector<NameCase> cases = {
        {"memo.txt{Enter}", NameStep::kAccepted, "memo.txt"},
        {"../notes/M 1.TXT{Enter}", NameStep::kAccepted, "../notes/M 1.TXT"},
        {"D:\\X\\Y.TXT{Enter}", NameStep::kAccepted, "D:\\X\\Y.TXT"},
        {"memo{BS}{BS}x{Enter}", NameStep::kAccepted, "mex"},
        {"{BS}{BS}a{Enter}", NameStep::kAccepted, "a"},
        {"memo{Esc}", NameStep::kCancelled, "memo"},
        {"{Enter}", NameStep::kCancelled, ""},
        {"ab{BS}{BS}{Enter}", NameStep::kCancelled, ""},
        // Keys that type no character are left out.
        {"a{Tab}{Left}{F2}{C-a}{Del}b{Enter}", NameStep::kAccepted, "ab"},
        // Text, as a key script's own characters or the input method bring it.
        {"日記.txt{Enter}", NameStep::kAccepted, test::sjis("日記.txt")},
        {"日記{BS}{Enter}", NameStep::kAccepted, test::sjis("日")},
        {"aｶﾅ{BS}{Enter}", NameStep::kAccepted, test::sjis("aｶ")},
        {"x表{BS}{BS}y{Enter}", NameStep::kAccepted, "y"},
        // A lead byte of text without its trail is no character.
        {"a{0x93:0x00}b{Enter}", NameStep::kAccepted, "ab"},
        // The length is bounded: what does not fit is refused, a two-byte character whole.
        {(long_name + "b{Enter}"), NameStep::kAccepted, long_name},
        {long_name.substr(1) + "日b{Enter}", NameStep::kAccepted, long_name.substr(1) + "b"},
        {(long_name + "{BS}c{Enter}"), NameStep::kAccepted, long_name.substr(1) + "c"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.keys);
        NameLine line;
        EXPECT_EQ(apply_all(line, c.keys), c.step);
        EXPECT_EQ(std::string(line.name()), c.name);
        EXPECT_LE(line.name().size(), kNameLength);
    }
}

TEST(NameLineTest, ClearStartsANewName) {
    NameLine line;
    apply_all(line, "abc");
    line.clear();
    EXPECT_EQ(apply_all(line, "d{Enter}"), NameStep::kAccepted);
    EXPECT_EQ(line.name(), "d");
}

TEST(NamePromptTest, ShowsTheQuestionAndTheNameAsTyped) {
    test::EditingBench bench;
    bench.load("abc");
    const test::WatchedKeys& keys = bench.attach_keys("ab{BS}c{Enter}");
    NameLine line;
    const auto name = ask_name("Name: ", line, bench.drawer, bench.machine.keyboard());
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, "ac");
    std::vector<std::string> shown;
    for (const auto& screen : keys.screens_at_wait())
        shown.push_back(screen.rows[format::kMessageLine]);
    EXPECT_EQ(shown, (std::vector<std::string>{"Name: _", "Name: a_", "Name: ab_", "Name: a_",
                                               "Name: ac_"}));
}

TEST(NamePromptTest, EscGivesNoName) {
    test::EditingBench bench;
    bench.attach_keys("ab{Esc}");
    NameLine line;
    EXPECT_FALSE(ask_name("Name: ", line, bench.drawer, bench.machine.keyboard()));
}

}  // namespace
}  // namespace jot::display

// SPDX-License-Identifier: GPL-3.0-or-later
// Kana-kanji conversion typed in kana mode: the candidates in their order, the descent to shorter
// stems and back to the kana, the stem moved by Left and Right, the okurigana keys, and what
// each key that ends the choice leaves in the text and on the message line.

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "frontend/headless/key_script.hpp"
#include "frontend/headless/script_keys.hpp"
#include "input/editor_test_base.hpp"
#include "input/kana_text.hpp"

namespace jot::input {
namespace {

struct ConversionCase {
    std::string keys;
    std::string message;  // UTF-8: the message line afterwards
    std::string text;     // UTF-8: the text afterwards
};

struct Scenario {
    std::vector<std::string> dictionary;  // UTF-8 lines
    std::vector<ConversionCase> cases;
};

// One case of a scenario.
struct ScenarioCase {
    const Scenario* scenario;
    std::size_t index;

    const ConversionCase& conversion() const { return scenario->cases[index]; }
    friend void PrintTo(const ScenarioCase& c, std::ostream* os) { *os << c.conversion().keys; }
};

class ConversionScenario : public EditorTestBase,
                           public ::testing::WithParamInterface<ScenarioCase> {};

TEST_P(ConversionScenario, ShowsAndInserts) {
    const ConversionCase& c = GetParam().conversion();
    start_with(GetParam().scenario->dictionary);
    SCOPED_TRACE(c.keys);
    editor.type(c.keys);
    EXPECT_EQ(editor.message_line(), c.message);
    EXPECT_EQ(test::utf8(editor.text()), c.text);
}

// かんじ's candidates after the first two: the whole reading's last, then the shorter stems'.
const std::string kKanjiPage = "a:幹事 s:缶じ d:巻じ f:蚊んじ j:課んじ [1/1]";

const Scenario kKanji = {
    {"かんじ /漢字/感じ/幹事/", "かん /缶/巻/", "か /蚊/課/", "すし /寿司/"},
    {
        {"kanji{Space}", "漢字＿", ""},
        {"kanji{Space}{Space}", "感じ＿", ""},
        // From the third Space on, a page of the candidates that are left, across the stems.
        {"kanji{Space}{Space}{Space}", kKanjiPage, ""},
        {"kanji{Space}{Space}{Space}{Up}", "感じ＿", ""},
        {"kanji{Space}{Space}{Space}x", "感じ＿", ""},
        {"kanji{Space}{Space}{Space}{Up}{Up}", "漢字＿", ""},
        {"kanji{Space}{Up}", "漢字＿", ""},
        // Space after Up goes on from the candidate Up went back to.
        {"kanji{Space}{Space}{Space}{Up}{Space}", kKanjiPage, ""},
        {"kanji{Space}{Space}{Up}{Space}", "感じ＿", ""},
        // Down steps as Space does.
        {"kanji{Space}{Down}", "感じ＿", ""},
        {"kanji{Space}{Down}{Down}", kKanjiPage, ""},
        {"kanji{Space}{Down}{Down}{Down}{Up}", kKanjiPage, ""},
        // Past the last page the candidates have run out: a word is offered for registration.
        // While it is empty the prompt is a place in the list: Space goes on to the whole
        // reading again, Up back to the page; Enter goes back to the kana, Left does nothing.
        {"kanji{Space}{Space}{Space}{Space}", "【登録：かんじ】＿", ""},
        {"kanji{Space}{Space}{Space}{Space}{Space}", "漢字＿", ""},
        {"kanji{Space}{Space}{Space}{Space}{Enter}", "かんじ＿", ""},
        {"kanji{Space}{Space}{Space}{Space}{Enter}{Enter}", "", "かんじ"},
        {"kanji{Space}{Space}{Space}{Space}{Up}", kKanjiPage, ""},
        {"kanji{Space}{Space}{Space}{Space}{Left}", "【登録：かんじ】＿", ""},
        // The selection keys, in either case, insert their candidate and end the pre-edit.
        {"kanji{Space}{Space}{Space}a", "", "幹事"},
        {"kanji{Space}{Space}{Space}s", "", "缶じ"},
        {"kanji{Space}{Space}{Space}j", "", "課んじ"},
        {"kanji{Space}{Space}{Space}D", "", "巻じ"},
        {"kanji{Space}{Space}{Space}sga", "が＿", "缶じ"},
        // A selection key past the page's end, and any other character, leave the page as it is.
        {"kanji{Space}{Space}{Space}k", kKanjiPage, ""},
        {"kanji{Space}{Space}{Space}q1.", kKanjiPage, ""},
        {"kanji{Space}{Space}{Space}q{Enter}", "", "幹事"},
        // Enter takes the page's first; Esc and Backspace go back to the pre-edit.
        {"kanji{Space}{Space}{Space}{Enter}", "", "幹事"},
        {"kanji{Space}{Space}{Space}{Esc}", "かんじ＿", ""},
        {"kanji{Space}{Space}{Space}{Esc}{Enter}", "", "かんじ"},
        {"kanji{Space}{Space}{Space}{BS}", "かん＿", ""},
        // Left and Right change the stem of the page's first candidate.
        {"kanji{Space}{Space}{Space}{Left}", "缶じ＿", ""},
        {"kanji{Space}{Space}{Space}{Left}{Right}", "漢字＿", ""},
        {"kanji{Space}{Left}{Space}{Space}", "a:蚊んじ s:課んじ [1/1]", ""},
        // Left and Right move the stem; nothing happens past either end.
        {"kanji{Space}{Left}", "缶じ＿", ""},
        {"kanji{Space}{Left}{Left}", "蚊んじ＿", ""},
        {"kanji{Space}{Left}{Left}{Left}", "蚊んじ＿", ""},
        {"kanji{Space}{Left}{Left}{Right}", "缶じ＿", ""},
        {"kanji{Space}{Left}{Right}", "漢字＿", ""},
        {"kanji{Space}{Right}", "漢字＿", ""},
        {"kanji{Space}{Left}{Space}", "巻じ＿", ""},
        // The key that ends the choice.
        {"kanji{Space}{Enter}", "", "漢字"},
        {"kanji{Space}{Space}{Enter}", "", "感じ"},
        {"kanji{Space}{Left}{Enter}", "", "缶じ"},
        {"kanji{Space}{Space}k", "k＿", "感じ"},
        {"kanji{Space}{Space}ka{Enter}", "", "感じか"},
        {"kanji{Space}{Space}.", "。＿", "感じ"},
        {"kanji{Space}{Esc}", "かんじ＿", ""},
        {"kanji{Space}{Esc}{Enter}", "", "かんじ"},
        {"kanji{Space}{Esc}{Space}", "漢字＿", ""},
        {"kanji{Space}{BS}", "かん＿", ""},
        {"kanji{Space}{BS}{F8}", "", "ka"},
        // Pending romaji is no part of the conversion.
        {"kanjik{Space}", "漢字＿", ""},
        {"nihon{Space}{Enter}{Enter}", "", "にほ"},
        // A letter that passed through stays behind a shorter stem that has an entry.
        {"kanjix{Space}", "漢字x＿", ""},
        {"kanjix{Space}{Enter}", "", "漢字x"},
        // A kana part without any entry offers to register a word for it; Esc, or Enter on an
        // empty word, goes back to the kana.
        {"tako{Space}", "【登録：たこ】＿", ""},
        {"tako{Space}{Esc}", "たこ＿", ""},
        {"tako{Space}{Enter}", "たこ＿", ""},
        {"tako{Space}{Enter}{Enter}", "", "たこ"},
        {"tako{Space}{Esc}{Space}", "【登録：たこ】＿", ""},
        // The word is typed as text is, its pieces converted from their own readings.
        {"tako{Space}sushi", "【登録：たこ】すし＿", ""},
        {"tako{Space}sushi{Space}", "【登録：たこ】寿司＿", ""},
        {"tako{Space}sushi{Space}{Esc}", "【登録：たこ】すし＿", ""},
        {"tako{Space}sushi{Space}{Esc}{Esc}", "【登録：たこ】＿", ""},
        {"tako{Space}sushi{Space}{Esc}{Esc}{Esc}", "たこ＿", ""},
        {"tako{Space}sushi{Space}{Enter}", "【登録：たこ】寿司＿", ""},
        {"tako{Space}sushi{Space}{Enter}ka{Space}{Space}{Enter}", "【登録：たこ】寿司課＿", ""},
        {"tako{Space}sushi{Space}{Enter}ka{Space}{Enter}{BS}", "【登録：たこ】寿司＿", ""},
        {"tako{Space}sushi{Space}{Enter}{Esc}", "たこ＿", ""},
        {"tako{Space}sushi{Space}{Enter}ka{Space}{Enter}{Enter}", "", "寿司蚊"},
        // A word registered comes first for its reading.
        {"tako{Space}sushi{Space}{Enter}{Enter}tako{Space}", "寿司＿", "寿司"},
        {"k{Space}", "k＿", ""},
    },
};

// Registration where the candidates run out, in a prompt of its own mode, and inside a prompt
// again, up to the deepest prompt: たこ, いか, えび and うに have no candidates.
const Scenario kRegistration = {
    kKanji.dictionary,
    {
        // Past the last page, by Space or Down: the word registered comes first afterwards.
        {"kanji{Space}{Down}{Down}{Down}", "【登録：かんじ】＿", ""},
        {"kanji{Space}{Space}{Space}{Space}sushi{Space}{Enter}{Enter}", "", "寿司"},
        {"kanji{Space}{Space}{Space}{Space}sushi{Space}{Enter}{Enter}kanji{Space}", "寿司＿",
         "寿司"},
        // Without any candidate the empty prompt stays where it is.
        {"tako{Space}{Space}", "【登録：たこ】＿", ""},
        {"tako{Space}{Up}", "【登録：たこ】＿", ""},
        // F10 switches the prompt's mode alone, told beside it; letters then go in as they are,
        // a blank too once the word has begun.
        {"tako{Space}{F10}", "【登録：たこ】＿ 【直接】", ""},
        {"tako{Space}{F10}{F10}", "【登録：たこ】＿ 【かな】", ""},
        {"tako{Space}{F10}ab c", "【登録：たこ】ab c＿", ""},
        {"tako{Space}{F10}abc{BS}", "【登録：たこ】ab＿", ""},
        {"tako{Space}{F10}abc{Enter}", "", "abc"},
        {"tako{Space}{F10}ab{F10}ka{Space}{Enter}{Enter}", "", "ab蚊"},
        {"tako{Space}{F10}abc{Enter}ka", "か＿", "abc"},
        {"tako{Space}{F10}{Esc}{Space}ka", "【登録：たこ】か＿", ""},
        // A reading inside the prompt without candidates, or whose candidates run out, opens a
        // prompt of its own; its word is registered and goes into the prompt around it.
        {"tako{Space}ika{Space}", "【登録：いか】＿", ""},
        {"tako{Space}ka{Space}{Space}{Space}", "【登録：か】＿", ""},
        {"tako{Space}ika{Space}sushi{Space}{Enter}", "【登録：いか】寿司＿", ""},
        {"tako{Space}ika{Space}sushi{Space}{Enter}{Enter}", "【登録：たこ】寿司＿", ""},
        {"tako{Space}ika{Space}sushi{Space}{Enter}{Enter}{Enter}", "", "寿司"},
        {"tako{Space}ika{Space}sushi{Space}{Enter}{Enter}{Enter}ika{Space}", "寿司＿", "寿司"},
        // Esc goes back one level at a time: to the kana of the prompt's reading, to the prompt
        // around it, to the text's kana.
        {"tako{Space}ika{Space}{Esc}", "【登録：たこ】いか＿", ""},
        {"tako{Space}ika{Space}{Esc}{Esc}", "【登録：たこ】＿", ""},
        {"tako{Space}ika{Space}{Esc}{Esc}{Esc}", "たこ＿", ""},
        // Three prompts at most: the deepest one's conversion shows the kana past its last.
        {"tako{Space}ika{Space}ebi{Space}", "【登録：えび】＿", ""},
        {"tako{Space}ika{Space}ebi{Space}uni{Space}", "【登録：えび】うに＿", ""},
        {"tako{Space}ika{Space}ebi{Space}uni{Space}{Enter}{Enter}", "【登録：いか】うに＿", ""},
        {"tako{Space}ika{Space}ebi{Space}uni{Space}{Enter}{Enter}{Enter}{Enter}", "", "うに"},
    },
};

// かいた as k a i t a: the keys かいた, かいt, かい, かi, か in this order, one candidate each.
const Scenario kOkurigana = {
    {"かいた /甲/", "かいt /乙/", "かい /丙/", "かi /丁/", "か /戊/", "きt /切/", "かk /書/",
     "かんj /感/"},
    {
        {"kaita{Space}", "甲＿", ""},
        {"kaita{Space}{Space}", "乙た＿", ""},
        // Okurigana candidates and plain ones in the order of the keys, on the page too.
        {"kaita{Space}{Space}{Space}", "a:丙た s:丁いた d:戊いた [1/1]", ""},
        {"kaita{Space}{Space}{Space}{Space}", "【登録：かいた】＿", ""},
        {"kaita{Space}{Space}{Space}{Space}{Space}", "甲＿", ""},
        {"kaita{Space}{Space}{Space}s", "", "丁いた"},
        {"kaita{Space}{Left}{Left}", "丁いた＿", ""},
        // っ records t, ん records n; an uppercase letter is made lowercase.
        {"kitte{Space}", "切って＿", ""},
        {"KAKU{Space}", "書く＿", ""},
        {"kanji{Space}", "感じ＿", ""},
    },
};

// An entry かi /書/ alone: かいた becomes 書いた.
const Scenario kKaki = {
    {"かi /書/"},
    {
        {"kaita{Space}", "書いた＿", ""},
        {"kaita{Space}{Enter}", "", "書いた"},
    },
};

// Two lines with one key form one list (lines with one key in the order of their bytes); a line
// without "/" offers nothing.
const Scenario kLines = {
    {"かんじ /感じ/幹事/", "かんじ /漢字/", "かん no candidates", "か /蚊/"},
    {
        {"kanji{Space}", "感じ＿", ""},
        {"kanji{Space}{Space}", "幹事＿", ""},
        {"kanji{Space}{Space}{Space}", "a:漢字 s:蚊んじ [1/1]", ""},
        // Up goes back across the lines of the key.
        {"kanji{Space}{Space}{Space}{Up}", "幹事＿", ""},
        {"kanji{Space}{Space}{Space}{Space}", "【登録：かんじ】＿", ""},
        {"kanji{Space}{Left}", "蚊んじ＿", ""},
        // Right onto a stem without an entry goes down again.
        {"kanji{Space}{Left}{Right}", "蚊んじ＿", ""},
        {"kann{Space}", "蚊ん＿", ""},
    },
};

// The whole reading has one candidate, the shorter stem's keys the others: Up goes back across
// the stems the Spaces passed.
const Scenario kAcrossStems = {
    {"あした /明日/", "あしt /足/", "あし /葦/脚/"},
    {
        {"ashita{Space}{Space}", "足た＿", ""},
        {"ashita{Space}{Space}{Up}", "明日＿", ""},
        {"ashita{Space}{Space}{Space}", "a:葦た s:脚た [1/1]", ""},
        {"ashita{Space}{Space}{Space}{Up}", "足た＿", ""},
        {"ashita{Space}{Space}{Space}{Up}{Up}", "明日＿", ""},
        {"ashita{Space}{Space}{Space}{Space}{Up}{Up}{Up}", "明日＿", ""},
        {"ashita{Space}{Space}{Space}{Up}{Up}{Enter}", "", "明日"},
    },
};

// Twenty candidates: two alone, then pages of seven (one for each selection key), seven and
// four.
const Scenario kPages = {
    {"き /木/気/期/機/器/基/記/貴/帰/起/希/危/寄/紀/規/季/輝/騎/棋/岐/"},
    {
        {"ki{Space}{Space}{Space}", "a:期 s:機 d:器 f:基 j:記 k:貴 l:帰 [1/3]", ""},
        {"ki{Space}{Space}{Space}{Space}", "a:起 s:希 d:危 f:寄 j:紀 k:規 l:季 [2/3]", ""},
        {"ki{Space}{Space}{Space}{Down}{Space}", "a:輝 s:騎 d:棋 f:岐 [3/3]", ""},
        {"ki{Space}{Space}{Space}{Space}{Space}{Space}", "【登録：き】＿", ""},
        {"ki{Space}{Space}{Space}{Space}{Space}{Space}{Up}", "a:輝 s:騎 d:棋 f:岐 [3/3]", ""},
        {"ki{Space}{Space}{Space}{Space}{Space}{Up}", "a:起 s:希 d:危 f:寄 j:紀 k:規 l:季 [2/3]",
         ""},
        {"ki{Space}{Space}{Space}{Space}{Space}x", "a:起 s:希 d:危 f:寄 j:紀 k:規 l:季 [2/3]", ""},
        {"ki{Space}{Space}{Space}{Space}xx", "気＿", ""},
        {"ki{Space}{Space}{Space}{Space}l", "", "季"},
        {"ki{Space}{Space}{Space}{Space}{Space}f", "", "岐"},
        {"ki{Space}{Space}{Space}{Space}{Space}j", "a:輝 s:騎 d:棋 f:岐 [3/3]", ""},
        {"ki{Space}{Space}{Space}{Space}{Enter}", "", "起"},
        {"ki{Space}{Space}{Space}{Space}{Esc}", "き＿", ""},
    },
};

// As many candidates on a page as fit in the line beside the count: two of twelve kanji each.
const std::string kTwelve = "一二三四五六七八九十百千";
const Scenario kWide = {
    {"ながい /長い/永い/" + kTwelve + "/" + kTwelve + "/" + kTwelve + "/" + kTwelve + "/" +
     kTwelve + "/"},
    {
        {"nagai{Space}{Space}{Space}", "a:" + kTwelve + " s:" + kTwelve + " [1/3]", ""},
        {"nagai{Space}{Space}{Space}{Space}{Space}", "a:" + kTwelve + " [3/3]", ""},
    },
};

// Every key that ends the choice without inserting: the kana come back on the message line at
// once, as they are what Enter then inserts, and a letter after it goes on from the kana.
const std::vector<std::string> kKeysThatInsertNothing = {
    "{End}", "{Home}", "{PgUp}", "{PgDn}", "{Tab}",   "{F2}",  "{F4}", "{F7}",  "{F8}",
    "{F9}",  "{F10}",  "{C-c}",  "{C-d}",  "{S-Tab}", "{Ins}", "{F1}", "{Esc}",
};

Scenario back_to_the_kana() {
    Scenario s{kKanji.dictionary, {}};
    for (const std::string& key : kKeysThatInsertNothing) {
        s.cases.push_back({"kanji{Space}" + key, "かんじ＿", ""});
        s.cases.push_back({"kanji{Space}{Space}" + key + "{Enter}", "", "かんじ"});
        s.cases.push_back({"kanji{Space}{Space}" + key + "ga", "かんじが＿", ""});
        // Pending romaji is kept, and shown again by the next key.
        s.cases.push_back({"kanjik{Space}" + key, "かんじ＿", ""});
        s.cases.push_back({"kanjik{Space}" + key + "a{Enter}", "", "かんじか"});
    }
    return s;
}

const Scenario kBackToTheKana = back_to_the_kana();

std::vector<ScenarioCase> all_cases() {
    std::vector<ScenarioCase> cases;
    for (const Scenario* s : {&kKanji, &kRegistration, &kOkurigana, &kKaki, &kLines, &kAcrossStems,
                              &kPages, &kWide, &kBackToTheKana}) {
        for (std::size_t i = 0; i < s->cases.size(); ++i)
            cases.push_back({s, i});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Keys, ConversionScenario, ::testing::ValuesIn(all_cases()));

// A candidate too long for the shown string is cut at a whole character, the rest of the kana
// kept behind it: 63 bytes are room for "xx" and 30 kanji, not for half of a 31st.
class LongCandidate : public EditorTestBase {};

TEST_F(LongCandidate, IsCutAtAWholeCharacter) {
    std::string kanji;
    for (int i = 0; i < 200; ++i)
        kanji += "漢";
    start_with({"かな /xx" + kanji + "/", "かい /" + kanji + "/"});
    std::string thirty;
    for (int i = 0; i < 30; ++i)
        thirty += "漢";
    // Each run of keys ends the pre-edit it opens; one whose keys run out is abandoned.
    editor.type("kana{Space}");
    EXPECT_EQ(editor.message_line(), "xx" + thirty + "＿");
    editor.type("kana{Space}{Enter}");
    EXPECT_EQ(test::utf8(editor.text()), "xx" + thirty);
    // With one kana behind the stem 61 bytes are left: 30 kanji and い.
    editor.type("kaii{Space}{Enter}");
    EXPECT_EQ(test::utf8(editor.text()), "xx" + thirty + thirty + "い");
}

// The candidate choice run on its own: it gives the key that ended it and leaves the kana part.
class ConversionRun : public EditorTestBase {
  protected:
    void SetUp() override { start_with({"かんじ /漢字/感じ/"}); }

    machine::Key run(std::string_view script) {
        auto parsed = frontend::parse_key_script(script);
        frontend::ScriptKeys keys(std::move(std::get<std::vector<frontend::ScriptKey>>(parsed)));
        editor.machine.keyboard().attach(&keys);
        const machine::Key r = editor.conversion.run(romaji);
        editor.machine.keyboard().attach(nullptr);
        return r;
    }

    struct RunCase {
        std::string keys;
        machine::Key returned;
        std::string text;  // UTF-8
    };

    void check(std::span<const RunCase> cases) {
        for (const RunCase& c : cases) {
            SCOPED_TRACE(c.keys);
            const std::string before = editor.text();
            romaji.clear();
            for (char ch : std::string_view("kanji"))
                romaji.step(static_cast<std::uint8_t>(ch));
            EXPECT_EQ(run(c.keys), c.returned);
            EXPECT_EQ(test::utf8(editor.text().substr(before.size())), c.text);
            EXPECT_EQ(as_string(romaji.kana()), kana("かんじ"));
            EXPECT_EQ(romaji.chunk_count(), 3);
        }
    }

    Romaji romaji;
};

TEST_F(ConversionRun, GivesTheKeyThatEndedTheChoice) {
    const RunCase cases[] = {
        {"{Esc}", {0x1B, 0x01}, ""},
        {"{Space}{Esc}", {0x1B, 0x01}, ""},
        {"{BS}", {0x08, 0x0E}, ""},
        {"{Down}{Up}{Esc}", {0x1B, 0x01}, ""},
        {"{PgDn}", {0x00, 0x51}, ""},
        {"{F7}", {0x00, 0x41}, ""},
        {"{Tab}", {0x09, 0x0F}, ""},
        {"{Enter}", {0x0D, 0x1C}, "漢字"},
        {"{Space}x", {'x', 0x2D}, "感じ"},
        // Delete has nothing to delete here: the choice goes on.
        {"{Del}{Space}{Esc}", {0x1B, 0x01}, ""},
        // Text from outside inserts what is shown and ends the choice; a blank from text is no
        // Space, a line end from text no Enter of the choice's own. (感じ came first by the
        // choice before these, 漢字 again by the third of them.)
        {"\u65E5", {0x93, 0x00}, "感じ"},
        {"{0x20:0x00}", {0x20, 0x00}, "感じ"},
        {"{Space}{0x0D:0x00}", {0x0D, 0x00}, "漢字"},
        {"{0x09:0x00}", {0x09, 0x00}, "漢字"},
    };
    check(cases);
}

// On a page: a key from text inserts the page's first candidate (and learns it, as Enter
// would), and a selection key ends the choice as Enter does, its candidate inserted.
class ConversionRunOnAPage : public ConversionRun {
  protected:
    void SetUp() override { start_with({"かんじ /漢字/感じ/幹事/監事/"}); }
};

TEST_F(ConversionRunOnAPage, ASelectionKeyIsGivenBackAsEnter) {
    const RunCase cases[] = {
        {"{Space}{Space}{Esc}", {0x1B, 0x01}, ""},
        {"{Space}{Space}qx{Space}k{Esc}", {0x1B, 0x01}, ""},
        {"{Space}{Space}\u65E5", {0x93, 0x00}, "幹事"},
        // 幹事 came first by the key from text: 感じ and 監事 are on the page now.
        {"{Space}{Space}s", {0x0D, 0x1C}, "監事"},
        // A page of two has no third: d does nothing there.
        {"{Space}{Space}d{Esc}", {0x1B, 0x01}, ""},
        {"{Space}{Space}{Space}{Up}s", {0x0D, 0x1C}, "感じ"},
    };
    check(cases);
}

}  // namespace
}  // namespace jot::input

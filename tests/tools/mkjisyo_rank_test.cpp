// SPDX-License-Identifier: GPL-3.0-or-later
// The ranking of the dictionary by word frequencies: libkkc-data's model read from a fixture
// trie, each line's candidates reordered, groups filled by frequency, the build reproducible
// and a ranked pair still taking a user's learned order at an upgrade.

#include <gtest/gtest.h>
#include <marisa.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "jisyo/jisyo_format.hpp"
#include "mkjisyo/cli.hpp"
#include "mkjisyo/group_fill.hpp"
#include "mkjisyo/kkc/kkc_model.hpp"
#include "mkjisyo/utf8_euc.hpp"
#include "mkjisyo/word_frequencies.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::mkjisyo {
namespace {

// The dictionary library the tool is built on.
using namespace jisyo;

using test::sjis;
using test::TempDir;

// A model entry: the UTF-8 key "reading/surface" and its log10 probability.
using ModelWord = std::pair<std::string, double>;

// Writes data.1gram.index and data.1gram as libkkc-data lays them out into dir/name.
void write_model(const TempDir& dir, const std::string& name, const std::vector<ModelWord>& words) {
    marisa::Keyset keys;
    for (const auto& [key, p] : words)
        keys.push_back(key.c_str());
    marisa::Trie trie;
    trie.build(keys);
    std::string records(trie.num_keys() * 6, '\0');
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto cost = static_cast<unsigned>(std::lround(-words[i].second * 65535.0 / 8.0));
        const std::size_t at = keys[i].id() * 6;
        records[at] = static_cast<char>(cost & 0xFF);
        records[at + 1] = static_cast<char>(cost >> 8);
    }
    dir.write(name + "/data.1gram", records);
    trie.save(dir.file(name + "/data.1gram.index").c_str());
}

WordFrequencies frequencies_of(const std::vector<ModelWord>& words) {
    TempDir dir;
    write_model(dir, "model", words);
    return read_kkc_model(dir.file("model"));
}

TEST(MkjisyoRankTest, ReadsTheModelsUnigramsInShiftJis) {
    const WordFrequencies f = frequencies_of(
        {{"かんじ/漢字", -3.0}, {"かんじ/感じ", -4.5}, {"/記号", -2.0}, {"か/書", -5.0}});
    EXPECT_EQ(f.size(), 3u);  // the key without a reading is left out
    ASSERT_TRUE(f.word(sjis("かんじ"), sjis("漢字")));
    EXPECT_NEAR(*f.word(sjis("かんじ"), sjis("漢字")), -3.0, 1e-3);
    EXPECT_NEAR(*f.word(sjis("かんじ"), sjis("感じ")), -4.5, 1e-3);
    EXPECT_FALSE(f.word(sjis("かんじ"), sjis("幹事")));
    EXPECT_FALSE(f.word(sjis("かん"), sjis("漢字")));
}

TEST(MkjisyoRankTest, RefusesAModelWhoseFilesDisagree) {
    TempDir dir;
    write_model(dir, "model", {{"かんじ/漢字", -3.0}, {"かんじ/感じ", -4.5}});
    dir.write("model/data.1gram", std::string(6, '\0'));
    EXPECT_THROW(read_kkc_model(dir.file("model")), std::runtime_error);
    dir.write("model/data.1gram.index", "not a trie");
    EXPECT_THROW(read_kkc_model(dir.file("model")), std::runtime_error);
}

struct RankCase {
    const char* what;
    std::string key;
    std::vector<std::string> candidates;  // UTF-8
    double first_bonus;
    std::vector<std::string> ranked;  // UTF-8
};

TEST(MkjisyoRankTest, RanksEachLinesCandidatesByFrequency) {
    const WordFrequencies f = frequencies_of({
        {"きょう/今日", -3.0},
        {"きょう/京", -4.0},
        {"きょう/梗", -6.0},
        {"きょう/強", -4.0},
        {"か/書", -5.0},
        {"かく/書く", -3.6},
        {"かき/書き", -4.0},
        {"か/欠", -3.5},
        {"かす/欠す", -1.0},  // す is not a kana of the letter k
        {"かる/狩る", -2.0},
    });
    const std::vector<RankCase> cases = {
        {"the most written first", "きょう", {"梗", "今日", "京"}, 0, {"今日", "京", "梗"}},
        {"equal frequencies keep their order",
         "きょう",
         {"強", "京", "今日"},
         0,
         {"今日", "強", "京"}},
        {"unknown ones last, in their order",
         "きょう",
         {"侠", "梗", "叫", "今日"},
         0,
         {"今日", "梗", "侠", "叫"}},
        {"nothing known: as it was", "きょう", {"侠", "叫"}, 0, {"侠", "叫"}},
        // 書: 10^-5 + 10^-3.6 + 10^-4 = 10^-3.44, more than 欠's 10^-3.5.
        {"an okurigana key adds its stem and the letter's forms",
         "かk",
         {"欠", "書", "狩"},
         0,
         {"書", "欠", "狩"}},
        {"a bonus for the first candidate", "きょう", {"京", "今日"}, 1.5, {"京", "今日"}},
        {"a bonus too small to change the order", "きょう", {"京", "今日"}, 0.5, {"今日", "京"}},
        {"no bonus for an unknown first candidate", "きょう", {"侠", "梗"}, 9, {"梗", "侠"}},
    };
    for (const RankCase& c : cases) {
        std::vector<std::string> candidates;
        for (const std::string& u : c.candidates)
            candidates.push_back(sjis(u));
        rank_candidates(sjis(c.key), candidates, f, c.first_bonus);
        std::vector<std::string> expected;
        for (const std::string& u : c.ranked)
            expected.push_back(sjis(u));
        EXPECT_EQ(candidates, expected) << c.what;
    }
    EXPECT_NEAR(*f.candidate(sjis("かk"), sjis("書")), std::log10(1e-5 + std::pow(10, -3.6) + 1e-4),
                1e-3);
    EXPECT_NEAR(*f.candidate(sjis("かk"), sjis("欠")), -3.5, 1e-3);
    EXPECT_NEAR(*f.candidate(sjis("かr"), sjis("狩")), -2.0, 1e-3);
    EXPECT_FALSE(f.candidate(sjis("かk"), sjis("狩")));
}

TEST(MkjisyoRankTest, SpellsAnUnknownCompoundByKnownWords) {
    const WordFrequencies f = frequencies_of({
        {"あっしゅく/圧縮", -4.0},
        {"りつ/率", -3.0},
        {"そつ/率", -5.0},
        {"あつ/圧", -4.5},
        {"しゅく/縮", -4.5},
    });
    struct SpellCase {
        const char* surface;
        std::optional<double> log10_p;
    };
    const std::vector<SpellCase> cases = {
        {"率", -3.0},      // a word's most probable reading
        {"圧縮率", -7.0},  // 圧縮 and 率 rather than 圧, 縮 and 率 (-12)
        {"圧縮縮", -8.5},
        {"圧縮機", std::nullopt},
    };
    for (const SpellCase& c : cases) {
        const std::optional<double> p = f.spelled(sjis(c.surface));
        ASSERT_EQ(p.has_value(), c.log10_p.has_value()) << c.surface;
        if (p) {
            EXPECT_NEAR(*p, *c.log10_p, 1e-3) << c.surface;
        }
    }
    // A line's frequency: its known words first, spelled ones only when none is known.
    EXPECT_NEAR(*best_frequency(sjis("りつ"), {sjis("圧縮率"), sjis("率")}, f), -3.0, 1e-3);
    EXPECT_NEAR(*best_frequency(sjis("あっしゅくりつ"), {sjis("圧縮率")}, f), -7.0, 1e-3);
    EXPECT_FALSE(best_frequency(sjis("あっしゅくき"), {sjis("圧縮機")}, f));
}

// Distinct keys of one first character: あ followed by two more kana.
std::string key_number(std::size_t n) {
    const std::string kana = sjis("あいうえおかきくけこさしすせそたちつてとなにぬねの");
    const std::size_t count = kana.size() / 2;
    return sjis("あ") + kana.substr(n / count % count * 2, 2) + kana.substr(n % count * 2, 2);
}

std::vector<std::string> keys_of(const Group& group) {
    std::vector<std::string> keys;
    for (const std::string& line : group.lines)
        keys.push_back(line.substr(0, line.find(' ')));
    return keys;
}

// The first source fills the group but for room for one line of 17 bytes; the second offers
// a short line of an unknown word and a longer one of a known word, the third a known word.
std::vector<std::vector<SkkEntry>> nearly_full_group() {
    std::vector<SkkEntry> first;
    std::size_t bytes = 0;
    for (std::size_t n = 0; bytes + 400 <= kGroupLimit - 17; ++n) {
        first.push_back({key_number(n), {std::string(190, 'a')}});
        bytes += key_number(n).size() + 3 + 191;
    }
    first.push_back(
        {key_number(first.size()),
         {std::string(kGroupLimit - 17 - bytes - key_number(first.size()).size() - 4, 'b')}});
    return {std::move(first),
            {{sjis("あん"), {sjis("案")}}, {sjis("あいさつ"), {sjis("挨拶")}}},
            {{sjis("あお"), {sjis("青")}}}};
}

TEST(MkjisyoRankTest, FillsAFullGroupWithTheMostWrittenWordsLines) {
    const WordFrequencies f = frequencies_of({{"あいさつ/挨拶", -4.0}, {"あお/青", -3.0}});
    const WordFrequencies parts = frequencies_of({{"あい/挨", -4.0}, {"さつ/拶", -4.0}});
    struct FillCase {
        const char* what;
        const WordFrequencies* frequencies;
        std::string kept;
    };
    const std::vector<FillCase> cases = {
        {"the sources' order: the shorter line of the second source", nullptr, sjis("あん")},
        // The later sources together: the third source's more written word comes first.
        {"by frequency: the most written word of the later sources", &f, sjis("あお")},
        {"by frequency: a word spelled by known words", &parts, sjis("あいさつ")},
    };
    for (const FillCase& c : cases) {
        DropStats drops;
        const std::vector<Group> groups =
            fill_groups(nearly_full_group(), drops, Ranking{c.frequencies, 0});
        ASSERT_EQ(groups.size(), 1u);
        const std::vector<std::string> keys = keys_of(groups[0]);
        EXPECT_NE(std::find(keys.begin(), keys.end(), c.kept), keys.end()) << c.what;
        EXPECT_EQ(drops.count(Drop::kKeyGroupFull), 2u) << c.what;
        EXPECT_LE(groups[0].bytes, kGroupLimit);
    }
}

std::string euc(std::string_view utf8) {
    Utf8ToEuc to_euc;
    return to_euc.convert(utf8).value_or("");
}

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

CliRun run(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_mkjisyo(args, out, err, kCommandName);
    return {status, out.str(), err.str()};
}

// Two sources and a model of some of their words.
void write_sources(const TempDir& dir) {
    dir.write("SKK-JISYO.first", euc("かk /欠/書/\n"
                                     "きょう /梗/京/今日/\n"
                                     "かんじ /感じ/漢字/\n"));
    dir.write("SKK-JISYO.second", euc("きょう /強/今日/\n"
                                      "かんじ /幹事/漢字/\n"
                                      "かい /回/会/\n"));
    write_model(dir, "model",
                {{"きょう/今日", -3.0},
                 {"きょう/京", -4.0},
                 {"かんじ/漢字", -3.5},
                 {"かく/書く", -3.0},
                 {"か/欠", -4.0},
                 {"かい/会", -3.2},
                 {"かい/回", -3.4}});
}

CliRun build(const TempDir& dir, const std::string& out, bool ranked) {
    std::vector<std::string> args = {"-o", dir.file(out)};
    if (ranked) args.insert(args.end(), {"--frequencies", dir.file("model")});
    args.insert(args.end(), {dir.file("SKK-JISYO.first"), dir.file("SKK-JISYO.second")});
    return run(args);
}

TEST(MkjisyoRankTest, BuildRanksTheSameBytesTwice) {
    TempDir dir;
    write_sources(dir);
    for (const char* out : {"one", "two"}) {
        const CliRun built = build(dir, out, true);
        ASSERT_EQ(built.status, 0) << built.err;
        EXPECT_NE(built.out.find(dir.file("model") + ": 7 words"), std::string::npos) << built.out;
    }
    EXPECT_EQ(dir.read("one/jisyo.dic"), sjis("かk /書/欠/\nかい /会/回/\nかんじ /漢字/感じ/幹事/\n"
                                              "きょう /今日/京/梗/強/\n"));
    EXPECT_EQ(dir.read("one/jisyo.dic"), dir.read("two/jisyo.dic"));
    EXPECT_EQ(dir.read("one/jisyo.idx"), dir.read("two/jisyo.idx"));
    EXPECT_EQ(run({"--check", dir.file("one")}).status, 0);
}

// An installed pair built before the ranking, with an order the user learned, is brought up
// to the ranked pair at an upgrade: the user's order kept, the rest ranked.
TEST(MkjisyoRankTest, ARankedPairTakesTheUsersLearnedOrder) {
    TempDir dir;
    write_sources(dir);
    ASSERT_EQ(build(dir, "old", false).status, 0);
    ASSERT_EQ(build(dir, "new", true).status, 0);
    const std::string old_dic = dir.read("old/jisyo.dic");
    ASSERT_EQ(old_dic, sjis("かk /欠/書/\nかい /回/会/\nかんじ /感じ/漢字/幹事/\n"
                            "きょう /梗/京/今日/強/\n"));
    // Learning moved 強 to the front of its line.
    dir.write("user/jisyo.idx", dir.read("old/jisyo.idx"));
    dir.write("user/jisyo.dic", sjis("かk /欠/書/\nかい /回/会/\nかんじ /感じ/漢字/幹事/\n"
                                     "きょう /強/梗/京/今日/\n"));
    ASSERT_EQ(run({"--check", dir.file("user"), "--against", dir.file("old")}).status, 0);
    const CliRun merged =
        run({"--merge", dir.file("user"), "--into", dir.file("new"), "-o", dir.file("out")});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(dir.read("out/jisyo.dic"), sjis("かk /欠/書/\nかい /回/会/\nかんじ /感じ/漢字/幹事/\n"
                                              "きょう /強/梗/京/今日/\n"));
    EXPECT_EQ(run({"--check", dir.file("out"), "--against", dir.file("new")}).status, 0);
}

TEST(MkjisyoRankTest, RejectsBadRankingOptions) {
    TempDir dir;
    write_sources(dir);
    const std::string source = dir.file("SKK-JISYO.first");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--frequencies"}, 2, "--frequencies needs a directory"},
        {{"--first-bonus"}, 2, "--first-bonus needs a number"},
        {{"--first-bonus", "1", source}, 2, "--first-bonus goes with --frequencies"},
        {{"--frequencies", dir.file("model"), "--first-bonus", "x", source}, 2, "not x"},
        {{"--frequencies", dir.file("model"), "--check", dir.path()}, 2, "go with SOURCE files"},
        {{"--frequencies", dir.file("nowhere"), source}, 1, "cannot be read as a marisa trie"},
        {{"--help"}, 0, "--frequencies MODELDIR [--first-bonus LOG10] SOURCE..."},
    };
    for (const Case& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.says;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
}

}  // namespace
}  // namespace jot::mkjisyo

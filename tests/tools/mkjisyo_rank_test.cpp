// SPDX-License-Identifier: GPL-3.0-or-later
// The ranking of the dictionary by word frequencies: libkkc-data's model read from a fixture
// trie, frequencies at a phrase's start from its bigrams, compounds spelled by its words, a
// Japanese text's runs of kanji counted, each line's candidates reordered, groups filled by
// frequency per byte, the build reproducible and a ranked pair still taking a user's learned
// order at an upgrade.

#include <gtest/gtest.h>
#include <marisa.h>

#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "jisyo/jisyo_format.hpp"
#include "mkjisyo/candidate_rank.hpp"
#include "mkjisyo/cli.hpp"
#include "mkjisyo/group_fill.hpp"
#include "mkjisyo/kkc/kkc_model.hpp"
#include "mkjisyo/text_counts.hpp"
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

// A model entry: the UTF-8 key "reading/surface" (or a surface alone, as <s>), its log10
// probability and the log10 weight of its unseen followers.
struct ModelEntry {
    std::string key;
    double log10_p;
    double log10_backoff = 0.0;
};

// log10 P(word | previous), by the UTF-8 keys.
struct ModelBigram {
    std::string previous;
    std::string word;
    double log10_p;
};

void put_cost(std::string& records, std::size_t at, double log10) {
    const auto cost = static_cast<unsigned>(std::lround(-log10 * 65535.0 / 8.0));
    records[at] = static_cast<char>(cost & 0xFF);
    records[at + 1] = static_cast<char>(cost >> 8);
}

void put_id(std::string& records, std::size_t at, std::size_t id) {
    for (std::size_t i = 0; i < 4; ++i)
        records[at + i] = static_cast<char>(id >> (8 * i) & 0xFF);
}

// Writes data.1gram.index, data.1gram and data.2gram as libkkc-data lays them out into
// dir/name.
void write_model(const TempDir& dir, const std::string& name, const std::vector<ModelEntry>& words,
                 const std::vector<ModelBigram>& bigrams = {}) {
    marisa::Keyset keys;
    for (const ModelEntry& w : words)
        keys.push_back(w.key.c_str());
    marisa::Trie trie;
    trie.build(keys);
    std::map<std::string, std::size_t> ids;
    std::string records(trie.num_keys() * 6, '\0');
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::size_t id = keys[i].id();
        ids[words[i].key] = id;
        put_cost(records, id * 6, words[i].log10_p);
        put_cost(records, id * 6 + 2, words[i].log10_backoff);
    }
    std::string pairs(bigrams.size() * 12, '\0');
    for (std::size_t i = 0; i < bigrams.size(); ++i) {
        put_id(pairs, i * 12, ids.at(bigrams[i].word));
        put_id(pairs, i * 12 + 4, ids.at(bigrams[i].previous));
        put_cost(pairs, i * 12 + 8, bigrams[i].log10_p);
    }
    dir.write(name + "/data.1gram", records);
    dir.write(name + "/data.2gram", pairs);
    trie.save(dir.file(name + "/data.1gram.index").c_str());
}

WordFrequencies frequencies_of(const std::vector<ModelEntry>& words,
                               const std::vector<ModelBigram>& bigrams = {}) {
    TempDir dir;
    write_model(dir, "model", words, bigrams);
    return read_kkc_model(dir.file("model"));
}

std::vector<std::string> sjis_all(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const std::string& u : utf8)
        out.push_back(sjis(u));
    return out;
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
    const std::string unigrams = dir.read("model/data.1gram");
    dir.write("model/data.2gram", std::string(13, '\0'));  // not whole records
    EXPECT_THROW(read_kkc_model(dir.file("model")), std::runtime_error);
    std::filesystem::remove(dir.file("model/data.2gram"));
    EXPECT_THROW(read_kkc_model(dir.file("model")), std::runtime_error);
    dir.write("model/data.2gram", "");
    EXPECT_NO_THROW(read_kkc_model(dir.file("model")));
    dir.write("model/data.1gram", std::string(6, '\0'));
    EXPECT_THROW(read_kkc_model(dir.file("model")), std::runtime_error);
    dir.write("model/data.1gram.index", "not a trie");
    EXPECT_THROW(read_kkc_model(dir.file("model")), std::runtime_error);
}

TEST(MkjisyoRankTest, TellsTheWordsAfterWhichAPhraseBegins) {
    struct Case {
        const char* surface;
        bool ends_phrase;
    };
    const std::vector<Case> cases = {
        {"<s>", true},       {"は", true},    {"から", true}, {"、", true},
        {"（", true},        {"」", true},    {"教", false},  {"今日", false},
        {"キリスト", false}, {"ー", false},   {"ABC", false}, {"１２", false},
        {"々", false},       {"の子", false}, {"<", true},    {"する", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ends_phrase(c.surface), c.ends_phrase) << c.surface;
    }
}

// 教 is written more often than 今日, but mostly after another word of a compound (キリスト教):
// at a phrase's start, after <s> or は, 今日 is. F is the mass of the word after a boundary,
// A after any word, both by the bigrams; the rest of its unigram, P - A, is shared out as the
// model's average share of bigrams after a boundary, ΣF / ΣA.
TEST(MkjisyoRankTest, CountsAWordAtAPhrasesStartFromTheBigrams) {
    const WordFrequencies f = frequencies_of({{"<s>", -2.0},
                                              {"は/は", -2.0},
                                              {"きりすと/キリスト", -3.0},
                                              {"きょう/教", -3.0},
                                              {"きょう/今日", -3.5},
                                              {"きょう/京", -4.0}},
                                             {{"きりすと/キリスト", "きょう/教", -0.2},
                                              {"は/は", "きょう/今日", -2.0},
                                              {"<s>", "きょう/今日", -2.5}});
    const double after_christ = std::pow(10, -3.0 - 0.2);
    const double after_wa = std::pow(10, -2.0 - 2.0);
    const double after_start = std::pow(10, -2.0 - 2.5);
    const double share = (after_wa + after_start) / (after_wa + after_start + after_christ);
    struct Case {
        const char* surface;
        double start;
    };
    const std::vector<Case> cases = {
        {"教", share * (std::pow(10, -3.0) - after_christ)},
        {"今日", after_wa + after_start + share * (std::pow(10, -3.5) - after_wa - after_start)},
        {"京", share * std::pow(10, -4.0)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(f.word(sjis("きょう"), sjis(c.surface))) << c.surface;
        EXPECT_NEAR(*f.word(sjis("きょう"), sjis(c.surface)), std::log10(c.start), 2e-3)
            << c.surface;
    }
    std::vector<std::string> line = sjis_all({"教", "京", "今日"});
    rank_candidates(sjis("きょう"), line, Ranking{&f});
    EXPECT_EQ(line, sjis_all({"今日", "教", "京"}));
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
        {"しゅう/終", -4.0},
        {"たん/端", -4.0},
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
        // Spelled by known words, 終端 would be known (10^-8); a guess, it waits with the rest.
        {"a pair the model lacks is not spelled",
         "しゅうたん",
         {"周端", "終端"},
         0,
         {"周端", "終端"}},
    };
    for (const RankCase& c : cases) {
        std::vector<std::string> candidates = sjis_all(c.candidates);
        rank_candidates(sjis(c.key), candidates, Ranking{&f, c.first_bonus});
        EXPECT_EQ(candidates, sjis_all(c.ranked)) << c.what;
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
        const char* reading;
        const char* surface;
        std::optional<double> log10_p;
    };
    const std::vector<SpellCase> cases = {
        {"", "率", -3.0},      // a word's most probable reading
        {"", "圧縮率", -7.0},  // 圧縮 and 率 rather than 圧, 縮 and 率 (-12)
        {"", "圧縮縮", -8.5},
        {"", "圧縮機", std::nullopt},
        {"あっしゅくりつ", "圧縮率", -7.0},
        {"あっしゅくそつ", "圧縮率", -9.0},  // the reading takes 率's other word
        {"あつしゅくりつ", "圧縮率", -12.0},
        {"あっしゅくひ", "圧縮率", std::nullopt},  // no word reads ひ
    };
    for (const SpellCase& c : cases) {
        const std::optional<double> p = f.spelled(sjis(c.reading), sjis(c.surface));
        ASSERT_EQ(p.has_value(), c.log10_p.has_value()) << c.reading << " " << c.surface;
        if (p) {
            EXPECT_NEAR(*p, *c.log10_p, 1e-3) << c.reading << " " << c.surface;
        }
    }
    // What the fill weighs a candidate by: the pair's own frequency, else spelled, by the key's
    // reading when that spells it, else by any.
    const Ranking model{&f};
    struct WrittenCase {
        const char* key;
        const char* candidate;
        std::optional<double> log10_p;
    };
    const std::vector<WrittenCase> written_cases = {
        {"りつ", "率", -3.0},
        {"あっしゅくそつ", "圧縮率", -9.0},
        {"あっしゅくりつ", "圧縮率", -7.0},
        {"ひ", "圧縮率", -7.0},
        {"あっしゅくきn", "圧縮機", std::nullopt},
    };
    for (const WrittenCase& c : written_cases) {
        const auto p = written(model, sjis(c.key), sjis(c.candidate), Unknown::kSpelled);
        ASSERT_EQ(p.has_value(), c.log10_p.has_value()) << c.key;
        if (p) {
            EXPECT_NEAR(*p, *c.log10_p, 1e-3) << c.key;
        }
    }
    EXPECT_FALSE(written(model, sjis("あっしゅくりつ"), sjis("圧縮率"), Unknown::kLeftOut));
}

// A compound is spelled word after word by the bigrams: 関連項目 as 関連 and then 項目 after
// it; a pair the bigrams lack falls back on the previous word's backoff and the unigram.
TEST(MkjisyoRankTest, SpellsACompoundByTheBigramsOfItsWords) {
    const WordFrequencies f =
        frequencies_of({{"<s>", -1.0},
                        {"かんれん/関連", -3.0, -0.5},
                        {"せきれん/関連", -2.5},
                        {"こうもく/項目", -3.0}},
                       {{"<s>", "かんれん/関連", -2.0}, {"かんれん/関連", "こうもく/項目", -1.0}});
    // Only 関連 follows <s>: it has all of the model's share after a boundary, ΣF / ΣA.
    const double after_start = std::pow(10, -3.0);
    const double share = after_start / (after_start + std::pow(10, -3.0 - 1.0));
    const double kanren = -3.0;  // all of it after <s>
    const double sekiren = std::log10(share * std::pow(10, -2.5));
    struct Case {
        const char* reading;
        const char* surface;
        std::optional<double> log10_p;
    };
    const std::vector<Case> cases = {
        {"かんれんこうもく", "関連項目", kanren - 1.0},
        {"せきれんこうもく", "関連項目", sekiren + 0.0 - 3.0},  // no bigram: backoff 0
        {"", "関連項目", std::max(kanren - 1.0, sekiren - 3.0)},
        {"こうもくかんれん", "項目関連",
         std::log10(share * (std::pow(10, -3.0) - std::pow(10, -4.0))) - 3.0},
        {"かんれんこうもく", "関連項", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> p = f.spelled(sjis(c.reading), sjis(c.surface));
        ASSERT_EQ(p.has_value(), c.log10_p.has_value()) << c.reading;
        if (p) {
            EXPECT_NEAR(*p, *c.log10_p, 2e-3) << c.reading;
        }
    }
}

// The text says how often a surface is written; the model how it is read. 共 is read とも
// ten times as often as きょう.
TEST(MkjisyoRankTest, MixesTheTextsCountsWithTheModel) {
    const WordFrequencies f = frequencies_of({{"とも/共", -3.0},
                                              {"きょう/共", -4.0},
                                              {"きょう/今日", -3.0},
                                              {"かんじ/漢字", -5.0},
                                              {"かんじ/感じ", -4.0}});
    TextCounts text;
    text.add_text("共に共に今日、漢字、漢字、漢字、漢字、平仮名", false);
    ASSERT_EQ(text.runs(), 8u);
    const double together = std::log10(2.0 / 8);
    struct Case {
        const char* what;
        const char* key;
        const char* candidate;
        const WordFrequencies* model;
        std::optional<double> log10_p;
    };
    const std::vector<Case> cases = {
        {"the text alone", "かんじ", "漢字", nullptr, std::log10(4.0 / 8)},
        {"the text alone knows no reading", "きょう", "共", nullptr, together},
        {"the mean of both", "かんじ", "漢字", &f, std::log10((1e-5 + 4.0 / 8) / 2)},
        {"the text's share read so", "きょう", "共", &f,
         std::log10((1e-4 + std::pow(10, together) * 1e-4 / 1.1e-3) / 2)},
        {"an okurigana key reads its stem", "ともn", "共", &f,
         std::log10((1e-3 + std::pow(10, together) * 1e-3 / 1.1e-3) / 2)},
        {"a surface of one reading", "きょう", "今日", &f, std::log10((1e-3 + 1.0 / 8) / 2)},
        {"the model alone", "かんじ", "感じ", &f, std::log10(1e-4 / 2)},
        {"the text's surface the model lacks", "ひらがな", "平仮名", &f, std::log10(1.0 / 8 / 2)},
        {"neither", "かな", "仮名", &f, std::nullopt},
    };
    for (const Case& c : cases) {
        const Ranking ranking{c.model, 0.0, &text};
        const auto p = written(ranking, sjis(c.key), sjis(c.candidate), Unknown::kLeftOut);
        ASSERT_EQ(p.has_value(), c.log10_p.has_value()) << c.what;
        if (p) {
            EXPECT_NEAR(*p, *c.log10_p, 2e-3) << c.what;
        }
    }
    EXPECT_NEAR(*f.reading_share(sjis("きょう"), sjis("共")), std::log10(1e-4 / 1.1e-3), 2e-3);
    EXPECT_FALSE(f.reading_share(sjis("きょう"), sjis("京")));
}

TEST(MkjisyoRankTest, CountsTheRunsOfKanjiOfAText) {
    // The model's words that continue a run into kana: a run before them is their stem.
    const auto is_word = [](std::string_view s) { return s == sjis("教え") || s == sjis("強い"); };
    struct Case {
        const char* what;
        const char* text;
        bool html;
        std::size_t runs;
        std::map<std::string, std::size_t> counts;  // UTF-8
        std::size_t distinct;
    };
    const std::vector<Case> cases = {
        {"runs whole", "関連項目を参照。関連項目", false, 3, {{"関連項目", 2}, {"関連", 0}}, 2},
        {"markup is no text", "<a title=\"漢字\">仮名</a>", true, 1, {{"仮名", 1}, {"漢字", 0}}, 1},
        {"in plain text it is", "a<b 漢字>c", false, 1, {{"漢字", 1}}, 1},
        {"a stem counts in the total only",
         "教えて強く強い今日は",
         false,
         4,
         {{"教", 0}, {"強", 1}, {"今日", 1}},
         2},
        {"々 is of the run", "時々", false, 1, {{"時々", 1}}, 1},
        {"katakana is not counted", "ファイルを開く", false, 1, {{"開", 1}, {"ファイル", 0}}, 1},
        {"a broken byte ends a run", "漢\xff字", false, 2, {{"漢", 1}, {"字", 1}}, 2},
        {"a kanji Shift-JIS lacks (JIS X 0212)", "丂、漢", false, 2, {{"漢", 1}}, 1},
    };
    for (const Case& c : cases) {
        TextCounts counts(is_word);
        counts.add_text(c.text, c.html);
        EXPECT_EQ(counts.runs(), c.runs) << c.what;
        EXPECT_EQ(counts.distinct(), c.distinct) << c.what;
        for (const auto& [surface, n] : c.counts) {
            const std::optional<double> share = counts.share(sjis(surface));
            ASSERT_EQ(share.has_value(), n > 0) << c.what << ": " << surface;
            if (share) {
                EXPECT_NEAR(*share, std::log10(double(n) / double(c.runs)), 1e-9) << c.what;
            }
        }
    }
}

TEST(MkjisyoRankTest, ReadsATextFromFilesAndDirectories) {
    TempDir dir;
    dir.write("help/a.html", "<p>漢字</p>");
    dir.write("help/sub/b.txt", "漢字<仮名>");
    dir.write("help/c.png", "漢字");
    dir.write("page.ja.html", "<b>仮名</b>");
    const std::vector<std::filesystem::path> paths = {dir.file("help"), dir.file("page.ja.html")};
    EXPECT_EQ(text_files(paths),
              (std::vector<std::filesystem::path>{
                  dir.file("help/a.html"), dir.file("help/sub/b.txt"), dir.file("page.ja.html")}));
    const TextCounts counts = read_text_counts(paths);
    EXPECT_EQ(counts.runs(), 4u);
    EXPECT_NEAR(*counts.share(sjis("漢字")), std::log10(0.5), 1e-9);
    EXPECT_NEAR(*counts.share(sjis("仮名")), std::log10(0.5), 1e-9);
    EXPECT_THROW(read_text_counts({dir.file("nowhere")}), std::runtime_error);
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

// A first source that fills the group of あ but for `room` bytes.
std::vector<SkkEntry> first_source_leaving(std::size_t room) {
    std::vector<SkkEntry> first;
    std::size_t bytes = 0;
    for (std::size_t n = 0; bytes + 400 <= kGroupLimit - room; ++n) {
        first.push_back({key_number(n), {std::string(190, 'a')}});
        bytes += key_number(n).size() + 3 + 191;
    }
    first.push_back(
        {key_number(first.size()),
         {std::string(kGroupLimit - room - bytes - key_number(first.size()).size() - 4, 'b')}});
    return first;
}

// The first source fills the group but for room for one line of 17 bytes; the second offers
// a short line of an unknown word and a longer one of a known word, the third a known word.
std::vector<std::vector<SkkEntry>> nearly_full_group() {
    return {first_source_leaving(17),
            {{sjis("あん"), {sjis("案")}}, {sjis("あいさつ"), {sjis("挨拶")}}},
            {{sjis("あお"), {sjis("青")}}}};
}

// The group's lines that the first source did not bring, in UTF-8.
std::vector<std::string> later_lines(const Group& group) {
    std::vector<std::string> lines;
    for (const std::string& line : group.lines) {
        if (line.find(" /aaa") == std::string::npos && line.find(" /bbb") == std::string::npos)
            lines.push_back(test::utf8(line));
    }
    return lines;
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
            fill_groups(nearly_full_group(), drops, Ranking{c.frequencies});
        ASSERT_EQ(groups.size(), 1u);
        const std::vector<std::string> keys = keys_of(groups[0]);
        EXPECT_NE(std::find(keys.begin(), keys.end(), c.kept), keys.end()) << c.what;
        EXPECT_EQ(drops.count(Drop::kKeyGroupFull), 2u) << c.what;
        EXPECT_LE(groups[0].bytes, kGroupLimit);
    }
}

// Room for 21 bytes: the two most written candidates' lines (10 bytes each), not 藍 and 哀,
// which a later line of their key would have taken whole.
TEST(MkjisyoRankTest, TakesTheLaterSourcesCandidatesByFrequencyPerByte) {
    const WordFrequencies f = frequencies_of(
        {{"あい/愛", -3.0}, {"あい/藍", -5.0}, {"あい/哀", -6.0}, {"あお/青", -4.0}});
    DropStats drops;
    const std::vector<Group> groups = fill_groups({first_source_leaving(21),
                                                   {{sjis("あい"), sjis_all({"哀", "藍", "愛"})}},
                                                   {{sjis("あお"), {sjis("青")}}}},
                                                  drops, Ranking{&f});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(later_lines(groups[0]), (std::vector<std::string>{"あい /愛/\n", "あお /青/\n"}));
    EXPECT_EQ(drops.count(Drop::kCandidateGroupFull), 2u);
    EXPECT_EQ(drops.count(Drop::kKeyGroupFull), 0u);
    EXPECT_EQ(groups[0].bytes, kGroupLimit - 1);
}

// Once 愛's line is kept, 藍 costs its own 3 bytes only (10^-4.5 / 3), more than the 9 bytes
// of あえ's line (10^-4.2 / 9): 藍 takes the room both wanted.
TEST(MkjisyoRankTest, WeighsAKeptLinesOtherCandidatesAgain) {
    const WordFrequencies f =
        frequencies_of({{"あい/愛", -3.0}, {"あい/藍", -4.5}, {"あえ/e", -4.2}});
    DropStats drops;
    const std::vector<Group> groups = fill_groups(
        {first_source_leaving(19), {{sjis("あい"), sjis_all({"藍", "愛"})}, {sjis("あえ"), {"e"}}}},
        drops, Ranking{&f});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(later_lines(groups[0]), (std::vector<std::string>{"あい /愛/藍/\n"}));
    EXPECT_EQ(drops.count(Drop::kKeyGroupFull), 1u);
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

CliRun build(const TempDir& dir, const std::string& out, bool ranked, bool text = false) {
    std::vector<std::string> args = {"-o", dir.file(out)};
    if (ranked) args.insert(args.end(), {"--frequencies", dir.file("model")});
    if (text) args.insert(args.end(), {"--text", dir.file("text")});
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

// A text that writes 強 often puts it first, by the mean of the model's 10^-3 for 今日 and
// the text's share of 強, which the model does not know.
TEST(MkjisyoRankTest, BuildRanksByATextToo) {
    TempDir dir;
    write_sources(dir);
    dir.write("text/page.html", "<p>強、強、強<b>今日</b></p>");
    for (const char* out : {"one", "two"}) {
        const CliRun built = build(dir, out, true, true);
        ASSERT_EQ(built.status, 0) << built.err;
        EXPECT_NE(built.out.find("text: 4 runs of kanji, 2 distinct"), std::string::npos)
            << built.out;
    }
    EXPECT_EQ(dir.read("one/jisyo.dic"), sjis("かk /書/欠/\nかい /会/回/\nかんじ /漢字/感じ/幹事/\n"
                                              "きょう /強/今日/京/梗/\n"));
    EXPECT_EQ(dir.read("one/jisyo.dic"), dir.read("two/jisyo.dic"));
    // The text alone ranks too.
    ASSERT_EQ(build(dir, "text_only", false, true).status, 0);
    EXPECT_NE(dir.read("text_only/jisyo.dic").find(sjis("きょう /強/今日/梗/京/\n")),
              std::string::npos);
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
    // Told the pair the user's was copied from, the merge keeps the learned line only: the
    // lines as the old pair had them take the ranked order.
    const CliRun told = run({"--merge", dir.file("user"), "--into", dir.file("new"), "--from",
                             dir.file("old"), "-o", dir.file("told")});
    ASSERT_EQ(told.status, 0) << told.err;
    EXPECT_NE(told.out.find("1 of 4 lines in the user's order, 3 keys as " + dir.file("old") +
                            " has them"),
              std::string::npos)
        << told.out;
    EXPECT_EQ(dir.read("told/jisyo.dic"),
              sjis("かk /書/欠/\nかい /会/回/\nかんじ /漢字/感じ/幹事/\n"
                   "きょう /強/梗/京/今日/\n"));
    EXPECT_EQ(run({"--check", dir.file("told"), "--against", dir.file("new")}).status, 0);
    EXPECT_EQ(run({"--merge", dir.file("user"), "--into", dir.file("new"), "--from",
                   dir.file("nowhere"), "-o", dir.file("nothing")})
                  .status,
              1);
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
        {{"--text", dir.path(), "--check", dir.path()}, 2, "go with SOURCE files"},
        {{"--text"}, 2, "--text needs a file or a directory"},
        {{"--from", dir.path(), source}, 2, "--from goes with --merge USERDIR --into NEWDIR"},
        {{"--frequencies", dir.file("nowhere"), source}, 1, "cannot be read as a marisa trie"},
        {{"--text", dir.file("nowhere"), source}, 1, "neither a file nor a directory"},
        {{"--help"}, 0, "[--frequencies MODELDIR] [--text PATH]... [--first-bonus LOG10] SOURCE"},
        {{"--help"}, 0, "--merge USERDIR --into NEWDIR [-o DIR] [--from COPIEDDIR]"},
    };
    for (const Case& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.says;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
}

}  // namespace
}  // namespace jot::mkjisyo

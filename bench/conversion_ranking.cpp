// SPDX-License-Identifier: GPL-3.0-or-later
// How well dictionary pairs rank: the kanji words of a Japanese text that nobody here wrote
// (the Japanese manual pages: manpages-ja and manpages-ja-dev), each typed as its reading in
// romaji and converted, counted against each pair given.
//
// The words: every longest run of kanji (and 々) in the pages' text, roff comments left out,
// that the SKK sources list as a candidate of exactly one plain (okuri-nasi) reading; runs
// with no reading there, or with several (今日: きょう, こんにち), are counted and left out,
// since the text does not say which was meant, and so are runs before hiragana that the
// sources' okurigana lines list (呼 of 呼ぶ, typed as an okurigana word). Such a word's candidates
// come first from its whole reading's line, in the line's order (the conversion looks the longest
// stem up first, as a plain key), so its place in that line is the number of Spaces past the first.
//
//   jot_conversion_ranking [--corpus DIR] [--with-stems] [--losses N] [--missed N] --skk FILE...
//   PAIRDIR...
//
// --with-stems keeps the okurigana stems as words typed by their own reading (呼 as こ): the
// way the figures before the ranking were taken. --losses N lists the N words the last pair
// places furthest back from the first pair's place, --missed N the N most frequent words the
// last pair does not reach.
//
// Exits 0 with the figures, 77 (skipped) when the corpus is missing, 2 on a usage error.

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "format/data_files.hpp"
#include "format/sjis_literal.hpp"
#include "input/romaji_table.hpp"
#include "jisyo/file_bytes.hpp"
#include "mkjisyo/drop_stats.hpp"
#include "mkjisyo/euc_sjis.hpp"
#include "mkjisyo/skk_reader.hpp"
#include "mkjisyo/utf8_euc.hpp"

namespace {

using namespace jot::format::literals;
namespace fs = std::filesystem;
using jot::mkjisyo::SkkEntry;

constexpr int kSkipped = 77;
constexpr int kUsage = 2;
constexpr std::size_t kPage = 7;  // candidates on a page of the list, from the third Space on

struct Word {
    std::string reading;  // Shift-JIS
    std::string surface;  // Shift-JIS
};

// The whole decompressed text of a gzip file (manual pages are installed compressed).
std::string read_gzip(const fs::path& path) {
    std::string text;
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) return text;
    char buffer[65536];
    for (int n = gzread(file, buffer, sizeof buffer); n > 0;
         n = gzread(file, buffer, sizeof buffer))
        text.append(buffer, static_cast<std::size_t>(n));
    gzclose(file);
    return text;
}

bool is_kanji(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || c == 0x3005;
}

bool is_hiragana(char32_t c) {
    return c >= 0x3041 && c <= 0x3093;
}

struct Run {
    std::string text;      // UTF-8
    bool before_hiragana;  // whether hiragana follows it: maybe the stem of an okurigana word
};

// The UTF-8 runs of kanji of a text, roff comment lines left out.
std::vector<Run> kanji_runs(const std::string& text) {
    std::vector<Run> runs;
    std::string run;
    bool comment = false;
    bool line_start = true;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : static_cast<char32_t>(b & (0x3Fu >> (length - 1)));
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            c = c << 6 | (static_cast<char32_t>(static_cast<unsigned char>(text[i + k])) & 0x3Fu);
        if (line_start)
            comment = text.compare(i, 3, ".\\\"") == 0 || text.compare(i, 3, "'\\\"") == 0;
        line_start = c == '\n';
        if (!comment && is_kanji(c)) {
            run.append(text, i, length);
        } else if (!run.empty()) {
            runs.push_back({std::move(run), is_hiragana(c)});
            run.clear();
        }
        i += length;
    }
    if (!run.empty()) runs.push_back({run, false});
    return runs;
}

std::optional<std::string> to_sjis(jot::mkjisyo::Utf8ToEuc& to_euc, const std::string& utf8) {
    const std::optional<std::string> euc = to_euc.convert(utf8);
    return euc ? jot::mkjisyo::euc_to_sjis(*euc) : std::nullopt;
}

bool all_hiragana(const std::string& sjis) {
    if (sjis.empty() || sjis.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < sjis.size(); i += 2) {
        const unsigned code = static_cast<unsigned>(static_cast<unsigned char>(sjis[i])) << 8 |
                              static_cast<unsigned char>(sjis[i + 1]);
        if (code < 0x829F || code > 0x82F1) return false;
    }
    return true;
}

// Each surface of the sources' plain lines with the readings that list it, and the surfaces
// of their okurigana lines.
struct Readings {
    std::unordered_map<std::string, std::set<std::string>> plain;
    std::set<std::string> okurigana;
};

Readings readings_of(const std::vector<fs::path>& sources) {
    Readings readings;
    for (const fs::path& path : sources) {
        const std::string bytes = jot::jisyo::read_file(path);
        jot::mkjisyo::DropStats drops;
        for (const SkkEntry& e : jot::mkjisyo::read_skk(
                 bytes, jot::mkjisyo::detect_encoding(path.filename().string(), bytes), drops)) {
            if (jot::mkjisyo::is_okuri_key(e.key)) {
                readings.okurigana.insert(e.candidates.begin(), e.candidates.end());
            } else if (all_hiragana(e.key)) {
                for (const std::string& c : e.candidates)
                    readings.plain[c].insert(e.key);
            }
        }
    }
    return readings;
}

struct Corpus {
    std::vector<Word> words;
    std::size_t runs = 0;
    std::size_t no_reading = 0;
    std::size_t several_readings = 0;
    std::size_t okurigana = 0;
    std::size_t pages = 0;
};

Corpus read_corpus(const fs::path& dir, const Readings& readings, bool stems) {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".gz")
            pages.push_back(entry.path());
    }
    std::sort(pages.begin(), pages.end());
    Corpus corpus;
    corpus.pages = pages.size();
    jot::mkjisyo::Utf8ToEuc to_euc;
    for (const fs::path& page : pages) {
        for (const Run& run : kanji_runs(read_gzip(page))) {
            ++corpus.runs;
            const std::optional<std::string> surface = to_sjis(to_euc, run.text);
            const auto it = surface ? readings.plain.find(*surface) : readings.plain.end();
            if (!stems && surface && run.before_hiragana && readings.okurigana.contains(*surface)) {
                ++corpus.okurigana;  // 呼 of 呼ぶ: typed as よぶ, not as a word of its own
            } else if (it == readings.plain.end()) {
                ++corpus.no_reading;
            } else if (it->second.size() > 1) {
                ++corpus.several_readings;
            } else {
                corpus.words.push_back({*it->second.begin(), *surface});
            }
        }
    }
    return corpus;
}

// Keys typed for a reading in romaji: the shortest spelling of the built-in table for each
// kana (two kana at once where the table has them), っ before a consonant as one key.
std::size_t romaji_keys(const std::string& reading) {
    std::size_t keys = 0;
    for (std::size_t i = 0; i < reading.size();) {
        std::size_t best = 0;
        std::size_t taken = 2;
        for (const jot::input::RomajiEntry& e : jot::input::romaji_table()) {
            if (e.kana.size() < taken || reading.compare(i, e.kana.size(), e.kana) != 0) continue;
            if (e.kana.size() > taken || best == 0 || e.spelling.size() < best) {
                best = e.spelling.size();
                taken = e.kana.size();
            }
        }
        const bool sokuon = reading.compare(i, 2, "っ"_sjis) == 0 && i + 2 < reading.size();
        keys += sokuon ? 1 : std::max<std::size_t>(best, 1);
        i += taken;
    }
    return keys;
}

using Lines = std::unordered_map<std::string, std::vector<std::string>>;

// The pair's lines by key (jisyo.dic alone: the index only says where groups begin).
Lines read_pair(const fs::path& dir) {
    Lines lines;
    const std::string dic = jot::jisyo::read_file(dir / jot::format::kDictionaryFile.name());
    std::size_t start = 0;
    while (start < dic.size()) {
        std::size_t end = dic.find('\n', start);
        if (end == std::string::npos) end = dic.size();
        const std::string_view line(dic.data() + start, end - start);
        const std::size_t blank = line.find(' ');
        if (blank != std::string_view::npos && blank + 1 < line.size()) {
            std::vector<std::string>& candidates = lines[std::string(line.substr(0, blank))];
            std::size_t c = blank + 2;
            for (std::size_t slash = line.find('/', c); slash != std::string_view::npos;
                 slash = line.find('/', c)) {
                candidates.emplace_back(line.substr(c, slash - c));
                c = slash + 1;
            }
        }
        start = end + 1;
    }
    return lines;
}

// The place of the word among its reading's candidates, nothing when they lack it.
std::optional<std::size_t> place(const Lines& lines, const Word& word) {
    const auto it = lines.find(word.reading);
    if (it == lines.end()) return std::nullopt;
    const auto at = std::find(it->second.begin(), it->second.end(), word.surface);
    if (at == it->second.end()) return std::nullopt;
    return static_cast<std::size_t>(at - it->second.begin());
}

// Keys after the romaji to insert the candidate at a place: one at a time, Space to each and
// Enter; with the list, the first two by Space and Enter, then pages of kPage from the third
// Space on, Space from page to page and one selection key.
std::size_t keys_one_at_a_time(std::size_t at) {
    return at + 2;
}
std::size_t keys_with_list(std::size_t at) {
    return at < 2 ? at + 2 : 3 + (at - 2) / kPage + 1;
}

struct Figures {
    std::size_t reached = 0;
    std::size_t first = 0;
    std::size_t first_learning = 0;
    std::vector<std::optional<std::size_t>> places;  // per word, no learning
};

Figures measure(Lines lines, const std::vector<Word>& words) {
    Figures f;
    const Lines fresh = lines;
    for (const Word& w : words) {
        const std::optional<std::size_t> at = place(fresh, w);
        f.places.push_back(at);
        if (!at) continue;
        ++f.reached;
        f.first += *at == 0;
        // Learning: the chosen candidate moves to the front of its line.
        std::vector<std::string>& line = lines[w.reading];
        const auto learned = std::find(line.begin(), line.end(), w.surface);
        f.first_learning += learned == line.begin();
        std::rotate(line.begin(), learned, learned + 1);
    }
    return f;
}

double percent(std::size_t part, std::size_t whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

void print_keys(const std::vector<Figures>& all, const std::vector<Word>& words) {
    std::size_t common = 0;
    std::size_t romaji = 0;
    std::vector<std::size_t> one(all.size()), list(all.size());
    for (std::size_t w = 0; w < words.size(); ++w) {
        const bool everywhere = std::all_of(
            all.begin(), all.end(), [&](const Figures& f) { return f.places[w].has_value(); });
        if (!everywhere) continue;
        ++common;
        romaji += romaji_keys(words[w].reading);
        for (std::size_t p = 0; p < all.size(); ++p) {
            one[p] += keys_one_at_a_time(*all[p].places[w]);
            list[p] += keys_with_list(*all[p].places[w]);
        }
    }
    const auto avg = [&](std::size_t sum) {
        return common == 0 ? 0.0 : double(sum) / double(common);
    };
    std::printf("keys per word over the %zu words every pair reaches (romaji %.3f a word):\n",
                common, avg(romaji));
    for (std::size_t p = 0; p < all.size(); ++p) {
        std::printf(
            "  pair %zu: conversion keys one at a time %.3f, with the list %.3f; "
            "with the romaji %.3f and %.3f\n",
            p + 1, avg(one[p]), avg(list[p]), avg(one[p] + romaji), avg(list[p] + romaji));
    }
}

// The words whose place the last pair moves furthest back from the first pair's, in total over
// their occurrences: what a ranking loses (Shift-JIS, as the pairs hold them).
void print_losses(const std::vector<Figures>& all, const std::vector<Word>& words,
                  std::size_t count) {
    std::map<std::pair<std::string, std::string>, long> loss;
    for (std::size_t w = 0; w < words.size(); ++w) {
        const auto& a = all.front().places[w];
        const auto& b = all.back().places[w];
        const long before = a ? static_cast<long>(*a) : 100;
        const long after = b ? static_cast<long>(*b) : 100;
        loss[{words[w].reading, words[w].surface}] += after - before;
    }
    std::vector<std::pair<long, std::pair<std::string, std::string>>> sorted;
    for (const auto& [word, l] : loss)
        sorted.emplace_back(l, word);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& x, const auto& y) { return x.first > y.first; });
    for (std::size_t i = 0; i < std::min(count, sorted.size()); ++i)
        std::printf("  %+ld %s %s\n", sorted[i].first, sorted[i].second.first.c_str(),
                    sorted[i].second.second.c_str());
}

// The words the last pair does not reach, the most frequent first, with their counts.
void print_missed(const Figures& last, const std::vector<Word>& words, std::size_t count) {
    std::map<std::pair<std::string, std::string>, long> missed;
    for (std::size_t w = 0; w < words.size(); ++w) {
        if (!last.places[w]) ++missed[{words[w].reading, words[w].surface}];
    }
    std::vector<std::pair<long, std::pair<std::string, std::string>>> sorted;
    for (const auto& [word, n] : missed)
        sorted.emplace_back(n, word);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& x, const auto& y) { return x.first > y.first; });
    for (std::size_t i = 0; i < std::min(count, sorted.size()); ++i)
        std::printf("  %ld %s %s\n", sorted[i].first, sorted[i].second.first.c_str(),
                    sorted[i].second.second.c_str());
}

int usage() {
    std::fprintf(stderr,
                 "usage: jot_conversion_ranking [--corpus DIR] [--with-stems] [--losses N] "
                 "[--missed N] --skk "
                 "FILE... PAIRDIR...\n");
    return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path corpus_dir = "/usr/share/man/ja";
    std::vector<fs::path> sources, pairs;
    std::size_t losses = 0;
    std::size_t missed = 0;
    bool stems = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--corpus" && i + 1 < argc) {
            corpus_dir = argv[++i];
        } else if (arg == "--with-stems") {
            stems = true;
        } else if (arg == "--missed" && i + 1 < argc) {
            missed = std::stoul(argv[++i]);
        } else if (arg == "--losses" && i + 1 < argc) {
            losses = std::stoul(argv[++i]);
        } else if (arg == "--skk" && i + 1 < argc) {
            sources.emplace_back(argv[++i]);
        } else if (!arg.starts_with("-")) {
            pairs.emplace_back(arg);
        } else {
            return usage();
        }
    }
    if (sources.empty() || pairs.empty()) return usage();
    if (!fs::is_directory(corpus_dir)) {
        std::printf("skipped: no corpus at %s (Debian packages manpages-ja, manpages-ja-dev)\n",
                    corpus_dir.c_str());
        return kSkipped;
    }
    const Corpus corpus = read_corpus(corpus_dir, readings_of(sources), stems);
    std::printf(
        "corpus %s: %zu pages, %zu kanji runs; %zu words of one reading; left out: "
        "%zu okurigana stems, %zu runs of several readings, %zu of none\n",
        corpus_dir.c_str(), corpus.pages, corpus.runs, corpus.words.size(), corpus.okurigana,
        corpus.several_readings, corpus.no_reading);
    std::vector<Figures> all;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        all.push_back(measure(read_pair(pairs[p]), corpus.words));
        const Figures& f = all.back();
        const std::size_t n = corpus.words.size();
        std::printf("pair %zu %s: reached %.2f %%, first %.2f %%, first with learning %.2f %%\n",
                    p + 1, pairs[p].c_str(), percent(f.reached, n), percent(f.first, n),
                    percent(f.first_learning, n));
    }
    print_keys(all, corpus.words);
    if (missed > 0) {
        std::printf("the words the last pair does not reach, the most frequent first:\n");
        print_missed(all.back(), corpus.words, missed);
    }
    if (losses > 0) {
        std::printf("the words the last pair places furthest back from the first pair's place:\n");
        print_losses(all, corpus.words, losses);
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion and learning over dictionary lines of random shape: missing and doubled "/",
// overlong candidates and lines, keys repeated. Whatever is chosen, the learning write-back
// only reorders bytes inside one line: jisyo.dic keeps its length, its bytes and its line ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "input/editor_test_base.hpp"
#include "input/kana_text.hpp"

namespace jot::input {
namespace {

// Types random conversions into an editor over random dictionary lines and compares the file on
// the drive with the bytes the round began with. Each round has its own drive and editor; its six
// runs share them, so reorderings pile up while the comparison stays with the first bytes. Size,
// line end offsets and sorted bytes must all agree. The fixed seed makes a failing round
// repeatable.
std::vector<std::size_t> line_ends(const std::string& bytes) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') ends.push_back(i);
    }
    return ends;
}

// Takes a copy, so the caller's bytes keep their order for the other comparisons.
std::string sorted(std::string bytes) {
    std::sort(bytes.begin(), bytes.end());
    return bytes;
}

class ConversionMalformed : public ::testing::Test {};

TEST_F(ConversionMalformed, ReordersOnlyInsideALine) {
    constexpr int kRounds = 40;
    const std::string keys[] = {kana("か"), kana("かん"), kana("かんj"), kana("かんじ"),
                                kana("かn")};
    const std::string pieces[] = {"/", "/", " ", kana("漢"), kana("字"), "x", "//"};
    const std::string scripts[] = {"kanji", "kann", "ka"};
    // The keys of a page too: its selection keys, x and Down.
    const std::string choice_keys[] = {"{Space}", "{Space}", "{Up}", "{Left}",
                                       "{Right}", "{Down}",  "s",    "x"};
    int rewrites = 0;  // runs that changed jisyo.dic: the write-back was really tried
    std::mt19937 random(424242);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::string> lines;
        for (std::size_t n = 1 + below(12); n > 0; --n) {
            std::string line = keys[below(std::size(keys))] + " ";
            const std::size_t length = below(6) == 0 ? 300 + below(1500) : below(40);
            while (line.size() < length)
                line += pieces[below(std::size(pieces))];
            if (below(3) != 0) line += "/";
            lines.push_back(line);
        }
        const test::DictionaryBytes files = test::dictionary_bytes(lines);
        test::TempDir drive;
        test::write_dictionary_bytes(drive, files);
        test::Editor editor(drive);
        ASSERT_FALSE(editor.start().has_value());
        for (int run = 0; run < 6; ++run) {
            std::string script = scripts[below(std::size(scripts))] + "{Space}";
            for (std::size_t n = below(12); n > 0; --n)
                script += choice_keys[below(std::size(choice_keys))];
            // k is a selection key on a page: the Esc after it ends what is left of the choice.
            script += below(2) == 0 ? "{Enter}" : "k{Esc}{Esc}";
            // A reading without candidates offers registration: the keys went into its prompt,
            // and each Esc goes back one level (its conversion, its pre-edit, the prompt, the
            // text's pre-edit); in the text an Esc does nothing.
            script += "{Esc}{Esc}{Esc}{Esc}";
            SCOPED_TRACE(script);
            editor.type(script);
            EXPECT_FALSE(editor.preedit_open());
            const std::string on_disk = drive.read("dic/jisyo.dic");
            if (on_disk != files.dictionary) ++rewrites;
            ASSERT_EQ(on_disk.size(), files.dictionary.size());
            EXPECT_EQ(line_ends(on_disk), line_ends(files.dictionary));
            EXPECT_EQ(sorted(on_disk), sorted(files.dictionary));
        }
    }
    EXPECT_GT(rewrites, 0);
}

}  // namespace
}  // namespace jot::input

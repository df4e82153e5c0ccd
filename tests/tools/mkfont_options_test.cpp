// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mkfont/options.hpp"

namespace jot::mkfont {
namespace {

// Checks how parse_options turns an argument list into Options, or into a message when the
// arguments are wrong. The result is a variant, so each test first settles which of the two it
// holds and then looks inside. The tests cover both ways of giving a value, the defaults, which
// outputs are enough to run, help, and the faults.
TEST(MkfontOptions, ValuesWithEqualsOrAsTheNextArgument) {
    auto parsed =
        parse_options({"--font14=out/font.14", "--rom", "out/rom.fnt", "--jis-font=a.bdf",
                       "--console-font", "c.psf", "--kana-font=k.ttf", "--size=16", "--kana-size",
                       "9", "--baseline=11", "--codes=unicode", "--verbose"});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<std::string>(parsed);
    const Options& o = std::get<Options>(parsed);
    EXPECT_EQ(o.font14_output, "out/font.14");
    EXPECT_EQ(o.rom_output, "out/rom.fnt");
    EXPECT_EQ(o.font14.path, "a.bdf");
    EXPECT_EQ(o.rom.console_font, "c.psf");
    EXPECT_EQ(o.rom.kana_font, "k.ttf");
    EXPECT_EQ(o.font14.pixel_size, 16);
    EXPECT_EQ(o.rom.kana_pixel_size, 9);
    EXPECT_EQ(o.font14.baseline, 11);
    EXPECT_EQ(o.font14.codes, SourceCodes::kUnicode);
    EXPECT_TRUE(o.verbose);
}

TEST(MkfontOptions, DefaultsAreTheDebianFonts) {
    // An output has to be named even to see the defaults, since a run with nothing to write is
    // refused.
    const Options o = std::get<Options>(parse_options({"--font14=f"}));
    EXPECT_EQ(o.font14.path, kDefaultJisFont);
    EXPECT_EQ(o.rom.console_font, kDefaultConsoleFont);
    EXPECT_EQ(o.rom.kana_font, kDefaultKanaFont);
    EXPECT_EQ(o.font14.pixel_size, kFont14Height);
    EXPECT_EQ(o.rom.kana_pixel_size, kRomSide);
    // An unset baseline is distinct from any number: it leaves the choice to the source font.
    EXPECT_EQ(o.font14.baseline, std::nullopt);
    EXPECT_EQ(o.font14.codes, SourceCodes::kAuto);
    EXPECT_FALSE(o.rom_output.has_value());
}

// The table counts as an output of its own, so neither font has to be requested, and both must
// stay unset so that they are not written by accident.
TEST(MkfontOptions, TheUnicodeTableAloneIsEnoughToWrite) {
    auto parsed = parse_options({"--unicode-table=src/format/unicode_sjis_table.hpp"});
    // The message is streamed only when the check fails, so std::get is not reached while parsed
    // holds Options.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<std::string>(parsed);
    const Options& o = std::get<Options>(parsed);
    EXPECT_EQ(o.unicode_table_output, "src/format/unicode_sjis_table.hpp");
    EXPECT_FALSE(o.font14_output.has_value());
    EXPECT_FALSE(o.rom_output.has_value());
}

// Help lifts the rule that an output is required; without that, these single arguments would be
// refused.
TEST(MkfontOptions, HelpNeedsNothingElse) {
    for (const char* arg : {"--help", "-h"}) {
        auto parsed = parse_options({arg});
        ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << arg;
        EXPECT_TRUE(std::get<Options>(parsed).help);
    }
}

// Apart from the first two cases, each names an output option, so the complaint about having
// nothing to write does not hide the fault under test. The number cases cover zero, a negative
// value, trailing text as in 14px, and a baseline of 15, below the bottom of a 14-line cell.
TEST(MkfontOptions, FaultsNameTheOption) {
    // arguments, part of the message
    const std::vector<std::pair<std::vector<std::string>, std::string>> kCases = {
        {{}, "nothing to write"},
        {{"--jis-font=a.bdf"}, "nothing to write"},
        {{"--font14=f", "--frobnicate"}, "--frobnicate"},
        {{"--font14"}, "--font14 needs a value"},
        {{"--font14="}, "--font14"},
        {{"--font14=f", "--size=0"}, "--size"},
        {{"--font14=f", "--size=14px"}, "--size"},
        {{"--font14=f", "--baseline=15"}, "--baseline"},
        {{"--font14=f", "--codes=sjis"}, "--codes"},
        {{"--rom=r", "--kana-size=-8"}, "--kana-size"},
    };
    for (const auto& [args, part] : kCases) {
        auto parsed = parse_options(args);
        // The expected part of the message doubles as the name of the failing case.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << part;
        EXPECT_NE(std::get<std::string>(parsed).find(part), std::string::npos)
            << std::get<std::string>(parsed);
    }
}

}  // namespace
}  // namespace jot::mkfont

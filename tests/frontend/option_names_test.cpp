// SPDX-License-Identifier: GPL-3.0-or-later
// The options that take one of a few named values (--frontend, --palette, --encoding): every
// spelling scripts use reaches its value, anything else is refused with the message it has
// always had, and the usage text lists the same spellings as the tables.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frontend/options.hpp"

namespace jot::frontend {
namespace {

using machine::EncodingChoice;

// What the options hold after a command line, or the message it is refused with.
struct NamedValues {
    // Empty means that no front end was asked for, which differs from each of the choices. The
    // initial values in this struct are also the expected result for a command line without these
    // options, as in the "memo.txt" case.
    std::optional<FrontEndChoice> frontend = std::nullopt;
    PaletteChoice palette = PaletteChoice::kLcd;
    EncodingChoice encoding = EncodingChoice::kAuto;
    bool operator==(const NamedValues&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. It prints the choices as numbers, with -1 for no front end.
void PrintTo(const NamedValues& v, std::ostream* os) {
    *os << "front end " << (v.frontend ? static_cast<int>(*v.frontend) : -1) << ", palette "
        << static_cast<int>(v.palette) << ", encoding " << static_cast<int>(v.encoding);
}

struct NamesCase {
    std::vector<std::string> args;
    // Variants are equal only when they hold the same alternative, so a case that expects a
    // message fails if the line is accepted, and the reverse.
    std::variant<NamedValues, std::string> expected;
};

std::variant<NamedValues, std::string> parse(const std::vector<std::string>& args) {
    auto parsed = parse_options(args);
    // The message has to be tried first, since std::get would throw on a refused line.
    if (auto* error = std::get_if<std::string>(&parsed)) return *error;
    const Options& options = std::get<Options>(parsed);
    return NamedValues{options.frontend, options.palette, options.encoding};
}

TEST(OptionNames, EachSpellingGivesItsValueAndOthersKeepTheirMessages) {
    const std::string unknown_front_end = " (sdl, terminal or headless)";
    const std::string palette_fault = "--palette takes lcd or cga";
    const std::string encoding_fault = "--encoding takes auto, utf-8 or sjis";
    // A repeated option takes its last value, so sdl followed by headless gives headless. After
    // "--" an argument is no longer an option: "--palette=x" there leaves cga in place, where
    // before it the line would be refused. Spellings match exactly, including letter case and
    // blanks, and the front end's message repeats the refused value as typed, while the other two
    // messages are fixed.
    const std::vector<NamesCase> cases = {
        {{"memo.txt"}, NamedValues{}},
        {{"--frontend=sdl"}, NamedValues{.frontend = FrontEndChoice::kSdl}},
        {{"--frontend=terminal"}, NamedValues{.frontend = FrontEndChoice::kTerminal}},
        {{"--frontend=headless"}, NamedValues{.frontend = FrontEndChoice::kHeadless}},
        {{"--frontend=sdl", "--frontend=headless"},
         NamedValues{.frontend = FrontEndChoice::kHeadless}},
        {{"--palette=lcd"}, NamedValues{.palette = PaletteChoice::kLcd}},
        {{"--palette=cga"}, NamedValues{.palette = PaletteChoice::kCga}},
        {{"--encoding=auto"}, NamedValues{.encoding = EncodingChoice::kAuto}},
        {{"--encoding=utf-8"}, NamedValues{.encoding = EncodingChoice::kUtf8}},
        {{"--encoding=sjis"}, NamedValues{.encoding = EncodingChoice::kShiftJis}},
        {{"--frontend=terminal", "--palette=cga", "--encoding=sjis", "--", "--palette=x"},
         NamedValues{.frontend = FrontEndChoice::kTerminal,
                     .palette = PaletteChoice::kCga,
                     .encoding = EncodingChoice::kShiftJis}},
        {{"--frontend"}, "--frontend needs a value"},
        {{"--frontend="}, "--frontend needs a value"},
        {{"--frontend=window"}, "unknown front end: window" + unknown_front_end},
        {{"--frontend=SDL"}, "unknown front end: SDL" + unknown_front_end},
        {{"--frontend=sdl "}, "unknown front end: sdl " + unknown_front_end},
        {{"--palette"}, palette_fault},
        {{"--palette="}, palette_fault},
        {{"--palette=green"}, palette_fault},
        {{"--palette=LCD"}, palette_fault},
        {{"--encoding"}, encoding_fault},
        {{"--encoding="}, encoding_fault},
        {{"--encoding=utf8"}, encoding_fault},
        {{"--encoding=shift-jis"}, encoding_fault},
    };
    for (const NamesCase& c : cases) {
        // The arguments are joined only to name the case in a failure; parse gets them separately.
        std::string line;
        for (const std::string& arg : c.args)
            line += arg + " ";
        SCOPED_TRACE(line);
        EXPECT_EQ(parse(c.args), c.expected);
    }
}

// "--option=a|b|c", as the usage text shows the values.
template <typename Value, std::size_t N>
std::string usage_of(std::string_view option, const std::array<OptionName<Value>, N>& names) {
    std::string usage = "--" + std::string(option) + "=";
    // The bar goes before each name but the first, so none is left at the end. The names keep the
    // order of the table, and since the result is searched for as one string, the usage text must
    // list them in that order too.
    for (std::size_t i = 0; i < N; ++i)
        usage += (i > 0 ? "|" : "") + std::string(names[i].name);
    return usage;
}

TEST(OptionNames, TheUsageListsTheSpellingsOfTheTables) {
    const std::string usage = options_usage();
    for (const std::string& shown :
         {usage_of("frontend", kFrontEndNames), usage_of("palette", kPaletteNames),
          usage_of("encoding", kEncodingNames)}) {
        const std::size_t at = usage.find(shown);
        // This must end the test, because npos plus the length wraps round to the length less one,
        // and the next check would then look at an unrelated character.
        ASSERT_NE(at, std::string::npos) << shown;
        // The whole list: no spelling of the usage is missing from the table.
        EXPECT_TRUE(std::isspace(static_cast<unsigned char>(usage.at(at + shown.size())))) << shown;
    }
}

}  // namespace
}  // namespace jot::frontend

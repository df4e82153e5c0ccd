// SPDX-License-Identifier: GPL-3.0-or-later
// mkfont --unicode-table and --cp932-table: the headers they write are the ones the build made,
// and what they hold is what the program is built with; the code page 932 table goes both ways
// exactly, with the duplicates sent back to the code iconv writes for them.

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "format/cp932.hpp"
#include "format/unicode_sjis.hpp"
#include "mkfont/cp932_table.hpp"
#include "mkfont/mkfont_run.hpp"
#include "mkfont/unicode_table.hpp"
#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

namespace jot::mkfont {
namespace {

constexpr const char* kBuiltHeader = JOT_BINARY_DIR "/generated/format/unicode_sjis_table.hpp";
constexpr const char* kBuiltCp932Header = JOT_BINARY_DIR "/generated/format/cp932_table.hpp";

struct TableHeader {
    const char* name;
    const char* option;
    const char* said;   // a part of what mkfont says it wrote
    const char* built;  // the header the build made
};

std::ostream& operator<<(std::ostream& os, const TableHeader& h) {
    return os << h.name;
}

class MkfontTableHeader : public ::testing::TestWithParam<TableHeader> {};

TEST_P(MkfontTableHeader, TheBuiltHeaderIsWhatMkfontWrites) {
    const TableHeader& h = GetParam();
    test::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
    const std::string path = dir.file("table.hpp");
    ASSERT_EQ(run_mkfont({std::string(h.option) + "=" + path}, out, err), kExitOk) << err.str();
    EXPECT_NE(out.str().find(h.said), std::string::npos) << out.str();
    const std::string written = test::read_file(path);
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(written == test::read_file(h.built)) << h.built;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, MkfontTableHeader,
    ::testing::Values(
        TableHeader{"Unicode", "--unicode-table", "6885 Unicode characters", kBuiltHeader},
        TableHeader{"Cp932", "--cp932-table", "characters of code page 932", kBuiltCp932Header}),
    [](const ::testing::TestParamInfo<TableHeader>& test) { return test.param.name; });

TEST(MkfontUnicodeTable, TheProgramIsBuiltWithTheEntriesMkfontFinds) {
    const std::vector<UnicodeSjis> entries = unicode_sjis_entries();
    ASSERT_EQ(entries.size(), format::kUnicodeSjis.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].unicode, format::kUnicodeSjis[i].unicode) << i;
        EXPECT_EQ(entries[i].sjis, format::kUnicodeSjis[i].sjis) << i;
    }
}

TEST(MkfontCp932Table, EveryCodeOfACharacterComesBackToACodeOfTheSameCharacter) {
    std::size_t codes = 0;
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        const auto character = format::cp932_character(static_cast<std::uint16_t>(code));
        if (!character) continue;
        ++codes;
        const auto back = format::cp932_code(*character);
        ASSERT_TRUE(back) << std::hex << code;
        EXPECT_EQ(format::cp932_character(*back), character) << std::hex << code;
    }
    // JIS X 0208's 6879 and the NEC and IBM extensions, besides the one-byte codes.
    EXPECT_GT(codes, 7500u);
    EXPECT_EQ(format::kCp932Codes.size(), cp932_data().codes.size());
}

struct KnownCode {
    std::uint16_t code;
    char32_t character;  // 0: the code has none
    std::uint16_t back;  // the code the character goes back to
};

TEST(MkfontCp932Table, KnownCodes) {
    const KnownCode cases[] = {
        {0x41, U'A', 0x41},      {0x5C, U'\\', 0x5C},          // a backslash, not ¥
        {0xB1, U'\uFF71', 0xB1},                               // half-width ｱ
        {0x82A0, U'あ', 0x82A0}, {0x8160, U'\uFF5E', 0x8160},  // CP932 reads the wave dash as ～
        {0x8790, U'≒', 0x81E0},  // the NEC duplicate goes back to JIS X 0208's code
        {0xFA40, U'ⅰ', 0xFA40},  // IBM's small roman numeral
        {0x82F2, 0, 0},          // hiragana ゔ has no code
        {0x81FD, 0, 0},          // no trail byte
    };
    for (const KnownCode& c : cases) {
        const auto character = format::cp932_character(c.code);
        if (c.character == 0) {
            EXPECT_FALSE(character) << std::hex << c.code;
            continue;
        }
        EXPECT_EQ(character, c.character) << std::hex << c.code;
        EXPECT_EQ(format::cp932_code(c.character), c.back) << std::hex << c.code;
    }
    EXPECT_FALSE(format::cp932_code(U'¥'));  // iconv writes 5Ch, which reads back as \ .
}

}  // namespace
}  // namespace jot::mkfont

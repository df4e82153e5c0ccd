// SPDX-License-Identifier: GPL-3.0-or-later
// The names the start-up takes from the command line: the display name after the last "\" or
// ":", and the 8.3 check it must pass before anything is opened.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "shell/file_names.hpp"

namespace jot::shell {
namespace {

struct NameCase {
    std::string_view name;
    bool valid;
};

class ValidFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ValidFileNameTest, TheNameIsAcceptedOnlyWhenDosCouldHoldIt) {
    EXPECT_EQ(valid_file_name(GetParam().name), GetParam().valid) << "[" << GetParam().name << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Names, ValidFileNameTest,
    ::testing::Values(
        // A base of one to eight characters, a "." and an extension of up to three.
        NameCase{"MEMO.TXT", true}, NameCase{"A", true}, NameCase{"memo.txt", true},
        NameCase{"ABCDEFGH.TXT", true}, NameCase{"ABCDEFGH", true}, NameCase{"A.B", true},
        NameCase{"MEMO.", true}, NameCase{"ABCDEFGH.", true},
        // Every printable character DOS allows, at either side of the dot.
        NameCase{"!#$%&'()", true}, NameCase{"-@^_`{}~.~!#", true},
        // Too long, in the whole or in a part.
        NameCase{"", false}, NameCase{"ABCDEFGHI", false}, NameCase{"ABCDEFGHI.TX", false},
        NameCase{"ABC.TEXT", false}, NameCase{"ABCDEFGH.TEXT", false},
        NameCase{"ABCDEFGHIJKL", false},
        // Dots: none in front, only one.
        NameCase{".TXT", false}, NameCase{".", false}, NameCase{"A.B.C", false},
        NameCase{"A..", false},
        // Characters DOS refuses in a name.
        NameCase{"A/B", false}, NameCase{"A\\B", false}, NameCase{"A\"B", false},
        NameCase{"A[B", false}, NameCase{"A]B", false}, NameCase{"A:B", false},
        NameCase{"A;B", false}, NameCase{"A*B", false}, NameCase{"A<B", false},
        NameCase{"A>B", false}, NameCase{"A|B", false}, NameCase{"A+B", false},
        NameCase{"A=B", false}, NameCase{"A,B", false}, NameCase{"A?B", false},
        NameCase{"MEMO.T*T", false},
        // Blanks, control codes and bytes above ASCII (a Shift-JIS name among them).
        NameCase{"MY FILE", false}, NameCase{"A\tB", false}, NameCase{"A\x7F", false},
        NameCase{"\x82\xA0.TXT", false}, NameCase{"MEMO.\xB1", false}));

struct DisplayNameCase {
    std::string_view name;
    std::string_view display_name;
};

class DisplayNameTest : public ::testing::TestWithParam<DisplayNameCase> {};

TEST_P(DisplayNameTest, TheDisplayNameIsWhatFollowsTheLastDirectoryOrDrive) {
    EXPECT_EQ(display_name_of(GetParam().name), GetParam().display_name)
        << "[" << GetParam().name << "]";
}

INSTANTIATE_TEST_SUITE_P(Names, DisplayNameTest,
                         ::testing::Values(DisplayNameCase{"MEMO.TXT", "MEMO.TXT"},
                                           DisplayNameCase{"C:\\DOC\\MEMO.TXT", "MEMO.TXT"},
                                           DisplayNameCase{"\\MEMO.TXT", "MEMO.TXT"},
                                           DisplayNameCase{"A:MEMO.TXT", "MEMO.TXT"},
                                           DisplayNameCase{"C:\\A:B\\MEMO", "MEMO"},
                                           DisplayNameCase{"DOC\\..\\MEMO.TXT", "MEMO.TXT"},
                                           // "/" is no separator on DOS: it stays in the name,
                                           // which the check then refuses.
                                           DisplayNameCase{"DOC/MEMO.TXT", "DOC/MEMO.TXT"},
                                           DisplayNameCase{"C:\\DOC\\", ""},
                                           DisplayNameCase{"C:", ""}, DisplayNameCase{"", ""}));

}  // namespace
}  // namespace jot::shell

// SPDX-License-Identifier: GPL-3.0-or-later
// The check the page makes of a text the user opens before it keeps it: the same judgement, and
// the same words, as the native entry's set-up of the text file.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/host_text_setup.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::frontend {
namespace {

TEST(TextFileRefusal, NamesWhatTheProgramCannotBeGivenAsTheSetUpDoes) {
    struct Case {
        const char* what;
        std::string bytes;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"UTF-8 LF", "一行目\n二行目\n", false},
        {"Shift-JIS CR LF", test::sjis("メモ\r\n"), false},
        {"ASCII", "abc\n", false},
        {"Latin and a snowman", "café ☃\n", true},
        {"an emoji", "😀\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        dir.write("notes.txt", c.bytes);
        const auto refusal = host::text_file_refusal(dir.file("notes.txt"), "my notes.txt",
                                                     machine::EncodingChoice::kAuto);
        machine::DosFiles files;
        files.map_drive('D', dir.path());
        std::string set_up_refusal;
        const bool fits = host::set_up_text_file(
            "D:\\NOTES.TXT", "my notes.txt", machine::EncodingChoice::kAuto, files, set_up_refusal);
        EXPECT_EQ(refusal.has_value(), c.refused);
        EXPECT_EQ(fits, !c.refused);
        EXPECT_EQ(refusal.value_or(""), set_up_refusal);
        EXPECT_EQ(dir.read("notes.txt"), c.bytes);
    }
}

}  // namespace
}  // namespace jot::frontend

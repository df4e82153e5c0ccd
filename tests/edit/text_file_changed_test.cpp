// SPDX-License-Identifier: GPL-3.0-or-later
// A save of a file that changed after it was loaded asks first, and each answer key does what
// the other prompts' keys do: y saves over the change, n and Esc go back to the editing with
// the text kept and modified; other keys wait for one of those.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/text_file.hpp"
#include "format/screen_layout.hpp"
#include "support/editing_bench.hpp"

namespace jot {
namespace {

constexpr std::string_view kFile = "MEMO.TXT";
constexpr std::string_view kQuestion =
    "【MEMO.TXT】は開いた後で変更されています。上書きしますか？（y/n/Esc）";

struct Answer {
    const char* keys;
    bool saved;
    std::size_t waits;  // the keys read while the question was shown
};

TEST(TextFileChangedTest, TheQuestionBeforeASaveOverAChangeTakesTheAnswerKeys) {
    const std::vector<Answer> cases = {
        {"y", true, 1},  {"Y", true, 1},      {"n", false, 1},
        {"N", false, 1}, {"{Esc}", false, 1}, {"axy", true, 3},
    };
    for (const Answer& c : cases) {
        SCOPED_TRACE(c.keys);
        test::EditingBench bench;
        edit::TextFile file(bench.model, bench.movement, bench.screen, bench.drawer,
                            bench.machine.files(), bench.machine.console(),
                            bench.machine.keyboard());
        bench.drive_c.write(kFile, "old");
        ASSERT_TRUE(file.set_names(kFile, kFile));
        ASSERT_FALSE(file.load());
        bench.editing.insert("new ");
        bench.drive_c.write(kFile, "theirs");
        auto& keys = bench.attach_keys(c.keys);

        EXPECT_EQ(file.save(), c.saved);
        ASSERT_EQ(keys.screens_at_wait().size(), c.waits);
        EXPECT_EQ(keys.screens_at_wait()[0].rows[format::kMessageLine], kQuestion);
        EXPECT_EQ(bench.drive_c.read(kFile), c.saved ? "new old" : "theirs");
        EXPECT_EQ(bench.model.modified, !c.saved);
        EXPECT_EQ(bench.text(), "new old");
        if (!c.saved) {
            EXPECT_EQ(bench.message_line(), "");
        }
        // Once saved over, the file is the text's own again: the next save asks nothing.
        if (c.saved) {
            bench.editing.insert("more ");
            EXPECT_TRUE(file.save());
            EXPECT_EQ(bench.drive_c.read(kFile), "new more old");
        }
    }
}

}  // namespace
}  // namespace jot

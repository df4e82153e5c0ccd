// SPDX-License-Identifier: GPL-3.0-or-later
// A save that fails at any one of its DOS calls leaves the file on disk as it was and the text
// in the editor as it was, still modified, and leaves no temporary file behind; the next save
// then writes the text whole. The end-to-end tests see the same through the screen; here the
// model, the drive and the message are checked directly.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "edit/text_file.hpp"
#include "format/screen_layout.hpp"
#include "machine/dos/dos_files.hpp"
#include "support/editing_bench.hpp"

namespace jot {
namespace {

using machine::DosCall;

constexpr std::string_view kFile = "MEMO.TXT";
constexpr std::string_view kOpenError = "【File Open Error !】(Press a key)（Shift+F2:別名保存）";
constexpr std::string_view kWriteError = "【File Write Error !】(Press a key)（Shift+F2:別名保存）";

struct FailedCall {
    const char* what;
    DosCall call;
    std::string_view message;
};

class SaveFailureTest : public ::testing::Test {
  protected:
    SaveFailureTest()
        : file_(bench_.model, bench_.movement, bench_.screen, bench_.drawer, bench_.machine.files(),
                bench_.machine.console(), bench_.machine.keyboard()) {}

    // The file loaded, then changed by typing in front of it.
    void open_and_change(std::string_view original, std::string_view typed) {
        bench_.drive_c.write(kFile, original);
        ASSERT_TRUE(file_.set_names(kFile, kFile));
        ASSERT_FALSE(file_.load());
        bench_.editing.insert(typed);
        ASSERT_TRUE(bench_.model.modified);
    }

    // The regular files at the drive's root: the file alone, no temporary file beside it.
    std::vector<std::string> files_at_root() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(bench_.drive_c.path()))
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        return names;
    }

    test::EditingBench bench_;
    edit::TextFile file_;
};

TEST_F(SaveFailureTest, EachFailedCallKeepsTheFileAndTheText) {
    const std::vector<FailedCall> cases = {
        {"create", DosCall::kCreate, kOpenError},  {"write", DosCall::kWrite, kWriteError},
        {"commit", DosCall::kCommit, kWriteError}, {"close", DosCall::kClose, kWriteError},
        {"rename", DosCall::kRename, kWriteError},
    };
    for (const FailedCall& c : cases) {
        SCOPED_TRACE(c.what);
        open_and_change("original\r\nsecond line", "new ");
        const std::string text = bench_.text();
        auto& keys = bench_.attach_keys("x");
        const long calls_before = bench_.machine.files().calls_made(c.call);
        bench_.machine.files().fail_call(c.call);

        EXPECT_FALSE(file_.save());
        EXPECT_GT(bench_.machine.files().calls_made(c.call), calls_before) << "never reached";
        EXPECT_EQ(bench_.drive_c.read(kFile), "original\r\nsecond line");
        EXPECT_EQ(files_at_root(), std::vector<std::string>{std::string(kFile)});
        EXPECT_EQ(bench_.text(), text);
        EXPECT_TRUE(bench_.model.modified);
        // The message waited for one key and was cleared after it.
        ASSERT_EQ(keys.screens_at_wait().size(), 1u);
        EXPECT_EQ(keys.screens_at_wait()[0].rows[format::kMessageLine], c.message);
        EXPECT_EQ(keys.keys_left(), 0u);
        EXPECT_EQ(bench_.message_line(), "");

        // Nothing failed is left over: the next save writes the text.
        EXPECT_TRUE(file_.save());
        EXPECT_EQ(bench_.drive_c.read(kFile), text);
        EXPECT_FALSE(bench_.model.modified);
        EXPECT_EQ(files_at_root(), std::vector<std::string>{std::string(kFile)});
    }
}

}  // namespace
}  // namespace jot

// SPDX-License-Identifier: GPL-3.0-or-later
// Whose file a save may replace and where a rescue goes: a text that started as a new file
// takes no name that is already there; a save through a link replaces the link's target beside
// it; a rescue takes the first free rescue name, beside the file or else on drive C:.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "edit/text_file.hpp"
#include "format/screen_layout.hpp"
#include "machine/dos/dos_files.hpp"
#include "support/editing_bench.hpp"
#include "support/temp_dir.hpp"

namespace jot {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNameTaken =
    "【MEMO.TXT】同名のファイルが既にあります(Press a key)（Shift+F2:別名保存）";

class TextFileNamesTest : public ::testing::Test {
  protected:
    TextFileNamesTest()
        : file_(bench_.model, bench_.movement, bench_.screen, bench_.drawer, bench_.machine.files(),
                bench_.machine.console(), bench_.machine.keyboard()) {
        bench_.machine.files().map_drive('D', d_.path());
        bench_.machine.files().set_current_drive('D');
    }

    const test::TempDir& c() const { return bench_.drive_c; }
    // The regular files of a directory, by name.
    static std::vector<std::string> files_in(const std::string& directory) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory))
            if (entry.is_regular_file() || entry.is_symlink())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    void open_and_change(std::string_view name, std::string_view typed) {
        ASSERT_TRUE(file_.set_names(name, name.substr(name.find_last_of("\\:") + 1)));
        ASSERT_FALSE(file_.load());
        bench_.editing.insert(typed);
    }

    test::EditingBench bench_;
    test::TempDir d_;
    edit::TextFile file_;
};

TEST_F(TextFileNamesTest, ANewTextTakesNoNameThatIsThere) {
    ASSERT_TRUE(file_.set_names("MEMO.TXT", "MEMO.TXT"));
    file_.new_file();
    bench_.editing.insert("new text");
    d_.write("memo.txt", "precious\r\n");  // another program made it meanwhile
    auto& keys = bench_.attach_keys("x");
    EXPECT_FALSE(file_.save());
    ASSERT_EQ(keys.screens_at_wait().size(), 1u);
    EXPECT_EQ(keys.screens_at_wait()[0].rows[format::kMessageLine], kNameTaken);
    EXPECT_EQ(d_.read("memo.txt"), "precious\r\n");
    EXPECT_TRUE(bench_.model.modified);
    EXPECT_EQ(bench_.text(), "new text");

    // Once the name is free the text is saved; from then on the file is the text's own.
    fs::remove(d_.file("memo.txt"));
    EXPECT_TRUE(file_.save());
    EXPECT_EQ(d_.read("MEMO.TXT"), "new text");
    bench_.editing.insert("more ");
    EXPECT_TRUE(file_.save());
    EXPECT_EQ(d_.read("MEMO.TXT"), "new textmore ");
    EXPECT_EQ(files_in(d_.path()), std::vector<std::string>{"MEMO.TXT"});
}

TEST_F(TextFileNamesTest, ANewTextsFailedFirstSaveLeavesNoFile) {
    ASSERT_TRUE(file_.set_names("MEMO.TXT", "MEMO.TXT"));
    file_.new_file();
    bench_.editing.insert("new text");
    bench_.attach_keys("x");
    bench_.machine.files().fail_call(machine::DosCall::kWrite);
    EXPECT_FALSE(file_.save());
    EXPECT_TRUE(files_in(d_.path()).empty());
    EXPECT_TRUE(file_.save());
    EXPECT_EQ(d_.read("MEMO.TXT"), "new text");
}

// The temporary file is made beside the file the link leads to: the rename stays in one
// directory (one filesystem) and the link stays a link.
TEST_F(TextFileNamesTest, ASaveThroughALinkReplacesItsTargetBesideIt) {
    c().write("real/MEMO.TXT", "old");
    fs::create_symlink(c().file("real/MEMO.TXT"), d_.file("MEMO.TXT"));
    open_and_change("D:\\MEMO.TXT", "new ");
    EXPECT_TRUE(file_.save());
    EXPECT_TRUE(fs::is_symlink(d_.file("MEMO.TXT")));
    EXPECT_EQ(c().read("real/MEMO.TXT"), "new old");
    EXPECT_EQ(files_in(c().file("real")), std::vector<std::string>{"MEMO.TXT"});
    EXPECT_EQ(files_in(d_.path()), std::vector<std::string>{"MEMO.TXT"});
}

TEST_F(TextFileNamesTest, ARescueNeverReplacesAFile) {
    d_.write("MEMO.TXT", "original");
    d_.write("MEMO.TXT.save.1", "someone's own file");
    std::vector<std::string> kept;
    for (const char* typed : {"first ", "second ", "third "}) {
        open_and_change("MEMO.TXT", typed);
        const edit::RescueResult rescue = file_.rescue();
        ASSERT_EQ(rescue.outcome, edit::RescueOutcome::kKept);
        kept.emplace_back(rescue.dos_name);
    }
    EXPECT_EQ(kept,
              (std::vector<std::string>{"MEMO.TXT.save", "MEMO.TXT.save.2", "MEMO.TXT.save.3"}));
    EXPECT_EQ(d_.read("MEMO.TXT.save"), "first original");
    EXPECT_EQ(d_.read("MEMO.TXT.save.1"), "someone's own file");
    EXPECT_EQ(d_.read("MEMO.TXT.save.2"), "second original");
    EXPECT_EQ(d_.read("MEMO.TXT.save.3"), "third original");
    EXPECT_EQ(d_.read("MEMO.TXT"), "original");
    EXPECT_EQ(files_in(d_.path()).size(), 5u);  // no temporary file left
}

TEST_F(TextFileNamesTest, ARescueGoesToDriveCWhenTheFilesDirectoryTakesNothing) {
    d_.write("RO/MEMO.TXT", "original");
    ::chmod(d_.file("RO").c_str(), 0555);
    open_and_change("D:\\RO\\MEMO.TXT", "changed ");
    const edit::RescueResult rescue = file_.rescue();
    ASSERT_EQ(rescue.outcome, edit::RescueOutcome::kKept);
    EXPECT_EQ(rescue.dos_name, "C:\\MEMO.TXT.save");
    EXPECT_EQ(c().read("MEMO.TXT.save"), "changed original");
    ::chmod(d_.file("RO").c_str(), 0755);
    EXPECT_EQ(files_in(d_.file("RO")), std::vector<std::string>{"MEMO.TXT"});
}

TEST_F(TextFileNamesTest, ARescueKeepsNothingOfAnUnchangedTextAndSaysWhenItCannot) {
    d_.write("MEMO.TXT", "original");
    ASSERT_TRUE(file_.set_names("MEMO.TXT", "MEMO.TXT"));
    ASSERT_FALSE(file_.load());
    EXPECT_EQ(file_.rescue().outcome, edit::RescueOutcome::kNothingToKeep);
    bench_.editing.insert("x");
    bench_.machine.files().fail_call(machine::DosCall::kCreate, 1);
    bench_.machine.files().fail_call(machine::DosCall::kWrite, 1);
    // The create beside the file fails, then the write on drive C:.
    EXPECT_EQ(file_.rescue().outcome, edit::RescueOutcome::kLost);
    EXPECT_EQ(files_in(d_.path()), std::vector<std::string>{"MEMO.TXT"});
    EXPECT_EQ(d_.read("MEMO.TXT"), "original");
}

}  // namespace
}  // namespace jot

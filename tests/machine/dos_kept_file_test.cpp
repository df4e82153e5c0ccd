// SPDX-License-Identifier: GPL-3.0-or-later
// The kept file, this DOS's own calls for a program that replaces the file it read: the file is
// found once at the open, and a replace goes to it alone, only while it is still the file that
// was read, unless the program says to save over it. One table of what can happen to the file
// between the open and the replace.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/dos_files.hpp"
#include "support/temp_dir.hpp"

namespace jot::machine {
namespace {

namespace fs = std::filesystem;

std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class DosKeptFileTest : public ::testing::Test {
  protected:
    DosKeptFileTest() { files.map_drive('C', c.path()); }

    // A replacement of the kept file, holding the text, put in its place.
    bool replace(DosHandle kept, std::string_view text, ReplaceCheck check) {
        const DosHandle h = files.create_replacement(kept);
        EXPECT_NE(h, kNoHandle);
        EXPECT_EQ(files.write(h, bytes_of(text)), static_cast<std::int32_t>(text.size()));
        EXPECT_TRUE(files.commit(h));
        return files.replace_kept(kept, h, check);
    }

    test::TempDir c;
    DosFiles files;
};

struct Meanwhile {
    const char* what;
    std::function<void(test::TempDir&)> change;  // between the open and the replace
    std::vector<std::string> names;              // in the drive after the refused replace
};

TEST_F(DosKeptFileTest, AFileNoLongerTheOneReadIsRefusedUntilTheProgramSaysSo) {
    const std::vector<Meanwhile> cases = {
        {"written in place", [](test::TempDir& d) { d.write("MEMO.TXT", "theirs"); }, {"MEMO.TXT"}},
        {"replaced by a rename",
         [](test::TempDir& d) {
             d.write("NEW", "theirs");
             fs::rename(d.file("NEW"), d.file("MEMO.TXT"));
         },
         {"MEMO.TXT"}},
        {"removed", [](test::TempDir& d) { fs::remove(d.file("MEMO.TXT")); }, {}},
        {"a link now",
         [](test::TempDir& d) {
             d.write("far/RC", "theirs");
             fs::remove(d.file("MEMO.TXT"));
             fs::create_symlink(d.file("far/RC"), d.file("MEMO.TXT"));
         },
         {"MEMO.TXT", "far"}},
    };
    for (const Meanwhile& c_ : cases) {
        SCOPED_TRACE(c_.what);
        fs::remove_all(c.file("far"));
        fs::remove(c.file("MEMO.TXT"));
        c.write("MEMO.TXT", "old");
        const DosHandle kept = files.open_kept("C:\\MEMO.TXT");
        ASSERT_NE(kept, kNoHandle);
        c_.change(c);
        EXPECT_FALSE(replace(kept, "mine", ReplaceCheck::kSameFile));
        EXPECT_EQ(files.last_error(), DosError::kFileChanged);
        EXPECT_EQ(names_in(c.path()), c_.names) << "the replacement is left behind";
        EXPECT_TRUE(replace(kept, "mine", ReplaceCheck::kOverChange));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.file("MEMO.TXT"))));
        EXPECT_EQ(c.read("MEMO.TXT"), "mine");
        if (c.exists("far/RC")) {
            EXPECT_EQ(c.read("far/RC"), "theirs");
        }
        // The file put there is the kept file now: the next replace is not refused.
        EXPECT_TRUE(replace(kept, "again", ReplaceCheck::kSameFile));
        EXPECT_EQ(c.read("MEMO.TXT"), "again");
        EXPECT_TRUE(files.close(kept));
    }
}

TEST_F(DosKeptFileTest, TheReplaceGoesToTheFileFoundAtTheOpenWhateverTheNamesMeanNow) {
    // Through a linked directory and a linked name, both re-pointed after the open; and a
    // case twin of the name appearing beside it.
    c.write("real/memo.txt", "old");
    c.write("other/memo.txt", "other");
    fs::create_directory_symlink(c.file("real"), c.file("dir"));
    fs::create_symlink("memo.txt", c.file("real/LINK.TXT"));
    const DosHandle kept = files.open_kept("C:\\DIR\\LINK.TXT");
    ASSERT_NE(kept, kNoHandle);
    fs::remove(c.file("dir"));
    fs::create_directory_symlink(c.file("other"), c.file("dir"));
    fs::remove(c.file("real/LINK.TXT"));
    fs::create_symlink("MEMO.TXT", c.file("real/LINK.TXT"));
    c.write("real/MEMO.TXT", "twin");
    EXPECT_TRUE(replace(kept, "mine", ReplaceCheck::kSameFile));
    EXPECT_EQ(c.read("real/memo.txt"), "mine");
    EXPECT_EQ(c.read("real/MEMO.TXT"), "twin");
    EXPECT_EQ(c.read("other/memo.txt"), "other");
    EXPECT_EQ(names_in(c.file("real")),
              (std::vector<std::string>{"LINK.TXT", "MEMO.TXT", "memo.txt"}));
}

TEST_F(DosKeptFileTest, ANewFileIsKeptAsTheFileItsFirstSaveMade) {
    const DosHandle made = files.create_new("C:\\NEW.TXT");
    ASSERT_NE(made, kNoHandle);
    ASSERT_EQ(files.write(made, bytes_of("first")), 5);
    ASSERT_TRUE(files.commit(made));
    ASSERT_TRUE(files.keep(made));
    EXPECT_TRUE(replace(made, "second", ReplaceCheck::kSameFile));
    c.write("NEW.TXT", "theirs");
    EXPECT_FALSE(replace(made, "third", ReplaceCheck::kSameFile));
    EXPECT_EQ(files.last_error(), DosError::kFileChanged);
    EXPECT_EQ(c.read("NEW.TXT"), "theirs");
}

TEST_F(DosKeptFileTest, AFileWrittenInPlaceIsStillTheKeptFileAfterwards) {
    // Its other name makes every replace write it in place.
    c.write("MEMO.TXT", "old");
    fs::create_hard_link(c.file("MEMO.TXT"), c.file("TWIN.TXT"));
    const DosHandle kept = files.open_kept("C:\\MEMO.TXT");
    ASSERT_NE(kept, kNoHandle);
    for (const char* text : {"first", "second, longer", "third"}) {
        EXPECT_TRUE(replace(kept, text, ReplaceCheck::kSameFile)) << text;
        EXPECT_EQ(c.read("TWIN.TXT"), text);
    }
    c.write("TWIN.TXT", "theirs");
    EXPECT_FALSE(replace(kept, "mine", ReplaceCheck::kSameFile));
    EXPECT_EQ(files.last_error(), DosError::kFileChanged);
}

TEST_F(DosKeptFileTest, AReplacementClosedWithoutAReplaceIsRemoved) {
    c.write("MEMO.TXT", "old");
    const DosHandle kept = files.open_kept("C:\\MEMO.TXT");
    ASSERT_NE(kept, kNoHandle);
    const DosHandle h = files.create_replacement(kept);
    ASSERT_NE(h, kNoHandle);
    EXPECT_EQ(names_in(c.path()).size(), 2u);
    EXPECT_TRUE(files.close(h));
    EXPECT_EQ(names_in(c.path()), std::vector<std::string>{"MEMO.TXT"});
    EXPECT_EQ(c.read("MEMO.TXT"), "old");
}

}  // namespace
}  // namespace jot::machine

// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line host paths reach the program as the DOS path of the same file: inside the working
// directory on drive D:, anywhere else through drive Z:, resolved as open() resolves them.

#include "host/host_args.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace jot::frontend {
namespace {

namespace fs = std::filesystem;

class HostArgsTest : public ::testing::Test {
  protected:
    HostArgsTest() : before_(fs::current_path()) {
        root_ = fs::canonical(top_.path()).string();
        fs::create_directories(root_ + "/work/sub");
        fs::create_directories(root_ + "/other/deep");
        fs::create_directory_symlink(root_ + "/other/deep", root_ + "/work/link");
        fs::current_path(root_ + "/work");
        files_.map_drive(host::kWorkingDrive, root_ + "/work");
        files_.map_drive(host::kHostRootDrive, "/");
        files_.set_current_drive(host::kWorkingDrive);
    }
    ~HostArgsTest() override { fs::current_path(before_); }

    // The DOS form of a path below the test's root on drive Z:. The root is a temporary
    // directory of a long name, seen through its alias (the aliases have tests of their own).
    std::string on_z(const std::string& below_root) const { return on_z(files_, below_root); }
    // By the aliases of another machine's drives: each gives the root's long name the alias
    // the names in its directory give it when that machine first looks.
    std::string on_z(const machine::DosFiles& files, const std::string& below_root) const {
        std::string dos = files.dos_path_of(root_).value_or("no DOS path for the root");
        for (char c : below_root)
            dos.push_back(c == '/' ? '\\' : c);
        return dos;
    }

    test::TempDir top_;
    std::string root_;
    fs::path before_;
    machine::DosFiles files_;
};

TEST_F(HostArgsTest, EachArgumentNamesTheFileTheHostWouldOpen) {
    struct Case {
        std::string arg;
        std::string dos;
    };
    const std::vector<Case> cases = {
        {"P.TXT", "P.TXT"},                          // a bare name: the working directory's
        {"a:\\doc\\memo.txt", "a:\\doc\\memo.txt"},  // written the DOS way: as it is
        {"sub/P.TXT", "D:\\sub\\P.TXT"},
        {"./sub/./P.TXT", "D:\\sub\\P.TXT"},
        {"sub/../P.TXT", "D:\\P.TXT"},
        {"../P.TXT", on_z("/P.TXT")},  // above the working directory
        {root_ + "/work/sub/P.TXT", "D:\\sub\\P.TXT"},
        {root_ + "/other/X.TXT", on_z("/other/X.TXT")},
        {"link/X.TXT", on_z("/other/deep/X.TXT")},  // a linked directory
        {"link/../X.TXT", on_z("/other/X.TXT")},    // ".." of where the link leads
        {"nodir/new.txt", "D:\\nodir\\new.txt"},    // a directory yet to be made
        {"sub/", "D:\\sub\\"},                      // no file name at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::dos_path_for_argument(c.arg, files_), c.dos) << c.arg;
}

// The path the program is handed names the file the argument named, through the DOS layer.
TEST_F(HostArgsTest, TheDosPathLeadsBackToTheSameHostFile) {
    for (const std::string& arg :
         {std::string("../P.TXT"), std::string("link/../X.TXT"), std::string("sub/Q.TXT")}) {
        const auto dos = host::dos_path_for_argument(arg, files_);
        ASSERT_TRUE(dos.has_value()) << arg;
        const auto host = files_.host_path(*dos);
        ASSERT_TRUE(host.has_value()) << arg;
        EXPECT_EQ(fs::weakly_canonical(*host), fs::weakly_canonical(fs::absolute(arg))) << arg;
    }
}

// A host name that is no DOS name reaches the program as its alias, from a bare name too, and
// so does one not there yet; a name with a control character has no DOS form at all.
TEST_F(HostArgsTest, LongHostNamesReachTheProgramAsTheirAliases) {
    for (const char* name :
         {"memo-2024.md", "memo-2025.md", "notes.ja.txt", "MEMO.TXT.save", "sub/long name.txt",
          "long directory/X.TXT", "日本語.txt", "bad\x01.txt", "ctl\002dir/X.TXT"}) {
        top_.write("work/" + std::string(name), "x");
    }
    struct Case {
        std::string arg;
        std::optional<std::string> dos;
    };
    const std::vector<Case> cases = {
        {"memo-2024.md", "D:\\MEMO-2~1.MD"},
        {"memo-2025.md", "D:\\MEMO-2~2.MD"},  // the same start: the next number, by name
        {"./memo-2024.md", "D:\\MEMO-2~1.MD"},
        {"notes.ja.txt", "D:\\NOTESJ~1.TXT"},
        {"MEMO.TXT.save", "D:\\MEMOTX~1.SAV"},  // an earlier rescue
        {"sub/long name.txt", "D:\\sub\\LONGNA~1.TXT"},
        {"long directory/X.TXT", "D:\\LONGDI~1\\X.TXT"},
        {"日本語.txt", "D:\\___~1.TXT"},
        // Not there: made by the program in its current directory, under the alias it has there.
        {"missing-long.txt", "D:\\MISSIN~1.TXT"},
        {"sub/missing-long.txt", "D:\\sub\\MISSIN~1.TXT"},
        {"sub/missing-longer.txt", "D:\\sub\\MISSIN~2.TXT"},
        {"日記.txt", "D:\\__~1.TXT"},
        {"sub/gone\x01.txt", std::nullopt},
        {"a\\long-name.txt", "a\\long-name.txt"},  // written the DOS way
        {"c:long-name.txt", "c:long-name.txt"},
        {"bad\x01.txt", std::nullopt},
        {"ctl\x02"
         "dir/X.TXT",
         std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::dos_path_for_argument(c.arg, files_), c.dos) << c.arg;
}

// A directory too deep for the program's save path of 79 characters, even with aliases, gets a
// drive letter of its own, the highest one free, and its files are named on it.
TEST_F(HostArgsTest, ADirectoryTooDeepForTheSavePathGetsADriveOfItsOwn) {
    std::string deep;
    for (int level = 0; level < 8; ++level)
        deep += "LEVEL00" + std::to_string(level) + "/";
    fs::create_directories(root_ + "/work/" + deep);
    std::string fits = "D:\\" + deep + "ABCD";
    std::replace(fits.begin(), fits.end(), '/', '\\');
    ASSERT_EQ(fits.size(), 79u);
    EXPECT_EQ(host::dos_path_for_argument(deep + "ABCD", files_), fits);
    EXPECT_FALSE(files_.has_drive('Y'));
    EXPECT_EQ(host::dos_path_for_argument(deep + "A.TXT", files_), "Y:\\A.TXT");  // 80 on D:
    EXPECT_EQ(files_.host_path("Y:\\A.TXT"), root_ + "/work/" + deep + "A.TXT");
    EXPECT_EQ(host::dos_path_for_argument(deep + "B.TXT", files_), "Y:\\B.TXT");
    // A new long name: in the same directory, under the alias that directory gives it.
    fs::create_directories(root_ + "/work/" + deep + "NEW-LO~1.TXT");
    EXPECT_EQ(host::dos_path_for_argument(deep + "new-longer.txt", files_), "Y:\\NEW-LO~2.TXT");
    EXPECT_EQ(files_.host_path("Y:\\NEW-LO~2.TXT"), root_ + "/work/" + deep + "new-longer.txt");
    // With Y: mapped by the user, the next letter down.
    machine::DosFiles others;
    others.map_drive(host::kWorkingDrive, root_ + "/work");
    others.map_drive('Y', root_ + "/other");
    others.set_current_drive(host::kWorkingDrive);
    EXPECT_EQ(host::dos_path_for_argument(deep + "A.TXT", others), "X:\\A.TXT");
    EXPECT_EQ(host::dos_path_for_argument("../other/deep", others), "Y:\\deep");
}

// The program starts on the drive and in the directory of its file's DOS path, where a new
// text's bare name is then made; a path without a directory, or one that names nothing, leaves
// them as they were.
TEST_F(HostArgsTest, TheProgramStartsInItsFilesDirectory) {
    struct Case {
        std::string dos;  // or, with below_root, the host path below the test's root
        bool below_root;
        bool entered;
        std::string bare_name_at;  // where NEW.TXT then is on the host
    };
    const std::vector<Case> cases = {
        {"D:\\sub\\P.TXT", false, true, root_ + "/work/sub/NEW.TXT"},
        {"sub\\P.TXT", false, true, root_ + "/work/sub/NEW.TXT"},
        {"P.TXT", false, true, root_ + "/work/NEW.TXT"},
        {"D:\\P.TXT", false, true, root_ + "/work/NEW.TXT"},
        {"/other/deep/P.TXT", true, true, root_ + "/other/deep/NEW.TXT"},
        {"D:\\..\\P.TXT", false, false, root_ + "/work/NEW.TXT"},
        {"Q:\\X\\P.TXT", false, false, root_ + "/work/NEW.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dos);
        machine::DosFiles files;
        files.map_drive(host::kWorkingDrive, root_ + "/work");
        files.map_drive(host::kHostRootDrive, "/");
        files.set_current_drive(host::kWorkingDrive);
        // The root's alias as this machine gives it: other tests' directories beside it, made
        // and removed meanwhile, may have changed it since the fixture's was given.
        const std::string dos = c.below_root ? on_z(files, c.dos) : c.dos;
        EXPECT_EQ(host::enter_directory_of(dos, files), c.entered);
        EXPECT_EQ(files.host_path("NEW.TXT"), c.bare_name_at);
    }
}

// A path of directories not from its drive's root is handed to the program from the root, so
// that it still names the file once the program has started in the file's directory.
TEST_F(HostArgsTest, AFilesPathStillNamesItFromItsDirectory) {
    struct Case {
        std::string dos;
        std::string handed;
        std::string host;  // what the handed path names once the program is in its directory
    };
    const std::vector<Case> cases = {
        {"sub\\P.TXT", "D:\\sub\\P.TXT", root_ + "/work/sub/P.TXT"},
        {"D:sub\\P.TXT", "D:\\sub\\P.TXT", root_ + "/work/sub/P.TXT"},
        {"sub/x/../P.TXT", "D:\\sub\\P.TXT", root_ + "/work/sub/P.TXT"},
        {"D:\\sub\\P.TXT", "D:\\sub\\P.TXT", root_ + "/work/sub/P.TXT"},
        {"\\sub\\P.TXT", "\\sub\\P.TXT", root_ + "/work/sub/P.TXT"},
        {"P.TXT", "P.TXT", root_ + "/work/P.TXT"},
        {"D:P.TXT", "D:P.TXT", root_ + "/work/P.TXT"},
        {"..\\P.TXT", "..\\P.TXT", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dos);
        machine::DosFiles files;
        files.map_drive(host::kWorkingDrive, root_ + "/work");
        files.set_current_drive(host::kWorkingDrive);
        const std::string handed = host::path_from_its_directory(c.dos, files);
        EXPECT_EQ(handed, c.handed);
        host::enter_directory_of(handed, files);
        EXPECT_EQ(files.host_path(handed).value_or(""), c.host);
    }
}

}  // namespace
}  // namespace jot::frontend

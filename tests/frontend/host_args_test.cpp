// Command-line host paths reach the program as the DOS path of the same file: inside the working
// directory on drive D:, anywhere else through drive Z:, resolved as open() resolves them.

#include "frontend/common/host_args.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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
        files_.map_drive(kWorkingDrive, root_ + "/work");
        files_.map_drive(kHostRootDrive, "/");
        files_.set_current_drive(kWorkingDrive);
    }
    ~HostArgsTest() override { fs::current_path(before_); }

    // The DOS form of a path below the test's root on drive Z:. The root is a temporary
    // directory of a long name, seen through its alias (the aliases have tests of their own).
    std::string on_z(const std::string& below_root) const {
        std::string dos = files_.dos_path_of(root_).value_or("no DOS path for the root");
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
        EXPECT_EQ(dos_path_for_argument(c.arg, files_), c.dos) << c.arg;
}

// The path the program is handed names the file the argument named, through the DOS layer.
TEST_F(HostArgsTest, TheDosPathLeadsBackToTheSameHostFile) {
    for (const std::string& arg :
         {std::string("../P.TXT"), std::string("link/../X.TXT"), std::string("sub/Q.TXT")}) {
        const auto host = files_.host_path(dos_path_for_argument(arg, files_));
        ASSERT_TRUE(host.has_value()) << arg;
        EXPECT_EQ(fs::weakly_canonical(*host), fs::weakly_canonical(fs::absolute(arg))) << arg;
    }
}

}  // namespace
}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
// jot-mkjisyo writing a pair over one that is there (a user's merge into drive C:'s dic, say),
// through the real executable on real host files: a full disk, links planted where a careless
// writer would put its temporary files, and an editor reading the old pair at that moment.
// Whatever happens, the directory holds a pair that fits together, the old or the new one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "jisyo/jisyo_check.hpp"
#include "mkjisyo/jisyo_compare.hpp"
#include "support/c_drive.hpp"
#include "support/file_bytes.hpp"
#include "support/host_setup.hpp"
#include "support/jot_process.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {
namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

constexpr const char* kMkjisyo = "tools/mkjisyo/mkjisyo";

// A pair of some tens of kilobytes, more than a nearly full disk has room for: keys of three
// kana in six first-character groups.
std::vector<std::string> large_release() {
    const std::vector<std::string> first = {"か", "き", "く", "け", "こ", "さ"};
    const std::vector<std::string> rest = {"あ", "い", "う", "え", "お", "か", "き", "く", "け",
                                           "こ", "さ", "し", "す", "せ", "そ", "た", "ち", "つ",
                                           "て", "と", "な", "に", "ぬ", "ね", "の"};
    std::vector<std::string> lines = {"かんじ /漢字/感じ/幹事/監事/"};
    for (const std::string& f : first)
        for (const std::string& a : rest)
            for (const std::string& b : rest)
                lines.push_back(f + a + b + " /字/語/");
    return lines;
}

// A newer pair, a directory outside the user's, and the user's learned pair, which is the
// output directory itself, as when the user merges in place.
class MergeHost {
  public:
    MergeHost() {
        write_dictionary(top_, "new", large_release());
        fs::create_directories(top_.file("far"));
    }
    std::string fresh() const { return top_.file("new/dic"); }
    std::string far(const std::string& name) const { return below("far", name); }

    // The user's pair in dir/dic (drive C: of a test's own, say), which the merge then writes.
    void put_user_pair(const std::string& top) {
        user_ = top + "/dic";
        TempDir made;
        write_dictionary(made, "", {"かんじ /感じ/漢字/幹事/"});
        fs::create_directories(user_);
        for (const char* name : {"jisyo.idx", "jisyo.dic"})
            fs::copy_file(made.file(std::string("dic/") + name), user_ + "/" + name);
        old_idx_ = read_file(user_ + "/jisyo.idx");
        old_dic_ = read_file(user_ + "/jisyo.dic");
    }
    const std::string& user_dir() const { return user_; }
    bool holds_old_pair() const {
        return read_file(user_ + "/jisyo.idx", IfUnreadable::kEmpty) == old_idx_ &&
               read_file(user_ + "/jisyo.dic", IfUnreadable::kEmpty) == old_dic_;
    }
    std::vector<std::string> merge_args() const {
        return {"--merge", user_, "--into", fresh(), "-o", user_};
    }
    ProcessResult merge() const { return run_process(kMkjisyo, merge_args(), top_.path()); }
    RunningProcess start_merge() const {
        return start_process(kMkjisyo, merge_args(), top_.path());
    }

    // The directory holds the merged pair: the new one with the user's order.
    ::testing::AssertionResult holds_merged_pair() const {
        for (const char* name : {"jisyo.idx", "jisyo.dic"}) {
            if (S_ISLNK(status_of(user_ + "/" + name).st_mode))
                return ::testing::AssertionFailure() << name << " is a link";
        }
        const jisyo::CheckResult result =
            mkjisyo::check_jisyo_dir_against(user_, fs::path(fresh()));
        if (result.fault)
            return ::testing::AssertionFailure()
                   << result.fault->where << ": " << result.fault->what;
        return ::testing::AssertionSuccess();
    }

  private:
    std::string below(const std::string& dir, const std::string& name) const {
        return top_.file(dir) + (name.empty() ? "" : "/" + name);
    }

    TempDir top_;
    std::string user_;
    std::string old_idx_;
    std::string old_dic_;
};

struct OutputCase {
    const char* name;
    bool tmpfs;
    std::function<void(MergeHost&, TempDir&)> set_up;
    std::function<void(MergeHost&, const ProcessResult&)> check;
};

std::ostream& operator<<(std::ostream& os, const OutputCase& c) {
    return os << c.name;
}

std::vector<OutputCase> output_cases() {
    return {
        {"AFullDiskLeavesTheOldPairWholeAndNoTemporaryFile", true,
         [](MergeHost& h, TempDir& disk) {
             h.put_user_pair(disk.path());
             // Room for the new index, not for the new dictionary.
             fill_disk(disk.file("FILLER"), 12 * 1024);
         },
         [](MergeHost& h, const ProcessResult& r) {
             EXPECT_EQ(r.status, 1) << r.out << r.err;
             EXPECT_TRUE(h.holds_old_pair());
             EXPECT_EQ(names_in(h.user_dir()), (Names{"jisyo.dic", "jisyo.idx"}));
         }},
        {"LinksAtTheOldTemporaryNamesAreNotWrittenThrough", false,
         [](MergeHost& h, TempDir& dir) {
             h.put_user_pair(dir.path());
             for (const char* name : {"jisyo.idx", "jisyo.dic"}) {
                 const std::string victim = h.far(std::string(name) + ".victim");
                 std::ofstream(victim) << "the user's own";
                 fs::create_symlink(victim, h.user_dir() + "/" + name + ".tmp");
             }
         },
         [](MergeHost& h, const ProcessResult& r) {
             EXPECT_EQ(r.status, 0) << r.out << r.err;
             EXPECT_TRUE(h.holds_merged_pair());
             for (const char* name : {"jisyo.idx", "jisyo.dic"})
                 EXPECT_EQ(read_file(h.far(std::string(name) + ".victim")), "the user's own");
             EXPECT_EQ(names_in(h.user_dir()),
                       (Names{"jisyo.dic", "jisyo.dic.tmp", "jisyo.idx", "jisyo.idx.tmp"}));
         }},
    };
}

class MkjisyoOutputTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(MkjisyoOutputTest, Holds) {
    const OutputCase& c = GetParam();
    if (c.tmpfs && !why_no_tmpfs().empty()) GTEST_SKIP() << why_no_tmpfs();
    MergeHost host;
    TempDir dir;
    std::optional<TmpfsMount> disk;
    if (c.tmpfs) {
        disk.emplace(dir.path(), "256k");
        ASSERT_TRUE(disk->mounted()) << disk->error();
    }
    c.set_up(host, dir);
    c.check(host, host.merge());
}

INSTANTIATE_TEST_SUITE_P(Output, MkjisyoOutputTest, ::testing::ValuesIn(output_cases()),
                         [](const ::testing::TestParamInfo<OutputCase>& test) {
                             return std::string(test.param.name);
                         });

// An editor reading a group of the old pair holds a lock of it: the new pair takes its names
// only once the lock is let go, so that the editor never reads the new jisyo.dic by the old
// jisyo.idx.
TEST(MkjisyoOutput, ThePairChangesNamesOnlyUnderALockOfTheOldDictionary) {
    MergeHost host;
    TempDir dir;
    host.put_user_pair(dir.path());
    const std::string dic = host.user_dir() + "/jisyo.dic";
    const int reader = open(dic.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    struct flock group {};
    group.l_type = F_RDLCK;
    group.l_whence = SEEK_SET;
    group.l_len = 16;
    ASSERT_EQ(fcntl(reader, F_OFD_SETLK, &group), 0);
    RunningProcess merge = host.start_merge();
    EXPECT_TRUE(blocks_on_lock(merge.pid, dic));
    EXPECT_TRUE(host.holds_old_pair());
    close(reader);
    const ProcessResult r = finish_process(merge);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(host.holds_merged_pair());
    EXPECT_EQ(names_in(host.user_dir()), (Names{"jisyo.dic", "jisyo.idx"}));
}

// Merging in place with the pair the user's was copied from, as jot does at an upgrade: the
// learned line (かんじ, 感じ chosen) keeps the user's order, the line as the copy had it (もじ)
// takes the new pair's, and the result still passes the check against the new pair.
TEST(MkjisyoOutput, AMergeToldWhereTheCopyCameFromKeepsOnlyTheLearnedOrder) {
    TempDir top;
    write_dictionary(top, "old", {"かんじ /漢字/感じ/幹事/", "もじ /文字/文治/"});
    write_dictionary(top, "user", {"かんじ /感じ/漢字/幹事/", "もじ /文字/文治/"});
    write_dictionary(top, "new", {"かんじ /漢字/監事/感じ/幹事/", "もじ /文治/文字/"});
    const std::string user = top.file("user/dic");
    const ProcessResult r = run_process(
        kMkjisyo,
        {"--merge", user, "--into", top.file("new/dic"), "--from", top.file("old/dic"), "-o", user},
        top.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("1 of 2 lines in the user's order, 1 keys as "), std::string::npos)
        << r.out;
    EXPECT_EQ(utf8(read_file(user + "/jisyo.dic")),
              "かんじ /感じ/漢字/幹事/監事/\nもじ /文治/文字/\n");
    EXPECT_EQ(read_file(user + "/jisyo.idx"), read_file(top.file("new/dic/jisyo.idx")));
    EXPECT_FALSE(mkjisyo::check_jisyo_dir_against(user, fs::path(top.file("new/dic"))).fault);
    EXPECT_EQ(names_in(user), (Names{"jisyo.dic", "jisyo.idx"}));
}

}  // namespace
}  // namespace jot::test

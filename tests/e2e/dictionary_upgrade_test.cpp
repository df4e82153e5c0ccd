// SPDX-License-Identifier: GPL-3.0-or-later
// Upgrades of the installed data through the real executable. jot is copied into an installed
// tree of the test's own (bin/jot beside share/jot, where an installed jot finds its data) and
// runs without --data, so that drive C: is the user's own under XDG_DATA_HOME, filled from that
// tree. A first run learns; then a row changes the installed data as a new package would, and
// the next run must find the user's drive brought up to date, or left alone, as the row says.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "support/terminal_session.hpp"

namespace jot::test {
namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

const std::vector<std::string> kFirstRelease = {"かんじ /漢字/感じ/幹事/", "もじ /文字/"};
// 監事 and へんかん are new, 幹事 stays, and もじ's line gains a candidate.
const std::vector<std::string> kSecondRelease = {"かんじ /漢字/監事/感じ/幹事/", "もじ /文字/文治/",
                                                 "へんかん /変換/"};
// A release that ranks もじ's line anew, 文治 first; the user never chose in it.
const std::vector<std::string> kReranked = {"かんじ /漢字/監事/感じ/幹事/", "もじ /文治/文字/",
                                            "へんかん /変換/"};
// Chooses 感じ, the second candidate: learning moves it to the front.
const std::string kLearnKanji = "kanji  {Enter}";
// The first release's かんじ line after 感じ, its second candidate, was chosen: 漢字/感じ/幹事 becomes
// 感じ/漢字/幹事. The line end is part of the text, so a line with a further candidate does not match.
const std::string kLearnedLine = "かんじ /感じ/漢字/幹事/\n";
// The learned order stays in front and the new 監事 goes to the end, though the second release lists
// it second.
const std::string kMergedLine = "かんじ /感じ/漢字/幹事/監事/\n";
// The part of the message after the dictionary's path, with its leading space, so that a row can
// append it to a path or look for it alone.
const std::string kMergeNote = " now follows the newer installed dictionary";

// Counts line ends, so a last line without one is not counted. The cast gives an unsigned value to
// compare with 1u.
std::size_t lines_in(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The installed tree, the user's data home and a working directory, under one directory.
class Installation {
  public:
    // The directories come first because copy_file does not make them. The fonts are the build's
    // own, while the dictionary is the small first release, whose lines the rows know by heart.
    Installation() {
        fs::create_directories(top_.file("prefix/bin"));
        fs::create_directories(top_.file("work"));
        fs::copy_file(std::string(JOT_BINARY_DIR) + "/jot", jot());
        for (const char* name : {"font/font.14", "font/rom8x8.fnt"})
            top_.write(std::string("prefix/share/jot/") + name, read_file(build_data(name)));
        install(kFirstRelease);
    }

    std::string jot() const { return top_.file("prefix/bin/jot"); }
    std::string installed(const std::string& name) const {
        return top_.file("prefix/share/jot/" + name);
    }
    std::string drive(const std::string& name = "") const {
        return top_.file("xdg/jot/c") + (name.empty() ? "" : "/" + name);
    }
    std::string stamp() const { return top_.file("xdg/jot/c.stamp"); }
    // The installed jisyo.dic the drive's was copied from, kept beside the drive.
    std::string copied() const { return top_.file("xdg/jot/c.jisyo.dic"); }

    // A release's dictionary, its files dated as a package's are: each release later than the
    // one before.
    void install(const std::vector<std::string>& lines) {
        // The pair is written before it is dated, since writing would set the file times again.
        write_dictionary(top_, "prefix/share/jot", lines);
        date_release("dic/jisyo.idx");
        date_release("dic/jisyo.dic");
    }
    // Replaces and dates one file; the other installed files keep the times they had.
    void install_file(const std::string& name, const std::string& bytes) {
        top_.write("prefix/share/jot/" + name, bytes);
        date_release(name);
    }

    ProcessOptions options() const {
        ProcessOptions options;
        options.environment = {{"XDG_DATA_HOME", data_home()}};
        return options;
    }
    Session session(const std::string& keys) const {
        Session s;
        s.executable = jot();
        s.keys = keys;
        s.program_args = {"memo.txt"};
        return s;
    }
    SessionResult run(const std::string& keys) {
        return run_session(session(keys), top_.file("work"), options());
    }
    std::string work() const { return top_.file("work"); }
    std::string data_home() const { return top_.file("xdg"); }

  private:
    // Adds one hour more for each file dated, so the order of the installs decides which is newer,
    // not the speed of the test. The first release gets about 1 and 2 hours ahead of now, the
    // second 3 and 4.
    void date_release(const std::string& name) {
        ++release_;
        fs::last_write_time(installed(name),
                            fs::file_time_type::clock::now() + std::chrono::hours(release_));
    }

    TempDir top_;
    // Counts the files dated, not the releases: one install of a dictionary raises it by two.
    int release_ = 0;
};

// The user's own dictionary, built with mkjisyo into drive C:'s dic directory as the README
// tells: へんかん's candidates in an order no release has, and no もじ. Its pair as written.
const std::string kOwnSource = "かんじ /幹事/漢字/\nへんかん /返還/変換/\n";

struct Pair {
    std::string idx;
    std::string dic;
    bool operator==(const Pair&) const = default;
};

Pair pair_in(const std::string& dir) {
    return {read_file(dir + "/jisyo.idx"), read_file(dir + "/jisyo.dic")};
}

Pair build_own_pair(const Installation& i) {
    const std::string source = i.work() + "/mine.utf8";
    std::ofstream(source, std::ios::binary) << kOwnSource;
    const ProcessResult built =
        run_process("tools/mkjisyo/mkjisyo", {"-o", i.drive("dic"), source}, i.work());
    EXPECT_EQ(built.status, 0) << built.out << built.err;
    return pair_in(i.drive("dic"));
}

::testing::AssertionResult follows_installed(const Installation& i) {
    const jisyo::CheckResult result =
        mkjisyo::check_jisyo_dir_against(i.drive("dic"), fs::path(i.installed("dic")));
    if (!result.fault) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.fault->where << ": " << result.fault->what;
}

// The change works on a drive that has already learned. The check gets an Installation it can
// change, because some rows run jot once more from there.
struct UpgradeCase {
    const char* name;
    std::function<void(Installation&)> change;  // between the learning run and the next
    std::string keys;
    std::function<void(Installation&, const SessionResult&)> check;
};

// Lets gtest print a row by its name; the function members have no readable form.
std::ostream& operator<<(std::ostream& os, const UpgradeCase& c) {
    return os << c.name;
}

std::vector<UpgradeCase> upgrade_cases() {
    return {
        {"ANewerDictionaryKeepsTheLearnedOrderAndSaysSoOnce",
         [](Installation& i) { i.install(kSecondRelease); }, "kanji ",
         [](Installation& i, const SessionResult& r) {
             EXPECT_EQ(screen_row(r.screen_text, 11), "感じ＿");
             EXPECT_TRUE(r.err.starts_with("jot: " + i.drive("dic/jisyo.dic") + kMergeNote))
                 << r.err;
             EXPECT_EQ(lines_in(r.err), 1u) << r.err;
             EXPECT_NE(r.err.find("the old pair is kept as " + i.drive("dic/jisyo.dic.old") +
                                  " and " + i.drive("dic/jisyo.idx.old")),
                       std::string::npos)
                 << r.err;
             EXPECT_EQ(names_in(i.drive("dic")),
                       (Names{"jisyo.dic", "jisyo.dic.old", "jisyo.idx", "jisyo.idx.old"}));
             EXPECT_NE(utf8(read_file(i.drive("dic/jisyo.dic.old"))).find(kLearnedLine),
                       std::string::npos);
             EXPECT_NE(utf8(read_file(i.drive("dic/jisyo.dic"))).find(kMergedLine),
                       std::string::npos);
             EXPECT_TRUE(follows_installed(i));
             // The run after: the new candidate and the new key are offered, and nothing said.
             const SessionResult after = i.run("henkann {Enter}kanji   ");
             EXPECT_EQ(after.err, "");
             EXPECT_EQ(screen_row(after.screen_text, 0), "変換↵");
             EXPECT_EQ(screen_row(after.screen_text, 11), "a:幹事 s:監事 [1/1]");
         }},
        // The copy of the installed jisyo.dic kept beside the drive tells the line the user
        // learned (かんじ, in the user's order) from the one never chosen in (もじ, ranked anew).
        {"AnUntouchedLineTakesTheNewOrderALearnedOneKeepsTheUsers",
         [](Installation& i) {
             EXPECT_EQ(read_file(i.copied()), read_file(i.installed("dic/jisyo.dic")));
             i.install(kReranked);
         },
         "moji ",
         [](Installation& i, const SessionResult& r) {
             EXPECT_EQ(screen_row(r.screen_text, 11), "文治＿");
             EXPECT_TRUE(r.err.starts_with("jot: " + i.drive("dic/jisyo.dic") + kMergeNote +
                                           ", in the order you learned ("))
                 << r.err;
             const std::string merged = utf8(read_file(i.drive("dic/jisyo.dic")));
             EXPECT_NE(merged.find(kMergedLine), std::string::npos) << merged;
             EXPECT_NE(merged.find("もじ /文治/文字/\n"), std::string::npos) << merged;
             EXPECT_TRUE(follows_installed(i));
             EXPECT_EQ(read_file(i.copied()), read_file(i.installed("dic/jisyo.dic")));
         }},
        // Without it (a drive an earlier jot made), or with one that is not the recorded
        // installed file, every line keeps the user's order; the upgrade keeps the copy for
        // the next one.
        {"ADriveWithoutTheCopiedDictionaryKeepsEveryLinesOrder",
         [](Installation& i) {
             fs::remove(i.copied());
             i.install(kReranked);
         },
         "moji ",
         [](Installation& i, const SessionResult& r) {
             EXPECT_EQ(screen_row(r.screen_text, 11), "文字＿");
             EXPECT_TRUE(r.err.starts_with("jot: " + i.drive("dic/jisyo.dic") + kMergeNote +
                                           ", in the order of your copy ("))
                 << r.err;
             EXPECT_NE(utf8(read_file(i.drive("dic/jisyo.dic"))).find("もじ /文字/文治/\n"),
                       std::string::npos);
             EXPECT_EQ(read_file(i.copied()), read_file(i.installed("dic/jisyo.dic")));
         }},
        {"ACopiedDictionaryThatIsNotTheRecordedOneIsNotBelieved",
         [](Installation& i) {
             std::string other = read_file(i.copied());
             other.back() = 'x';
             std::ofstream(i.copied(), std::ios::binary | std::ios::trunc) << other;
             i.install(kReranked);
         },
         "moji ",
         [](Installation& i, const SessionResult& r) {
             EXPECT_EQ(screen_row(r.screen_text, 11), "文字＿");
             EXPECT_NE(r.err.find(", in the order of your copy ("), std::string::npos) << r.err;
             EXPECT_EQ(read_file(i.copied()), read_file(i.installed("dic/jisyo.dic")));
         }},
        // A drive whose copy an earlier jot made keeps one from its next start on.
        {"AnUpToDateDriveGetsTheCopyItLacks", [](Installation& i) { fs::remove(i.copied()); },
         "kanji ",
         [](Installation& i, const SessionResult& r) {
             EXPECT_EQ(r.err, "");
             EXPECT_EQ(screen_row(r.screen_text, 11), "感じ＿");
             EXPECT_EQ(read_file(i.copied()), read_file(i.installed("dic/jisyo.dic")));
         }},
        {"ACopyMadeBeforeTheDriveKeptAStampIsMergedByItsSize",
         [](Installation& i) {
             fs::remove(i.stamp());
             i.install(kSecondRelease);
         },
         "kanji ",
         [](Installation& i, const SessionResult& r) {
             EXPECT_EQ(screen_row(r.screen_text, 11), "感じ＿");
             EXPECT_NE(r.err.find(kMergeNote), std::string::npos) << r.err;
             EXPECT_TRUE(follows_installed(i));
             EXPECT_EQ(i.run("").err, "");
         }},
        {"ADamagedCopyIsReplacedNotMerged",
         [](Installation& i) {
             fs::resize_file(i.drive("dic/jisyo.dic"), 20);
             i.install(kSecondRelease);
         },
         "kanji ",
         [](Installation& i, const SessionResult& r) {
             const std::string dic = i.drive("dic/jisyo.dic");
             const std::string installed = read_file(i.installed("dic/jisyo.dic"));
             EXPECT_EQ(r.err, "jot: " + dic + " held 20 of " + std::to_string(installed.size()) +
                                  " bytes; it is kept as " + dic +
                                  ".damaged and a whole copy made\n");
             EXPECT_EQ(screen_row(r.screen_text, 11), "漢字＿");
             EXPECT_EQ(read_file(dic), installed);
             EXPECT_EQ(read_file(i.drive("dic/jisyo.idx")),
                       read_file(i.installed("dic/jisyo.idx")));
             EXPECT_EQ(names_in(i.drive("dic")),
                       (Names{"jisyo.dic", "jisyo.dic.damaged", "jisyo.idx"}));
         }},
        {"EachUpgradeKeepsItsOldPairUnderAFreeName",
         [](Installation& i) {
             i.install(kSecondRelease);
             EXPECT_NE(i.run("").err.find(kMergeNote), std::string::npos);
             i.install({"かんじ /漢字/監事/感じ/", "へんかん /変換/"});
         },
         "kanji   ",
         [](Installation& i, const SessionResult& r) {
             EXPECT_NE(r.err.find("kept as " + i.drive("dic/jisyo.dic.old.1")), std::string::npos)
                 << r.err;
             EXPECT_EQ(names_in(i.drive("dic")),
                       (Names{"jisyo.dic", "jisyo.dic.old", "jisyo.dic.old.1", "jisyo.idx",
                              "jisyo.idx.old", "jisyo.idx.old.1"}));
             EXPECT_NE(utf8(read_file(i.drive("dic/jisyo.dic.old.1"))).find(kMergedLine),
                       std::string::npos);
             // The third Space: a page, 監事 alone on it.
             EXPECT_EQ(screen_row(r.screen_text, 11), "a:監事 [1/1]");
             EXPECT_TRUE(follows_installed(i));
         }},
        {"TheSameDictionaryInstalledAgainIsNoUpgrade",
         [](Installation& i) { i.install(kFirstRelease); }, "kanji ",
         [](Installation& i, const SessionResult& r) {
             EXPECT_EQ(r.err, "");
             EXPECT_EQ(screen_row(r.screen_text, 11), "感じ＿");
             EXPECT_EQ(names_in(i.drive("dic")), (Names{"jisyo.dic", "jisyo.idx"}));
         }},
        {"ABrokenInstalledDictionaryLeavesTheCopyAsItIsAndIsTriedAgain",
         [](Installation& i) {
             i.install(kSecondRelease);
             const std::string whole = read_file(i.installed("dic/jisyo.dic"));
             i.install_file("dic/jisyo.dic", whole.substr(0, whole.size() - 1));
         },
         "kanji ",
         [](Installation& i, const SessionResult& r) {
             const std::string note = "jot: the installed dictionary " + i.installed("dic") +
                                      " is newer, but " + i.drive("dic/jisyo.dic") +
                                      " could not follow it (the installed pair fails the "
                                      "dictionary check, ";
             EXPECT_TRUE(r.err.starts_with(note)) << r.err;
             EXPECT_TRUE(r.err.ends_with("); it is used as it is\n")) << r.err;
             EXPECT_EQ(screen_row(r.screen_text, 11), "感じ＿");
             EXPECT_EQ(names_in(i.drive("dic")), (Names{"jisyo.dic", "jisyo.idx"}));
             EXPECT_TRUE(i.run("").err.starts_with(note));
         }},
        {"AUsersOwnPairIsKeptAsItIs", [](Installation& i) { build_own_pair(i); }, "henkann {Enter}",
         [](Installation& i, const SessionResult& r) {
             EXPECT_EQ(r.err, "");
             EXPECT_EQ(screen_row(r.screen_text, 0), "返還↵");
             EXPECT_EQ(names_in(i.drive("dic")), (Names{"jisyo.dic", "jisyo.idx"}));
             EXPECT_EQ(utf8(read_file(i.drive("dic/jisyo.dic"))), kOwnSource);
             EXPECT_TRUE(jisyo::check_jisyo_dir(i.drive("dic")).fault == std::nullopt);
         }},
        {"AUsersOwnPairIsNotMergedWithANewerInstalledOneAndThatIsSaidOnce",
         [](Installation& i) {
             build_own_pair(i);
             i.install(kSecondRelease);
         },
         "henkann {Enter}",
         [](Installation& i, const SessionResult& r) {
             EXPECT_EQ(r.err, "jot: " + i.drive("dic/jisyo.dic") +
                                  " is a dictionary of your own, not a copy jot made: it is kept "
                                  "as it is, and the newer installed dictionary " +
                                  i.installed("dic") + " is not merged into it\n");
             EXPECT_EQ(screen_row(r.screen_text, 0), "返還↵");
             EXPECT_EQ(names_in(i.drive("dic")), (Names{"jisyo.dic", "jisyo.idx"}));
             const Pair own = pair_in(i.drive("dic"));
             // Learning goes on in it; the next start keeps it and says nothing.
             const SessionResult after = i.run("henkann  {Enter}kanji ");
             EXPECT_EQ(after.err, "");
             EXPECT_EQ(screen_row(after.screen_text, 11), "幹事＿");
             EXPECT_EQ(pair_in(i.drive("dic")).idx, own.idx);
             EXPECT_EQ(utf8(read_file(i.drive("dic/jisyo.dic"))),
                       "かんじ /幹事/漢字/\nへんかん /変換/返還/\n");
         }},
        {"AUsersPairThatDoesNotFitTogetherIsKeptAsideWholeAndReplacedWhole",
         [](Installation& i) {
             build_own_pair(i);
             fs::resize_file(i.drive("dic/jisyo.dic"), 20);
         },
         "kanji ",
         [](Installation& i, const SessionResult& r) {
             const std::string dic = i.drive("dic/jisyo.dic");
             const std::string idx = i.drive("dic/jisyo.idx");
             EXPECT_TRUE(r.err.starts_with("jot: " + dic + " and " + idx + " do not fit together"))
                 << r.err;
             EXPECT_TRUE(r.err.ends_with("; they are kept as " + dic + ".damaged and " + idx +
                                         ".damaged and a whole copy made\n"))
                 << r.err;
             EXPECT_EQ(lines_in(r.err), 1u) << r.err;
             EXPECT_EQ(pair_in(i.drive("dic")), pair_in(i.installed("dic")));
             EXPECT_EQ(names_in(i.drive("dic")),
                       (Names{"jisyo.dic", "jisyo.dic.damaged", "jisyo.idx", "jisyo.idx.damaged"}));
             EXPECT_EQ(read_file(dic + ".damaged").size(), 20u);
             EXPECT_EQ(screen_row(r.screen_text, 11), "漢字＿");
         }},
        {"ACopyOfJotsCutShortIsReplacedWithItsIndex",
         [](Installation& i) { fs::resize_file(i.drive("dic/jisyo.dic"), 20); }, "kanji ",
         [](Installation& i, const SessionResult& r) {
             EXPECT_NE(r.err.find(" held 20 of "), std::string::npos) << r.err;
             EXPECT_EQ(pair_in(i.drive("dic")), pair_in(i.installed("dic")));
             EXPECT_EQ(names_in(i.drive("dic")),
                       (Names{"jisyo.dic", "jisyo.dic.damaged", "jisyo.idx"}));
         }},
        {"ANewerFontReplacesTheCopyAndLeavesTheDictionary",
         [](Installation& i) {
             std::string font = read_file(build_data("font/font.14"));
             font.back() = static_cast<char>(~font.back());
             i.install_file("font/font.14", font);
         },
         "kanji ",
         [](Installation& i, const SessionResult& r) {
             EXPECT_EQ(r.err, "");
             EXPECT_EQ(read_file(i.drive("font/font.14")), read_file(i.installed("font/font.14")));
             EXPECT_EQ(names_in(i.drive("font")), Names{"font.14"});
             EXPECT_EQ(screen_row(r.screen_text, 11), "感じ＿");
         }},
    };
}

class DictionaryUpgradeTest : public ::testing::TestWithParam<UpgradeCase> {};

// A row proves something only if the learning reached the disk first, so both conditions are
// asserted before the change is made.
TEST_P(DictionaryUpgradeTest, Holds) {
    const UpgradeCase& c = GetParam();
    Installation installation;
    const SessionResult learned = installation.run(kLearnKanji);
    ASSERT_EQ(learned.err, "");
    ASSERT_NE(utf8(read_file(installation.drive("dic/jisyo.dic"))).find(kLearnedLine),
              std::string::npos);
    c.change(installation);
    c.check(installation, installation.run(c.keys));
}

INSTANTIATE_TEST_SUITE_P(Upgrades, DictionaryUpgradeTest, ::testing::ValuesIn(upgrade_cases()),
                         [](const ::testing::TestParamInfo<UpgradeCase>& test) {
                             // gtest makes this part of the test's name, so the row names must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(test.param.name);
                         });

// An upgrade is of jisyo.idx and jisyo.dic alone: through each change above (a merge, a damaged
// copy replaced, the user's own pair kept or moved aside, a new font), the words the user
// registered stay in USER.DIC byte for byte, its lock file beside it, and are still offered
// first.
class RegisteredWordsThroughAnUpgrade : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(RegisteredWordsThroughAnUpgrade, AreLeftAlone) {
    const UpgradeCase& c = GetParam();
    Installation installation;
    // たこ has no candidate: 文字 is registered for it, converted inside the prompt.
    ASSERT_EQ(installation.run(kLearnKanji + "tako moji {Enter}{Enter}").err, "");
    const std::string user = read_file(installation.drive("dic/USER.DIC"));
    ASSERT_EQ(utf8(user), "たこ /文字/\n");
    const std::string lock = read_file(installation.drive("dic/USER.LCK"));
    c.change(installation);
    const SessionResult r = installation.run("tako ");
    EXPECT_EQ(screen_row(r.screen_text, 11), "文字＿");
    EXPECT_EQ(read_file(installation.drive("dic/USER.DIC")), user);
    EXPECT_EQ(read_file(installation.drive("dic/USER.LCK")), lock);
}

INSTANTIATE_TEST_SUITE_P(Upgrades, RegisteredWordsThroughAnUpgrade,
                         ::testing::ValuesIn(upgrade_cases()),
                         [](const ::testing::TestParamInfo<UpgradeCase>& test) {
                             return std::string(test.param.name);
                         });

// Two jots started at one moment after an upgrade: one merges, the other waits for it and
// finds the drive ready.
TEST(DictionaryUpgradeTest, TwoJotsStartingAtOnceMergeOnce) {
    Installation installation;
    ASSERT_EQ(installation.run(kLearnKanji).err, "");
    installation.install(kSecondRelease);
    StartGate gate;
    ProcessOptions options = installation.options();
    // The sessions get a pointer to the gate, so the gate has to outlive them.
    options.gate = &gate;
    std::vector<RunningSession> running;
    for (int n = 0; n < 2; ++n)
        running.push_back(
            start_session(installation.session("kanji "), installation.work(), options));
    // Opened after both processes are started, so that their start-ups overlap.
    gate.open();
    std::string notes;
    for (RunningSession& r : running) {
        const SessionResult result = finish_session(r);
        EXPECT_EQ(screen_row(result.screen_text, 11), "感じ＿");
        // Which of the two merges is left to chance, so their messages are put together and one
        // line is expected in all.
        notes += result.err;
    }
    EXPECT_EQ(lines_in(notes), 1u) << notes;
    EXPECT_NE(notes.find(kMergeNote), std::string::npos) << notes;
    // A second merge would have left a pair ending in .old.1.
    EXPECT_EQ(names_in(installation.drive("dic")),
              (Names{"jisyo.dic", "jisyo.dic.old", "jisyo.idx", "jisyo.idx.old"}));
    EXPECT_TRUE(follows_installed(installation));
}

// An editor running since before the upgrade goes on learning after another jot merged the
// newer pair: its moves go into the pair that is there now, found by the new index, whether
// from the line it holds or from a group it had not read yet. The editor runs on a terminal,
// so that it waits between its keys for as long as the other jot takes to merge.
struct AcrossCase {
    const char* name;
    const char* keys;     // typed after the merge, as a terminal sends them
    const char* learned;  // the line the new jisyo.dic then holds
};

std::ostream& operator<<(std::ostream& os, const AcrossCase& c) {
    return os << c.name;
}

class LearningAcrossAnUpgrade : public ::testing::TestWithParam<AcrossCase> {};

TEST_P(LearningAcrossAnUpgrade, ReachesTheNewPair) {
    const AcrossCase& c = GetParam();
    Installation installation;
    const std::string dic = installation.drive("dic/jisyo.dic");
    // The file as it is, not there yet at first.
    const auto holds = [&dic](const std::string& line) {
        return utf8(read_file(dic, IfUnreadable::kEmpty)).find(line) != std::string::npos;
    };
    TerminalSession running(installation.jot(), {"--", "A.TXT"}, installation.work(),
                            {{"XDG_DATA_HOME", installation.data_home()}});
    ASSERT_TRUE(running.started());
    running.type("kanji  \r");
    ASSERT_TRUE(running.wait_until([&] { return holds(kLearnedLine); })) << running.finish().err;
    installation.install(kSecondRelease);
    const SessionResult merged = installation.run("");
    ASSERT_NE(merged.err.find(kMergeNote), std::string::npos) << merged.err;
    ASSERT_TRUE(holds(kMergedLine));
    running.type(c.keys);
    EXPECT_TRUE(running.wait_until([&] { return holds(c.learned); }, 30)) << utf8(read_file(dic));
    EXPECT_TRUE(follows_installed(installation));
    running.type("\x1bOR");  // F3
    running.type("n");
    EXPECT_EQ(running.finish().status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    DictionaryUpgradeTest, LearningAcrossAnUpgrade,
    ::testing::Values(
        // 幹事, the third candidate of the line as the editor holds it.
        AcrossCase{"FromTheLineItHolds", "kanji   \r", "かんじ /幹事/感じ/漢字/監事/\n"},
        // 文治 is only in the new pair.
        AcrossCase{"FromAGroupItHadNotRead", "moji  \r", "もじ /文治/文字/\n"}),
    [](const ::testing::TestParamInfo<AcrossCase>& test) { return std::string(test.param.name); });

// An editor learning while the upgrade merges: the merge read the user's pair before, and
// takes the new pair's names under a write lock of the old jisyo.dic. The test is the editor
// here, holding a lock of the group as an editor reading its window does: the merge waits for
// it (seen in /proc/locks), the editor rewrites its line under the lock meanwhile, and the new
// pair holds that move too, and so does the old pair kept aside.
TEST(DictionaryUpgradeTest, AMoveLearnedWhileTheMergeRunsIsInTheNewPair) {
    Installation installation;
    ASSERT_EQ(installation.run(kLearnKanji).err, "");
    installation.install(kSecondRelease);
    const std::string dic = installation.drive("dic/jisyo.dic");
    const std::string old_line = sjis(kLearnedLine);
    const std::string moved = sjis("かんじ /幹事/感じ/漢字/\n");
    const std::size_t at = read_file(dic).find(old_line);
    ASSERT_NE(at, std::string::npos);
    const int editor = open(dic.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(editor, 0);
    struct flock group {};
    group.l_type = F_RDLCK;
    group.l_whence = SEEK_SET;
    group.l_start = static_cast<off_t>(at);
    group.l_len = static_cast<off_t>(old_line.size());
    ASSERT_EQ(fcntl(editor, F_OFD_SETLK, &group), 0);
    RunningSession upgrade =
        start_session(installation.session(""), installation.work(), installation.options());
    EXPECT_TRUE(blocks_on_lock(upgrade.process.pid, dic));
    group.l_type = F_WRLCK;
    ASSERT_EQ(fcntl(editor, F_OFD_SETLK, &group), 0);
    ASSERT_EQ(pwrite(editor, moved.data(), moved.size(), static_cast<off_t>(at)),
              static_cast<ssize_t>(moved.size()));
    close(editor);
    const SessionResult r = finish_session(upgrade);
    EXPECT_NE(r.err.find(kMergeNote), std::string::npos) << r.err;
    EXPECT_NE(utf8(read_file(dic)).find("かんじ /幹事/感じ/漢字/監事/\n"), std::string::npos)
        << utf8(read_file(dic));
    EXPECT_NE(read_file(dic + ".old").find(moved), std::string::npos);
    EXPECT_EQ(names_in(installation.drive("dic")),
              (Names{"jisyo.dic", "jisyo.dic.old", "jisyo.idx", "jisyo.idx.old"}));
    EXPECT_TRUE(follows_installed(installation));
}

}  // namespace
}  // namespace jot::test

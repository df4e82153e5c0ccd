// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up's search for texts kept by earlier runs: the rescue files of the text being
// opened are found where the rescue makes them, under the names it gives, whatever their
// letter case and however the file was named.

#include "host/rescue_notes.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/rescue_origin.hpp"
#include "machine/dos/dos_files.hpp"
#include "support/temp_dir.hpp"

namespace jot::frontend {
namespace {

using test::TempDir;

// A rescue's record ("C/name.save") and the file it names ("D/name").
using Record = std::pair<std::string, std::string>;

struct RescueCase {
    const char* what;
    std::vector<std::string> files;  // "D/name" in the working directory, "C/name" on drive C:
    std::string dos_name;
    std::string display_name;
    std::vector<std::string> found;  // the files expected, in the order expected
    std::vector<Record> records = {};
};

// Drive C: and the working directory as drive D:, the current drive.
struct Drives {
    Drives() {
        files.map_drive('C', c.path());
        files.map_drive('D', work.path());
        files.set_current_drive('D');
    }
    // "D/name" or "C/name" as a host path.
    std::string host(const std::string& name) const {
        return (name[0] == 'C' ? c : work).file(name.substr(2));
    }
    void write(const std::string& name) const {
        (name[0] == 'C' ? c : work).write(name.substr(2), "text");
    }

    TempDir c;
    TempDir work;
    machine::DosFiles files;
};

TEST(EarlierRescues, AreFoundWhereTheRescueMakesThem) {
    const std::vector<RescueCase> cases = {
        {"the file's own",
         {"D/MEMO.TXT", "D/MEMO.TXT.save"},
         "MEMO.TXT",
         "MEMO.TXT",
         {"D/MEMO.TXT.save"}},
        {"in the order of their names",
         {"D/MEMO.TXT", "D/MEMO.TXT.save.2", "D/MEMO.TXT.save", "D/MEMO.TXT.save.10"},
         "MEMO.TXT",
         "MEMO.TXT",
         {"D/MEMO.TXT.save", "D/MEMO.TXT.save.2", "D/MEMO.TXT.save.10"}},
        {"in any letter case",
         {"D/MEMO.TXT", "D/MEMO.TXT.save", "D/memo.txt.SAVE.1"},
         "memo.txt",
         "memo.txt",
         {"D/MEMO.TXT.save", "D/memo.txt.SAVE.1"}},
        {"of a file named the DOS way",
         {"D/sub/MEMO.TXT", "D/sub/MEMO.TXT.save", "D/MEMO.TXT.save"},
         "D:\\sub\\MEMO.TXT",
         "MEMO.TXT",
         {"D/sub/MEMO.TXT.save"}},
        {"of a new text, in the current directory",
         {"D/memo.txt.save"},
         "D:\\nodir\\memo.txt",
         "memo.txt",
         {"D/memo.txt.save"}},
        {"on drive C: too",
         {"D/MEMO.TXT", "D/MEMO.TXT.save", "C/memo.txt.save"},
         "MEMO.TXT",
         "MEMO.TXT",
         {"D/MEMO.TXT.save", "C/memo.txt.save"}},
        {"on drive C: when its record names the file",
         {"D/MEMO.TXT", "C/MEMO.TXT.save"},
         "MEMO.TXT",
         "MEMO.TXT",
         {"C/MEMO.TXT.save"},
         {{"C/MEMO.TXT.save", "D/MEMO.TXT"}}},
        {"on drive C: not when its record names another file of the name",
         {"D/MEMO.TXT", "C/MEMO.TXT.save", "C/MEMO.TXT.save.1", "C/MEMO.TXT.save.2"},
         "MEMO.TXT",
         "MEMO.TXT",
         {"C/MEMO.TXT.save.1", "C/MEMO.TXT.save.2"},  // .2 has no record: it may be this one's
         {{"C/MEMO.TXT.save", "D/other/MEMO.TXT"}, {"C/MEMO.TXT.save.1", "D/MEMO.TXT"}}},
        {"of a new text on drive C: by where it would be made, in any letter case",
         {"C/memo.txt.save", "C/memo.txt.save.1"},
         "D:\\nodir\\memo.txt",
         "memo.txt",
         {"C/memo.txt.save"},
         {{"C/memo.txt.save", "D/MEMO.TXT"}, {"C/memo.txt.save.1", "D/nodir/memo.txt"}}},
        {"none under other names",
         {"D/MEMO.TXT", "D/MEMO.TXT.saved", "D/MEMO.TXT.save.x", "D/XMEMO.TXT.save",
          "D/MEMO.TXT.save.100"},
         "MEMO.TXT",
         "MEMO.TXT",
         {}},
    };
    for (const RescueCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Drives d;
        for (const std::string& name : c.files)
            d.write(name);
        for (const auto& [rescue, origin] : c.records)
            ASSERT_TRUE(host::record_rescue_origin(d.host(rescue), d.host(origin)));
        std::vector<std::string> expected;
        for (const std::string& name : c.found)
            expected.push_back(d.host(name));
        EXPECT_EQ(host::earlier_rescues(c.dos_name, c.display_name, d.files), expected);
    }
}

TEST(EarlierRescues, AreOnlyRegularFiles) {
    const Drives d;
    d.write("D/MEMO.TXT");
    std::filesystem::create_directory(d.host("D/MEMO.TXT.save"));
    d.write("D/elsewhere");
    std::filesystem::create_symlink(d.host("D/elsewhere"), d.host("D/MEMO.TXT.save.1"));
    d.write("D/MEMO.TXT.save.2");
    EXPECT_EQ(host::earlier_rescues("MEMO.TXT", "MEMO.TXT", d.files),
              std::vector<std::string>{d.host("D/MEMO.TXT.save.2")});
}

TEST(EarlierRescues, OnDriveCAreNotListedTwiceWhenItHoldsTheFile) {
    Drives d;
    d.files.set_current_drive('C');
    d.write("C/MEMO.TXT");
    d.write("C/MEMO.TXT.save");
    EXPECT_EQ(host::earlier_rescues("MEMO.TXT", "MEMO.TXT", d.files),
              std::vector<std::string>{d.host("C/MEMO.TXT.save")});
}

// A record that cannot be trusted is no record: the rescue may be the text's, and is told. The
// last row, a record to trust, shows that the others would have hidden it.
TEST(EarlierRescues, OnDriveCWithARecordNotToTrustAreTold) {
    using Plant = std::function<void(const Drives&, const std::string& record)>;
    const auto holding = [](const std::string& bytes) {
        return [bytes](const Drives&, const std::string& record) {
            std::ofstream(record, std::ios::binary) << bytes;
        };
    };
    struct Case {
        const char* what;
        Plant plant;
        bool told;
    };
    const std::vector<Case> cases = {
        {"a link to a record",
         [](const Drives& d, const std::string& record) {
             std::ofstream(d.host("D/elsewhere")) << d.host("D/other/MEMO.TXT") << "\n";
             std::filesystem::create_symlink(d.host("D/elsewhere"), record);
         },
         true},
        {"a directory",
         [](const Drives&, const std::string& record) {
             std::filesystem::create_directory(record);
         },
         true},
        {"a FIFO, never waited on",
         [](const Drives&, const std::string& record) {
             ASSERT_EQ(mkfifo(record.c_str(), 0600), 0);
         },
         true},
        {"longer than a host path", holding("/" + std::string(5000, 'x') + "\n"), true},
        {"without its line's end", holding("/other/MEMO.TXT"), true},
        {"not a whole path", holding("other/MEMO.TXT\n"), true},
        {"with a zero byte", holding(std::string("/other\0/MEMO.TXT\n", 17)), true},
        {"empty", holding(""), true},
        {"older than the rescue",
         [](const Drives& d, const std::string& record) {
             ASSERT_TRUE(
                 host::record_rescue_origin(d.host("C/MEMO.TXT.save"), d.host("D/other/MEMO.TXT")));
             std::filesystem::last_write_time(
                 record, std::filesystem::last_write_time(d.host("C/MEMO.TXT.save")) -
                             std::chrono::hours(1));
         },
         true},
        {"a record of another file",
         [](const Drives& d, const std::string&) {
             ASSERT_TRUE(
                 host::record_rescue_origin(d.host("C/MEMO.TXT.save"), d.host("D/other/MEMO.TXT")));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Drives d;
        d.write("D/MEMO.TXT");
        d.write("C/MEMO.TXT.save");
        c.plant(d, host::origin_record_of(d.host("C/MEMO.TXT.save")));
        const std::vector<std::string> told =
            host::earlier_rescues("MEMO.TXT", "MEMO.TXT", d.files);
        EXPECT_EQ(told, c.told ? std::vector<std::string>{d.host("C/MEMO.TXT.save")}
                               : std::vector<std::string>{});
    }
}

// A rescue's file is known however it is named: through a link to its directory too.
TEST(EarlierRescues, OnDriveCAreToldForTheSameFileByAnotherPath) {
    const Drives d;
    d.write("D/real/MEMO.TXT");
    std::filesystem::create_directory_symlink(d.host("D/real"), d.host("D/ln"));
    d.write("C/MEMO.TXT.save");
    ASSERT_TRUE(host::record_rescue_origin(d.host("C/MEMO.TXT.save"), d.host("D/ln/MEMO.TXT")));
    EXPECT_EQ(host::earlier_rescues("D:\\real\\MEMO.TXT", "MEMO.TXT", d.files),
              std::vector<std::string>{d.host("C/MEMO.TXT.save")});
}

// The record is written only for a rescue the program kept in the root of drive C:, and names
// the host file where the text's saves go: the file opened, or for a new text the file the
// first save makes.
TEST(RescueOrigin, IsRecordedForARescueOnDriveCOnly) {
    struct Case {
        const char* what;
        shell::Program::Rescue rescue;
        std::string kept;    // the rescue file, "" for none
        std::string origin;  // what its record names, "" for no record
    };
    const std::vector<Case> cases = {
        {"on drive C:",
         {true, "C:\\MEMO.TXT.save", "sub\\MEMO.TXT"},
         "C/MEMO.TXT.save",
         "D/sub/MEMO.TXT"},
        {"of a new text",
         {true, "C:\\MEMO.TXT.save.3", "MEMO.TXT"},
         "C/MEMO.TXT.save.3",
         "D/MEMO.TXT"},
        {"beside its file",
         {true, "sub\\MEMO.TXT.save", "sub\\MEMO.TXT"},
         "D/sub/MEMO.TXT.save",
         ""},
        {"not kept", {true, "", "MEMO.TXT"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Drives d;
        d.write("D/sub/MEMO.TXT");
        if (!c.kept.empty()) d.write(c.kept);
        EXPECT_EQ(host::record_rescue_on_drive_c(c.rescue, d.files), !c.origin.empty());
        if (c.kept.empty()) continue;
        const auto origin = host::read_rescue_origin(d.host(c.kept));
        EXPECT_EQ(origin.value_or(""), c.origin.empty() ? "" : d.host(c.origin));
        EXPECT_EQ(std::filesystem::exists(host::origin_record_of(d.host(c.kept))),
                  !c.origin.empty());
    }
}

// A record left under the name (its rescue since removed) is replaced, a link there too, never
// followed; where no record can take the name the rescue is left without one.
TEST(RescueOrigin, ReplacesWhatHadItsNameNeverFollowingALink) {
    const Drives d;
    d.write("C/MEMO.TXT.save");
    d.write("C/MEMO.TXT.save.1");
    d.write("D/target");
    const std::string left = host::origin_record_of(d.host("C/MEMO.TXT.save"));
    std::ofstream(left) << "/left/MEMO.TXT\n";
    const std::string link = host::origin_record_of(d.host("C/MEMO.TXT.save.1"));
    std::filesystem::create_symlink(d.host("D/target"), link);

    EXPECT_TRUE(host::record_rescue_origin(d.host("C/MEMO.TXT.save"), d.host("D/MEMO.TXT")));
    EXPECT_EQ(host::read_rescue_origin(d.host("C/MEMO.TXT.save")), d.host("D/MEMO.TXT"));
    EXPECT_TRUE(host::record_rescue_origin(d.host("C/MEMO.TXT.save.1"), d.host("D/MEMO.TXT")));
    EXPECT_EQ(host::read_rescue_origin(d.host("C/MEMO.TXT.save.1")), d.host("D/MEMO.TXT"));
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(d.work.read("target"), "text");

    d.write("C/MEMO.TXT.save.2");
    std::filesystem::create_directory(host::origin_record_of(d.host("C/MEMO.TXT.save.2")));
    EXPECT_FALSE(host::record_rescue_origin(d.host("C/MEMO.TXT.save.2"), d.host("D/MEMO.TXT")));
    EXPECT_EQ(host::read_rescue_origin(d.host("C/MEMO.TXT.save.2")), std::nullopt);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(d.c.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"MEMO.TXT.save", "MEMO.TXT.save.1",
                                               "MEMO.TXT.save.1.from", "MEMO.TXT.save.2",
                                               "MEMO.TXT.save.2.from", "MEMO.TXT.save.from"}))
        << "no temporary file is left behind";
}

// The few words beside the screen name the first rescue as the user finds it from where jot
// started, and count the others.
TEST(EarlierRescues, AreNamedInAFewWordsBesideTheScreen) {
    struct Case {
        std::vector<std::string> rescues;
        std::string words;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{"/home/u/notes/MEMO.TXT.save"}, "前回の退避: MEMO.TXT.save"},
        {{"/home/u/notes/sub/MEMO.TXT.save"}, "前回の退避: sub/MEMO.TXT.save"},
        {{"/home/u/.local/share/jot/MEMO.TXT.save"},
         "前回の退避: /home/u/.local/share/jot/MEMO.TXT.save"},
        {{"/home/u/notes/MEMO.TXT.save", "/home/u/notes/MEMO.TXT.save.1", "/c/MEMO.TXT.save"},
         "前回の退避 3件: MEMO.TXT.save ほか"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::earlier_rescues_words(c.rescues, "/home/u/notes"), c.words);
}

// The program gets the words in its own code, each character it cannot show as "?", cut
// between characters.
TEST(EarlierRescues, WordsForTheProgramAreShiftJis) {
    struct Case {
        std::string utf8;
        std::size_t limit;
        std::string sjis;
    };
    const std::vector<Case> cases = {
        {"前回 a.txt", 80, "\x91\x4F\x89\xF1 a.txt"},
        {"\xEF\xBD\xB1x", 80, "\xB1x"},                   // a half-width katakana is one byte
        {"caf\xC3\xA9\t\xF0\x9F\x98\x80", 80, "caf???"},  // no code, a tab, beyond the BMP
        {"a\xFF"
         "b",
         80, "a?b"},        // not UTF-8
        {"ab前", 3, "ab"},  // the kanji would pass the limit
        {"abcd", 3, "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::program_words(c.utf8, c.limit), c.sjis) << c.utf8;
}

}  // namespace
}  // namespace jot::frontend

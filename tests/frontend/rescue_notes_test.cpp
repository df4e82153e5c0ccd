// The start-up's search for texts kept by earlier runs: the rescue files of the text being
// opened are found where the rescue makes them, under the names it gives, whatever their
// letter case and however the file was named.

#include "frontend/common/rescue_notes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/dos_files.hpp"
#include "support/temp_dir.hpp"

namespace jot::frontend {
namespace {

using test::TempDir;

struct RescueCase {
    const char* what;
    std::vector<std::string> files;  // "D/name" in the working directory, "C/name" on drive C:
    std::string dos_name;
    std::string display_name;
    std::vector<std::string> found;  // the files expected, in the order expected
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
        std::vector<std::string> expected;
        for (const std::string& name : c.found)
            expected.push_back(d.host(name));
        EXPECT_EQ(earlier_rescues(c.dos_name, c.display_name, d.files), expected);
    }
}

TEST(EarlierRescues, AreOnlyRegularFiles) {
    const Drives d;
    d.write("D/MEMO.TXT");
    std::filesystem::create_directory(d.host("D/MEMO.TXT.save"));
    d.write("D/elsewhere");
    std::filesystem::create_symlink(d.host("D/elsewhere"), d.host("D/MEMO.TXT.save.1"));
    d.write("D/MEMO.TXT.save.2");
    EXPECT_EQ(earlier_rescues("MEMO.TXT", "MEMO.TXT", d.files),
              std::vector<std::string>{d.host("D/MEMO.TXT.save.2")});
}

TEST(EarlierRescues, OnDriveCAreNotListedTwiceWhenItHoldsTheFile) {
    Drives d;
    d.files.set_current_drive('C');
    d.write("C/MEMO.TXT");
    d.write("C/MEMO.TXT.save");
    EXPECT_EQ(earlier_rescues("MEMO.TXT", "MEMO.TXT", d.files),
              std::vector<std::string>{d.host("C/MEMO.TXT.save")});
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
        EXPECT_EQ(earlier_rescues_words(c.rescues, "/home/u/notes"), c.words);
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
        EXPECT_EQ(program_words(c.utf8, c.limit), c.sjis) << c.utf8;
}

}  // namespace
}  // namespace jot::frontend

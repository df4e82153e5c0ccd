// SPDX-License-Identifier: GPL-3.0-or-later
// Host names that are no DOS names, through the real executable: the program sees and shows the
// alias the DOS layer gives a long name, and a save replaces the host file of the long name and
// no other; a rescue of such a file lands beside it under the long name and is named at the
// next start; a new file of a long name is made under it, its first save replacing nothing; a
// directory too deep for the program's save path gets a drive of its own; a name that no alias
// can carry is refused before the program runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/c_drive.hpp"
#include "support/jot_process.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {
namespace {

namespace fs = std::filesystem;

const std::string kOpened = "】を開きました";
const std::string kEarlierRescue =
    "jot: a text kept from an earlier run that ended without saving is in ";

// Eight levels of eight-character directories: a DOS path of 75 characters before the name.
std::string deep_directory() {
    std::string deep;
    for (int level = 0; level < 8; ++level)
        deep += "LEVEL00" + std::to_string(level) + "/";
    return deep;
}

using Files = std::map<std::string, std::string>;  // path below the working directory: bytes

class LongNamesTest : public ::testing::Test {
  protected:
    void SetUp() override { make_c_drive(c_, {.lines = {"かんじ /漢字/"}}); }

    SessionResult run(const std::string& arg, const std::string& keys) {
        Session s;
        s.data_dir = c_.path();
        s.keys = keys;
        s.program_args = {arg};
        return run_session(s, work_.path());
    }

    void write(const Files& files) const {
        for (const auto& [name, bytes] : files)
            work_.write(name, bytes);
    }

    // Every file below the working directory with its bytes.
    Files files_now() const {
        Files files;
        for (const auto& entry : fs::recursive_directory_iterator(work_.path())) {
            if (!entry.is_regular_file()) continue;
            const std::string name = fs::relative(entry.path(), work_.path()).string();
            files[name] = work_.read(name);
        }
        return files;
    }

    TempDir c_;
    TempDir work_;
};

struct SaveCase {
    const char* name;
    Files files;
    std::string arg;    // the file, as the user names it
    std::string shown;  // its name on the message line (UTF-8 of the screen text)
    std::string saved;  // the file the save must change: the others are left as they were
};

void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.name;
}

class LongNameSaveTest : public LongNamesTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(LongNameSaveTest, TheAliasIsShownAndTheSaveReplacesTheLongNamedFileAlone) {
    const SaveCase& c = GetParam();
    write(c.files);
    const auto opened = run(c.arg, "");
    EXPECT_EQ(opened.status, kKeysRanOut);
    EXPECT_EQ(opened.out, "");
    EXPECT_EQ(screen_row(opened.screen_text, 11), "【" + c.shown + kOpened);
    const std::string& text = c.files.at(c.saved);
    EXPECT_EQ(screen_row(opened.screen_text, 0), text.substr(0, text.find('\r')) + "↵");

    const auto saved = run(c.arg, "{F10}x{F3}y");
    EXPECT_EQ(saved.status, 0);
    Files expected = c.files;
    expected[c.saved] = "x" + expected[c.saved];
    EXPECT_EQ(files_now(), expected);  // no other file changed, no name left behind
}

INSTANTIATE_TEST_SUITE_P(
    Names, LongNameSaveTest,
    ::testing::Values(SaveCase{"TheFirstOfTwoLongNamesOfOneStart",
                               {{"memo-2024.md", "a\r\n"}, {"memo-2025.md", "b\r\n"}},
                               "memo-2024.md",
                               "MEMO-2~1.MD",
                               "memo-2024.md"},
                      SaveCase{"TheSecondOfTwoLongNamesOfOneStart",
                               {{"memo-2024.md", "a\r\n"}, {"memo-2025.md", "b\r\n"}},
                               "memo-2025.md",
                               "MEMO-2~2.MD",
                               "memo-2025.md"},
                      SaveCase{"AnAliasPassesTheShortNameThatIsThere",
                               {{"longfilename.txt", "long\r\n"}, {"LONGFI~1.TXT", "short\r\n"}},
                               "longfilename.txt",
                               "LONGFI~2.TXT",
                               "longfilename.txt"},
                      SaveCase{"TheDotsOfTheBaseAreDropped",
                               {{"notes.ja.txt", "n\r\n"}, {"NOTES.TXT", "other\r\n"}},
                               "notes.ja.txt",
                               "NOTESJ~1.TXT",
                               "notes.ja.txt"},
                      SaveCase{"AnEarlierRescueOpensAsAFileOfItsOwn",
                               {{"SAMPLE.TXT", "file\r\n"}, {"SAMPLE.TXT.save", "rescued\r\n"}},
                               "SAMPLE.TXT.save",
                               "SAMPLE~1.SAV",
                               "SAMPLE.TXT.save"},
                      SaveCase{"ALongDirectory",
                               {{"long directory/long name.txt", "d\r\n"},
                                {"long directory/long names.txt", "e\r\n"}},
                               "long directory/long name.txt",
                               "LONGNA~1.TXT",
                               "long directory/long name.txt"},
                      SaveCase{"JapaneseNames",
                               {{"日本語のフォルダ/日記.txt", "j\r\n"},
                                {"日本語のフォルダ/メモ.txt", "m\r\n"}},
                               "日本語のフォルダ/日記.txt",
                               "__~2.TXT",  // メモ.txt sorts first
                               "日本語のフォルダ/日記.txt"},
                      SaveCase{"ALongDirectoryNameKeepsThePathShort",
                               {{std::string(70, 'd') + "/memo.txt", "s\r\n"}},
                               std::string(70, 'd') + "/memo.txt",
                               "memo.txt",
                               std::string(70, 'd') + "/memo.txt"},
                      SaveCase{"ADirectoryTooDeepForTheSavePathGetsADriveOfItsOwn",
                               {{deep_directory() + "MEMO.TXT", "deep\r\n"}},
                               deep_directory() + "MEMO.TXT",
                               "MEMO.TXT",
                               deep_directory() + "MEMO.TXT"}),
    [](const ::testing::TestParamInfo<SaveCase>& param) { return std::string(param.param.name); });

struct NewNameCase {
    const char* name;
    Files files;        // there before the run
    std::string arg;    // the new file, as the user names it
    std::string shown;  // the alias the program shows it by
    std::string made;   // the host file the save makes, below the working directory
};

void PrintTo(const NewNameCase& c, std::ostream* out) {
    *out << c.name;
}

class NewLongNameTest : public LongNamesTest, public ::testing::WithParamInterface<NewNameCase> {};

// A new file of a name the host holds is made under that name; the program sees it by the
// alias it is to have, as it sees a long name that is there.
TEST_P(NewLongNameTest, ANewFileIsMadeUnderTheHostsName) {
    const NewNameCase& c = GetParam();
    write(c.files);
    const auto r = run(c.arg, "{F10}x{F3}y");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    Files expected = c.files;
    expected[c.made] = "x";
    EXPECT_EQ(files_now(), expected);

    fs::remove(work_.file(c.made));
    const auto opened = run(c.arg, "");
    EXPECT_EQ(screen_row(opened.screen_text, 11), "【" + c.shown + "】新規ファイルです");
}

INSTANTIATE_TEST_SUITE_P(
    Names, NewLongNameTest,
    ::testing::Values(
        NewNameCase{"ALongName", {}, "new-notes-2027.md", "NEW-NO~1.MD", "new-notes-2027.md"},
        NewNameCase{"AJapaneseName", {}, "日記.txt", "__~1.TXT", "日記.txt"},
        NewNameCase{"PastTheAliasesOfTheNamesThere",
                    {{"new-notes-2026.md", "a\r\n"}, {"NEW-NO~2.MD", "b\r\n"}},
                    "new-notes-2027.md",
                    "NEW-NO~3.MD",
                    "new-notes-2027.md"},
        NewNameCase{"ABaseTooLongForDos", {}, "ABCDEFGHI.TXT", "ABCDEF~1.TXT", "ABCDEFGHI.TXT"},
        NewNameCase{"AnExtensionTooLongForDos", {}, "MEMO.TEXT", "MEMO~1.TEX", "MEMO.TEXT"},
        NewNameCase{"ABlankAndADot", {}, "my notes.v2.txt", "MYNOTE~1.TXT", "my notes.v2.txt"},
        NewNameCase{"AHiddenName", {}, ".notes", "NOTES~1", ".notes"},
        // As a new DOS name is: the file is made in the directory named, which the program
        // starts in, under the alias that directory gives it.
        NewNameCase{"InAnotherDirectory",
                    {{"sub/KEEP.TXT", "k"}, {"sub/NEW-NO~1.MD", "n"}},
                    "sub/new-notes-2027.md",
                    "NEW-NO~2.MD",
                    "sub/new-notes-2027.md"},
        NewNameCase{"InADirectoryTooDeepForTheSavePath",
                    {{deep_directory() + "KEEP.TXT", "k"}},
                    deep_directory() + "new-notes-2027.md",
                    "NEW-NO~1.MD",
                    deep_directory() + "new-notes-2027.md"},
        NewNameCase{
            "ThroughADotDot", {{"sub/KEEP.TXT", "k"}}, "sub/../日記.txt", "__~1.TXT", "日記.txt"}),
    [](const ::testing::TestParamInfo<NewNameCase>& param) {
        return std::string(param.param.name);
    });

// A new text of a long name is made in the directory named, never in the working directory: a
// file of that name there is left as it is, and a directory that is not there takes no save.
TEST_F(LongNamesTest, ANewLongNameInADirectoryThatIsNotThereIsNotMadeElsewhere) {
    work_.write("new-notes.md", "precious\r\n");
    const auto r = run("nodir/new-notes.md", "{F10}new{F2}y");
    EXPECT_EQ(r.status, kKeysRanOut);
    EXPECT_EQ(screen_row(r.screen_text, 0), "new↵");
    EXPECT_EQ(screen_row(r.screen_text, 11),
              "【File Open Error !】(Press a key)（Shift+F2:別名保存）");
    EXPECT_EQ(files_now(), (Files{{"new-notes.md", "precious\r\n"}}));
}

// A hang-up keeps the text beside its file under the host name followed by .save, where the
// next start finds it, and the rescue after that takes the next name.
TEST_F(LongNamesTest, ARescueOfALongNamedFileLandsBesideItUnderItsHostName) {
    const std::vector<std::string> files = {"memo-2024.md", "long directory/long name.txt",
                                            deep_directory() + "MEMO.TXT"};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        work_.write(file, "old\r\n");
        const auto first = run(file, "{F10}x{HangUp}");
        EXPECT_EQ(first.status, kHungUp);
        EXPECT_EQ(work_.read(file), "old\r\n");
        EXPECT_EQ(work_.read(file + ".save"), "xold\r\n");
        EXPECT_EQ(first.err, kKeptIn + work_.file(file + ".save") + "\n");

        const auto second = run(file, "{F10}y{HangUp}");
        EXPECT_EQ(second.status, kHungUp);
        EXPECT_EQ(work_.read(file + ".save"), "xold\r\n");
        EXPECT_EQ(work_.read(file + ".save.1"), "yold\r\n");
        EXPECT_EQ(second.err, kEarlierRescue + work_.file(file + ".save") + "\n" + kKeptIn +
                                  work_.file(file + ".save.1") + "\n");
    }
}

// A new text of a long name is kept under that name too, and named at the next start.
TEST_F(LongNamesTest, ARescueOfANewLongNamedTextLandsUnderItsHostName) {
    const auto first = run("new-notes-2027.md", "{F10}x{HangUp}");
    EXPECT_EQ(first.status, kHungUp);
    EXPECT_EQ(files_now(), (Files{{"new-notes-2027.md.save", "x"}}));
    EXPECT_EQ(first.err, kKeptIn + work_.file("new-notes-2027.md.save") + "\n");
    const auto second = run("new-notes-2027.md", "");
    EXPECT_EQ(second.err, kEarlierRescue + work_.file("new-notes-2027.md.save") + "\n");
}

// A control character in a host name, the file's or a directory's: no DOS name can carry it.
// The program's own refusal of a name ends normally, so the name is refused before it runs,
// in its words but with a status of its own.
TEST_F(LongNamesTest, ANameWithAControlCharacterIsRefusedWithAStatusOfItsOwn) {
    for (const std::string file : {"bad\x01.txt", "sub/tab\there.txt", "ctl\x02/MEMO.TXT"}) {
        SCOPED_TRACE(file);
        work_.write(file, "keep");
        const auto r = run(file, "{F10}x{F3}y");
        EXPECT_EQ(r.status, kNameWithoutDosForm);
        EXPECT_EQ(r.out, "\nInvalid filename [" + file + "]\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(work_.read(file), "keep");
    }
}

}  // namespace
}  // namespace jot::test

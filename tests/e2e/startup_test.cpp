// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown of the real executables: every start-up message and exit status, the
// name check, the data paths with their c: fallbacks and the BIOS extension's calls.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <string>
#include <vector>

#include "support/c_drive.hpp"
#include "support/jot_process.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {
namespace {

// Runs the executables as scripted sessions and compares what comes back: printed text, exit
// status, logged BIOS calls, the final screen and the files left on disk. SetUp() fills c_ with
// the data files, then a test prepares work_ and calls run(), which packs everything into a
// Session and hands it to run_session(). googletest builds a new fixture for every test, so
// nothing leaks between tests. Runs inside one test do share c_ and work_, so a later run sees the
// files an earlier one saved.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override { make_c_drive(c_, {.lines = {"かんじ /漢字/"}}); }

    // Arguments for jot itself come first, then the harness options such as --memory or
    // --refuse-video. With the default empty key script, a session that gets as far as waiting for
    // a key ends with kKeysRanOut, which tests use as proof that start-up succeeded.
    SessionResult run(std::vector<std::string> program_args, std::vector<std::string> options = {},
                      const std::string& keys = "", const std::string& executable = "jot") {
        Session s;
        s.executable = executable;
        s.data_dir = c_.path();
        s.keys = keys;
        s.options = std::move(options);
        s.program_args = std::move(program_args);
        return run_session(s, work_.path());
    }

    // c_ serves as the c: drive with the data files. work_ is where the session runs and also what
    // D: paths reach, so D:\work\memo.txt is work/memo.txt in here.
    TempDir c_;
    TempDir work_;
};

TEST_F(StartupTest, WithoutAFileNameItShowsTheUsageAfterLoadingTheData) {
    const auto r = run({});
    EXPECT_EQ(r.out, "\nUSAGE: jot [filename to open/create]\n");
    EXPECT_EQ(r.status, 0);
    // The single AL=02 entry shows that the video query is made even when no file name is given,
    // and that nothing is switched.
    EXPECT_EQ(r.bios_log, "AL=02\n");
}

// No file name is passed here either, so getting the font error instead of the usage text proves
// that the data is loaded before the arguments are checked.
TEST_F(StartupTest, AMissingFontEndsBeforeTheUsageMessage) {
    std::filesystem::remove(c_.file("font/font.14"));
    const auto r = run({});
    EXPECT_EQ(r.out, "ERROR --- cannot open FONT.14 !!\n");
    EXPECT_EQ(r.status, 255);
}

TEST_F(StartupTest, VideoHardwareNotInCgaSettingIsSwitchedAndTheProgramEnds) {
    const auto r = run({"memo.txt"}, {"--cga-query=0"});
    EXPECT_EQ(r.out, "Video hardware is changed to CGA compatible. Try again !\n");
    EXPECT_EQ(r.status, 0);
    // The AL=02 query comes first, and its answer of 0 leads to the AL=03 BL=01 call before the
    // program ends.
    EXPECT_EQ(r.bios_log, "AL=02\nAL=03 BL=01\n");
}

// One way to make start-up fail. A case either removes a data file or shrinks memory through
// options, so that a single cause explains the message.
struct DataFailure {
    const char* what;
    std::vector<std::string> options;
    const char* remove;  // a data file taken away, or nullptr
    const char* executable;
    const char* message;
    int status;
};

// Each memory limit is chosen to fail at one step. 90000 is below the 97692 the font needs; 110000
// leaves 12308 after the font, too little for the 26624 window; 30000 leaves 3376 after the
// window, too little for the 16384 buffer. The expected status differs by step: 0 for the font and
// the text buffer, 255 for the others.
TEST_F(StartupTest, DataFileAndMemoryFailuresEndWithTheirMessages) {
    // The arena holds jotram's 97692-byte memory font, the 26624-byte dictionary window and the
    // 16384-byte text buffer, allocated in that order.
    const std::vector<DataFailure> cases = {
        {"no index", {}, "dic/jisyo.idx", "jot", "ERROR --- cannot open JISYO.IDX !!\n", 255},
        {"no dictionary", {}, "dic/jisyo.dic", "jot", "ERROR --- cannot open JISYO.DIC !!\n", 255},
        {"no memory font",
         {"--memory=90000"},
         nullptr,
         "jotram",
         "ERROR --- cannnot allocate RAMFONT \n",
         0},
        {"no window",
         {"--memory=20000"},
         nullptr,
         "jot",
         "ERROR --- cannot allocate 26K !!\n",
         255},
        {"no window after the font",
         {"--memory=110000"},
         nullptr,
         "jotram",
         "ERROR --- cannot allocate 26K !!\n",
         255},
        {"no text buffer",
         {"--memory=30000"},
         nullptr,
         "jot",
         "ERROR --- cannnot allocate 16KB \n",
         0},
    };
    for (const DataFailure& c : cases) {
        SCOPED_TRACE(c.what);
        // A new drive per case, since a file removed for one case would otherwise still be missing
        // in the next. run() always uses c_, so the Session is filled in by hand.
        TempDir drive;
        make_c_drive(drive, {.lines = {"かんじ /漢字/"}});
        if (c.remove != nullptr) std::filesystem::remove(drive.file(c.remove));
        Session s;
        s.executable = c.executable;
        s.data_dir = drive.path();
        s.options = c.options;
        s.program_args = {"memo.txt"};
        const auto r = run_session(s, work_.path());
        EXPECT_EQ(r.out, c.message);
        EXPECT_EQ(r.status, c.status);
    }
}

// A shared, system-wide dictionary the user may not write: jot starts, converts, and keeps
// learning off, saying so at the start and at F4.
TEST_F(StartupTest, AReadOnlyDictionaryStartsWithLearningOff) {
    // Taken before the session, so that the last check can show the dictionary is unchanged byte
    // for byte even though a conversion was confirmed with {Enter}.
    const std::string before = c_.read("dic/jisyo.dic");
    chmod(c_.file("dic/jisyo.dic").c_str(), 0444);
    const auto r = run({"memo.txt"}, {}, "kanji{Space}{Enter}{F4}");
    EXPECT_EQ(r.out, "The dictionary is read-only: learning is off.\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(screen_row(r.screen_text, 0), "漢字↵");
    EXPECT_EQ(screen_row(r.screen_text, 11), "【辞書学習OFF：辞書は読み出し専用です】");
    EXPECT_EQ(c_.read("dic/jisyo.dic"), before);
}

// A bare name that is no DOS name is a host file's, made under that name when it is new
// (tests/e2e/long_names_test.cpp); written the DOS way, with a drive, it meets the program's
// own check.
TEST_F(StartupTest, TheNameCheckTakesOnlyValidDosNames) {
    struct NameCase {
        std::string name;
        bool valid;
    };
    const std::vector<NameCase> cases = {
        {"README", true},       {"ABCDEFGH.TXT", true},
        {"A.", true},           {"a:\\work\\x.txt", true},
        {"D:ABCDEFGHI", false}, {"D:ABCDEFGHI.TXT", false},
        {"D:MEMO.TEXT", false}, {"D:X.Y.Z", false},
        {"D:.PROFILE", false},  {"D:MEMO?.TXT", false},
        {"D:A B", false},       {"c:", false},
        {"dir\\", false},       {"D:MEMO\x82\xA0.TXT", false},
        {"D:A+B", false},       {"D:A=B", false},
        {"D:A,B", false},       {"D:A[1]", false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run({c.name});
        if (c.valid) {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.status, kKeysRanOut);
        } else {
            EXPECT_EQ(r.out, "\nInvalid filename [" + c.name + "]\n");
            EXPECT_EQ(r.status, 0);
        }
    }
}

TEST_F(StartupTest, AGraphicsLayerWithoutModeSixEndsTheProgram) {
    const auto r = run({"memo.txt"}, {"--refuse-video"});
    EXPECT_EQ(r.out, "This video card does not support CGA B/W mode.\n");
    EXPECT_EQ(r.status, 0);
}

// NOTES is a well-formed name, so the name check lets it through and the failure only appears on
// reading, with a different message from the name check's.
TEST_F(StartupTest, ADirectoryPassesTheChecksButCannotBeRead) {
    std::filesystem::create_directory(work_.file("NOTES"));
    const auto r = run({"NOTES"});
    EXPECT_EQ(r.out, "\nIllegal filename [NOTES]\n\n");
    EXPECT_EQ(r.status, 0);
    // The display went back to its start-up mode, cleared.
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(screen_row(r.screen_text, row), "");
}

// The program starts in the directory of the file it is given, so that a new text's bare name
// is made where the user named it, however the name was written.
TEST_F(StartupTest, ANewFileNamedInAnotherDirectoryIsSavedThere) {
    std::filesystem::create_directory(work_.file("work"));
    for (const std::string& name : std::vector<std::string>{
             "D:\\work\\new.txt", "work\\new.txt", "work/new.txt", work_.file("work/new.txt")}) {
        SCOPED_TRACE(name);
        const auto r = run({name}, {}, "{F10}abc{F3}y");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(work_.read("work/new.txt"), "abc");
        EXPECT_FALSE(work_.exists("new.txt"));
        std::filesystem::remove(work_.file("work/new.txt"));
    }
}

// However its DOS path is written: the program, started in the file's directory, is handed a
// path that still names the file from there.
TEST_F(StartupTest, AnExistingFileIsLoadedAndSavedWhereItIs) {
    work_.write("work/memo.txt", "old");
    std::string text = "old";
    for (const char* name : {"D:\\work\\memo.txt", "work\\memo.txt", "D:work\\memo.txt"}) {
        SCOPED_TRACE(name);
        const auto r = run({name, "ignored.txt"}, {}, "{F10}x{F3}y");
        EXPECT_EQ(r.status, 0);
        text = "x" + text;
        EXPECT_EQ(work_.read("work/memo.txt"), text);
        EXPECT_FALSE(work_.exists("memo.txt"));
        EXPECT_FALSE(work_.exists("ignored.txt"));
    }
}

TEST_F(StartupTest, AHostPathReachesTheProgramAsTheSameFile) {
    work_.write("sub/memo.txt", "abc");
    const auto relative = run({"sub/memo.txt"}, {}, "{F10}1{F3}y");
    EXPECT_EQ(relative.status, 0);
    EXPECT_EQ(work_.read("sub/memo.txt"), "1abc");
    // Works on the result of the first run: "1abc" becoming "21abc" shows that both spellings
    // reached the same file.
    const auto absolute = run({work_.file("sub/memo.txt")}, {}, "{F10}2{F3}y");
    EXPECT_EQ(absolute.status, 0);
    EXPECT_EQ(work_.read("sub/memo.txt"), "21abc");
}

// The length is 3 for D:\, 70 for the directory, 1 for the backslash and 8 for memo.txt. The file
// exists and the keys would change and save it, so the untouched "keep" shows that it was never
// opened.
TEST_F(StartupTest, ANameTooLongForTheSavePathIsRefusedNotCut) {
    const std::string dir(70, 'd');
    work_.write(dir + "/memo.txt", "keep");
    const std::string name = "D:\\" + dir + "\\memo.txt";  // 82 characters
    const auto r = run({name}, {}, "{F10}x{F3}y");
    EXPECT_EQ(r.out, "\nInvalid filename [" + name + "]\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(work_.read(dir + "/memo.txt"), "keep");
}

// Three dictionaries give the same reading three different words, so the candidate on row 11 tells
// which one was used: 感じ or 幹事 from work_, 漢字 from c_.
TEST_F(StartupTest, DataPathsComeFromTheStartupDriveWithTheCDriveAsFallback) {
    // Started as D:\JOT.EXE, the data is looked for on D: first.
    TempDir d_data;
    make_c_drive(work_, {.lines = {"かんじ /感じ/"}});
    const auto own = run({"memo.txt"}, {"--program=D:\\JOT.EXE"}, "kanji{Space}");
    EXPECT_EQ(own.status, kKeysRanOut);
    EXPECT_EQ(screen_row(own.screen_text, 11), "感じ＿");
    // Without data on the start-up drive, c: serves.
    std::filesystem::remove_all(work_.file("dic"));
    std::filesystem::remove_all(work_.file("font"));
    const auto fallback = run({"memo.txt"}, {"--program=D:\\JOT.EXE"}, "kanji{Space}");
    EXPECT_EQ(fallback.status, kKeysRanOut);
    EXPECT_EQ(screen_row(fallback.screen_text, 11), "漢字＿");
    // An empty own path leaves the paths on the current drive.
    make_c_drive(work_, {.lines = {"かんじ /幹事/"}});
    const auto empty = run({"memo.txt"}, {"--program="}, "kanji{Space}");
    EXPECT_EQ(screen_row(empty.screen_text, 11), "幹事＿");
}

TEST_F(StartupTest, TheOpeningMessageNamesTheFile) {
    work_.write("memo.txt", "abc");
    const auto loaded = run({"memo.txt"});
    EXPECT_EQ(screen_row(loaded.screen_text, 11), "【memo.txt】を開きました");
    EXPECT_EQ(screen_row(loaded.screen_text, 0), "abc↵");
    // Only the last part of the path is shown, and the directory doc need not exist for the name
    // to be accepted.
    const auto created = run({"D:\\doc\\NEW.TXT"});
    EXPECT_EQ(screen_row(created.screen_text, 11), "【NEW.TXT】新規ファイルです");
}

TEST_F(StartupTest, ANormalEndRestoresTheDisplayAndMakesTheLastTwoBiosCalls) {
    const auto r = run({"memo.txt"}, {}, "{F3}");
    EXPECT_EQ(r.status, 0);
    // The one key gives one DL=02 and DL=00 pair around its wait. The last DL=02 and the AL=03
    // BL=01 belong to the shutdown. Nothing was typed into the text, so {F3} ends without needing
    // an answer.
    EXPECT_EQ(r.bios_log, "AL=02\nAL=05 DL=02\nAL=05 DL=00\nAL=05 DL=02\nAL=03 BL=01\n");
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(screen_row(r.screen_text, row), "");
}

TEST_F(StartupTest, EveryKeyWaitOfTheMainLoopIsMarkedToTheBiosExtension) {
    const auto r = run({"memo.txt"}, {}, "{F10}ab");
    EXPECT_EQ(r.status, kKeysRanOut);
    // DL=02 is logged before a wait and DL=00 once the key has arrived. Three keys make three
    // pairs, and the unpaired DL=02 at the end is the fourth wait, where the script ran out.
    EXPECT_EQ(r.bios_log,
              "AL=02\n"
              "AL=05 DL=02\nAL=05 DL=00\n"
              "AL=05 DL=02\nAL=05 DL=00\n"
              "AL=05 DL=02\nAL=05 DL=00\n"
              "AL=05 DL=02\n");
}

TEST_F(StartupTest, AFileTooLargeIsRefusedRatherThanCutShort) {
    const std::string big(16001, 'x');
    work_.write("big.txt", big);
    const auto r = run({"big.txt"}, {}, "{F2}y{F3}");
    EXPECT_EQ(r.out,
              "\nFile too large [big.txt] (16001 bytes as Shift-JIS with CR LF line ends; "
              "16000 bytes at most)\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(work_.read("big.txt"), big);
}

TEST_F(StartupTest, BothEditionsRunTheSameSequence) {
    for (const char* executable : {"jot", "jotram"}) {
        SCOPED_TRACE(executable);
        const auto r = run({"memo.txt"}, {}, "{F10}hi{F3}y", executable);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(work_.read("memo.txt"), "hi");
        // Both editions share work_. Without this the second would load the first one's "hi" and
        // save "hihi".
        std::filesystem::remove(work_.file("memo.txt"));
    }
}

}  // namespace
}  // namespace jot::test

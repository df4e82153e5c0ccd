// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving through the real executable, the save and exit prompts, the flags' messages
// and the text size message, and the failures of a save, which keep the text and the file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/c_drive.hpp"
#include "support/host_setup.hpp"
#include "support/jot_process.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {
namespace {

// Both questions are compared with the whole of screen row 11, the message line, so a single
// changed character or text left over from an earlier message fails the row that expects them.
const std::string kSaveQuestion = "テキストを保存しますか？（y/n/Esc）";
const std::string kExitQuestion = "修正テキストを保存しますか？（y/n/Esc）";

// gtest builds a new FileTest for each test, so both directories start fresh there, but the rows
// of a loop inside one test share them. Such loops remove or rewrite the files themselves before a
// run.
class FileTest : public ::testing::Test {
  protected:
    void SetUp() override { make_c_drive(c_, {.lines = {"かんじ /漢字/"}}); }

    // Each call is a whole new session started in work_, so a plain name is found there. Editor
    // state such as the input mode or the modified flag does not carry over to the next call,
    // while files saved by one call do. Keys that run out inside the editor end the session with
    // kKeysRanOut instead of 0.
    SessionResult run(const std::string& keys, const std::string& name = "memo.txt",
                      std::vector<std::string> options = {}) {
        Session s;
        s.data_dir = c_.path();
        s.keys = keys;
        s.options = std::move(options);
        s.program_args = {name};
        return run_session(s, work_.path());
    }

    TempDir c_;
    TempDir work_;
};

TEST_F(FileTest, ASaveWritesBackExactlyTheBytesLoaded) {
    // The bytes are a std::string so that their length travels with them: the control bytes begin
    // with a NUL, where a plain C string would end, and are therefore built with their count, 7.
    // The last row has 16000 bytes, which the text size test below shows as 100%.
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"CR LF lines", "one\r\ntwo\r\n"},
        {"a lone CR", "one\rtwo"},
        {"a lone LF", "one\ntwo\n"},
        {"an end-of-file byte", "text\x1A"},
        {"no final line end", "last line"},
        {"Shift-JIS", sjis("日本語のテキスト\r\n")},
        {"a lead byte at the very end", "abc\x82"},
        {"control bytes", std::string("\x00\x01\x7F\x80\xA0\xFD\xFF", 7)},
        {"an empty file", ""},
        {"the full capacity", std::string(16000, 'x')},
    };
    for (const auto& [what, bytes] : texts) {
        SCOPED_TRACE(what);
        work_.write("memo.txt", bytes);
        // F2 asks even for an unchanged text, so the y is its answer and not typed text. F3 then
        // ends at once, as status 0 shows; a text still counted as modified would leave the exit
        // question standing and give kKeysRanOut.
        const auto r = run("{F2}y{F3}");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(work_.read("memo.txt"), bytes);
    }
}

TEST_F(FileTest, AnEmptyFileOpensAsAnEmptyText) {
    work_.write("memo.txt", "");
    const auto r = run("");
    EXPECT_EQ(r.status, kKeysRanOut);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(screen_row(r.screen_text, 11), "【memo.txt】を開きました");
}

TEST_F(FileTest, AFileThatCannotBeReadEndsTheStart) {
    // The file exists but reading it fails. The read before it is the dictionary index's,
    // read whole in one.
    work_.write("memo.txt", "abc");
    const auto r = run("", "memo.txt", {"--fail-dos=read:2"});
    EXPECT_EQ(r.out, "File Read Error !\n");
    // A start refused this way still ends with status 0, so the message on stdout is what tells it
    // from an ordinary exit.
    EXPECT_EQ(r.status, 0);
}

TEST_F(FileTest, TheSavePromptTakesOnlyItsAnswers) {
    struct PromptCase {
        const char* keys;
        const char* saved;  // the file afterwards, or nullptr when it does not exist
        const char* message_line;
    };
    // A key that is no answer leaves the question on the message line and does not reach the text.
    // In the last row Up and q are passed over and the y after them still saves "a", not "qa" or
    // "aq".
    const std::vector<PromptCase> cases = {
        {"{F10}a{F2}y", "a", ""},
        {"{F10}a{F2}Y", "a", ""},
        {"{F10}a{F2}n", nullptr, ""},
        {"{F10}a{F2}N", nullptr, ""},
        {"{F10}a{F2}{Esc}", nullptr, ""},
        {"{F10}a{F2}x", nullptr, kSaveQuestion.c_str()},
        {"{F10}a{F2}{Up}", nullptr, kSaveQuestion.c_str()},
        {"{F10}a{F2}{Up}qy", "a", ""},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.keys);
        // Each row needs memo.txt to be a new text. Left over from the first row, the saved "a"
        // would be loaded by the next, and the rows that expect no file would fail. Removing a
        // file that is not there is no error.
        std::filesystem::remove(work_.file("memo.txt"));
        const auto r = run(c.keys);
        EXPECT_EQ(r.status, kKeysRanOut);
        EXPECT_EQ(screen_row(r.screen_text, 11), c.message_line);
        if (c.saved != nullptr) {
            EXPECT_EQ(work_.read("memo.txt"), c.saved);
        } else {
            EXPECT_FALSE(work_.exists("memo.txt"));
        }
    }
}

TEST_F(FileTest, TheExitPromptIsAskedOnlyForAModifiedText) {
    struct ExitCase {
        const char* keys;
        int status;
        const char* saved;
        const char* message_line;
    };
    // Modified means edited, not different: after typing a and erasing it the text is empty again,
    // yet F3 asks. Esc goes back to the editing, so a, Esc, b and a second F3 with y save "ab". A
    // save by F2 clears the state, and F3 then ends without asking.
    const std::vector<ExitCase> cases = {
        {"{F3}", 0, nullptr, ""},
        {"{F10}a{BS}{F3}", kKeysRanOut, nullptr, kExitQuestion.c_str()},
        {"{F10}a{F3}y", 0, "a", ""},
        {"{F10}a{F3}n", 0, nullptr, ""},
        {"{F10}a{F3}{Esc}", kKeysRanOut, nullptr, ""},
        {"{F10}a{F3}{Esc}b{F3}y", 0, "ab", ""},
        {"{F10}a{F3}k{Left}", kKeysRanOut, nullptr, kExitQuestion.c_str()},
        {"{F10}a{F2}y{F3}", 0, "a", ""},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.keys);
        std::filesystem::remove(work_.file("memo.txt"));
        const auto r = run(c.keys);
        EXPECT_EQ(r.status, c.status);
        // The message line is compared where the run stopped inside the editor. Rows that end with
        // status 0 carry an empty message_line that is not looked at.
        if (c.status == kKeysRanOut) {
            EXPECT_EQ(screen_row(r.screen_text, 11), c.message_line);
        }
        if (c.saved != nullptr) {
            EXPECT_EQ(work_.read("memo.txt"), c.saved);
        } else {
            EXPECT_FALSE(work_.exists("memo.txt"));
        }
    }
}

TEST_F(FileTest, AnswersFlushTheKeysTypedAhead) {
    // The b and c are already waiting when y is taken as the answer, and are thrown away with it.
    // The text is then unchanged since the save, so F3 ends with status 0 instead of asking.
    const auto flushed = run("{F10}a{F2}y{Ahead}b{Ahead}c{F3}");
    EXPECT_EQ(flushed.status, 0);
    EXPECT_EQ(work_.read("memo.txt"), "a");
    // This run opens the "a" saved by the first one, with the cursor at its start. Typing a gives
    // "aa", which F2 and y save; b and c, typed after the answer, go in behind the new letter, and
    // F3 with y writes "abca".
    const auto typed_later = run("{F10}a{F2}ybc{F3}y");
    EXPECT_EQ(typed_later.status, 0);
    EXPECT_EQ(work_.read("memo.txt"), "abca");
}

TEST_F(FileTest, TheFlagsShowTheirNewState) {
    EXPECT_EQ(screen_row(run("{F4}").screen_text, 11), "【辞書学習OFF】");
    EXPECT_EQ(screen_row(run("{F4}{F4}").screen_text, 11), "【辞書学習ON】");
    // A session starts in kana input with learning on, so one press shows the other state and two
    // show the first again. This is why key strings elsewhere begin with {F10}: without it the
    // letters would be taken as kana.
    EXPECT_EQ(screen_row(run("{F10}").screen_text, 11), "【直接】");
    EXPECT_EQ(screen_row(run("{F10}{F10}").screen_text, 11), "【かな】");
}

TEST_F(FileTest, TheTextSizeCountsTheFileAndThePercentageTheEndMarkToo) {
    struct SizeCase {
        std::size_t bytes;
        const char* message;
    };
    // The rows fit two more bytes counted for the percentage: 7998 + 2 is 8000 of 16000, exactly
    // 50%, where 7998 alone is 49.98%. At 16000 the sum is 16002, 100.01%, which is still shown as
    // 100%.
    const std::vector<SizeCase> cases = {
        {0, "【テキストサイズ = 0 : 0%】"},
        {7998, "【テキストサイズ = 7998 : 50%】"},
        {15998, "【テキストサイズ = 15998 : 100%】"},
        {16000, "【テキストサイズ = 16000 : 100%】"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        work_.write("memo.txt", std::string(c.bytes, 'x'));
        EXPECT_EQ(screen_row(run("{C-i}").screen_text, 11), c.message);
    }
}

TEST_F(FileTest, TabInsertsWhileCtrlIShowsTheSize) {
    work_.write("memo.txt", "ab");
    const auto r = run("{Tab}{F2}y{C-i}");
    EXPECT_EQ(work_.read("memo.txt"), "\tab");
    EXPECT_EQ(screen_row(r.screen_text, 11), "【テキストサイズ = 3 : 0%】");
}

struct SaveFailure {
    const char* what;
    const char* fail;  // --fail-dos value
    const char* message;
};

TEST_F(FileTest, AFailedSaveKeepsTheFileAndTheText) {
    // Failing to create the new file is told as an open error; a failure in any later step of the
    // save is told as a write error.
    const std::vector<SaveFailure> cases = {
        {"create", "create", "【File Open Error !】(Press a key)（Shift+F2:別名保存）"},
        {"full disk", "write", "【File Write Error !】(Press a key)（Shift+F2:別名保存）"},
        {"flush to disk", "commit", "【File Write Error !】(Press a key)（Shift+F2:別名保存）"},
        // The index and the existence probe close a file before the save does (the load keeps
        // the text's file open: it is the file the save replaces).
        {"close", "close:3", "【File Write Error !】(Press a key)（Shift+F2:別名保存）"},
        {"rename", "rename", "【File Write Error !】(Press a key)（Shift+F2:別名保存）"},
    };
    for (const SaveFailure& c : cases) {
        SCOPED_TRACE(c.what);
        work_.write("memo.txt", "original");
        const std::string fail = std::string("--fail-dos=") + c.fail;
        // The keys end while the message waits for a key, so the screen still shows it. The
        // original bytes on disk at that moment show that the file is not touched until the whole
        // save has gone through.
        const auto waiting = run("{F10}new {F2}y", "memo.txt", {fail});
        EXPECT_EQ(waiting.status, kKeysRanOut);
        EXPECT_EQ(screen_row(waiting.screen_text, 11), c.message);
        EXPECT_EQ(work_.read("memo.txt"), "original");
        // After a key the editing goes on, the text still modified: the exit prompt saves it.
        const auto after = run("{F10}new {F2}y{Esc}{F3}y", "memo.txt", {fail});
        // The injected failure strikes one call: the F2 save fails, Esc dismisses the message, and
        // the save from the exit prompt in the same run succeeds and ends the program.
        EXPECT_EQ(after.status, 0);
        EXPECT_EQ(work_.read("memo.txt"), "new original");
        EXPECT_FALSE(work_.exists("JOT$SAVE.TMP"));
    }
}

TEST_F(FileTest, AFailedSaveAtTheExitPromptReturnsToTheEditing) {
    work_.write("memo.txt", "original");
    // Esc here dismisses the error message, not the exit question. The program must then be back
    // in the editor with the typed x, because ending after a failed save would lose the change.
    const auto r = run("{F10}x{F3}y{Esc}", "memo.txt", {"--fail-dos=write"});
    EXPECT_EQ(r.status, kKeysRanOut);
    EXPECT_EQ(screen_row(r.screen_text, 0), "xoriginal↵");
    EXPECT_EQ(screen_row(r.screen_text, 11), "");
    EXPECT_EQ(work_.read("memo.txt"), "original");
}

TEST_F(FileTest, AReadOnlyFileIsNotSaved) {
    work_.write("memo.txt", "original");
    chmod(work_.file("memo.txt").c_str(), 0444);
    const auto r = run("{F10}x{F2}y");
    EXPECT_EQ(screen_row(r.screen_text, 11),
              "【File Open Error !】(Press a key)（Shift+F2:別名保存）");
    EXPECT_EQ(work_.read("memo.txt"), "original");
}

TEST_F(FileTest, TheOpeningMessageSaysWhetherTheFileMayBeWritten) {
    struct OpenCase {
        mode_t mode;
        const char* message_line;
    };
    const std::vector<OpenCase> cases = {
        {0644, "【memo.txt】を開きました"},
        {0444, "【memo.txt】を開きました（読み出し専用）"},
        {0400, "【memo.txt】を開きました（読み出し専用）"},
    };
    for (const OpenCase& c : cases) {
        // The trace prints the mode in decimal: 420 for 0644, 292 for 0444 and 256 for 0400.
        SCOPED_TRACE(c.mode);
        work_.write("memo.txt", "original");
        chmod(work_.file("memo.txt").c_str(), c.mode);
        const auto r = run("");
        EXPECT_EQ(r.status, kKeysRanOut);
        EXPECT_EQ(screen_row(r.screen_text, 11), c.message_line);
        // Left at 0444, the file could not be opened for writing by an ordinary user when the next
        // row sets it up, so it is removed instead of overwritten.
        std::filesystem::remove(work_.file("memo.txt"));
    }
}

TEST_F(FileTest, ADirectoryWithoutWritePermissionIsNotSavedTo) {
    work_.write("locked/memo.txt", "original");
    chmod(work_.file("locked").c_str(), 0555);
    // The file itself may be written; it is its directory, mode 0555, that takes no new file. The
    // DOS path also shows that D: stands for the directory the program was started in.
    const auto r = run("{F10}x{F2}y", "D:\\locked\\memo.txt");
    EXPECT_EQ(screen_row(r.screen_text, 11),
              "【File Open Error !】(Press a key)（Shift+F2:別名保存）");
    EXPECT_EQ(work_.read("locked/memo.txt"), "original");
}

TEST_F(FileTest, ASaveKeepsThePermissionsAndWritesThroughASymbolicLink) {
    work_.write("real/memo.txt", "original");
    chmod(work_.file("real/memo.txt").c_str(), 0640);
    // A relative link target is resolved from the link's own directory, so "real/memo.txt" leads
    // to work_/real/memo.txt whatever the current directory of the test is.
    std::filesystem::create_symlink("real/memo.txt", work_.file("link.txt"));
    const auto r = run("{F10}x{F2}y{F3}", "link.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(work_.file("link.txt")));
    EXPECT_EQ(work_.read("real/memo.txt"), "xoriginal");
    struct stat st {};
    ASSERT_EQ(stat(work_.file("real/memo.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Shift+F2 saves the text under a name typed on the message line, as a new file is made, and
// from then on the text is that file's: F2 saves there, F3 ends at once.
TEST_F(FileTest, SaveAsMakesTheNamedFileTheText) {
    const std::string kReplace =
        "【OTHER.TXT】同名のファイルがあります。置き換えますか？（y/n/Esc）";
    struct SaveAsCase {
        const char* name;
        std::string keys;
        int status;
        std::string message_line;
        std::vector<std::string> files;  // the names in the directory afterwards
        std::string saved_as;            // the file that holds the text, or "" for none
        std::string saved;
    };
    // RO.TXT may not be written, so in these rows a text gets to disk only through Shift+F2. In
    // EditedWithBackspace NEQ loses its Q and becomes NEW.TXT. In the last row the directory nodir
    // is missing, so the save fails; the F2 after it is refused too, which shows that the text
    // still belongs to RO.TXT.
    const std::vector<SaveAsCase> cases = {
        {"ANewDosName",
         "{F10}x{S-F2}NEW.TXT{Enter}{F3}",
         0,
         "",
         {"NEW.TXT", "RO.TXT", "sub"},
         "NEW.TXT",
         "xold"},
        {"FromThenOnF2SavesThere",
         "{F10}x{S-F2}NEW.TXT{Enter}y{F2}y{F3}",
         0,
         "",
         {"NEW.TXT", "RO.TXT", "sub"},
         "NEW.TXT",
         "xyold"},
        {"AHostPathWithALongName",
         "{F10}x{S-F2}sub/long name.md{Enter}{F3}",
         0,
         "",
         {"RO.TXT", "sub"},
         "sub/long name.md",
         "xold"},
        {"AJapaneseName",
         "{F10}x{S-F2}日記.txt{Enter}{F3}",
         0,
         "",
         {"RO.TXT", "sub", "日記.txt"},
         "日記.txt",
         "xold"},
        {"EditedWithBackspace",
         "{F10}x{S-F2}NEQ{BS}W.TXT{Enter}{F3}",
         0,
         "",
         {"NEW.TXT", "RO.TXT", "sub"},
         "NEW.TXT",
         "xold"},
        {"EscCancels", "{F10}x{S-F2}NEW.TXT{Esc}", kKeysRanOut, "", {"RO.TXT", "sub"}, "", ""},
        {"TheNameAsTyped",
         "{F10}x{S-F2}NEW",
         kKeysRanOut,
         "別名で保存：NEW_",
         {"RO.TXT", "sub"},
         "",
         ""},
        {"ADirectoryIsNoName",
         "{F10}x{S-F2}sub{Enter}",
         kKeysRanOut,
         "【Invalid filename】(Press a key)",
         {"RO.TXT", "sub"},
         "",
         ""},
        {"ATakenNameIsAskedAbout",
         "{F10}x{S-F2}OTHER.TXT{Enter}",
         kKeysRanOut,
         kReplace,
         {"OTHER.TXT", "RO.TXT", "sub"},
         "",
         ""},
        {"NLeavesTheTakenName",
         "{F10}x{S-F2}OTHER.TXT{Enter}n{F3}",
         kKeysRanOut,
         kExitQuestion,
         {"OTHER.TXT", "RO.TXT", "sub"},
         "",
         ""},
        {"YReplacesIt",
         "{F10}x{S-F2}OTHER.TXT{Enter}y{F3}",
         0,
         "",
         {"OTHER.TXT", "RO.TXT", "sub"},
         "OTHER.TXT",
         "xold"},
        {"AfterTheRefusedSave",
         "{F10}x{F2}y{Esc}{S-F2}NEW.TXT{Enter}{F3}",
         0,
         "",
         {"NEW.TXT", "RO.TXT", "sub"},
         "NEW.TXT",
         "xold"},
        // The text as saved under the new name is the file's: an undo back to it clears the
        // modified flag, one past it sets it.
        {"AnUndoBackToTheSaveAsIsNotModified",
         "{F10}x{S-F2}NEW.TXT{Enter}y{C-z}{F3}",
         0,
         "",
         {"NEW.TXT", "RO.TXT", "sub"},
         "NEW.TXT",
         "xold"},
        {"AnUndoPastTheSaveAsIsModified",
         "{F10}x{S-F2}NEW.TXT{Enter}{C-z}{F3}",
         kKeysRanOut,
         kExitQuestion,
         {"NEW.TXT", "RO.TXT", "sub"},
         "NEW.TXT",
         "xold"},
        {"AFailedSaveAsKeepsTheNames",
         "{F10}x{S-F2}nodir/NEW.TXT{Enter}{Esc}{F2}y",
         kKeysRanOut,
         "【File Open Error !】(Press a key)（Shift+F2:別名保存）",
         {"RO.TXT", "sub"},
         "",
         ""},
    };
    for (const SaveAsCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(work_.path());
        std::filesystem::create_directories(work_.file("sub"));
        work_.write("RO.TXT", "old");
        chmod(work_.file("RO.TXT").c_str(), 0444);
        // A row whose expected list starts with OTHER.TXT is one that needs the name taken
        // beforehand. The lists are in sorted order, so a new row of that kind must keep OTHER.TXT
        // first among three names or the file will not be made.
        if (c.files.size() == 3 && c.files[0] == "OTHER.TXT") work_.write("OTHER.TXT", "other");
        const auto r = run(c.keys, "RO.TXT");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(screen_row(r.screen_text, 11), c.message_line);
        // The whole directory is compared, so a temporary file left behind by a save, or a file
        // made after Esc, fails the row as well as a missing one.
        EXPECT_EQ(names_in(work_.path()), c.files);
        EXPECT_EQ(work_.read("RO.TXT"), "old");
        if (!c.saved_as.empty()) {
            EXPECT_EQ(work_.read(c.saved_as), c.saved);
        }
        if (c.saved_as != "OTHER.TXT" && work_.exists("OTHER.TXT")) {
            EXPECT_EQ(work_.read("OTHER.TXT"), "other");
        }
    }
}

// The message of every refused save names the way out.
TEST_F(FileTest, ARefusedSaveSaysThatShiftF2SavesUnderAnotherName) {
    work_.write("memo.txt", "original");
    chmod(work_.file("memo.txt").c_str(), 0444);
    const auto r = run("{F10}x{F3}y");
    EXPECT_EQ(screen_row(r.screen_text, 11),
              "【File Open Error !】(Press a key)（Shift+F2:別名保存）");
    const auto after = run("{F10}x{F3}y{Esc}{S-F2}copy.txt{Enter}{F3}");
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(work_.read("copy.txt"), "xoriginal");
    EXPECT_EQ(work_.read("memo.txt"), "original");
}

TEST_F(FileTest, TheHelpScreenShowsTheKeysAndLeavesEverythingAsItWas) {
    work_.write("memo.txt", "abc\r\ndef");
    const auto help = run("{Down}{Right}{F1}", "memo.txt");
    EXPECT_EQ(screen_row(help.screen_text, 0), "");
    EXPECT_EQ(screen_row(help.screen_text, 1),
              "==================== ＪＯＴ (Korvane Japanese text Editor) ====================");
    EXPECT_EQ(screen_row(help.screen_text, 3),
              "    Ｆ１        ：ヘルプ表示              Ｃｔｒｌ＋Ｃ  ：１行コピー");
    EXPECT_EQ(screen_row(help.screen_text, 10), "    Ｆ１０      ：かな／直接切替");
    EXPECT_EQ(screen_row(help.screen_text, 11),
              "================================== Ver.1.10 ===================================");
    for (const char* key : {"{Esc}", "q", "{Up}"}) {
        SCOPED_TRACE(key);
        const auto after = run(std::string("{C-i}{Down}{Right}{F1}") + key, "memo.txt");
        EXPECT_EQ(screen_row(after.screen_text, 0), "abc↵");
        EXPECT_EQ(screen_row(after.screen_text, 1), "def↵");
        EXPECT_EQ(screen_row(after.screen_text, 11), "");
        EXPECT_NE(after.screen_text.find("cursor x=8 y=16"), std::string::npos);
    }
}

// F1 or PgDn on the help screen turns to the page of the added keys, PgUp or F1 there back;
// whichever key then ends the help leaves the text, the cursor and an empty message line.
TEST_F(FileTest, TheHelpScreensSecondPageListsTheAddedKeysAndTurnsBack) {
    work_.write("memo.txt", "abc\r\ndef");
    const std::string kPageOneTitle =
        "==================== ＪＯＴ (Korvane Japanese text Editor) ====================";
    const std::string kPageTwoTitle =
        "========================== 追加キー (PgUp/F1:前の頁) ==========================";
    struct Case {
        const char* keys;
        int page;
    };
    // F1 turns the page both ways once the help is open. In the last row the first F1 opens page
    // 1, the second turns to page 2, the third goes back, and PgDn turns to page 2 again.
    const Case pages[] = {
        {"{F1}{F1}", 2},       {"{F1}{PgDn}", 2},         {"{F1}{F1}{PgUp}", 1},
        {"{F1}{PgDn}{F1}", 1}, {"{F1}{F1}{F1}{PgDn}", 2},
    };
    for (const Case& c : pages) {
        SCOPED_TRACE(c.keys);
        const auto r = run(std::string("{Down}{Right}") + c.keys, "memo.txt");
        EXPECT_EQ(screen_row(r.screen_text, 0), "");
        EXPECT_EQ(screen_row(r.screen_text, 1), c.page == 1 ? kPageOneTitle : kPageTwoTitle);
        EXPECT_EQ(
            screen_row(r.screen_text, 11),
            "================================== Ver.1.10 ===================================");
        if (c.page == 1) {
            EXPECT_EQ(screen_row(r.screen_text, 10), "    Ｆ１０      ：かな／直接切替");
            continue;
        }
        EXPECT_EQ(screen_row(r.screen_text, 2),
                  "    Ｃｔｒｌ＋Ｚ：元に戻す                Shift+移動キー：範囲選択");
        EXPECT_EQ(screen_row(r.screen_text, 6),
                  "    Shift+Ｆ５  ：前を検索                Ｃｔｒｌ＋←→：前／次の単語へ");
        EXPECT_EQ(screen_row(r.screen_text, 10),
                  "    X           ：登録した語を削除        Space(候補無) ：単語を登録");
    }
    // A key that does not turn the shown page ends the help: PgDn on page 2 does so, since PgDn
    // turns from page 1 only, and so does q on page 1 after PgUp.
    for (const char* ending : {"{F1}{F1}{Esc}", "{F1}{PgDn}{PgDn}", "{F1}{F1}{PgUp}q"}) {
        SCOPED_TRACE(ending);
        const auto after = run(std::string("{C-i}{Down}{Right}") + ending, "memo.txt");
        EXPECT_EQ(screen_row(after.screen_text, 0), "abc↵");
        EXPECT_EQ(screen_row(after.screen_text, 1), "def↵");
        EXPECT_EQ(screen_row(after.screen_text, 2), "");
        EXPECT_EQ(screen_row(after.screen_text, 11), "");
        EXPECT_NE(after.screen_text.find("cursor x=8 y=16"), std::string::npos);
    }
}

TEST_F(FileTest, JotramShowsItsOwnVersionLine) {
    Session s;
    // The fixture's run() leaves the executable at its default, so this session is put together by
    // hand.
    s.executable = "jotram";
    s.data_dir = c_.path();
    s.keys = "{F1}";
    s.program_args = {"memo.txt"};
    const auto r = run_session(s, work_.path());
    EXPECT_EQ(screen_row(r.screen_text, 11),
              "================================ Ver.1.10  RAM ================================");
}

}  // namespace
}  // namespace jot::test

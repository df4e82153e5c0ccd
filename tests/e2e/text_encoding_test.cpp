// SPDX-License-Identifier: GPL-3.0-or-later
// The text files Linux users have, through the real executable: UTF-8 or Shift-JIS, LF or CR LF
// line ends (or both), a byte order mark, each given back byte for byte by a save and in its own
// form after an edit; the two-form characters; the characters font.14 has no glyph of, drawn as
// 〓 and read and saved as themselves; the refusal of a file that holds what Shift-JIS cannot;
// the 16000-byte limit on the Shift-JIS form; new files in the locale's encoding; a
// text its UTF-8 file cannot hold; the rescue of a UTF-8 text.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/c_drive.hpp"
#include "support/file_bytes.hpp"
#include "support/host_setup.hpp"
#include "support/jot_process.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {
namespace {

namespace fs = std::filesystem;

// Case tables put these three bytes in front of a text both as input and as expected output, so a
// save that drops or doubles the mark fails the byte comparison.
const std::string kBom = "\xEF\xBB\xBF";
// Compared with the whole of screen row 11, so a write error with anything else on that row fails
// the test.
const std::string kWriteError = "【File Write Error !】(Press a key)（Shift+F2:別名保存）";
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;
const Environment kUtf8Locale = {{"LANG", "C.UTF-8"}};

// For a file outside the fixture's own directories, such as on the mounted disk. An ASSERT that
// fails in here leaves only this function; the calling test is marked failed but goes on.
void write_text(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// Appends a line "ok" at the end of the text, in direct mode, and saves.
const std::string kAppendOk = "{C-e}{F10}ok{Enter}{F2}y";

// GoogleTest builds a new fixture for each test, so no files pass from one test to another. Within
// a test the directories are shared by all its cases and runs: a case must write its file again,
// and must remove leftovers itself where it checks the directory's names.
class TextEncodingTest : public ::testing::Test {
  protected:
    void SetUp() override { make_c_drive(c_, {.lines = {"かんじ /漢字/"}}); }

    // Runs one session on one file and waits for its result. Files in work_ outlive the call, so a
    // second run in the same test opens what the first one saved. The name may also be a full
    // path, as the full disk test uses. With no environment given, the cases below expect the
    // behaviour of the C locale.
    SessionResult run(const std::string& keys, const Environment& environment = {},
                      std::vector<std::string> options = {}, const std::string& name = "notes.txt",
                      const std::string& executable = "jot") {
        Session s;
        s.executable = executable;
        s.data_dir = c_.path();
        s.keys = keys;
        s.options = std::move(options);
        s.program_args = {name};
        ProcessOptions process;
        process.environment = environment;
        return run_session(s, work_.path(), process);
    }

    TempDir c_;
    TempDir work_;
};

// Two runs per case. The first saves without an edit and must give back the same bytes; the second
// therefore starts from the original file and shows which line end, mark and encoding an added
// line gets.
TEST_F(TextEncodingTest, EveryFormIsSavedAsItWasAndEditedInItsOwnForm) {
    struct Case {
        const char* what;
        std::string file;
        std::string first_row;  // as the screen shows it
        std::string edited;     // the file after kAppendOk
    };
    // A 〜 (U+301C) in the file reads as ～ (U+FF5E) on the screen, yet goes back to the file as 〜.
    // Where a file has one LF and one CR LF, the new line gets CR LF, whichever of the two came
    // first. Without a final line end, the end of the text is right after 二行目, so "ok" joins that
    // line.
    const std::vector<Case> cases = {
        {"UTF-8 LF", "一行目 〜\n二行目 ｱ\n", "一行目 ～↵", "一行目 〜\n二行目 ｱ\nok\n"},
        {"UTF-8 CR LF", "一行目 ～\r\n二行目\r\n", "一行目 ～↵", "一行目 ～\r\n二行目\r\nok\r\n"},
        {"UTF-8 LF with a byte order mark", kBom + "一行目\n二行目\n", "一行目↵",
         kBom + "一行目\n二行目\nok\n"},
        {"UTF-8 CR LF with a byte order mark", kBom + "一行目\r\n", "一行目↵",
         kBom + "一行目\r\nok\r\n"},
        {"UTF-8 without a final line end", "一行目\n二行目", "一行目↵", "一行目\n二行目ok\n"},
        {"UTF-8 with both line ends", "一行目\r\n二行目\n", "一行目↵", "一行目\r\n二行目\nok\r\n"},
        {"Shift-JIS CR LF", sjis("一行目\r\n二行目\r\n"), "一行目↵",
         sjis("一行目\r\n二行目\r\nok\r\n")},
        {"Shift-JIS LF", sjis("一行目\n二行目\n"), "一行目↵", sjis("一行目\n二行目\nok\n")},
        {"Shift-JIS with both line ends", sjis("一行目\n二行目\r\n"), "",
         sjis("一行目\n二行目\r\nok\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        work_.write("notes.txt", c.file);
        const auto unchanged = run("{F2}y");
        EXPECT_EQ(unchanged.status, kKeysRanOut);
        EXPECT_EQ(unchanged.err, "");
        // An empty first_row means that the case makes no claim about the screen, not that the row
        // is blank.
        if (!c.first_row.empty()) {
            EXPECT_EQ(screen_row(unchanged.screen_text, 0), c.first_row);
        }
        EXPECT_EQ(work_.read("notes.txt"), c.file);
        EXPECT_EQ(run(kAppendOk).status, kKeysRanOut);
        EXPECT_EQ(work_.read("notes.txt"), c.edited);
    }
}

// The 16 x 14 block of a two-byte cell of screen row 0 in a --screen picture (P4, 640 x 200).
std::string cell_pixels(const std::string& pbm, int x) {
    // The pixels start right after these 11 bytes, so the header's length is also the offset of
    // the picture's first line.
    const std::string header = "P4\n640 200\n";
    // One bit per pixel: 640 / 8 = 80 bytes for each line.
    constexpr int kLineBytes = 80;
    constexpr int kRowTop = 4;
    std::string block;
    // A missing or different picture gives an empty block, which the caller's check of the size
    // turns into a failure.
    if (pbm.compare(0, header.size(), header) != 0) return block;
    for (int line = kRowTop; line < kRowTop + 14; ++line) {
        const std::size_t at = header.size() + static_cast<std::size_t>(line * kLineBytes + x / 8);
        // Two bytes are the cell's 16 pixels, and 14 lines of them make 28 bytes. A line beyond
        // the end of a short picture is left out, so the block comes out shorter than 28.
        if (at + 2 <= pbm.size()) block += pbm.substr(at, 2);
    }
    return block;
}

// Characters code page 932 has and font.14 has no glyph of (NEC row 13, the IBM extensions and
// NEC's selection of them) open, are drawn as 〓 pixel for pixel, read on the screen text as
// themselves, and are saved byte for byte, in both editions.
TEST_F(TextEncodingTest, ACharacterWithoutAGlyphIsDrawnAsTheMarkAndKeptAsItIs) {
    struct Case {
        const char* what;
        std::string file;
        std::string keys;
        std::string first_row;  // as the screen text reads it
        // In pixels. The text starts at x 8 and a two-byte character is 16 wide, so the 〓 in ①髙〓
        // stands at 8 + 16 + 16 = 40; a one-byte z before it moves it 8 further, to 48.
        int mark_x;             // where the real 〓 stands in it
        std::string second_row;
        std::string saved;
    };
    const std::string kFile = "①髙〓x\nⅡ纊\n";
    // Each case has at x 8 a character that must be drawn as the mark. In the last one the real 〓
    // is itself the cell at 24, so there the comparison at 8 is the one that tells something.
    const std::vector<Case> cases = {
        {"UTF-8, saved unchanged", kFile, "{F2}y", "①髙〓x↵", 40, "Ⅱ纊↵", kFile},
        {"UTF-8, typed into after them", kFile, "{Right}{Right}{F10}z{F2}y", "①髙z〓x↵", 48, "Ⅱ纊↵",
         "①髙z〓x\nⅡ纊\n"},
        {"Shift-JIS", "\x87\x40\xFB\xFC\x81\xAC\r\n", "{F2}y", "①髙〓↵", 40, "↵",
         "\x87\x40\xFB\xFC\x81\xAC\r\n"},
        {"Shift-JIS with 82F2h, the code behind ん, which is no character: the mark itself",
         "\x82\xF2\x81\xAC\x87\x40\r\n", "{F2}y", "〓〓①↵", 24, "↵",
         "\x82\xF2\x81\xAC\x87\x40\r\n"},
    };
    // The picture and the text file are written anew for each pair of edition and case, so both
    // editions are held to the same expectations.
    for (const std::string executable : {"jot", "jotram"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(executable + ": " + c.what);
            work_.write("notes.txt", c.file);
            const std::string pbm = work_.file("screen.pbm");
            const auto r = run(c.keys, {}, {"--screen=" + pbm}, "notes.txt", executable);
            EXPECT_EQ(r.status, kKeysRanOut);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(screen_row(r.screen_text, 0), c.first_row);
            EXPECT_EQ(screen_row(r.screen_text, 1), c.second_row);
            EXPECT_EQ(work_.read("notes.txt"), c.saved);
            // The cells at x 8 and 24 show what the real 〓 shows, which is not blank.
            const std::string picture = work_.read("screen.pbm");
            const std::string mark = cell_pixels(picture, c.mark_x);
            // Has to come before the comparisons: with an unreadable picture all the blocks would
            // be empty, and equal to each other.
            ASSERT_EQ(mark.size(), 28u);
            // Rules out a mark that is blank, which would also match characters drawn as nothing.
            EXPECT_NE(mark, std::string(28, '\0'));
            EXPECT_EQ(cell_pixels(picture, 8), mark);
            EXPECT_EQ(cell_pixels(picture, 24), mark);
        }
    }
}

// 〜 (U+301C) and ～ (U+FF5E) share one Shift-JIS code, so the typed character alone does not say
// which to write. The cases fix the order of the choice: the form the file already uses, then, if
// it has neither, the locale's.
TEST_F(TextEncodingTest, ATwoFormCharacterKeepsItsFormAndANewOneTakesTheFilesOrTheLocales) {
    struct Case {
        const char* what;
        std::string file;
        Environment environment;
        std::string saved;  // after a 〜 typed at the end (8160h, from "~" in kana mode)
    };
    // The cursor goes behind the final line end, so the new character stands alone on line two. In
    // the tie each form occurs once and the first, 〜, wins. In the last case － outnumbers − by two
    // to one, but that pair is counted apart from the wave, so the locale decides.
    const std::vector<Case> cases = {
        {"a file that uses U+FF5E", "波～\n", {}, "波～\n～"},
        {"a file that uses U+301C", "波〜\n", {}, "波〜\n〜"},
        {"a file of neither, under a UTF-8 locale", "波\n", kUtf8Locale, "波\n〜"},
        {"both forms, each kept, the first for the new one at a tie", "〜～\n", {}, "〜～\n〜"},
        {"the minus sign beside it says nothing of the wave", "−－－\n", kUtf8Locale, "−－－\n〜"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        work_.write("notes.txt", c.file);
        EXPECT_EQ(run("{C-e}~{Enter}{F2}y", c.environment).status, kKeysRanOut);
        EXPECT_EQ(work_.read("notes.txt"), c.saved);
    }
}

// Forms must follow their characters, not their positions or a count over the whole file. Changing
// every pair to the file's commoner form would turn 〜～～ into ～～～.
TEST_F(TextEncodingTest, ACharacterThatWasNotTypedKeepsItsFormWhereverTheEditsMoveIt) {
    struct Case {
        const char* what;
        std::string file;
        std::string keys;
        std::string saved;
    };
    // Q moves every old character one place on, so forms remembered by offset alone would land on
    // the wrong characters; Z checks the other end of the text.
    const std::string kAtBothEnds = "{F10}Q{C-e}Z{F2}y";
    // The case with two saves makes the second save rely on forms kept through the first. In the
    // last case ～ stands twice and 〜 once, so the typed one becomes ～ while the old 〜 stays. F10
    // switches back and forth there: direct for Q, kana for "~", direct again for Z.
    const std::vector<Case> cases = {
        {"one 〜 and two ～, Q typed at the start and Z at the end", "〜～～\n", kAtBothEnds,
         "Q〜～～\nZ"},
        {"the minus, the dash and the pound sign", "−－－ —―― £￡￡\n", kAtBothEnds,
         "Q−－－ —―― £￡￡\nZ"},
        {"the rest of the pairs, each form the fewer once", "‖∥∥ ¢￠￠ ¬￢￢ ∥‖‖\n", kAtBothEnds,
         "Q‖∥∥ ¢￠￠ ¬￢￢ ∥‖‖\nZ"},
        {"saved after each edit", "〜～～\n", "{F10}Q{F2}y{C-e}Z{F2}y", "Q〜～～\nZ"},
        {"one typed takes the form the file uses most", "a〜b～c～\n",
         "{F10}Q{F10}~{Enter}{C-e}{F10}Z{F2}y", "Q～a〜b～c～\nZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        work_.write("notes.txt", c.file);
        EXPECT_EQ(run(c.keys).status, kKeysRanOut);
        EXPECT_EQ(work_.read("notes.txt"), c.saved);
    }
}

TEST_F(TextEncodingTest, AFileWithWhatShiftJisCannotHoldIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> options;
        std::string message;
    };
    // Places are line:column, from 1, counted in characters: in "café ☃" the é is 4 and, after the
    // blank, ☃ is 6. An emoji counts as one, so the kanji after it at 3:3 is at 3:4. A byte order
    // mark takes no column. Five places are named and the rest counted: eight é give five and "3
    // more".
    const std::vector<Case> cases = {
        {"Latin and a snowman",
         "café ☃\nok\n",
         {},
         "jot: notes.txt: 1:4 \"é\" (U+00E9), 1:6 \"☃\" (U+2603) have no Shift-JIS form; the "
         "file is left as it is\n"},
        {"an emoji and a kanji beyond JIS",
         "日本\n\n  😀𠮷",
         {},
         "jot: notes.txt: 3:3 \"😀\" (U+1F600), 3:4 \"𠮷\" (U+20BB7) have no Shift-JIS form; the "
         "file is left as it is\n"},
        {"the yen sign, which CP932 has only as a look-alike",
         "¥100",
         {},
         "jot: notes.txt: 1:1 \"¥\" (U+00A5) has no Shift-JIS form; the file is left as it is\n"},
        {"Shift-JIS named UTF-8",
         sjis("あ\r\nい"),
         {"--encoding=utf-8"},
         "jot: notes.txt: 1:1 bytes 82 A0, 2:1 bytes 82 A2 are not UTF-8; the file is left as it "
         "is\n"},
        {"bytes that are not UTF-8 after a byte order mark",
         kBom + "é\n\xFF",
         {},
         "jot: notes.txt: 1:1 \"é\" (U+00E9) has no Shift-JIS form; 2:1 byte FF is not UTF-8; "
         "the file is left as it is\n"},
        {"UTF-8 cut inside its last character",
         "日本語\n\xE6\x97",
         {},
         "jot: notes.txt: 2:1 bytes E6 97 (a UTF-8 character cut short at the end of the file); "
         "the file is left as it is\n"},
        {"more than the first few",
         "éééééééé",
         {},
         "jot: notes.txt: 1:1 \"é\" (U+00E9), 1:2 \"é\" (U+00E9), 1:3 \"é\" (U+00E9), 1:4 \"é\" "
         "(U+00E9), 1:5 \"é\" (U+00E9) have no Shift-JIS form; and 3 more after them; the file "
         "is left as it is\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The check of the directory's names at the end of the case needs a start without
        // leftovers.
        for (const std::string& name : names_in(work_.path()))
            fs::remove(work_.file(name));
        work_.write("notes.txt", c.file);
        // The keys would change and save the text if the file were opened, so the unchanged bytes
        // below show that they had no effect.
        const auto r = run("{F10}x{F2}y", {}, c.options);
        EXPECT_EQ(r.status, kTextUnfit);
        EXPECT_EQ(r.err, c.message);
        // The program never started: no message of its own, no screen.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.screen_text, "");
        EXPECT_EQ(work_.read("notes.txt"), c.file);
        // No temporary or rescue file may be left beside the refused one.
        EXPECT_EQ(names_in(work_.path()), std::vector<std::string>{"notes.txt"});
    }
}

// Every file here is valid in both encodings, so validity alone cannot decide and the choice has
// to weigh what the bytes would read as.
TEST_F(TextEncodingTest, AFileThatReadsInBothEncodingsOpensInTheLikelierOne) {
    struct Case {
        const char* what;
        std::string file;
        std::string first_row;  // as the screen shows it
        std::string edited;     // the file after kAppendOk
    };
    // 閾値 is E8 87 92 6C in Shift-JIS, which UTF-8 reads as the three-byte 臒 and an l. The other
    // way round, 日本 is E6 97 A5 E6 9C AC in UTF-8, which Shift-JIS reads as a two-byte, a
    // one-byte, a two-byte and a one-byte character.
    const std::vector<Case> cases = {
        {"Shift-JIS that reads as UTF-8 with a character JIS lacks (臒l)",
         sjis("threshold 閾値 = 0.5\n"), "threshold 閾値 = 0.5↵",
         sjis("threshold 閾値 = 0.5\nok\n")},
        {"Shift-JIS that reads as UTF-8 (慎h)", sjis("諷刺\n"), "諷刺↵", sjis("諷刺\nok\n")},
        {"UTF-8 that reads as Shift-JIS", "日本\n", "日本↵", "日本\nok\n"},
        {"UTF-8 kana that read as Shift-JIS", "あい\n", "あい↵", "あい\nok\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        work_.write("notes.txt", c.file);
        const auto unchanged = run("{F2}y");
        EXPECT_EQ(unchanged.status, kKeysRanOut);
        EXPECT_EQ(unchanged.err, "");
        EXPECT_EQ(screen_row(unchanged.screen_text, 0), c.first_row);
        EXPECT_EQ(work_.read("notes.txt"), c.file);
        EXPECT_EQ(run(kAppendOk).status, kKeysRanOut);
        EXPECT_EQ(work_.read("notes.txt"), c.edited);
        // And the file as saved opens the same way again.
        EXPECT_EQ(screen_row(run("").screen_text, 0), c.first_row);
    }
}

TEST_F(TextEncodingTest, TheSizeLimitCountsTheShiftJisForm) {
    // 6000 kana and a line end: 18002 bytes of UTF-8, 12002 of Shift-JIS.
    std::string fits;
    for (int i = 0; i < 6000; ++i)
        fits += "あ";
    // The file is now 18001 + 2000 = 20001 bytes, over the limit as it stands on the disk. Held as
    // Shift-JIS with CR LF it is 12002 + 2000 = 14002, the number the size message must show.
    fits += "\n" + std::string(2000, 'a');
    ASSERT_GT(fits.size(), 20000u);
    work_.write("notes.txt", fits);
    const auto opened = run("{F2}y{C-i}");
    EXPECT_EQ(opened.status, kKeysRanOut);
    EXPECT_EQ(opened.out, "");
    EXPECT_EQ(work_.read("notes.txt"), fits);
    // A find that gives 0 means that the row starts with this text; what follows the number is
    // left open.
    EXPECT_EQ(screen_row(opened.screen_text, 11).find("【テキストサイズ = 14002 :"), 0u);

    // 8001 kana: 16002 bytes of Shift-JIS.
    std::string too_long;
    for (int i = 0; i < 8001; ++i)
        too_long += "あ";
    work_.write("notes.txt", too_long);
    const auto refused = run("{F2}y");
    // This refusal comes as the program's own message on its output, with status 0, unlike a text
    // that has no Shift-JIS form, which ends with kTextUnfit and a message on the error stream.
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(refused.out,
              "\nFile too large [notes.txt] (16002 bytes as Shift-JIS with CR LF line ends; "
              "16000 bytes at most)\n");
    EXPECT_EQ(work_.read("notes.txt"), too_long);
}

// The limit applies to the text as held, with two bytes for each line end, so a file below 16000
// bytes can be refused and one far above it can open. The cases stand exactly at the limit and one
// line over it.
TEST_F(TextEncodingTest, TheSizeLimitCountsACrBeforeEachLfAndTheMessageSaysHowLongTheTextIs) {
    struct Case {
        const char* what;
        std::string file;
        std::string message;  // empty: the file opens
    };
    // 15 bytes in the file, 16 when held with its CR.
    const std::string line = std::string(14, 'x') + "\n";
    std::string lf_15015;  // 1001 lines of 15 bytes: 16016 bytes with a CR before each LF
    std::string lf_15000;  // 1000 such lines: 16000 bytes, which fits
    for (int i = 0; i < 1000; ++i)
        lf_15000 += line;
    lf_15015 = lf_15000 + line;
    std::string kana_lf;  // 7999 kana and a line end: 23998 bytes in UTF-8, 16000 held
    for (int i = 0; i < 7999; ++i)
        kana_lf += "あ";
    kana_lf += "\n";
    const std::string kTooLarge = "\nFile too large [notes.txt] (";
    const std::vector<Case> cases = {
        {"an LF file of 15015 bytes", lf_15015,
         kTooLarge + "16016 bytes as Shift-JIS with CR LF line ends; 16000 bytes at most)\n"},
        {"a Shift-JIS LF file of 15015 bytes", sjis(lf_15015),
         kTooLarge + "16016 bytes as Shift-JIS with CR LF line ends; 16000 bytes at most)\n"},
        {"an LF file of 15000 bytes, 16000 held", lf_15000, ""},
        {"a UTF-8 file of 23998 bytes, 16000 held", kana_lf, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        work_.write("notes.txt", c.file);
        const auto r = run("{C-i}");
        EXPECT_EQ(r.out, c.message);
        // A file that opens keeps the session going until the keys run out; a refused one ends it
        // at once with status 0.
        EXPECT_EQ(r.status, c.message.empty() ? kKeysRanOut : 0);
        if (c.message.empty()) {
            EXPECT_EQ(screen_row(r.screen_text, 11).find("【テキストサイズ = 16000 :"), 0u);
        }
        EXPECT_EQ(work_.read("notes.txt"), c.file);
    }
}

TEST_F(TextEncodingTest, AByteOrderMarkStaysWhenTheTextIsEmpty) {
    struct Case {
        const char* what;
        std::string file;
        std::string keys;
        std::string saved;
    };
    // The three deletions for "ab" and its LF, and the two for あ and its CR LF, empty the text
    // exactly: a two-byte character and a CR LF each go as one. The last case shows that a UTF-8
    // locale does not add a mark to a file that had none.
    const std::vector<Case> cases = {
        {"a byte order mark alone, saved", kBom, "{F2}y", kBom},
        {"a byte order mark alone, a line typed and taken out", kBom, "{F10}ab{BS}{BS}{F2}y", kBom},
        {"every character deleted", kBom + "ab\n", "{Del}{Del}{Del}{F2}y", kBom},
        {"every character deleted, CR LF", kBom + "あ\r\n", "{Del}{Del}{F2}y", kBom},
        {"an empty file without one stays empty", "", "{F10}a{BS}{F2}y", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        work_.write("notes.txt", c.file);
        EXPECT_EQ(run(c.keys, kUtf8Locale).status, kKeysRanOut);
        EXPECT_EQ(work_.read("notes.txt"), c.saved);
    }
}

TEST_F(TextEncodingTest, ANewFileTakesTheLocalesEncodingUnlessTheOptionNamesOne) {
    struct Case {
        const char* what;
        Environment environment;
        std::vector<std::string> options;
        std::string saved;
        std::string name = "new.txt";  // the new file's, made under it
    };
    // F10 goes to direct mode for "ab" and back to kana mode for "kana". The last Enter only
    // accepts かな and adds no line end, so the expected files have none after it.
    const std::string typed = "{F10}ab{Enter}{F10}kana{Enter}";
    // LC_ALL goes before LC_CTYPE, and LC_CTYPE before LANG. The choice sets the line ends too: LF
    // with UTF-8, CR LF with Shift-JIS. An --encoding option overrides the locale in both
    // directions.
    const std::vector<Case> cases = {
        {"LANG=C.UTF-8", kUtf8Locale, {}, "ab\nかな"},
        {"LC_ALL before LANG", {{"LANG", "C"}, {"LC_ALL", "C.UTF-8"}}, {}, "ab\nかな"},
        {"LC_CTYPE before LANG", {{"LANG", "C.UTF-8"}, {"LC_CTYPE", "C"}}, {}, sjis("ab\r\nかな")},
        {"a UTF-8 locale not installed here", {{"LANG", "xx_YY.UTF-8"}}, {}, "ab\nかな"},
        {"the C locale", {}, {}, sjis("ab\r\nかな")},
        {"--encoding=sjis under LANG=C.UTF-8",
         kUtf8Locale,
         {"--encoding=sjis"},
         sjis("ab\r\nかな")},
        {"--encoding=utf-8 under the C locale", {}, {"--encoding=utf-8"}, "ab\nかな"},
        {"a Japanese name under LANG=C.UTF-8", kUtf8Locale, {}, "ab\nかな", "日記.txt"},
        {"a long name in the C locale", {}, {}, sjis("ab\r\nかな"), "new-notes-2027.md"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, new.txt from the case before would be opened as an existing file, and its
        // own encoding would count.
        for (const std::string& name : names_in(work_.path()))
            fs::remove(work_.file(name));
        EXPECT_EQ(run(typed + "{F2}y", c.environment, c.options, c.name).status, kKeysRanOut);
        EXPECT_EQ(names_in(work_.path()), std::vector<std::string>{c.name});
        EXPECT_EQ(work_.read(c.name), c.saved);
    }
}

// ASCII bytes are the same in both encodings, so the file does not settle the question and the
// locale does. The line ends are there to be seen, though: LF stays even where Shift-JIS is
// chosen.
TEST_F(TextEncodingTest, AnAsciiFileIsWrittenInTheLocalesEncodingAndKeepsItsLineEnds) {
    const std::vector<std::pair<Environment, std::string>> cases = {
        {kUtf8Locale, "plain\nかな"},
        {{}, sjis("plain\nかな")},
    };
    for (const auto& [environment, saved] : cases) {
        work_.write("notes.txt", "plain\n");
        EXPECT_EQ(run("{C-e}kana{Enter}{F2}y", environment).status, kKeysRanOut);
        EXPECT_EQ(work_.read("notes.txt"), saved);
    }
}

TEST_F(TextEncodingTest, ATextItsUtf8FileCannotHoldIsNotSavedAndStaysInTheEditor) {
    work_.write("notes.txt", "あ\n");
    // A byte of 80h, typed raw in direct mode: CP932 has no character for it.
    const auto failed = run("{C-e}{F10}{0x80:0x01}{F2}y");
    EXPECT_EQ(failed.status, kKeysRanOut);
    EXPECT_EQ(screen_row(failed.screen_text, 11), kWriteError);
    EXPECT_EQ(failed.err,
              "jot: the text could not be saved to notes.txt: 2:1 Shift-JIS 80h has no UTF-8 "
              "form\n");
    EXPECT_EQ(work_.read("notes.txt"), "あ\n");
    EXPECT_EQ(names_in(work_.path()), std::vector<std::string>{"notes.txt"});
    // Taken out again, the text saves, and nothing is said.
    const auto saved = run("{C-e}{F10}{0x80:0x01}{F2}y{Enter}{BS}{F2}y");
    EXPECT_EQ(saved.err, "");
    EXPECT_EQ(work_.read("notes.txt"), "あ\n");
    // A Shift-JIS file is given the program's bytes.
    work_.write("notes.txt", sjis("あ\n"));
    EXPECT_EQ(run("{C-e}{F10}{0x80:0x01}{F2}y").err, "");
    EXPECT_EQ(work_.read("notes.txt"), sjis("あ\n") + "\x80");
}

TEST_F(TextEncodingTest, AHangUpKeepsAUtf8TextInUtf8) {
    work_.write("notes.txt", "あ\n");
    const auto r = run("{C-e}{F10}x{HangUp}");
    EXPECT_EQ(r.status, kHungUp);
    // A hang-up leaves the file itself alone and puts the edited text beside it, under the name
    // with .save added.
    EXPECT_EQ(work_.read("notes.txt"), "あ\n");
    EXPECT_EQ(work_.read("notes.txt.save"), "あ\nx");
    // One UTF-8 cannot hold is kept in Shift-JIS, and jot says why.
    fs::remove(work_.file("notes.txt.save"));
    const auto kept = run("{C-e}{F10}{0x80:0x01}{HangUp}");
    EXPECT_EQ(kept.status, kHungUp);
    // The whole copy changes form, not just the character that does not fit: the LF of the file
    // becomes CR LF.
    EXPECT_EQ(work_.read("notes.txt.save"), sjis("あ\r\n") + "\x80");
    // Searched for, not compared, since the error output may hold other lines as well.
    EXPECT_NE(kept.err.find("jot: the kept text is in Shift-JIS with CR LF line ends, since 2:1 "
                            "Shift-JIS 80h has no UTF-8 form\n"),
              std::string::npos)
        << kept.err;
}

TEST_F(TextEncodingTest, AUtf8FileThroughLinksKeepsItsLinksAndIsWrittenInUtf8) {
    TempDir far;
    far.write("real.txt", "あ\n");
    fs::create_symlink(far.file("real.txt"), work_.file("notes.txt"));
    EXPECT_EQ(run(kAppendOk).status, kKeysRanOut);
    // Fails if a save puts a new file in place of the link instead of writing to the file it
    // points to.
    EXPECT_TRUE(fs::is_symlink(work_.file("notes.txt")));
    EXPECT_EQ(far.read("real.txt"), "あ\nok\n");
    // A file with another hard link is written in place, in UTF-8 too.
    fs::create_hard_link(far.file("real.txt"), far.file("other.txt"));
    ASSERT_EQ(::chmod(far.file("real.txt").c_str(), 0640), 0);
    EXPECT_EQ(run(kAppendOk).status, kKeysRanOut);
    // Read through the second name on purpose: had the save replaced real.txt by a new file,
    // other.txt would still hold the text with a single ok.
    EXPECT_EQ(far.read("other.txt"), "あ\nok\nok\n");
    // The mask leaves out the file type bits, so only the permissions set above are compared.
    EXPECT_EQ(status_of(far.file("real.txt")).st_mode & 07777, 0640u);
}

TEST_F(TextEncodingTest, AUtf8SaveThatMeetsAFullDiskFailsAndKeepsTheFileWhole) {
    if (!why_no_tmpfs().empty()) GTEST_SKIP() << why_no_tmpfs();
    TempDir top;
    fs::create_directory(top.file("disk"));
    TmpfsMount disk(top.file("disk"), "64k");
    ASSERT_TRUE(disk.mounted()) << disk.error();
    write_text(disk.file("notes.txt"), "あ\n");
    // The text file is written first, while there is still room for it; only then is the rest of
    // the disk filled.
    EXPECT_EQ(fill_disk(disk.file("FILLER")), 0u);
    // What is written is converted at the commit, which meets the full disk.
    const auto r = run("{C-e}{F10}more{F2}y", {}, {}, disk.file("notes.txt"));
    EXPECT_EQ(screen_row(r.screen_text, 11), kWriteError);
    EXPECT_EQ(read_file(disk.file("notes.txt")), "あ\n");
    // The failed save must not leave a partly written file behind either.
    EXPECT_EQ(names_in(disk.path()), (std::vector<std::string>{"FILLER", "notes.txt"}));
}

TEST_F(TextEncodingTest, AnUnknownEncodingIsAMachineOptionError) {
    const auto r = run("", {}, {"--encoding=latin1"});
    EXPECT_EQ(r.status, kMachineError);
    // Only the first line is compared, so more text may follow the message.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "jot: --encoding takes auto, utf-8 or sjis");
}

}  // namespace
}  // namespace jot::test

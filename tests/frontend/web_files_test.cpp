// SPDX-License-Identifier: GPL-3.0-or-later
// The page's files: the names it keeps the user's files under, the record of the open text, and the
// stamps that tell the front end a save happened.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/web/web_files.hpp"
#include "support/temp_dir.hpp"

namespace jot::frontend {
namespace {

// Each expected name pins one rule: letters go to upper case, the base is cut to eight characters
// and the extension to three.
TEST(WebFiles, AnyFileNameGetsADosName) {
    EXPECT_EQ(dos_name_for("MEMO.TXT"), "MEMO.TXT");
    EXPECT_EQ(dos_name_for("memo.txt"), "MEMO.TXT");
    EXPECT_EQ(dos_name_for("my notes.text"), "MYNOTES.TEX");
    // The last dot starts the extension and earlier ones drop out, so REPORTFINAL is cut to
    // REPORTFI.
    EXPECT_EQ(dos_name_for("report.final.txt"), "REPORTFI.TXT");
    EXPECT_EQ(dos_name_for("README"), "README");
    EXPECT_EQ(dos_name_for("a-b_c.md"), "ABC.MD");
    // No character of the base can be kept, so TEXT stands in for it while the extension stays.
    EXPECT_EQ(dos_name_for("\xE6\x97\xA5\xE8\xA8\x98.txt"), "TEXT.TXT");  // 日記.txt
    EXPECT_EQ(dos_name_for(".profile"), "TEXT.PRO");
    EXPECT_EQ(dos_name_for(""), "TEXT");
    // Both kinds of slash end a directory part, and only what follows the last one is used.
    EXPECT_EQ(dos_name_for("dir/sub\\Note.Txt"), "NOTE.TXT");
    EXPECT_EQ(dos_name_for("x."), "X");
}

// The page keeps a file under its own name, as the native editor does, whenever a host
// directory can hold it and an alias carry it.
TEST(WebFiles, AFileIsKeptUnderItsOwnNameWhenTheHostCanHoldIt) {
    struct Case {
        std::string file_name;
        std::string stored;
    };
    const std::string longest(255, 'n');
    const std::vector<Case> cases = {
        {"MEMO.TXT", "MEMO.TXT"},
        {"my-notes-2027.md", "my-notes-2027.md"},
        {"\xE6\x97\xA5\xE8\xA8\x98.txt", "\xE6\x97\xA5\xE8\xA8\x98.txt"},  // 日記.txt
        {".profile", ".profile"},
        {"dir/sub\\Note.Txt", "Note.Txt"},
        {longest, longest},
        // What no host directory holds, or no alias carries: a DOS name of the page's making.
        {"", "TEXT"},
        {".", "TEXT"},
        {"..", "TEXT"},
        {"dir/", "TEXT"},
        {longest + "n.txt", dos_name_for(longest + "n.txt")},
        {"two\nlines.txt", "TWOLINES.TXT"},
        {"tab\there.txt", "TABHERE.TXT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stored_name_for(c.file_name), c.stored) << c.file_name;
}

TEST(WebFiles, TheRecordOfTheOpenTextSurvivesARead) {
    test::TempDir dir;
    const std::string record = dir.file("text");
    EXPECT_FALSE(read_page_text(record));
    ASSERT_TRUE(write_page_text(record, {"my notes.txt", "my notes.txt"}));
    const auto text = read_page_text(record);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->name, "my notes.txt");
    EXPECT_EQ(text->download_name, "my notes.txt");
    EXPECT_FALSE(dir.exists("text.new"));
}

TEST(WebFiles, ARecordWithoutAStoredNameIsNone) {
    test::TempDir dir;
    dir.write("bad", "../etc/passwd\nx\n");
    EXPECT_FALSE(read_page_text(dir.file("bad")));
    dir.write("short", "MEMO.TXT\n");
    EXPECT_FALSE(read_page_text(dir.file("short")));
    dir.write("no-name", "MEMO.TXT\n\n");
    const auto text = read_page_text(dir.file("no-name"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->download_name, "MEMO.TXT");
}

TEST(WebFiles, ALineEndInANameStaysOutOfTheRecord) {
    test::TempDir dir;
    // The record is split at line ends, so a raw one in the name would cut it to "two" when read
    // back.
    ASSERT_TRUE(write_page_text(dir.file("text"), {"A.TXT", "two\nlines.txt"}));
    const auto text = read_page_text(dir.file("text"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->download_name, "two_lines.txt");
}

TEST(WebFiles, AFileReplacedByTheSameBytesHasANewStamp) {
    test::TempDir dir;
    dir.write("MEMO.TXT", "abc");
    const auto before = stamp_of(dir.file("MEMO.TXT"));
    ASSERT_TRUE(before);
    // The stamp must hold still without a write, or the difference checked below would prove
    // nothing.
    EXPECT_EQ(stamp_of(dir.file("MEMO.TXT")), before);
    // As the program saves: a new file, renamed over the old one.
    ASSERT_TRUE(write_whole(dir.file("MEMO.TXT"), "abc"));
    const auto after = stamp_of(dir.file("MEMO.TXT"));
    ASSERT_TRUE(after);
    // Content and length are the same as before, so comparing those alone would miss this save.
    EXPECT_NE(after, before);
    EXPECT_EQ(read_whole(dir.file("MEMO.TXT")), "abc");
    EXPECT_FALSE(stamp_of(dir.file("NONE.TXT")));
    EXPECT_FALSE(read_whole(dir.file("NONE.TXT")));
}

}  // namespace
}  // namespace jot::frontend

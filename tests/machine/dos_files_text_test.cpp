// SPDX-License-Identifier: GPL-3.0-or-later
// The text file through the DOS calls: an open for reading gives the program's Shift-JIS with CR
// LF line ends, and every file the program creates is written in the text's form when it is
// committed or closed; a text that form cannot hold fails the commit with nothing written, or,
// for a rescue, is written in the program's own form.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "machine/dos/dos_files.hpp"
#include "machine/host/host_files.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::machine {
namespace {

using test::sjis;

std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string_view terminated(std::span<const char> buffer) {
    return {buffer.data(), static_cast<std::size_t>(std::find(buffer.begin(), buffer.end(), '\0') -
                                                    buffer.begin())};
}

class DosTextTest : public ::testing::Test {
  protected:
    DosTextTest() { files.map_drive('C', c.path()); }

    // C:\MEMO.TXT holds memo, and the DOS layer is told that it is the text.
    void set_up(std::string_view memo) {
        c.write("MEMO.TXT", memo);
        TextFileSettings settings{final_target(c.file("MEMO.TXT")).value_or(""),
                                  EncodingChoice::kAuto,
                                  {TextEncoding::kUtf8, UnicodeForm::kJis},
                                  c.path()};
        auto text = std::make_unique<HostText>(std::move(settings));
        EXPECT_TRUE(text->load().empty());
        files.set_text(std::move(text));
    }
    std::string read_all(std::string_view path) {
        const DosHandle h = files.open(path, OpenAccess::kRead);
        EXPECT_NE(h, kNoHandle) << path;
        std::array<std::uint8_t, 16001> buffer{};
        const std::int32_t n = files.read(h, buffer);
        EXPECT_GE(n, 0);
        EXPECT_TRUE(files.close(h));
        return {buffer.begin(), buffer.begin() + std::max(n, 0)};
    }
    // A save as the program makes it: a unique file beside the text, renamed over it.
    bool save(std::string_view text) {
        std::array<char, 64> temporary{'C', ':', '\\'};
        const DosHandle h = files.create_unique(temporary);
        if (h == kNoHandle) return false;
        const bool written =
            files.write(h, bytes_of(text)) == static_cast<int>(text.size()) && files.commit(h);
        const bool closed = files.close(h);
        if (written && closed && files.rename(terminated(temporary), "C:\\MEMO.TXT")) return true;
        files.remove(terminated(temporary));
        return false;
    }

    test::TempDir c;
    DosFiles files;
};

TEST_F(DosTextTest, TheTextIsReadInTheProgramsFormAndOtherFilesAsTheyAre) {
    set_up("一\n二\n");
    c.write("OTHER.TXT", "一\n");
    EXPECT_EQ(read_all("C:\\MEMO.TXT"), sjis("一\r\n二\r\n"));
    EXPECT_EQ(read_all("c:\\memo.txt"), sjis("一\r\n二\r\n"));
    EXPECT_EQ(read_all("C:\\OTHER.TXT"), "一\n");
    // The handle reads from its start, seeks and finds its end as any other.
    const DosHandle h = files.open("C:\\MEMO.TXT", OpenAccess::kRead);
    EXPECT_EQ(files.seek(h, 0, SeekOrigin::kEnd), 8);
    EXPECT_EQ(files.seek(h, 4), 4);
    std::array<std::uint8_t, 8> rest{};
    EXPECT_EQ(files.read(h, rest), 4);
    EXPECT_EQ(files.write(h, bytes_of("x")), -1);
    EXPECT_TRUE(files.close(h));
}

TEST_F(DosTextTest, ASaveGivesTheFileItsOwnFormBack) {
    const std::vector<std::string> texts = {"一\n二\n", "\xEF\xBB\xBF一\r\n", "〜 ～\n",
                                            sjis("一\n"), sjis("一\r\n")};
    for (const std::string& memo : texts) {
        SCOPED_TRACE(memo);
        set_up(memo);
        ASSERT_TRUE(save(read_all("C:\\MEMO.TXT")));
        EXPECT_EQ(c.read("MEMO.TXT"), memo);
    }
    set_up("一\n");
    ASSERT_TRUE(save(sjis("一\r\n三〜\r\n")));
    EXPECT_EQ(c.read("MEMO.TXT"), "一\n三〜\n");
}

TEST_F(DosTextTest, TheCommitWritesTheConvertedBytesBeforeTheClose) {
    set_up("");
    const DosHandle h = files.create_new("C:\\NEW.TXT");
    ASSERT_NE(h, kNoHandle);
    ASSERT_EQ(files.write(h, bytes_of(sjis("新\r\n"))), 4);
    EXPECT_EQ(c.read("NEW.TXT"), "");
    ASSERT_TRUE(files.commit(h));
    EXPECT_EQ(c.read("NEW.TXT"), "新\n");
    // A write after the commit goes to the file at the next one, or the close.
    ASSERT_EQ(files.seek(h, 0, SeekOrigin::kEnd), 4);
    ASSERT_EQ(files.write(h, bytes_of(sjis("年"))), 2);
    ASSERT_TRUE(files.close(h));
    EXPECT_EQ(c.read("NEW.TXT"), "新\n年");
}

TEST_F(DosTextTest, AFileOfTheProgramsOwnFormIsWrittenByteForByte) {
    set_up(sjis("一\r\n"));
    const DosHandle h = files.create_new("C:\\NEW.TXT");
    ASSERT_EQ(files.write(h, bytes_of("\x82\xF2\n")), 3);
    // Nothing is held back: the bytes are there before any commit.
    EXPECT_EQ(c.read("NEW.TXT"), "\x82\xF2\n");
    EXPECT_TRUE(files.close(h));
}

TEST_F(DosTextTest, ATextTheFilesFormCannotHoldFailsTheCommitWithNothingWritten) {
    set_up("一\n");
    std::array<char, 64> temporary{'C', ':', '\\'};
    const DosHandle h = files.create_unique(temporary);
    ASSERT_NE(h, kNoHandle);
    // ゔ, 82F2h: not in CP932.
    const std::string text = sjis("一\r\n") + "\x82\xF2";
    ASSERT_EQ(files.write(h, bytes_of(text)), static_cast<int>(text.size()));
    EXPECT_FALSE(files.commit(h));
    EXPECT_EQ(files.last_error(), DosError::kWriteFault);
    EXPECT_FALSE(files.close(h));
    EXPECT_EQ(c.read(terminated(temporary).substr(3)), "");
    const TextProblems& failed = files.text()->failed_write();
    ASSERT_EQ(failed.count, 1u);
    EXPECT_EQ(failed.first[0].line, 2u);
    EXPECT_EQ(failed.first[0].column, 1u);
    // A later text that fits is written, and the failure is forgotten.
    EXPECT_TRUE(save(sjis("二\r\n")));
    EXPECT_EQ(c.read("MEMO.TXT"), "二\n");
    EXPECT_TRUE(files.text()->failed_write().empty());
}

TEST_F(DosTextTest, ARescueKeepsWhatTheFilesFormCannotHoldInTheProgramsForm) {
    set_up("一\n");
    files.text()->allow_programs_form();
    const DosHandle h = files.create_new("C:\\MEMO.SAV");
    const std::string text = sjis("一\r\n") + "\x82\xF2";
    ASSERT_EQ(files.write(h, bytes_of(text)), static_cast<int>(text.size()));
    EXPECT_TRUE(files.close(h));
    EXPECT_EQ(c.read("MEMO.SAV"), text);
    EXPECT_EQ(files.text()->kept_in_programs_form().count, 1u);
    EXPECT_TRUE(files.text()->failed_write().empty());
}

TEST_F(DosTextTest, ATextThatNoLongerFitsItsFormIsNotOpened) {
    set_up("一\n");
    c.write("MEMO.TXT", "é\n");
    EXPECT_EQ(files.open("C:\\MEMO.TXT", OpenAccess::kRead), kNoHandle);
    EXPECT_EQ(files.last_error(), DosError::kAccessDenied);
}

TEST_F(DosTextTest, AFileTooLargeForAnyTextIsHandedOverAsItIs) {
    set_up("");
    const std::string large = std::string(kLargestText, 'a') + "\n一\n";
    c.write("MEMO.TXT", large);
    const DosHandle h = files.open("C:\\MEMO.TXT", OpenAccess::kRead);
    std::array<std::uint8_t, 4> end{};
    ASSERT_EQ(files.seek(h, -4, SeekOrigin::kEnd), static_cast<int>(large.size() - 4));
    ASSERT_EQ(files.read(h, end), 4);
    EXPECT_EQ(std::string(end.begin(), end.end()), large.substr(large.size() - 4));
    EXPECT_TRUE(files.close(h));
}

}  // namespace
}  // namespace jot::machine

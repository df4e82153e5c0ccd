// SPDX-License-Identifier: GPL-3.0-or-later
// DOS file services over host directories: drive letters, path forms, ".." above the root,
// case-insensitive names, the read-only attribute and the permissions it stands for (emulated
// by mode bits, so that they hold when the tests run as root), rename through links, handles,
// and failure injection.

#include "machine/dos/dos_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.hpp"

namespace jot::machine {
namespace {

namespace fs = std::filesystem;

// The span points into the view's own storage and copies nothing, so it must not outlive that
// storage; the string literals passed in these tests last for the whole run. The literal's closing
// zero is not counted: bytes_of("XY") is two bytes.
std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// GoogleTest builds a new fixture for each test, so open handles, the current drive and
// directories, call counts and armed failures do not carry over from one test to the next.
class DosFilesTest : public ::testing::Test {
  protected:
    DosFilesTest() {
        files.map_drive('C', c.path());
        // The lower-case letter is on purpose: the tests then name the drive as D:, which shows
        // that mapping ignores the letter's case.
        files.map_drive('d', d.path());
    }

    // The member hides the system call of the same name, so the call inside needs its leading
    // "::". A failed ASSERT leaves this helper but not the test that called it.
    void chmod(std::string_view name, mode_t mode) const {
        ASSERT_EQ(::chmod(c.file(name).c_str(), mode), 0) << name;
    }
    // stat follows symbolic links, so for a link this gives the mode of the file it leads to. The
    // mask drops the file type bits, which lets a result be compared with a plain value such as
    // 0640.
    mode_t mode_of(std::string_view name) const {
        struct stat st;
        EXPECT_EQ(::stat(c.file(name).c_str(), &st), 0) << name;
        return st.st_mode & 07777;
    }
    // The whole content of a DOS file, read through the DOS calls.
    std::string read_all(std::string_view path) {
        // EXPECT and an early return stand here instead of ASSERT, which can be used only in
        // functions that return void.
        const DosHandle h = files.open(path, OpenAccess::kRead);
        EXPECT_NE(h, kNoHandle) << path;
        if (h == kNoHandle) return {};
        std::string out;
        std::uint8_t buffer[7];
        // The loop ends on 0, the end of the file, or on -1, which the check in it has by then
        // reported. "glyphs" takes two reads: the first gives 6 bytes, the second 0.
        for (;;) {
            const std::int32_t n = files.read(h, buffer);
            EXPECT_GE(n, 0);
            if (n <= 0) break;
            out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
        }
        EXPECT_TRUE(files.close(h));
        return out;
    }
    bool write_file(std::string_view path, std::string_view content) {
        const DosHandle h = files.create(path);
        if (h == kNoHandle) return false;
        const bool ok = files.write(h, bytes_of(content)) == static_cast<int>(content.size());
        // The close stands first in the condition so that the handle is given back even when the
        // write fell short; with the operands swapped, a short write would leave it open.
        return files.close(h) && ok;
    }

    // Members are destroyed in reverse order, so the DosFiles object goes before the two
    // directories it serves. Keep it declared after them.
    test::TempDir c;
    test::TempDir d;
    DosFiles files;
};

// ---------------------------------------------------------------------------------------------
// Paths.

TEST_F(DosFilesTest, DriveLettersMapToHostDirectories) {
    // None of these files exists on the host: host_path gives a path for a name that is still to
    // be created. An empty optional compares unequal to any string, so these checks also fail if
    // no path comes back.
    EXPECT_EQ(files.host_path("C:\\JOT.TXT"), c.file("JOT.TXT"));
    EXPECT_EQ(files.host_path("c:\\JOT.TXT"), c.file("JOT.TXT"));
    EXPECT_EQ(files.host_path("D:\\DIC\\JISYO.IDX"), d.file("DIC/JISYO.IDX"));
    // A bare root gives the mapped directory itself, with no slash added at its end.
    EXPECT_EQ(files.host_path("C:\\"), c.path());
    EXPECT_EQ(files.host_path("C:"), c.path());
    EXPECT_FALSE(files.host_path("E:\\X.TXT").has_value());
}

TEST_F(DosFilesTest, ForwardSlashesAndRelativePaths) {
    EXPECT_EQ(files.host_path("C:/FONT/FONT.14"), c.file("FONT/FONT.14"));
    EXPECT_EQ(files.host_path("C:FONT\\FONT.14"), c.file("FONT/FONT.14"));
    // Mapping D: after C: did not move the current drive, which is why the names without a letter
    // below resolve on C:.
    EXPECT_EQ(files.current_drive(), 'C');
    EXPECT_EQ(files.host_path("MEMO.TXT"), c.file("MEMO.TXT"));
    EXPECT_EQ(files.host_path("\\MEMO.TXT"), c.file("MEMO.TXT"));
    EXPECT_EQ(files.host_path("SUB\\MEMO.TXT"), c.file("SUB/MEMO.TXT"));
    // "." parts and doubled separators drop out of the host path, so one file does not get several
    // spellings.
    EXPECT_EQ(files.host_path(".\\SUB\\.\\MEMO.TXT"), c.file("SUB/MEMO.TXT"));
    EXPECT_EQ(files.host_path("C:\\\\SUB\\\\MEMO.TXT"), c.file("SUB/MEMO.TXT"));
    files.set_current_drive('d');
    EXPECT_EQ(files.current_drive(), 'D');
    EXPECT_EQ(files.host_path("MEMO.TXT"), d.file("MEMO.TXT"));
}

// Each drive keeps a current directory (function 3Bh), and a path that does not start at its
// drive's root starts there, as on DOS; ".." climbs from it, and still not above the root.
TEST_F(DosFilesTest, RelativePathsStartAtTheDrivesCurrentDirectory) {
    // The rows are resolved from NOTES\SUB, two levels below the root. Two ".." therefore still
    // reach the root and the third has nowhere to go, which gives no path.
    const struct {
        const char* path;
        std::string host;  // "" for a path that names nothing
    } cases[] = {
        {"MEMO.TXT", c.file("NOTES/SUB/MEMO.TXT")},
        {"C:MEMO.TXT", c.file("NOTES/SUB/MEMO.TXT")},
        {"C:", c.file("NOTES/SUB")},
        {"..\\MEMO.TXT", c.file("NOTES/MEMO.TXT")},
        {"..\\..\\MEMO.TXT", c.file("MEMO.TXT")},
        {"..\\..\\..\\MEMO.TXT", ""},
        {"\\MEMO.TXT", c.file("MEMO.TXT")},
        {"C:\\MEMO.TXT", c.file("MEMO.TXT")},
        {"D:MEMO.TXT", d.file("MEMO.TXT")},  // drive D:'s own, still its root
    };
    // Nothing has made NOTES or NOTES\SUB on the host yet, so setting the current directory does
    // not depend on the directory being there.
    ASSERT_TRUE(files.set_current_directory("C:\\NOTES"));
    ASSERT_TRUE(files.set_current_directory("SUB"));  // from the current one
    for (const auto& k : cases) {
        SCOPED_TRACE(k.path);
        const auto host = files.host_path(k.path);
        // value_or turns "no path" into the table's "". The two cannot be confused, since a real
        // result begins with the mapped directory.
        EXPECT_EQ(host.value_or(""), k.host);
    }
    // A refused change must not leave the current directory half changed, so the bare name is
    // resolved once more after both refusals.
    EXPECT_FALSE(files.set_current_directory("C:\\..")) << "above the root";
    EXPECT_FALSE(files.set_current_directory("E:\\X")) << "a drive not mapped";
    EXPECT_EQ(files.host_path("MEMO.TXT"), c.file("NOTES/SUB/MEMO.TXT")) << "left as it was";
    // A file is made and found there by its bare name.
    fs::create_directories(c.file("NOTES/SUB"));
    const DosHandle made = files.create_new("NEW.TXT");
    ASSERT_NE(made, kNoHandle);
    EXPECT_TRUE(files.close(made));
    EXPECT_TRUE(c.exists("NOTES/SUB/NEW.TXT"));
    EXPECT_TRUE(files.get_attributes("NEW.TXT").has_value());
    // Back at the root the same bare name no longer finds the file, which shows that the lookup
    // above really went through the current directory.
    ASSERT_TRUE(files.set_current_directory("\\"));
    EXPECT_FALSE(files.get_attributes("NEW.TXT").has_value());
}

// A ".." above a drive's root names nothing, as on DOS: held at the root, a path would quietly
// name another file than the one meant.
TEST_F(DosFilesTest, DotDotAboveTheDrivesRootNamesNothing) {
    // Climbing is fine as long as it stays within the depth already reached: A goes one level down
    // and ".." one up. Neither A nor B exists on the host here.
    EXPECT_EQ(files.host_path("C:\\A\\..\\B"), c.file("B"));
    EXPECT_EQ(files.host_path("C:\\A\\B\\..\\..\\C"), c.file("C"));
    // Among these, C:\A\..\..\B goes one level down and two up, and ..\X fails because the current
    // directory is still the root.
    for (const char* climbing :
         {"C:\\..\\..\\etc\\passwd", "..\\X", "C:\\A\\..\\..\\B", "C:/../"}) {
        EXPECT_FALSE(files.host_path(climbing).has_value()) << climbing;
        EXPECT_EQ(files.last_error(), DosError::kPathNotFound) << climbing;
    }
    // The file really lies in the drive's root. If ".." were held at the root, the open and the
    // attribute query below would find it and succeed.
    c.write("inside.txt", "in");
    EXPECT_EQ(files.open("C:\\..\\inside.txt", OpenAccess::kRead), kNoHandle);
    EXPECT_EQ(files.create_new("C:\\..\\inside.txt"), kNoHandle);
    EXPECT_FALSE(files.get_attributes("C:\\..\\inside.txt").has_value());
    // Drive D's directory is a sibling of drive C's on the host: ".." does not reach it.
    d.write("secret.txt", "s");
    // This spells the host name of D:'s directory as seen from C:'s parent. The file in it exists,
    // so a missing file cannot be what makes the calls below fail.
    const std::string sibling = "C:\\..\\" + fs::path(d.path()).filename().string();
    EXPECT_EQ(files.open(sibling + "\\secret.txt", OpenAccess::kRead), kNoHandle);
    EXPECT_FALSE(files.get_attributes(sibling).has_value());
    EXPECT_FALSE(files.remove(sibling + "\\secret.txt"));
    EXPECT_TRUE(d.exists("secret.txt"));
}

// A second DosFiles object with its own mapping is used. The paths are compared as text, so a
// doubled slash between directory and name would fail the test even though the host would accept
// it.
TEST_F(DosFilesTest, MappedDirectoryWithATrailingSlash) {
    DosFiles other;
    other.map_drive('C', c.path() + "/");
    EXPECT_EQ(other.host_path("C:\\A.TXT"), c.file("A.TXT"));
}

TEST_F(DosFilesTest, NamesMatchCaseInsensitivelyWhenTheExactNameIsMissing) {
    c.write("Font/Font.14", "glyphs");
    // The parts of a path are matched one by one: FONT finds the directory Font, then FONT.14 is
    // looked up inside it.
    EXPECT_EQ(files.host_path("C:\\FONT\\FONT.14"), c.file("Font/Font.14"));
    EXPECT_EQ(files.host_path("c:\\font\\font.14"), c.file("Font/Font.14"));
    EXPECT_EQ(read_all("C:\\FONT\\FONT.14"), "glyphs");
    // The whole value is compared, so an ordinary writable file has the archive bit and no other.
    EXPECT_EQ(files.get_attributes("C:\\fOnT\\FONT.14"), kAttributeArchive);
    // A name that does not exist in any case stays as written.
    EXPECT_EQ(files.host_path("C:\\FONT\\NEW.TXT"), c.file("Font/NEW.TXT"));
}

// This needs a host file system that tells case apart. On one that does not, the second write
// would replace the first file and "lower" would be gone.
TEST_F(DosFilesTest, TheExactNameWins) {
    c.write("memo.txt", "lower");
    c.write("MEMO.TXT", "upper");
    EXPECT_EQ(read_all("C:\\memo.txt"), "lower");
    EXPECT_EQ(read_all("C:\\MEMO.TXT"), "upper");
}

// ---------------------------------------------------------------------------------------------
// Open, read, write, seek, close.

TEST_F(DosFilesTest, OpenReadSeekClose) {
    c.write("A.TXT", "0123456789");
    const DosHandle h = files.open("C:\\A.TXT", OpenAccess::kRead);
    ASSERT_NE(h, kNoHandle);
    EXPECT_GE(h, 5);  // handles 0-4 are the standard devices
    std::uint8_t buffer[4];
    // The file has ten bytes. Four are read from 0; after the seek to 8 only two are left, so the
    // next read is short and the one after it gives 0. From the end, -3 is 7, and one more from
    // there is 8.
    EXPECT_EQ(files.read(h, buffer), 4);
    EXPECT_EQ(std::string(buffer, buffer + 4), "0123");
    EXPECT_EQ(files.seek(h, 8), 8);
    EXPECT_EQ(files.read(h, buffer), 2);
    EXPECT_EQ(std::string(buffer, buffer + 2), "89");
    EXPECT_EQ(files.read(h, buffer), 0);  // at the end
    EXPECT_EQ(files.seek(h, -3, SeekOrigin::kEnd), 7);
    EXPECT_EQ(files.seek(h, 1, SeekOrigin::kCurrent), 8);
    EXPECT_EQ(files.seek(h, 0, SeekOrigin::kStart), 0);
    // A position before the start is refused with -1, not held at 0.
    EXPECT_EQ(files.seek(h, -1, SeekOrigin::kStart), -1);
    EXPECT_TRUE(files.close(h));
    // Closing makes the handle invalid at once: a second close fails, and a read gives -1 instead
    // of the 0 that means end of file.
    EXPECT_FALSE(files.close(h));
    EXPECT_EQ(files.read(h, buffer), -1);
}

// The file pointer belongs to the handle: a refused seek leaves it, a handle opened in the slot
// of a closed one starts at the file's beginning.
TEST_F(DosFilesTest, ARefusedSeekKeepsThePointerAndANewHandleStartsAtZero) {
    c.write("A.TXT", "0123456789");
    const DosHandle h = files.open("C:\\A.TXT", OpenAccess::kRead);
    ASSERT_NE(h, kNoHandle);
    EXPECT_EQ(files.seek(h, 6), 6);
    // 6 - 7 would be -1, before the start. The pointer stays at 6, so the next read gives "67".
    EXPECT_EQ(files.seek(h, -7, SeekOrigin::kCurrent), -1);
    std::uint8_t buffer[2];
    EXPECT_EQ(files.read(h, buffer), 2);
    EXPECT_EQ(std::string(buffer, buffer + 2), "67");
    EXPECT_TRUE(files.close(h));
    const DosHandle again = files.open("C:\\A.TXT", OpenAccess::kRead);
    // The slot must be the same one for the check below to mean anything: a pointer left over from
    // the first handle would stand at 8 and give "89" instead of "01".
    ASSERT_EQ(again, h);
    EXPECT_EQ(files.read(again, buffer), 2);
    EXPECT_EQ(std::string(buffer, buffer + 2), "01");
    EXPECT_TRUE(files.close(again));
}

TEST_F(DosFilesTest, OpeningMissingFilesAndUnmappedDrivesFails) {
    EXPECT_EQ(files.open("C:\\NONE.TXT", OpenAccess::kRead), kNoHandle);
    EXPECT_EQ(files.open("C:\\NODIR\\NONE.TXT", OpenAccess::kRead), kNoHandle);
    EXPECT_EQ(files.open("E:\\NONE.TXT", OpenAccess::kRead), kNoHandle);
}

// On a POSIX host, open() succeeds on a directory when asked only for reading, so the refusal for
// kRead cannot be left to the host.
TEST_F(DosFilesTest, ADirectoryCannotBeOpenedAsAFile) {
    c.write("DIC/JISYO.DIC", "x");
    for (OpenAccess access : {OpenAccess::kRead, OpenAccess::kWrite, OpenAccess::kReadWrite}) {
        EXPECT_EQ(files.open("C:\\DIC", access), kNoHandle);
        EXPECT_EQ(files.open("C:\\", access), kNoHandle);
    }
    EXPECT_EQ(files.create("C:\\DIC"), kNoHandle);
}

TEST_F(DosFilesTest, OpenForWritingOverwritesWithoutTruncating) {
    c.write("A.TXT", "abcdef");
    const DosHandle h = files.open("C:\\A.TXT", OpenAccess::kWrite);
    ASSERT_NE(h, kNoHandle);
    // Writing starts at 0 and replaces two bytes; the other four stay, where create would have
    // emptied the file.
    EXPECT_EQ(files.write(h, bytes_of("XY")), 2);
    EXPECT_TRUE(files.close(h));
    EXPECT_EQ(c.read("A.TXT"), "XYcdef");
}

TEST_F(DosFilesTest, OpenForReadingAndWriting) {
    c.write("A.TXT", "abcdef");
    const DosHandle h = files.open("C:\\A.TXT", OpenAccess::kReadWrite);
    ASSERT_NE(h, kNoHandle);
    std::uint8_t buffer[2];
    EXPECT_EQ(files.read(h, buffer), 2);
    // The read has already moved the pointer to 2, so the seek confirms the place and the one-byte
    // write lands on the "c".
    EXPECT_EQ(files.seek(h, 2), 2);
    EXPECT_EQ(files.write(h, bytes_of("Z")), 1);
    EXPECT_TRUE(files.commit(h));
    EXPECT_TRUE(files.close(h));
    EXPECT_EQ(c.read("A.TXT"), "abZdef");
}

// The file itself is writable, so it is the access asked for at open that refuses the write.
TEST_F(DosFilesTest, WritingOnAHandleOpenedForReadingFails) {
    c.write("A.TXT", "abc");
    const DosHandle h = files.open("C:\\A.TXT", OpenAccess::kRead);
    ASSERT_NE(h, kNoHandle);
    EXPECT_EQ(files.write(h, bytes_of("X")), -1);
    EXPECT_TRUE(files.close(h));
    EXPECT_EQ(c.read("A.TXT"), "abc");
}

TEST_F(DosFilesTest, HandlesAreDistinctAndLimited) {
    c.write("A.TXT", "a");
    std::vector<DosHandle> handles;
    // The same file is opened over and over: the limit counts handles, not different files.
    for (std::size_t i = 0; i < DosFiles::kMaxOpenFiles; ++i) {
        const DosHandle h = files.open("C:\\A.TXT", OpenAccess::kRead);
        ASSERT_NE(h, kNoHandle) << i;
        for (DosHandle other : handles)
            EXPECT_NE(h, other);
        handles.push_back(h);
    }
    EXPECT_EQ(files.open("C:\\A.TXT", OpenAccess::kRead), kNoHandle);
    // With the table full, the slot just freed is the only one left, so the next open has to
    // return that very number.
    EXPECT_TRUE(files.close(handles[3]));
    EXPECT_EQ(files.open("C:\\A.TXT", OpenAccess::kRead), handles[3]);
}

TEST_F(DosFilesTest, CallsOnBadHandlesFail) {
    std::uint8_t buffer[1];
    // No file has been opened in this test, so 5, a number that an open file could have, is as bad
    // here as the device handles 0 and 4, the negative one and 99.
    for (DosHandle h : {DosHandle{-1}, DosHandle{0}, DosHandle{4}, DosHandle{5}, DosHandle{99}}) {
        EXPECT_EQ(files.read(h, buffer), -1) << h;
        EXPECT_EQ(files.write(h, bytes_of("x")), -1) << h;
        EXPECT_EQ(files.seek(h, 0), -1) << h;
        EXPECT_FALSE(files.commit(h)) << h;
        EXPECT_FALSE(files.close(h)) << h;
    }
}

// ---------------------------------------------------------------------------------------------
// Create.

TEST_F(DosFilesTest, CreateMakesANewEmptyFileOrTruncates) {
    const DosHandle empty = files.create("C:\\EMPTY.TXT");
    ASSERT_NE(empty, kNoHandle);
    EXPECT_TRUE(files.close(empty));
    EXPECT_TRUE(c.exists("EMPTY.TXT"));
    EXPECT_EQ(c.read("EMPTY.TXT"), "");
    const DosHandle h = files.create("C:\\NEW.TXT");
    ASSERT_NE(h, kNoHandle);
    // The two characters "\r\n" count as two bytes and reach the host unchanged, so there is no
    // translation of line ends.
    EXPECT_EQ(files.write(h, bytes_of("hello\r\n")), 7);
    EXPECT_TRUE(files.close(h));
    EXPECT_EQ(c.read("NEW.TXT"), "hello\r\n");
    ASSERT_TRUE(write_file("C:\\new.txt", "x"));  // the same file, matched by case
    EXPECT_EQ(c.read("NEW.TXT"), "x");
    // The second create found NEW.TXT by case and emptied it; a separate new.txt beside it would
    // mean that the lookup had been skipped.
    EXPECT_FALSE(c.exists("new.txt"));
}

// Missing parent directories are not made on the way, so a mistyped path leaves nothing behind on
// the host.
TEST_F(DosFilesTest, CreateInAMissingDirectoryFails) {
    EXPECT_EQ(files.create("C:\\NODIR\\NEW.TXT"), kNoHandle);
    EXPECT_FALSE(c.exists("NODIR"));
}

TEST_F(DosFilesTest, CreateInADirectoryWithoutWritePermissionFails) {
    // The file is written before the mode changes, because afterwards an ordinary user could no
    // longer create anything in RO.
    c.write("RO/OLD.TXT", "old");
    chmod("RO", 0555);
    EXPECT_EQ(files.create("C:\\RO\\NEW.TXT"), kNoHandle);
    EXPECT_FALSE(c.exists("RO/NEW.TXT"));
}

TEST_F(DosFilesTest, CreateOntoAReadOnlyFileFails) {
    c.write("RO.TXT", "keep");
    chmod("RO.TXT", 0444);
    EXPECT_EQ(files.create("C:\\RO.TXT"), kNoHandle);
    // The old content shows that the refusal comes before the file is truncated.
    EXPECT_EQ(c.read("RO.TXT"), "keep");
}

// ---------------------------------------------------------------------------------------------
// Attributes and the read-only emulation.

TEST_F(DosFilesTest, AttributesOfFilesAndDirectories) {
    c.write("DIC/JISYO.IDX", "x");
    EXPECT_EQ(files.get_attributes("C:\\DIC"), kAttributeDirectory);
    EXPECT_EQ(files.get_attributes("C:\\"), kAttributeDirectory);
    const auto file = files.get_attributes("C:\\DIC\\JISYO.IDX");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file & kAttributeReadOnly, 0);
    EXPECT_EQ(*file & kAttributeDirectory, 0);
    EXPECT_FALSE(files.get_attributes("C:\\DIC\\NONE").has_value());
    EXPECT_FALSE(files.get_attributes("E:\\").has_value());
}

TEST_F(DosFilesTest, AFileWithoutOwnerWritePermissionIsReadOnly) {
    // All five modes lack the owner's write bit, 0200. In 0474 and 0577 the group may write, and
    // in 0577 others too, yet the file still counts as read-only.
    for (const mode_t mode : std::initializer_list<mode_t>{0444, 0400, 0474, 0000, 0577}) {
        c.write("RO.TXT", "x");
        chmod("RO.TXT", mode);
        const auto attributes = files.get_attributes("C:\\RO.TXT");
        ASSERT_TRUE(attributes.has_value());
        EXPECT_EQ(*attributes & kAttributeReadOnly, kAttributeReadOnly) << std::oct << mode;
        // Write permission is given back so that the next round can write the file again when the
        // tests do not run as root. It also leaves a writable file for the second loop.
        chmod("RO.TXT", 0644);
    }
    // 0200 gives write permission without read permission: only the write bit decides the
    // attribute, so this file is not read-only.
    for (const mode_t mode : std::initializer_list<mode_t>{0644, 0200, 0600}) {
        chmod("RO.TXT", mode);
        EXPECT_EQ(*files.get_attributes("C:\\RO.TXT") & kAttributeReadOnly, 0) << std::oct << mode;
    }
}

TEST_F(DosFilesTest, ReadOnlyFilesOpenForReadingOnly) {
    c.write("RO.TXT", "data");
    chmod("RO.TXT", 0444);
    EXPECT_EQ(files.open("C:\\RO.TXT", OpenAccess::kWrite), kNoHandle);
    EXPECT_EQ(files.open("C:\\RO.TXT", OpenAccess::kReadWrite), kNoHandle);
    EXPECT_EQ(read_all("C:\\RO.TXT"), "data");
}

// ---------------------------------------------------------------------------------------------
// Delete.

TEST_F(DosFilesTest, RemoveDeletesAFile) {
    c.write("A.TXT", "a");
    // The lookup by case holds for deleting too: the lower-case path removes A.TXT.
    EXPECT_TRUE(files.remove("c:\\a.txt"));
    EXPECT_FALSE(c.exists("A.TXT"));
    EXPECT_FALSE(files.remove("C:\\A.TXT"));
}

TEST_F(DosFilesTest, RemoveRefusesReadOnlyFilesDirectoriesAndReadOnlyDirectories) {
    c.write("RO.TXT", "a");
    chmod("RO.TXT", 0444);
    // On a POSIX host, unlink() looks at the directory's permissions and not at the file's, so a
    // read-only file has to be refused by a check of its own.
    EXPECT_FALSE(files.remove("C:\\RO.TXT"));
    EXPECT_TRUE(c.exists("RO.TXT"));
    c.write("DIR/IN.TXT", "b");
    EXPECT_FALSE(files.remove("C:\\DIR"));
    EXPECT_TRUE(c.exists("DIR"));
    // IN.TXT itself is writable, so here it is the mode of its directory alone that forbids the
    // deletion.
    chmod("DIR", 0555);
    EXPECT_FALSE(files.remove("C:\\DIR\\IN.TXT"));
    EXPECT_TRUE(c.exists("DIR/IN.TXT"));
}

// ---------------------------------------------------------------------------------------------
// Rename.

TEST_F(DosFilesTest, RenameToANewName) {
    c.write("OLD.TXT", "content");
    EXPECT_TRUE(files.rename("C:\\OLD.TXT", "C:\\NEW.TXT"));
    EXPECT_FALSE(c.exists("OLD.TXT"));
    EXPECT_EQ(c.read("NEW.TXT"), "content");
}

TEST_F(DosFilesTest, RenameReplacesAnExistingTargetKeepingItsPermissions) {
    c.write("JOT.$$$", "new text");
    // Source and target get different modes so that the check at the end can tell whose survived:
    // a plain host rename would carry 0600 over to JOT.TXT.
    chmod("JOT.$$$", 0600);
    c.write("JOT.TXT", "old text");
    chmod("JOT.TXT", 0640);
    EXPECT_TRUE(files.rename("C:\\JOT.$$$", "C:\\jot.txt"));
    EXPECT_FALSE(c.exists("JOT.$$$"));
    EXPECT_FALSE(c.exists("jot.txt"));  // the existing name, matched by case
    EXPECT_EQ(c.read("JOT.TXT"), "new text");
    EXPECT_EQ(mode_of("JOT.TXT"), 0640u);
}

TEST_F(DosFilesTest, RenameOntoAReadOnlyTargetFails) {
    c.write("NEW.TMP", "new");
    c.write("RO.TXT", "old");
    chmod("RO.TXT", 0444);
    // POSIX rename() would replace a read-only target without complaint, since it asks only for
    // write permission on the directories. The target's own mode must therefore be checked first,
    // and both files must come out unchanged.
    EXPECT_FALSE(files.rename("C:\\NEW.TMP", "C:\\RO.TXT"));
    EXPECT_EQ(c.read("RO.TXT"), "old");
    EXPECT_EQ(c.read("NEW.TMP"), "new");
}

TEST_F(DosFilesTest, RenameOntoADirectoryFails) {
    c.write("NEW.TMP", "new");
    c.write("DIR/X", "x");
    EXPECT_FALSE(files.rename("C:\\NEW.TMP", "C:\\DIR"));
    EXPECT_EQ(c.read("NEW.TMP"), "new");
}

TEST_F(DosFilesTest, RenameOfMissingFilesOrDirectoriesFails) {
    EXPECT_FALSE(files.rename("C:\\NONE.TXT", "C:\\OTHER.TXT"));
    c.write("DIR/X", "x");
    // Renaming is for files: the host could rename DIR, but the call refuses and DIR stays where
    // it was.
    EXPECT_FALSE(files.rename("C:\\DIR", "C:\\DIR2"));
    EXPECT_TRUE(c.exists("DIR/X"));
    c.write("A.TXT", "a");
    EXPECT_FALSE(files.rename("C:\\A.TXT", "E:\\A.TXT"));
}

TEST_F(DosFilesTest, RenameInADirectoryWithoutWritePermissionFails) {
    c.write("RO/A.TXT", "a");
    chmod("RO", 0555);
    // Two directories matter in a rename. Here both names lie in the protected one; in the second
    // case the source may leave its directory but the target's may not take it.
    EXPECT_FALSE(files.rename("C:\\RO\\A.TXT", "C:\\RO\\B.TXT"));
    EXPECT_TRUE(c.exists("RO/A.TXT"));
    c.write("B.TXT", "b");
    EXPECT_FALSE(files.rename("C:\\B.TXT", "C:\\RO\\B.TXT"));
    EXPECT_TRUE(c.exists("B.TXT"));
}

TEST_F(DosFilesTest, RenameThroughASymbolicLinkReplacesTheLinksTarget) {
    c.write("real/memo.txt", "old");
    chmod("real/memo.txt", 0640);
    // The link's text is relative and is resolved from the directory that holds the link, here the
    // drive's root, not from the working directory of the test.
    fs::create_symlink("real/memo.txt", c.file("MEMO.TXT"));
    c.write("MEMO.$$$", "new");
    // POSIX rename() acts on the link itself and would replace MEMO.TXT with a plain file, leaving
    // real/memo.txt old. The link must be followed first, and the new content put in place of the
    // file it leads to.
    EXPECT_TRUE(files.rename("C:\\MEMO.$$$", "C:\\MEMO.TXT"));
    EXPECT_TRUE(fs::is_symlink(c.file("MEMO.TXT")));
    EXPECT_EQ(c.read("real/memo.txt"), "new");
    EXPECT_EQ(mode_of("real/memo.txt"), 0640u);
    EXPECT_FALSE(c.exists("MEMO.$$$"));
}

TEST_F(DosFilesTest, RenameThroughADanglingLinkCreatesItsTarget) {
    fs::create_directory(c.file("real"));
    // real exists but memo.txt does not, so a check that follows the link reports no target at
    // all. Treating that as a free name would overwrite the link.
    fs::create_symlink("real/memo.txt", c.file("MEMO.TXT"));
    c.write("MEMO.$$$", "new");
    EXPECT_TRUE(files.rename("C:\\MEMO.$$$", "C:\\MEMO.TXT"));
    EXPECT_TRUE(fs::is_symlink(c.file("MEMO.TXT")));
    EXPECT_EQ(c.read("real/memo.txt"), "new");
    EXPECT_EQ(c.read("MEMO.TXT"), "new");
}

// ---------------------------------------------------------------------------------------------
// Failure injection.

TEST(DosCallNames, EveryKindHasAName) {
    // Nothing ties this table to the enumeration: a new DosCall has to be added here by hand.
    // Names are matched whole and in lower case, so "Open" is not found.
    const std::vector<std::pair<std::string_view, DosCall>> names = {
        {"open", DosCall::kOpen},   {"create", DosCall::kCreate}, {"read", DosCall::kRead},
        {"write", DosCall::kWrite}, {"seek", DosCall::kSeek},     {"commit", DosCall::kCommit},
        {"close", DosCall::kClose}, {"remove", DosCall::kRemove}, {"rename", DosCall::kRename},
    };
    for (const auto& [name, call] : names)
        EXPECT_EQ(dos_call_by_name(name), call) << name;
    EXPECT_FALSE(dos_call_by_name("delete").has_value());
    EXPECT_FALSE(dos_call_by_name("Open").has_value());
    EXPECT_FALSE(dos_call_by_name("").has_value());
}

TEST_F(DosFilesTest, TheNextCallOfAKindFails) {
    c.write("A.TXT", "a");
    // Without a number the very next call fails, and the failure is used up by it. The failed call
    // still counts, so two opens are reported at the end.
    files.fail_call(DosCall::kOpen);
    EXPECT_EQ(files.open("C:\\A.TXT", OpenAccess::kRead), kNoHandle);
    const DosHandle h = files.open("C:\\A.TXT", OpenAccess::kRead);
    EXPECT_NE(h, kNoHandle);
    EXPECT_TRUE(files.close(h));
    EXPECT_EQ(files.calls_made(DosCall::kOpen), 2);
}

TEST_F(DosFilesTest, TheNthCallOfAKindFails) {
    c.write("A.TXT", "a");
    // The third open from now fails. The closes in the loop do not move the count, because calls
    // are counted by kind; opens four and five work again.
    files.fail_call(DosCall::kOpen, 3);
    std::vector<bool> opened;
    for (int i = 0; i < 5; ++i) {
        const DosHandle h = files.open("C:\\A.TXT", OpenAccess::kRead);
        opened.push_back(h != kNoHandle);
        if (h != kNoHandle) files.close(h);
    }
    EXPECT_EQ(opened, (std::vector<bool>{true, true, false, true, true}));
}

TEST_F(DosFilesTest, CountingStartsFromTheCallsAlreadyMade) {
    c.write("A.TXT", "a");
    for (int i = 0; i < 2; ++i)
        files.close(files.open("C:\\A.TXT", OpenAccess::kRead));
    // Two opens are already behind, so 1 means the third open in all. Counted from the beginning,
    // the first call would have passed and this open would succeed.
    files.fail_call(DosCall::kOpen, 1);
    EXPECT_EQ(files.open("C:\\A.TXT", OpenAccess::kRead), kNoHandle);
}

TEST_F(DosFilesTest, AFailedWriteReportsNothingWritten) {
    const DosHandle h = files.create("C:\\OUT.TXT");
    ASSERT_NE(h, kNoHandle);
    EXPECT_EQ(files.write(h, bytes_of("first")), 5);
    files.fail_call(DosCall::kWrite);
    // An injected write failure gives 0 and not the -1 of a bad handle, much as DOS reports a full
    // disk by a short count. The pointer does not move, so "third" follows "first" with no gap.
    EXPECT_EQ(files.write(h, bytes_of("second")), 0);
    EXPECT_EQ(files.write(h, bytes_of("third")), 5);
    EXPECT_TRUE(files.close(h));
    EXPECT_EQ(c.read("OUT.TXT"), "firstthird");
}

TEST_F(DosFilesTest, FailedCreateMakesNoFile) {
    files.fail_call(DosCall::kCreate);
    EXPECT_EQ(files.create("C:\\NEW.TXT"), kNoHandle);
    // The failure has to strike before the host is touched, or an empty file would be left behind.
    EXPECT_FALSE(c.exists("NEW.TXT"));
}

TEST_F(DosFilesTest, FailedReadSeekCommitAndClose) {
    c.write("A.TXT", "abc");
    const DosHandle h = files.open("C:\\A.TXT", OpenAccess::kReadWrite);
    ASSERT_NE(h, kNoHandle);
    std::uint8_t buffer[3];
    files.fail_call(DosCall::kRead);
    EXPECT_EQ(files.read(h, buffer), -1);
    // All three bytes come back after the failed read, so that failure did not move the pointer.
    EXPECT_EQ(files.read(h, buffer), 3);
    files.fail_call(DosCall::kSeek);
    EXPECT_EQ(files.seek(h, 0), -1);
    EXPECT_EQ(files.seek(h, 1), 1);
    files.fail_call(DosCall::kCommit);
    EXPECT_FALSE(files.commit(h));
    EXPECT_TRUE(files.commit(h));
    files.fail_call(DosCall::kClose);
    EXPECT_FALSE(files.close(h));
}

TEST_F(DosFilesTest, FailedRemoveAndRenameChangeNothing) {
    c.write("A.TXT", "a");
    files.fail_call(DosCall::kRemove);
    EXPECT_FALSE(files.remove("C:\\A.TXT"));
    EXPECT_TRUE(c.exists("A.TXT"));
    files.fail_call(DosCall::kRename);
    EXPECT_FALSE(files.rename("C:\\A.TXT", "C:\\B.TXT"));
    EXPECT_TRUE(c.exists("A.TXT"));
    EXPECT_FALSE(c.exists("B.TXT"));
    // The failures were for one call each, so the same rename now works, and so does the removal
    // of the file under its new name.
    EXPECT_TRUE(files.rename("C:\\A.TXT", "C:\\B.TXT"));
    EXPECT_TRUE(files.remove("C:\\B.TXT"));
}

// Reads from a handle opened for reading only go through the disk buffers: whatever their
// position and length, they must give the host file's bytes.
class DosFilesReadCacheTest : public DosFilesTest {
  protected:
    // Larger than all the buffers together, every byte telling its place.
    static std::string numbered_bytes(std::size_t n) {
        std::string s(n, '\0');
        // With i * 7 alone the bytes would repeat every 256 places, and blocks could look alike.
        // The slow term i / 251 shifts them: place 0 holds 0 and place 256 holds 1.
        for (std::size_t i = 0; i < n; ++i)
            s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        return s;
    }
    std::string read_at(DosHandle h, std::int32_t at, std::size_t n) {
        // Seeking past the end is allowed and gives the position asked for; the read there then
        // returns nothing.
        EXPECT_EQ(files.seek(h, at), at);
        std::vector<std::uint8_t> buffer(n);
        const std::int32_t got = files.read(h, buffer);
        EXPECT_GE(got, 0);
        // The string is as long as what was read, not as n, so a short read shows up in the
        // comparison. A result of -1, cast to size_t, would be a huge length; max makes it an
        // empty string.
        return {reinterpret_cast<const char*>(buffer.data()),
                static_cast<std::size_t>(std::max(got, 0))};
    }
};

TEST_F(DosFilesReadCacheTest, ReadsAnywhereGiveTheFilesBytes) {
    // The file is twice as large as the buffers together, so blocks must make room for others, and
    // the 77 extra bytes keep its end off a block boundary.
    const std::string content = numbered_bytes(ReadCache::kBlockSize * ReadCache::kBlocks * 2 + 77);
    c.write("font.14", content);
    const DosHandle h = files.open("C:FONT.14", OpenAccess::kRead);
    ASSERT_NE(h, kNoHandle);
    const auto size = static_cast<std::int32_t>(content.size());
    const auto block = static_cast<std::int32_t>(ReadCache::kBlockSize);
    // Glyph-sized reads up and down the file, so that buffers are reused; reads across a
    // block's edge, several blocks long, and at and past the end.
    struct Read {
        std::int32_t at;
        std::size_t n;
    };
    std::vector<Read> reads;
    // The step of 28 * 37 = 1036 bytes leaves gaps between the reads, and the way down uses 28 *
    // 41 = 1148, so the two passes do not simply visit the same places.
    for (std::int32_t at = 0; at + 28 <= size; at += 28 * 37)
        reads.push_back({at, 28});
    for (std::int32_t at = size - 28; at >= 0; at -= 28 * 41)
        reads.push_back({at, 28});
    // The first takes 3 bytes from one block and 25 from the next, the second one byte from each
    // side of an edge. Three blocks' length begun one byte into a block touches four blocks. The
    // last three give 10 bytes, none and none.
    reads.insert(reads.end(), {{block - 3, 28},
                               {block * 5 - 1, 2},
                               {block + 1, ReadCache::kBlockSize * 3},
                               {size - 10, 28},
                               {size, 28},
                               {size + 100, 4}});
    for (const Read& r : reads) {
        SCOPED_TRACE(r.at);
        // substr shortens a length that runs past the end, as the read does, but throws when the
        // start lies beyond it; hence the test for size + 100.
        const std::string want =
            r.at < size ? content.substr(static_cast<std::size_t>(r.at), r.n) : "";
        EXPECT_EQ(read_at(h, r.at, r.n), want);
    }
    // The file pointer moved on by what was read.
    read_at(h, size - 10, 4);
    // A seek by 0 from the current place only reports the pointer. It moved by the 4 bytes asked
    // for, from size - 10 to size - 6, and not by the whole blocks that the buffers may have
    // fetched.
    EXPECT_EQ(files.seek(h, 0, SeekOrigin::kCurrent), size - 6);
    EXPECT_TRUE(files.close(h));
}

// Blocks that share a place in the buffers stay as long as four of them fit it, and the one
// used longest ago makes room: a font read a glyph at a time keeps the blocks it reads most.
// The host file is changed behind the buffers' back to see which blocks they kept.
TEST_F(DosFilesReadCacheTest, TheBlocksUsedLeastLatelyMakeRoom) {
    // Block 64 must lie inside the file, and 80 blocks leave room for it.
    constexpr std::size_t kBlocks = 80;
    const std::string before = numbered_bytes(ReadCache::kBlockSize * kBlocks);
    c.write("font.14", before);
    const DosHandle h = files.open("C:FONT.14", OpenAccess::kRead);
    ASSERT_NE(h, kNoHandle);
    const auto at = [](std::size_t block) {
        return static_cast<std::int32_t>(block * ReadCache::kBlockSize);
    };
    // Blocks 16 apart share a place; 0 is used again before 64 comes.
    for (const std::size_t block : std::to_array<std::size_t>({0, 16, 32, 48, 0, 64}))
        read_at(h, at(block), 1);
    std::string after = before;
    // Inverting all the bits changes every byte, so a single byte is enough to tell a kept block
    // from one fetched again.
    for (char& byte : after)
        byte = static_cast<char>(~byte);
    c.write("font.14", after);
    // The four kept blocks are read first. Reading block 16 brings it in again and pushes out
    // another, so checking it earlier could spoil the checks of the others.
    for (const std::size_t block : std::to_array<std::size_t>({0, 32, 48, 64})) {
        EXPECT_EQ(read_at(h, at(block), 1), before.substr(block * ReadCache::kBlockSize, 1))
            << "block " << block << " was not kept";
    }
    // The first four reads filled the place. Reading 0 again left 16 as the oldest, so 64 took its
    // room, and 16 must now come from the changed host file.
    EXPECT_EQ(read_at(h, at(16), 1), after.substr(16 * ReadCache::kBlockSize, 1))
        << "block 16, used longest ago, was kept";
    EXPECT_TRUE(files.close(h));
}

TEST_F(DosFilesReadCacheTest, AWriteThroughAnotherHandleIsSeenByTheReader) {
    c.write("jisyo.dic", numbered_bytes(5000));
    const DosHandle reader = files.open("C:JISYO.DIC", OpenAccess::kRead);
    const DosHandle writer = files.open("C:JISYO.DIC", OpenAccess::kReadWrite);
    ASSERT_NE(reader, kNoHandle);
    ASSERT_NE(writer, kNoHandle);
    // This read brings the block into the buffers; without it the later read would go to the host
    // anyway and prove nothing.
    EXPECT_EQ(read_at(reader, 2000, 4), numbered_bytes(5000).substr(2000, 4));
    ASSERT_EQ(files.seek(writer, 2001), 2001);
    ASSERT_EQ(files.write(writer, bytes_of("XY")), 2);
    // Place 2000 keeps its old byte, 2001 and 2002 hold the new ones, and 2003 is old again.
    // Unlike a change made directly on the host, a write through DosFiles must reach what the
    // reader has buffered.
    EXPECT_EQ(read_at(reader, 2000, 4),
              numbered_bytes(5000).substr(2000, 1) + "XY" + numbered_bytes(5000).substr(2003, 1));
    EXPECT_TRUE(files.close(writer));
    EXPECT_TRUE(files.close(reader));
}

TEST_F(DosFilesReadCacheTest, AReusedHandleReadsItsOwnFile) {
    c.write("a.txt", std::string(3000, 'a'));
    c.write("b.txt", std::string(3000, 'b'));
    const DosHandle first = files.open("C:A.TXT", OpenAccess::kRead);
    ASSERT_NE(first, kNoHandle);
    // This leaves a block of a.txt in the buffers under the handle's slot. The read below asks for
    // the same place through the same slot, so a block that outlived the close would give "aaa"
    // for b.txt.
    EXPECT_EQ(read_at(first, 1500, 3), "aaa");
    EXPECT_TRUE(files.close(first));
    const DosHandle second = files.open("C:B.TXT", OpenAccess::kRead);
    ASSERT_EQ(second, first);  // the same slot, reused
    EXPECT_EQ(read_at(second, 1500, 3), "bbb");
    EXPECT_TRUE(files.close(second));
}

}  // namespace
}  // namespace jot::machine

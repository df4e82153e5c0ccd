// SPDX-License-Identifier: GPL-3.0-or-later
// The DOS calls that keep a shared disk safe: create new (5Bh), create unique (5Ah), true name
// (60h), lock and unlock (5Ch), the rename that never takes a name and the one that replaces
// a file keeping its owner, mode and links, and the refusal of everything but regular files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "machine/dos/dos_files.hpp"
#include "support/temp_dir.hpp"

namespace jot::machine {
namespace {

namespace fs = std::filesystem;

// DosFiles works here on real temporary directories mapped as drives C and D. The tests set up
// files, links and modes on the host side, act through DOS paths, and then check both the DOS
// error and what is left on the host. Many follow the steps of a save: create_unique makes a
// private file, the text is written and the handle closed, and rename puts it in place. The lock
// tests add further DosFiles objects on the same directory to act as other editors.
std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The text before the first NUL, or the whole buffer if there is none. The view points into the
// buffer, so it must not outlive it.
std::string_view terminated(std::span<const char> buffer) {
    return {buffer.data(), static_cast<std::size_t>(std::find(buffer.begin(), buffer.end(), '\0') -
                                                    buffer.begin())};
}

// The word struct is needed because stat names a function as well. Links are followed, and a
// failed call is reported but still returns a zeroed record, so the caller's checks go on.
struct stat stat_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

class DosSafetyTest : public ::testing::Test {
  protected:
    DosSafetyTest() {
        files.map_drive('C', c.path());
        files.map_drive('D', d.path());
    }

    bool write_through(DosHandle h, std::string_view text) {
        // A short write counts as a failure: the returned count must equal the full length of the
        // text.
        const bool ok = files.write(h, bytes_of(text)) == static_cast<std::int32_t>(text.size());
        // The close stands first so that it runs even after a failed write; the other way round,
        // the short circuit would leave the handle open.
        return files.close(h) && ok;
    }
    // A file of a unique name in the directory, holding the text; its DOS path.
    std::string unique_file(std::string_view directory, std::string_view text) {
        // Zero filled, so the copied directory is already terminated. create_unique appends the
        // new name in this same buffer, which must therefore have room for both.
        std::array<char, 64> path{};
        std::copy(directory.begin(), directory.end(), path.begin());
        const DosHandle h = files.create_unique(path);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a string.
        EXPECT_NE(h, kNoHandle);
        EXPECT_TRUE(write_through(h, text));
        return std::string(terminated(path));
    }

    test::TempDir c;
    test::TempDir d;
    DosFiles files;
};

// ---------------------------------------------------------------------------------------------
// Create new file.

TEST_F(DosSafetyTest, CreateNewMakesOnlyAFileThatIsNotThere) {
    const DosHandle h = files.create_new("C:\\NEW.TXT");
    ASSERT_NE(h, kNoHandle);
    EXPECT_TRUE(write_through(h, "new"));
    EXPECT_EQ(c.read("NEW.TXT"), "new");
    // The same name in another letter case is the same file, as everywhere on the drive.
    EXPECT_EQ(files.create_new("C:\\new.txt"), kNoHandle);
    // The host may tell the two spellings apart, so the refusal has to come from a search of the
    // directory that ignores case. The checks below make sure that no second file appeared beside
    // the first.
    EXPECT_EQ(files.last_error(), DosError::kFileExists);
    EXPECT_EQ(c.read("NEW.TXT"), "new");
    EXPECT_FALSE(c.exists("new.txt"));
}

TEST_F(DosSafetyTest, CreateNewTakesNoNameALinkHolds) {
    c.write("real/CONF", "config");
    fs::create_symlink(c.file("real/CONF"), c.file("LINK.TXT"));
    // The target does not exist, so a test that follows the link would find the name free. The
    // link itself must count as holding the name, or the create would make real/NONE through it.
    fs::create_symlink(c.file("real/NONE"), c.file("DANGLING.TXT"));
    for (const char* name : {"C:\\LINK.TXT", "C:\\DANGLING.TXT"}) {
        EXPECT_EQ(files.create_new(name), kNoHandle) << name;
        EXPECT_EQ(files.last_error(), DosError::kFileExists) << name;
    }
    EXPECT_EQ(c.read("real/CONF"), "config");
    EXPECT_FALSE(c.exists("real/NONE"));
}

TEST_F(DosSafetyTest, CreateNewInADirectoryThatIsMissingOrReadOnlyFails) {
    // A missing directory on the way gives path not found, while an existing one that takes no new
    // entries gives access denied.
    EXPECT_EQ(files.create_new("C:\\NODIR\\NEW.TXT"), kNoHandle);
    EXPECT_EQ(files.last_error(), DosError::kPathNotFound);
    fs::create_directory(c.file("RO"));
    ::chmod(c.file("RO").c_str(), 0555);
    EXPECT_EQ(files.create_new("C:\\RO\\NEW.TXT"), kNoHandle);
    EXPECT_EQ(files.last_error(), DosError::kAccessDenied);
}

// ---------------------------------------------------------------------------------------------
// Create unique file.

TEST_F(DosSafetyTest, CreateUniqueAppendsANewNameEachTime) {
    const std::string first = unique_file("C:\\", "one");
    const std::string second = unique_file("C:\\", "two");
    // Three characters for the drive and backslash plus a name of eight: 11 in all. Dropping the
    // first three leaves the name on the host.
    ASSERT_EQ(first.size(), std::string_view("C:\\").size() + 8) << first;
    EXPECT_NE(first, second);
    const std::string name = first.substr(3);
    EXPECT_EQ(c.read(name), "one");
    EXPECT_EQ(c.read(second.substr(3)), "two");
    // Private until the program gives it its place.
    EXPECT_EQ(stat_of(c.file(name)).st_mode & 0777, 0600u);
}

TEST_F(DosSafetyTest, CreateUniqueTakesADriveOrADirectory) {
    c.write("SUB/X", "x");
    // No backslash is put in after a bare drive: the result is the two characters of the drive and
    // the eight of the name.
    EXPECT_EQ(unique_file("C:", "a").size(), 2u + 8);
    const std::string in_sub = unique_file("C:\\SUB\\", "b");
    // "C:\SUB\" has seven characters, so the name starts at index 7.
    EXPECT_EQ(c.read("SUB/" + in_sub.substr(7)), "b");
    files.set_current_drive('D');
    // An empty directory means the current drive, so the path is the bare name and the file lands
    // on D.
    const std::string here = unique_file("", "c");
    EXPECT_EQ(here.size(), 8u);
    EXPECT_EQ(d.read(here), "c");
}

TEST_F(DosSafetyTest, CreateUniqueFailsWithoutRoomOrDirectory) {
    // The path needs 3 + 8 characters and a NUL, 12 in all, but the buffer has 8. The call must
    // fail and leave the caller's text as it was.
    std::array<char, 8> small{'C', ':', '\\', 0};
    EXPECT_EQ(files.create_unique(small), kNoHandle);
    EXPECT_EQ(terminated(small), "C:\\");
    std::array<char, 64> missing{};
    std::string_view dir = "C:\\NODIR\\";
    std::copy(dir.begin(), dir.end(), missing.begin());
    EXPECT_EQ(files.create_unique(missing), kNoHandle);
    EXPECT_EQ(files.last_error(), DosError::kPathNotFound);
    // The failed call leaves no half-made name behind the directory.
    EXPECT_EQ(terminated(missing), dir);
}

// ---------------------------------------------------------------------------------------------
// True name.

TEST_F(DosSafetyTest, TrueNameFollowsLinksToTheDriveThatHoldsTheFile) {
    c.write("DOC/MEMO.TXT", "m");
    d.write("elsewhere/REAL.TXT", "r");
    fs::create_symlink(d.file("elsewhere/REAL.TXT"), c.file("LINK.TXT"));
    fs::create_symlink(c.file("DOC"), c.file("DOCLINK"));
    // A relative target counts from the directory that holds the link. C:\CHAIN.TXT thus leads to
    // this link in elsewhere and from there to REAL.TXT beside it.
    fs::create_symlink("REAL.TXT", d.file("elsewhere/CHAIN.TXT"));
    fs::create_symlink(d.file("elsewhere/CHAIN.TXT"), c.file("CHAIN.TXT"));
    struct Case {
        const char* path;
        const char* true_name;
    };
    // The long name "elsewhere" is given as its alias, as DOS hosts give true names.
    const Case cases[] = {
        {"C:\\DOC\\MEMO.TXT", "C:\\DOC\\MEMO.TXT"},
        {"c:\\doc\\memo.txt", "C:\\DOC\\MEMO.TXT"},      // the names as the host has them
        {"C:\\LINK.TXT", "D:\\ELSEWH~1\\REAL.TXT"},      // a link into another drive
        {"C:\\CHAIN.TXT", "D:\\ELSEWH~1\\REAL.TXT"},     // a link to a link
        {"C:\\DOCLINK\\MEMO.TXT", "C:\\DOC\\MEMO.TXT"},  // a linked directory
        {"C:\\DOC\\NEW.TXT", "C:\\DOC\\NEW.TXT"},        // a file yet to be made
    };
    for (const Case& t : cases) {
        // A fresh zeroed buffer for each case, so no text of an earlier result can remain.
        std::array<char, 128> out{};
        ASSERT_TRUE(files.true_name(t.path, out)) << t.path;
        EXPECT_EQ(terminated(out), t.true_name) << t.path;
    }
}

TEST_F(DosSafetyTest, TrueNameFailsWhereNoNameCanBeGiven) {
    c.write("A.TXT", "a");
    // "C:\A.TXT" takes eight characters and a NUL, more than the six here.
    std::array<char, 6> small{};
    EXPECT_FALSE(files.true_name("C:\\A.TXT", small));
    std::array<char, 128> out{};
    // Only the last part of a path may be missing, as with C:\DOC\NEW.TXT above; a missing
    // directory fails.
    EXPECT_FALSE(files.true_name("C:\\NODIR\\A.TXT", out));
    // Each link points to the other, so following them never reaches a file and the call has to
    // give up.
    fs::create_symlink(c.file("LOOP2"), c.file("LOOP1"));
    fs::create_symlink(c.file("LOOP1"), c.file("LOOP2"));
    EXPECT_FALSE(files.true_name("C:\\LOOP1", out));
    // A link out of every drive.
    fs::create_symlink("/", c.file("ROOT"));
    // The target lies under neither mapped directory, so no drive letter can name it.
    fs::create_symlink("/etc/hostname", c.file("OUT.TXT"));
    EXPECT_FALSE(files.true_name("C:\\OUT.TXT", out));
}

// ---------------------------------------------------------------------------------------------
// Renames.

TEST_F(DosSafetyTest, ARenameToANewNameNeverTakesAName) {
    c.write("TMP1", "rescued");
    c.write("MEMO.SAV", "earlier");
    fs::create_symlink(c.file("nowhere"), c.file("LINK.SAV"));
    // A taken name, the same name in another letter case, and a link whose target is missing: all
    // three count as held.
    for (const char* taken : {"C:\\MEMO.SAV", "C:\\memo.sav", "C:\\LINK.SAV"}) {
        EXPECT_FALSE(files.rename("C:\\TMP1", taken, RenameTarget::kMustBeNew)) << taken;
        EXPECT_EQ(files.last_error(), DosError::kFileExists) << taken;
    }
    EXPECT_EQ(c.read("MEMO.SAV"), "earlier");
    EXPECT_FALSE(c.exists("nowhere"));
    // The source is still there after three refused renames, and a free name then takes it.
    EXPECT_TRUE(files.rename("C:\\TMP1", "C:\\MEMO.SV1", RenameTarget::kMustBeNew));
    EXPECT_EQ(c.read("MEMO.SV1"), "rescued");
    EXPECT_FALSE(c.exists("TMP1"));
}

TEST_F(DosSafetyTest, AReplaceKeepsTheReplacedFilesModeAndOwner) {
    c.write("MEMO.TXT", "old");
    ::chmod(c.file("MEMO.TXT").c_str(), 0640);
    // Only root may give a file to another user, so the owner is checked only in a run as root.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(c.file("MEMO.TXT").c_str(), 1000, 1000), 0);
    }
    // The temporary file has mode 0600. A plain rename would carry that mode over, so finding 0640
    // afterwards shows that the old file's mode was put on the new one.
    const std::string temporary = unique_file("C:\\", "new");
    EXPECT_TRUE(files.rename(temporary, "C:\\MEMO.TXT"));
    EXPECT_EQ(c.read("MEMO.TXT"), "new");
    const struct stat st = stat_of(c.file("MEMO.TXT"));
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 1000u);
        EXPECT_EQ(st.st_gid, 1000u);
    }
    EXPECT_FALSE(c.exists(temporary.substr(3)));
}

TEST_F(DosSafetyTest, AReplaceOfAFileWithOtherLinksWritesItInPlace) {
    // The old text has 23 characters and the new one 8, so the exact comparison below also shows
    // that the file was cut to its new length.
    c.write("MEMO.TXT", "the old and longer text");
    ASSERT_EQ(::link(c.file("MEMO.TXT").c_str(), c.file("OTHER.TXT").c_str()), 0);
    // A plain rename would give MEMO.TXT another inode and leave OTHER.TXT with the old text. The
    // same inode and a link count of 2 show that the file was written where it is.
    const ino_t inode = stat_of(c.file("MEMO.TXT")).st_ino;
    const std::string temporary = unique_file("C:\\", "new text");
    EXPECT_TRUE(files.rename(temporary, "C:\\MEMO.TXT"));
    EXPECT_EQ(c.read("MEMO.TXT"), "new text");
    EXPECT_EQ(c.read("OTHER.TXT"), "new text");
    EXPECT_EQ(stat_of(c.file("MEMO.TXT")).st_ino, inode);
    EXPECT_EQ(stat_of(c.file("MEMO.TXT")).st_nlink, 2u);
    EXPECT_FALSE(c.exists(temporary.substr(3)));
}

TEST_F(DosSafetyTest, AReplaceRefusesWhatIsNotARegularFileItMayWrite) {
    ASSERT_EQ(::mkfifo(c.file("FIFO").c_str(), 0644), 0);
    c.write("RO.TXT", "keep");
    ::chmod(c.file("RO.TXT").c_str(), 0444);
    for (const char* target : {"C:\\FIFO", "C:\\RO.TXT"}) {
        // A new temporary file for each target, since a refused replace must leave its source in
        // place with the text intact: that is the only copy of what was being saved.
        const std::string temporary = unique_file("C:\\", "new");
        EXPECT_FALSE(files.rename(temporary, target)) << target;
        EXPECT_EQ(files.last_error(), DosError::kAccessDenied);
        EXPECT_EQ(c.read(temporary.substr(3)), "new");
    }
    EXPECT_TRUE(S_ISFIFO(stat_of(c.file("FIFO")).st_mode));
    EXPECT_EQ(c.read("RO.TXT"), "keep");
}

// ---------------------------------------------------------------------------------------------
// Special files and read-only files.

TEST_F(DosSafetyTest, OnlyRegularFilesOpenAndNothingWaits) {
    // A FIFO without a writer would block open() for reading; a device would be replaced by
    // a save. Both are refused at once.
    ASSERT_EQ(::mkfifo(c.file("FIFO").c_str(), 0644), 0);
    // A character device reached through a link, so the file type has to be judged at the link's
    // target.
    fs::create_symlink("/dev/null", c.file("NULLDEV"));
    for (const char* path : {"C:\\FIFO", "C:\\NULLDEV"}) {
        const auto attributes = files.get_attributes(path);
        ASSERT_TRUE(attributes.has_value()) << path;
        // The attribute query itself succeeds and marks the special file with the system bit; it
        // is the opens that are refused.
        EXPECT_EQ(*attributes & kAttributeSystem, kAttributeSystem) << path;
        for (OpenAccess access : {OpenAccess::kRead, OpenAccess::kReadWrite}) {
            EXPECT_EQ(files.open(path, access), kNoHandle) << path;
            EXPECT_EQ(files.last_error(), DosError::kAccessDenied) << path;
        }
        EXPECT_EQ(files.create(path), kNoHandle) << path;
    }
    EXPECT_TRUE(S_ISFIFO(stat_of(c.file("FIFO")).st_mode));
}

// Whether a file may be written is asked as the running user: a file another user owns, with
// the owner's write bit set, is read-only to someone else.
TEST_F(DosSafetyTest, AFileTheUserMayNotWriteIsReadOnly) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
    // Owned by root with mode 0644, so others may read but not write. The directory is opened to
    // everyone, which leaves the file's own mode to decide.
    c.write("ROOTS.TXT", "root's");
    ::chmod(c.file("ROOTS.TXT").c_str(), 0644);
    ::chmod(c.path().c_str(), 0777);
    // Giving up root cannot be undone, so it is done in a child and the test process keeps its
    // rights.
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group goes first: once the user is no longer root, the process may not change its
        // group.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        DosFiles as_user;
        as_user.map_drive('C', c.path());
        const auto attributes = as_user.get_attributes("C:\\ROOTS.TXT");
        const bool read_only = attributes && (*attributes & kAttributeReadOnly) != 0;
        // The attribute and the open must agree. The child ends with _exit, which runs no
        // destructors, so it does not clean up the fixture its parent is still using.
        const bool refused = as_user.open("C:\\ROOTS.TXT", OpenAccess::kReadWrite) == kNoHandle;
        ::_exit(read_only && refused ? 0 : 1);
    }
    int status = 0;
    // The exit status carries the result, because a failed expectation in the child would not
    // reach the parent's test run.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become nobody; 1: the file was writable";
}

// ---------------------------------------------------------------------------------------------
// Locks.

class DosLockTest : public DosSafetyTest {
  protected:
    DosLockTest() {
        // A hundred bytes, at offsets 0 to 99; the regions locked below lie within them.
        c.write("DIC", std::string(100, 'x'));
        other.map_drive('C', c.path());
        other.set_sharing_retries(1);
    }
    DosFiles other;  // a second editor: its own open files, as another process has
};

TEST_F(DosLockTest, ALockedRegionKeepsOtherOpenersOutUntilUnlocked) {
    const DosHandle mine = files.open("C:\\DIC", OpenAccess::kReadWrite);
    const DosHandle theirs = other.open("C:\\DIC", OpenAccess::kReadWrite);
    ASSERT_NE(mine, kNoHandle);
    ASSERT_NE(theirs, kNoHandle);
    // The arguments are offset and length, so this holds bytes 10 to 29. The next request, bytes 0
    // to 14, meets it at 10 to 14 and is refused, while 30 to 39 only touches its end and is
    // granted.
    ASSERT_TRUE(files.lock(mine, 10, 20));
    EXPECT_FALSE(other.lock(theirs, 0, 15));
    EXPECT_EQ(other.last_error(), DosError::kLockViolation);
    EXPECT_TRUE(other.lock(theirs, 30, 10));  // regions apart do not meet
    EXPECT_TRUE(files.unlock(mine, 10, 20));
    EXPECT_TRUE(other.lock(theirs, 0, 15));
    // A close lets go of what the handle held.
    EXPECT_TRUE(other.close(theirs));
    // Covers the whole file, so it succeeds only if the close released both regions the other side
    // held, 0 to 14 and 30 to 39.
    EXPECT_TRUE(files.lock(mine, 0, 100));
    EXPECT_TRUE(files.close(mine));
}

TEST_F(DosLockTest, ReadersShareALockThatKeepsAWriterOut) {
    const DosHandle reader = files.open("C:\\DIC", OpenAccess::kRead);
    const DosHandle second_reader = other.open("C:\\DIC", OpenAccess::kRead);
    ASSERT_TRUE(files.lock(reader, 0, 50));
    // Locks through handles opened for reading are shared, so the same region can be held twice.
    EXPECT_TRUE(other.lock(second_reader, 0, 50));
    DosFiles writer;
    writer.map_drive('C', c.path());
    writer.set_sharing_retries(0);
    const DosHandle writing = writer.open("C:\\DIC", OpenAccess::kReadWrite);
    // A handle opened for writing asks for the region alone, which the two readers prevent.
    EXPECT_FALSE(writer.lock(writing, 0, 50));
    EXPECT_EQ(writer.last_error(), DosError::kLockViolation);
}

TEST_F(DosLockTest, LocksOfNoRegionOrOfNoHandleFail) {
    const DosHandle h = files.open("C:\\DIC", OpenAccess::kReadWrite);
    // A length of zero and a negative offset describe no region, and both are refused even on an
    // open handle.
    EXPECT_FALSE(files.lock(h, 0, 0));
    EXPECT_FALSE(files.lock(h, -1, 5));
    // 42 is a handle that was never opened; the error checked next belongs to this call.
    EXPECT_FALSE(files.lock(DosHandle{42}, 0, 5));
    EXPECT_EQ(files.last_error(), DosError::kInvalidHandle);
    // Makes one lock call fail as if the region were held elsewhere. The failure is used up by
    // that call, so the same request succeeds right after it.
    files.fail_call(DosCall::kLock);
    EXPECT_FALSE(files.lock(h, 0, 5));
    EXPECT_EQ(files.last_error(), DosError::kLockViolation);
    EXPECT_TRUE(files.lock(h, 0, 5));
}

// Another program puts a new file in place of one a handle has open (a newer dictionary
// merged at another editor's start): a lock taken then moves the handle to the file the name
// now gives, so that what the handle reads and writes after it is that file's. Without a lock
// the handle keeps the file it has.
TEST_F(DosLockTest, ALockMovesTheHandleToTheFileNowAtItsName) {
    for (const OpenAccess access : {OpenAccess::kReadWrite, OpenAccess::kRead}) {
        SCOPED_TRACE(static_cast<int>(access));
        c.write("DIC", std::string(100, 'x'));
        const DosHandle h = files.open("C:\\DIC", access);
        ASSERT_NE(h, kNoHandle);
        std::array<std::uint8_t, 4> bytes{};
        ASSERT_EQ(files.read(h, bytes), 4);
        c.write("NEW", "newer file");
        fs::rename(c.file("NEW"), c.file("DIC"));
        ASSERT_EQ(files.seek(h, 0), 0);
        ASSERT_EQ(files.read(h, bytes), 4);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "xxxx");
        ASSERT_TRUE(files.lock(h, 0, 10));
        ASSERT_EQ(files.seek(h, 0), 0);
        ASSERT_EQ(files.read(h, bytes), 4);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "newe");
        if (access == OpenAccess::kReadWrite) {
            ASSERT_EQ(files.seek(h, 6), 6);
            const std::array<std::uint8_t, 4> learned{'F', 'I', 'L', 'E'};
            EXPECT_EQ(files.write(h, learned), 4);
            EXPECT_EQ(c.read("DIC"), "newer FILE");
        }
        // The lock is held on the new file, against other openers of the name.
        const DosHandle theirs = other.open("C:\\DIC", OpenAccess::kReadWrite);
        EXPECT_FALSE(other.lock(theirs, 0, 5));
        EXPECT_TRUE(files.unlock(h, 0, 10));
        EXPECT_TRUE(other.lock(theirs, 0, 5));
        EXPECT_TRUE(other.close(theirs));
        EXPECT_TRUE(files.close(h));
    }
}

// A name that leads nowhere now, or to what is not a regular file, leaves the handle its file.
TEST_F(DosLockTest, ALockKeepsTheFileWhenItsNameLeadsToNoRegularFile) {
    const DosHandle h = files.open("C:\\DIC", OpenAccess::kReadWrite);
    ASSERT_NE(h, kNoHandle);
    fs::remove(c.file("DIC"));
    EXPECT_TRUE(files.lock(h, 0, 10));
    fs::create_directory(c.file("DIC"));
    EXPECT_TRUE(files.lock(h, 0, 10));
    std::array<std::uint8_t, 4> bytes{};
    ASSERT_EQ(files.seek(h, 0), 0);
    EXPECT_EQ(files.read(h, bytes), 4);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "xxxx");
    EXPECT_TRUE(files.close(h));
}

}  // namespace
}  // namespace jot::machine

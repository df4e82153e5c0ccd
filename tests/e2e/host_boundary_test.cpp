// SPDX-License-Identifier: GPL-3.0-or-later
// The host boundary through the real executable, each hostile case set up for real: host paths
// on the command line, a file that appears under a new text's name, names a save must not
// follow or leave behind, links, other owners and hard links, special files, the rescue of a
// text when the keys end with a hang-up, the first-run copy of the data and a read-only
// dictionary. One row per case: its set-up, the keys and arguments, and what must hold after.
// A case that needs root, a tmpfs mount or another user is skipped, saying why, when the
// machine cannot give it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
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

const std::string kExitQuestion = "修正テキストを保存しますか？（y/n/Esc）";
// An open error means that the save was refused before there was a new file to write; a write
// error means that a later step failed. The rows tell by this pair how far a save came.
const std::string kOpenError = "【File Open Error !】(Press a key)（Shift+F2:別名保存）";
const std::string kWriteError = "【File Write Error !】(Press a key)（Shift+F2:別名保存）";

// The question names the file without its directory, so a row that edits shared/MEMO.TXT passes
// just "MEMO.TXT".
std::string kChangedQuestion(const std::string& name) {
    return "【" + name + "】は開いた後で変更されています。上書きしますか？（y/n/Esc）";
}

// Missing parent directories are made, so a row can name a file in a new tree directly. An
// existing file is emptied and rewritten, not replaced: it keeps its inode, owner, mode and hard
// links, and the rows that change a file behind the editor's back build on that. The assertion
// leaves this function only; the test body looks for fatal failures after the set-up.
void write_file(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// Large files are compared without gtest's diff of the two, which takes minutes.
::testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // The count stops at the first byte that differs or at the end of the shorter string. For
    // "abc" and "abd" it is 2; for a copy cut after 1000 bytes it is 1000, and the two sizes in
    // the message then show that the rest is missing.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                         << " were expected; the first difference at " << at;
}

// The 500 lines used below are 16 bytes each with their CR LF, so the text is 8000 bytes long. A
// count of zero gives an empty string.
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Gives the file an ACL entry as setfacl -m does.
void set_acl(const std::string& entry, const std::string& path) {
    // The command goes through the shell. The quotes let the path hold spaces but not a single
    // quote, and the entry is passed bare, so it must be one plain word such as u:nobody:rw.
    const std::string command = "setfacl -m " + entry + " '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// An extended attribute's value; empty when the file has none of that name.
std::string attribute_of(const std::string& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t n = getxattr(path.c_str(), name, value.data(), value.size());
    // Any failure of getxattr gives an empty string, also a value longer than the 4096 bytes of
    // the buffer. Two failed reads would therefore compare as equal, so a row that relies on a
    // kept attribute should first make sure that it noted one.
    value.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return value;
}

bool exists(const std::string& path) {
    std::error_code ec;
    // symlink_status looks at the name itself and not at what it leads to, so a dangling link
    // counts as existing. An error counts as not existing.
    return fs::exists(fs::symlink_status(path, ec));
}

using Names = std::vector<std::string>;

// Waits until the run holds at its pause step: it has the FIFO open for reading once a
// non-blocking open for writing succeeds. Gives that write end, which lets the run go on when
// it is closed; -1 (a failure) when the run ended without coming to the step.
int wait_at_step(pid_t pid, const std::string& fifo) {
    for (;;) {
        // Without a reader, a non-blocking open of a FIFO for writing fails at once instead of
        // waiting, and that failure is what keeps the loop going until the program has come to its
        // step.
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) return fd;
        siginfo_t ended{};
        // WNOWAIT leaves an ended child in place, so that finish_session can still collect its
        // status. With WNOHANG and a child that is still running, the call succeeds and si_pid
        // stays 0, which is why the structure is zeroed and the pid compared.
        if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            ended.si_pid == pid) {
            ADD_FAILURE() << "the run ended before its pause step";
            return -1;
        }
        usleep(1000);  // a look at the process's state, not a guess at its speed
    }
}

// The test's host: under one temporary directory, the working directory's tree (work), drive
// C: (c), a directory outside both (far), and the mount point of a tmpfs (disk). A row's
// set-up fills them and may change the run (user, environment, drive C:).
class Host {
  public:
    Host() {
        for (const char* dir : {"work", "c", "far", "disk"})
            fs::create_directories(top_.file(dir));
        // The entry has two candidates on purpose: a row can press Space twice to choose the
        // second and then look at whether the dictionary was changed by it.
        make_c_drive(top_, {.lines = {"かんじ /漢字/感じ/"}}, "c");
        session.data_dir = c();
    }

    std::string work(const std::string& name = "") const { return below("work", name); }
    std::string c(const std::string& name = "") const { return below("c", name); }
    std::string far(const std::string& name = "") const { return below("far", name); }
    std::string disk(const std::string& name = "") const { return below("disk", name); }

    // Mounts the tmpfs on disk; the row has been skipped when the machine cannot.
    void mount_disk(const std::string& size) {
        // The size is the limit of the whole file system, so rows choose it to hold their files
        // with little to spare. The object is kept in a member because the mount has to last
        // through the run and the row's checks.
        tmpfs_ = std::make_unique<TmpfsMount>(disk(), size);
        ASSERT_TRUE(tmpfs_->mounted()) << tmpfs_->error();
    }
    TmpfsMount& tmpfs() { return *tmpfs_; }

    // The program runs as the user: the tree is opened to it and drive C: is its own.
    void run_as(const std::string& name) {
        // Only drive C: is handed over. The directories above and beside it become readable to the
        // user but stay the test's own, so the user cannot make files in work or far. What a
        // set-up writes after this call belongs to the test's user too, unless the row gives it
        // away.
        const auto user = user_named(name);
        // The assertion guards the dereferences of user below. It returns from this function only,
        // and the test body then stops before the run.
        ASSERT_TRUE(user.has_value());
        options.user = user;
        for (const std::string& dir : {top_.path(), work(), far()})
            chmod(dir.c_str(), 0755);
        give_to(c(), *user);
    }

    // "{work}", "{far}", "{disk}" and "{c}" stand for those directories.
    std::string expand(std::string text) const {
        for (const auto& [token, dir] : {std::pair<std::string, std::string>{"{work}", work()},
                                         {"{far}", far()},
                                         {"{disk}", disk()},
                                         {"{c}", c()}}) {
            // Each search starts again from the beginning of the text, so a directory whose path
            // held its own token would be replaced without end. An argument such as
            // "{work}/locked/a/MEMO.TXT" becomes an absolute path; text without a token comes back
            // unchanged.
            for (auto at = text.find(token); at != std::string::npos; at = text.find(token))
                text.replace(at, token.size(), dir);
        }
        return text;
    }

    // With a step, the save holds there (--pause-dos) while `during` changes the world.
    SessionResult run(const std::string& keys, const std::vector<std::string>& args,
                      const std::string& cwd, const std::string& step = "",
                      const std::function<void(Host&)>& during = {}) {
        // The run works on a copy, so keys, arguments and the pause option do not pile up in the
        // host's session. A check can therefore call run() again on the same directories, and what
        // the set-up put into session and options still holds for that second run.
        Session s = session;
        s.keys = keys;
        for (const std::string& arg : args)
            s.program_args.push_back(expand(arg));
        const std::string dir = expand(cwd);
        // An expanded "{disk}" starts with a slash and is taken as it is, "sub" becomes work/sub,
        // and an empty cwd is the work directory itself. The keys are not expanded, so a row that
        // types a path has to build it with work() or far().
        const std::string in = dir.starts_with('/') ? dir : work(dir);
        if (step.empty()) return run_session(s, in, options);
        const std::string fifo = top_.file("pause.fifo");
        EXPECT_EQ(mkfifo(fifo.c_str(), 0666), 0);
        // The mode given to mkfifo is cut by the umask. The program may run as another user, who
        // must be able to open the FIFO, so the full mode is set afterwards.
        chmod(fifo.c_str(), 0666);
        // The option joins step and path with a colon, as in "commit:" followed by the path of
        // pause.fifo. The FIFO is made above because the program opens it on reaching the step,
        // and one Host can make it once: a second run from a check goes without a step.
        s.options.push_back("--pause-dos=" + step + ":" + fifo);
        RunningSession editor = start_session(s, in, options);
        if (const int held = wait_at_step(editor.process.pid, fifo); held >= 0) {
            // The program stands still while this runs, so the change to the host falls exactly
            // between two steps of the save. Closing the descriptor lets it go on. A row that
            // names a step has to give a function here, as calling an empty std::function throws.
            during(*this);
            close(held);
        }
        // The session is finished also when the step was never reached, so the child is collected
        // and the row's checks can still show what it left.
        return finish_session(editor);
    }

    Session session;
    // Set-ups write here the user, environment, mounts, size limit and hang guard of the run. The
    // values stay in place for the runs that a check starts itself.
    ProcessOptions options;
    std::string noted;  // what a set-up keeps for its check

  private:
    std::string below(const char* dir, const std::string& name) const {
        return name.empty() ? top_.file(dir) : top_.file(dir) + "/" + name;
    }

    TempDir top_;
    std::unique_ptr<TmpfsMount> tmpfs_;  // unmounted before the directories go
};

struct Needs {
    bool root = false;
    bool tmpfs = false;
    bool nobody = false;  // runs as the user nobody
    bool bind_mount = false;
};

// The rows are brace-initialised in this order of fields, so a new field belongs at the end and
// needs a default, as pause_step and during have, or the existing rows would shift. The set-up
// comes before the keys and the check after them, which is also the order in which the test uses
// them.
struct HostCase {
    const char* name;
    Needs needs;
    std::function<void(Host&)> set_up;
    std::string keys;
    std::vector<std::string> args;
    std::string cwd;  // below work, or a "{...}" directory
    std::function<void(Host&, const SessionResult&)> check;
    // The step of the save's replace where the run holds while `during` changes the host
    // ("check": after the new text is written, before the file is looked at; "commit": after
    // the file was found unchanged, before it is replaced), or none.
    std::string pause_step = {};
    std::function<void(Host&)> during = {};
};

void PrintTo(const HostCase& c, std::ostream* out) {
    *out << c.name;
}

// The first need that the machine cannot meet gives its reason, and an empty string means that the
// row can run. The questions are put only for what a row asks for, so a row without needs runs
// everywhere.
std::string why_skipped(const Needs& needs) {
    if (needs.root && !why_not_root().empty()) return why_not_root();
    if (needs.tmpfs && !why_no_tmpfs().empty()) return why_no_tmpfs();
    if (needs.nobody && !why_no_user("nobody").empty()) return why_no_user("nobody");
    if (needs.bind_mount && !why_no_bind_mount().empty()) return why_no_bind_mount();
    return "";
}

// The user's MEMO.TXT in a sticky directory shared with others, and a file of the user's own
// elsewhere (~/.bashrc, say) that a planted link could make the save write into.
void share_memo_beside_a_bashrc(Host& h) {
    write_file(h.work("shared/MEMO.TXT"), "old\r\n");
    // 01777 lets anyone make files in the directory, while the sticky bit keeps a name from being
    // removed or renamed by others than the owner of the file, the owner of the directory or root.
    chmod(h.work("shared").c_str(), 01777);
    write_file(h.far("BASHRC"), "rc\n");
}

// Another user's move while the editor holds the text: MEMO.TXT becomes a link to that file.
void plant_link_to_the_bashrc(Host& h) {
    // The name has to be free before a link can be made there, so the file goes first. Seen from
    // the editor, its file is gone and a foreign link stands under the same name.
    fs::remove(h.work("shared/MEMO.TXT"));
    fs::create_symlink(h.far("BASHRC"), h.work("shared/MEMO.TXT"));
}

const std::vector<HostCase>& host_cases() {
    // The list is built on the first call and lives as long as the program. The bodies of the
    // set-ups and checks run later, within their own test, each with a Host of its own, so the
    // rows do not depend on their order.
    static const std::vector<HostCase> cases = {
        // Command-line host paths name the file the host means.
        {"ParentOfTheWorkingDirectory",
         {},
         [](Host& h) {
             write_file(h.work("P.TXT"), "parent\r\n");
             // A file of the same name in the started directory is the decoy: a program that
             // dropped the ".." would open and save this one. The check reads both, so saving the
             // right file is not enough if the other changed as well.
             write_file(h.work("sub/P.TXT"), "child\r\n");
         },
         "{F10}x{F3}y",
         {"../P.TXT"},
         "sub",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("P.TXT")), "xparent\r\n");
             EXPECT_EQ(read_file(h.work("sub/P.TXT")), "child\r\n");
         }},
        {"DotDotAfterALinkedDirectoryIsTheLinkTargetsParent",
         {},
         [](Host& h) {
             fs::create_directories(h.work("real/deep"));
             write_file(h.work("real/Q.TXT"), "real");
             write_file(h.work("Q.TXT"), "decoy");
             // The system follows ln to real/deep before it takes the "..", which gives
             // real/Q.TXT. Shortening "ln/../Q.TXT" as text would give Q.TXT in the work
             // directory, where the decoy lies.
             fs::create_directory_symlink("real/deep", h.work("ln"));
         },
         "{F10}x{F3}y",
         {"ln/../Q.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("real/Q.TXT")), "xreal");
             EXPECT_EQ(read_file(h.work("Q.TXT")), "decoy");
         }},
        {"AnAbsolutePathOutsideTheWorkingDirectory",
         {},
         [](Host& h) { write_file(h.far("notes/A.TXT"), "far"); },
         "{F10}x{F3}y",
         {"{far}/notes/A.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.far("notes/A.TXT")), "xfar");
             // An empty work directory shows that the far file was not copied in or saved a second
             // time under its bare name.
             EXPECT_EQ(names_in(h.work()), Names{});
         }},
        {"ADosPathAboveTheDriveRootNamesNothing",
         {},
         [](Host& h) {
             write_file(h.work("P.TXT"), "parent");
             write_file(h.work("sub/P.TXT"), "child");
         },
         "{F10}x{F2}y",
         {"D:\\..\\P.TXT"},
         "sub",
         [](Host& h, const SessionResult& r) {
             // A new, empty text: neither sub\P.TXT (the root it used to be held at) nor the
             // parent's file, and its first save replaces neither.
             EXPECT_EQ(screen_row(r.screen_text, 0), "x↵");
             EXPECT_EQ(screen_row(r.screen_text, 11),
                       "【P.TXT】同名のファイルが既にあります(Press a key)（Shift+F2:別名保存）");
             EXPECT_EQ(read_file(h.work("P.TXT")), "parent");
             EXPECT_EQ(read_file(h.work("sub/P.TXT")), "child");
         }},

        // The first save of a new text never replaces a file it did not open.
        // A new text named with a directory is made there (the program starts in it), never
        // under its bare name in the working directory; one that is not there takes no save.
        {"ANewTextNamedWithADirectoryIsMadeThere",
         {},
         [](Host& h) {
             // The same name in the work directory stands in for a file that must survive: a save
             // that dropped the directory would write "new" over it.
             write_file(h.work("TODO.TXT"), "precious\r\n");
             fs::create_directories(h.work("notes"));
         },
         "{F10}new{F3}y",
         {"notes/TODO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("notes/TODO.TXT")), "new");
             EXPECT_EQ(read_file(h.work("TODO.TXT")), "precious\r\n");
             // The next run opens what the first saved, and saves it again.
             const auto next = h.run("{F10}x{F3}y", {"notes/TODO.TXT"}, "");
             EXPECT_EQ(next.status, 0);
             EXPECT_EQ(read_file(h.work("notes/TODO.TXT")), "xnew");
             // The extra parentheses keep the comma inside the braces from splitting the macro's
             // arguments. A list with a single name does without them.
             EXPECT_EQ(names_in(h.work()), (Names{"TODO.TXT", "notes"}));
             EXPECT_EQ(names_in(h.work("notes")), Names{"TODO.TXT"});
         }},
        {"ANewTextInADirectoryOutsideTheWorkingOneIsMadeThere",
         {},
         [](Host& h) { fs::create_directories(h.far("notes")); },
         "{F10}new{F3}y",
         {"{far}/notes/new-long-name.md"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             // The name does not fit the DOS form of eight and three characters; the file is made
             // under the long name as it was given, not under a shortened one.
             EXPECT_EQ(read_file(h.far("notes/new-long-name.md")), "new");
             EXPECT_EQ(names_in(h.work()), Names{});
         }},
        {"ANewTextInADirectoryThatIsNotThereIsNotMadeInTheWorkingDirectory",
         {},
         [](Host& h) { write_file(h.work("MEMO.TXT"), "precious\r\n"); },
         "{F10}new{F2}y",
         {"nodir/memo.txt"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(screen_row(r.screen_text, 11), kOpenError);
             EXPECT_EQ(screen_row(r.screen_text, 0), "new↵");
             // MEMO.TXT matches memo.txt when letter case is ignored, so a save that fell back to
             // the bare name in the work directory would have replaced it.
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "precious\r\n");
             EXPECT_EQ(names_in(h.work()), Names{"MEMO.TXT"});
         }},
        {"AfterTheRefusedFirstSaveTheTextIsStillModified",
         {},
         [](Host& h) { write_file(h.work("MEMO.TXT"), "precious\r\n"); },
         "{F10}new{F2}y{Esc}{F3}",
         {"nodir/memo.txt"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(screen_row(r.screen_text, 0), "new↵");
             // Esc takes the error message away, and F3 then asks instead of ending. A refused
             // save that cleared the modified state would give status 0 here and lose the text.
             EXPECT_EQ(screen_row(r.screen_text, 11), kExitQuestion);
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "precious\r\n");
         }},
        {"ADanglingLinkUnderANewTextsNameIsNotFollowed",
         {},
         [](Host& h) { fs::create_symlink(h.far("TARGET"), h.work("memo.txt")); },
         "{F10}new{F2}y",
         {"memo.txt"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(
                 screen_row(r.screen_text, 11),
                 "【memo.txt】同名のファイルが既にあります(Press a key)（Shift+F2:別名保存）");
             // The link's target does not exist, so the name opens as a new text, but the link
             // itself already takes the name and the save refuses. A save that opened the name for
             // writing would have followed the link and made TARGET.
             EXPECT_FALSE(exists(h.far("TARGET")));
             EXPECT_TRUE(fs::is_symlink(h.work("memo.txt")));
         }},

        // A save's temporary file has a name of its own, made never following a link.
        {"AUserFileNamedLikeTheOldFixedTemporaryIsLeftAlone",
         {},
         [](Host& h) {
             write_file(h.work("JOT$SAVE.TMP"), "mine");
             write_file(h.work("MEMO.TXT"), "old");
         },
         "{F10}a{F2}yb{F2}yc{F3}y",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             // Three saves in one run put a, b and c in front of the old text one by one. The file
             // with the reserved-looking name keeps its content through all of them, and the list
             // of names shows that none left a temporary file.
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "abcold");
             EXPECT_EQ(read_file(h.work("JOT$SAVE.TMP")), "mine");
             EXPECT_EQ(names_in(h.work()), (Names{"JOT$SAVE.TMP", "MEMO.TXT"}));
         }},
        {"ALinkNamedLikeTheOldFixedTemporaryIsNotFollowed",
         {},
         [](Host& h) {
             write_file(h.work("v/CONF"), "config");
             fs::create_symlink(h.work("v/CONF"), h.work("JOT$SAVE.TMP"));
             write_file(h.work("MEMO.TXT"), "old");
         },
         "{F10}x{F3}y",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("v/CONF")), "config");
             // The link must still be there and still lead to CONF. A save that wrote its new text
             // through this name would have changed CONF, and one that renamed it would have taken
             // the link away.
             EXPECT_EQ(fs::read_symlink(h.work("JOT$SAVE.TMP")), h.work("v/CONF"));
             EXPECT_TRUE(S_ISREG(status_of(h.work("MEMO.TXT")).st_mode));
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "xold");
             EXPECT_EQ(names_in(h.work()), (Names{"JOT$SAVE.TMP", "MEMO.TXT", "v"}));
             EXPECT_EQ(names_in(h.work("v")), Names{"CONF"});
         }},

        // A file that is a link is saved through it: the link stays, its final target changes.
        {"AChainOfLinksStaysAndItsFinalTargetTakesTheText",
         {},
         [](Host& h) {
             // MEMO.TXT leads to l2, and l2 to real/memo.txt. Replacing either link by a regular
             // file would cut the chain, so the check reads both links as well as the text, and
             // also looks for leftovers in the directory of the final target.
             write_file(h.work("real/memo.txt"), "old");
             fs::create_symlink("real/memo.txt", h.work("l2"));
             fs::create_symlink("l2", h.work("MEMO.TXT"));
         },
         "{F10}x{F3}y",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(fs::read_symlink(h.work("MEMO.TXT")), "l2");
             EXPECT_EQ(fs::read_symlink(h.work("l2")), "real/memo.txt");
             EXPECT_EQ(read_file(h.work("real/memo.txt")), "xold");
             EXPECT_EQ(names_in(h.work()), (Names{"MEMO.TXT", "l2", "real"}));
             EXPECT_EQ(names_in(h.work("real")), Names{"memo.txt"});
         }},
        {"ALinkIntoAnotherFilesystemStaysALink",
         {.tmpfs = true},
         [](Host& h) {
             h.mount_disk("64k");
             write_file(h.disk("NOTE.TXT"), "on tmpfs");
             // A rename cannot cross from one file system to another, so a new file made beside
             // the link could not be moved over the target. The save has to work in the target's
             // own directory on the tmpfs, which must hold nothing but NOTE.TXT afterwards.
             fs::create_symlink(h.disk("NOTE.TXT"), h.work("MEMO.TXT"));
         },
         "{F10}x{F3}y",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(fs::read_symlink(h.work("MEMO.TXT")), h.disk("NOTE.TXT"));
             EXPECT_EQ(read_file(h.disk("NOTE.TXT")), "xon tmpfs");
             EXPECT_EQ(names_in(h.disk()), Names{"NOTE.TXT"});
             EXPECT_EQ(names_in(h.work()), Names{"MEMO.TXT"});
         }},

        // Owners, hard links and the running user's right to write.
        {"AnotherUsersFileKeepsItsOwnerGroupAndMode",
         {.root = true},
         [](Host& h) {
             write_file(h.work("OWN.TXT"), "old");
             // Giving a file to another user takes root, hence the need of this row. If the call
             // fails, the assertion ends the set-up and the test stops before the program is
             // started.
             ASSERT_EQ(chown(h.work("OWN.TXT").c_str(), 1000, 1000), 0);
             ASSERT_EQ(chmod(h.work("OWN.TXT").c_str(), 0640), 0);
         },
         "{F10}x{F3}y",
         {"OWN.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("OWN.TXT")), "xold");
             const struct stat st = status_of(h.work("OWN.TXT"));
             EXPECT_EQ(st.st_uid, 1000u);
             EXPECT_EQ(st.st_gid, 1000u);
             EXPECT_EQ(st.st_mode & 07777, 0640u);
             EXPECT_EQ(names_in(h.work()), Names{"OWN.TXT"});
         }},
        {"BothNamesOfAHardLinkedFileShowTheNewText",
         {},
         [](Host& h) {
             write_file(h.work("OWN.TXT"), "old");
             fs::create_hard_link(h.work("OWN.TXT"), h.work("TWIN.TXT"));
         },
         "{F10}x{F3}y",
         {"OWN.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("OWN.TXT")), "xold");
             EXPECT_EQ(read_file(h.work("TWIN.TXT")), "xold");
             const struct stat own = status_of(h.work("OWN.TXT"));
             // One inode with two links shows that the file was written in place. A replace by
             // rename would give OWN.TXT a new inode and leave the old text under TWIN.TXT.
             EXPECT_EQ(own.st_ino, status_of(h.work("TWIN.TXT")).st_ino);
             EXPECT_EQ(own.st_nlink, 2u);
             EXPECT_EQ(names_in(h.work()), (Names{"OWN.TXT", "TWIN.TXT"}));
         }},
        {"AFileTheUserMayNotWriteInADirectoryItMayNotWriteIsReadOnly",
         {.nobody = true},
         [](Host& h) {
             h.run_as("nobody");
             // Written after run_as, the file belongs to root, and mode 0644 lets the user read
             // but not write it. The directory is root's as well, so the user could not put a new
             // file there either.
             write_file(h.work("locked/MEMO.TXT"), "root's");
             chmod(h.work("locked").c_str(), 0755);
             chmod(h.work("locked/MEMO.TXT").c_str(), 0644);
         },
         "{F10}x{F2}y",
         {"MEMO.TXT"},
         "locked",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(screen_row(r.screen_text, 11), kOpenError);
             EXPECT_EQ(read_file(h.work("locked/MEMO.TXT")), "root's");
             EXPECT_EQ(names_in(h.work("locked")), Names{"MEMO.TXT"});
         }},
        {"AFileTheUserMayNotWriteIsReadOnlyInItsOwnDirectoryToo",
         {.nobody = true},
         [](Host& h) {
             // The directory would let the file be replaced by one of the user's own; the
             // file itself says it may not be written.
             h.run_as("nobody");
             write_file(h.work("mine/MEMO.TXT"), "root's");
             chmod(h.work("mine/MEMO.TXT").c_str(), 0644);
             give_to(h.work("mine"), *user_named("nobody"));
             // The chown comes after give_to, so that it has the last word on the file's owner:
             // the directory is the user's, the file in it root's. The other order could leave the
             // user owning both, and the save would be allowed.
             ASSERT_EQ(chown(h.work("mine/MEMO.TXT").c_str(), 0, 0), 0);
         },
         "{F10}x{F2}y",
         {"MEMO.TXT"},
         "mine",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(screen_row(r.screen_text, 11), kOpenError);
             EXPECT_EQ(read_file(h.work("mine/MEMO.TXT")), "root's");
             EXPECT_EQ(status_of(h.work("mine/MEMO.TXT")).st_uid, 0u);
             EXPECT_EQ(names_in(h.work("mine")), Names{"MEMO.TXT"});
         }},
        {"AFileTheUserMayNotWriteSaysSoWhenItOpens",
         {.nobody = true},
         [](Host& h) {
             h.run_as("nobody");
             write_file(h.work("locked/MEMO.TXT"), "root's");
             chmod(h.work("locked/MEMO.TXT").c_str(), 0644);
         },
         "{Right}",
         {"MEMO.TXT"},
         "locked",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(screen_row(r.screen_text, 0), "root's↵");
             // Moving the cursor with Right leaves the opening message in place, so the read-only
             // note can still be read after the first key.
             EXPECT_EQ(screen_row(r.screen_text, 11), "【MEMO.TXT】を開きました（読み出し専用）");
             EXPECT_EQ(read_file(h.work("locked/MEMO.TXT")), "root's");
         }},
        {"AFileTheUserMayWriteInADirectoryItMayNotWriteOpensAsWritable",
         {.nobody = true},
         [](Host& h) {
             h.run_as("nobody");
             write_file(h.work("locked/MEMO.TXT"), "old");
             // The file becomes the user's while its directory stays root's. The opening message
             // goes by the file, so it opens without the read-only note, although the user cannot
             // add a file beside it.
             ASSERT_EQ(chown(h.work("locked/MEMO.TXT").c_str(), user_named("nobody")->uid, 0), 0);
             chmod(h.work("locked").c_str(), 0755);
         },
         "",
         {"MEMO.TXT"},
         "locked",
         [](Host&, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(screen_row(r.screen_text, 11), "【MEMO.TXT】を開きました");
         }},
        // Save as (Shift+F2): the way out of a file or a directory that takes no save.
        {"AFileTheUserMayNotWriteIsSavedAsAnotherOfTheUsersOwn",
         {.nobody = true},
         [](Host& h) {
             h.run_as("nobody");
             write_file(h.work("locked/MEMO.TXT"), "root's");
             chmod(h.work("locked/MEMO.TXT").c_str(), 0644);
             fs::create_directories(h.work("mine"));
             give_to(h.work("mine"), *user_named("nobody"));
         },
         "{F10}x{F3}y{Esc}{S-F2}../mine/memo copy.txt{Enter}y{F3}y",
         {"MEMO.TXT"},
         "locked",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("locked/MEMO.TXT")), "root's");
             EXPECT_EQ(names_in(h.work("locked")), Names{"MEMO.TXT"});
             EXPECT_EQ(names_in(h.work("mine")), Names{"memo copy.txt"});
             // The typed name is taken from the started directory, locked, so ../mine leads out of
             // it, and the space in the name is kept. After the save the text belongs to the new
             // file: y typed next gives "xyroot's", which F3 and y write there too.
             EXPECT_EQ(read_file(h.work("mine/memo copy.txt")), "xyroot's");
             EXPECT_EQ(status_of(h.work("mine/memo copy.txt")).st_uid, user_named("nobody")->uid);
         }},
        {"AFileInADirectoryTheUserMayNotWriteIsSavedAsElsewhere",
         {.nobody = true},
         [](Host& h) {
             h.run_as("nobody");
             write_file(h.work("locked/MEMO.TXT"), "mine");
             ASSERT_EQ(chown(h.work("locked/MEMO.TXT").c_str(), user_named("nobody")->uid, 0), 0);
             fs::create_directories(h.work("mine"));
             give_to(h.work("mine"), *user_named("nobody"));
         },
         "{F10}x{F2}y",
         {"MEMO.TXT"},
         "locked",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(screen_row(r.screen_text, 11), kOpenError);
             EXPECT_EQ(read_file(h.work("locked/MEMO.TXT")), "mine");
             const auto after =
                 h.run("{F10}x{F2}y{Esc}{S-F2}" + h.work("mine/MEMO.TXT") + "{Enter}{F3}",
                       {"MEMO.TXT"}, "locked");
             EXPECT_EQ(after.status, 0);
             EXPECT_EQ(read_file(h.work("mine/MEMO.TXT")), "xmine");
             EXPECT_EQ(read_file(h.work("locked/MEMO.TXT")), "mine");
             EXPECT_EQ(names_in(h.work("locked")), Names{"MEMO.TXT"});
         }},
        {"SaveAsAsksAndThenRefusesToReplaceAFileTheUserMayNotWrite",
         {.nobody = true},
         [](Host& h) {
             h.run_as("nobody");
             write_file(h.work("locked/MEMO.TXT"), "root's");
             write_file(h.work("mine/OTHER.TXT"), "other");
             chmod(h.work("mine/OTHER.TXT").c_str(), 0644);
             give_to(h.work("mine"), *user_named("nobody"));
             // The user owns the directory, so a rename could put a new file over OTHER.TXT
             // although the file is root's and not writable. The y agrees to the replacement, but
             // it does not stand in for the right to write the file.
             ASSERT_EQ(chown(h.work("mine/OTHER.TXT").c_str(), 0, 0), 0);
         },
         "{F10}x{S-F2}../mine/OTHER.TXT{Enter}y",
         {"MEMO.TXT"},
         "locked",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(screen_row(r.screen_text, 11), kOpenError);
             EXPECT_EQ(read_file(h.work("mine/OTHER.TXT")), "other");
             EXPECT_EQ(names_in(h.work("mine")), Names{"OTHER.TXT"});
             EXPECT_EQ(read_file(h.work("locked/MEMO.TXT")), "root's");
         }},
        {"AFileWritableThroughItsGroupIsWrittenInPlace",
         {.nobody = true},
         [](Host& h) {
             h.run_as("nobody");
             const RunAs nobody = *user_named("nobody");
             write_file(h.work("shared/MEMO.TXT"), "old");
             give_to(h.work("shared"), nobody);
             ASSERT_EQ(chown(h.work("shared/MEMO.TXT").c_str(), 0, nobody.gid), 0);
             ASSERT_EQ(chmod(h.work("shared/MEMO.TXT").c_str(), 0664), 0);
         },
         "{F10}x{F3}y",
         {"MEMO.TXT"},
         "shared",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("shared/MEMO.TXT")), "xold");
             const struct stat st = status_of(h.work("shared/MEMO.TXT"));
             // The user may write the file through its group but cannot give a new file to root.
             // The owner still being root therefore shows that the bytes went into the existing
             // file and not into a new one renamed over it.
             EXPECT_EQ(st.st_uid, 0u);
             EXPECT_EQ(st.st_gid, user_named("nobody")->gid);
             EXPECT_EQ(st.st_mode & 07777, 0664u);
             EXPECT_EQ(names_in(h.work("shared")), Names{"MEMO.TXT"});
         }},

        // The file saved is the file that was read: one changed since is asked about first.
        {"AFileChangedSinceItWasReadIsAskedAbout",
         {},
         [](Host& h) { write_file(h.work("MEMO.TXT"), "old\r\n"); },
         "{F10}x{F2}y",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             // The y starts the save, which holds at "check" while the file is rewritten. Let go,
             // the save finds other bytes than those it read at the open and asks. The keys end
             // there, so the question stands on the screen and the other text on disk.
             EXPECT_EQ(screen_row(r.screen_text, 11), kChangedQuestion("MEMO.TXT"));
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "theirs\r\n");
             EXPECT_EQ(names_in(h.work()), Names{"MEMO.TXT"});
         },
         "check",
         [](Host& h) { write_file(h.work("MEMO.TXT"), "theirs\r\n"); }},
        {"NoToTheQuestionGoesBackToTheEditingWithTheText",
         {},
         [](Host& h) { write_file(h.work("MEMO.TXT"), "old\r\n"); },
         "{F10}x{F2}yn{F3}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             // The y and the n answer two different questions: y agrees to the save, n refuses to
             // write over the change. F3 then meets an ordinary editing state.
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "theirs\r\n");
             EXPECT_EQ(screen_row(r.screen_text, 0), "xold↵");
             // The text is still modified: F3 asks to save it.
             EXPECT_EQ(screen_row(r.screen_text, 11), kExitQuestion);
             EXPECT_EQ(names_in(h.work()), Names{"MEMO.TXT"});
         },
         "check",
         [](Host& h) { write_file(h.work("MEMO.TXT"), "theirs\r\n"); }},
        {"YesToTheQuestionSavesOverTheChange",
         {},
         [](Host& h) { write_file(h.work("MEMO.TXT"), "old\r\n"); },
         "{F10}x{F2}yy{F3}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             // The second y is given for the changed file. The text from the editor replaces
             // "theirs" as a whole; nothing of the two is merged.
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "xold\r\n");
             EXPECT_EQ(names_in(h.work()), Names{"MEMO.TXT"});
         },
         "check",
         [](Host& h) { write_file(h.work("MEMO.TXT"), "theirs\r\n"); }},
        {"AChangeThatKeepsTheSizeAndTheTimeIsSeenByTheBytes",
         {},
         [](Host& h) { write_file(h.work("MEMO.TXT"), "old\r\n"); },
         "{F10}x{F3}y{Esc}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             // F3's save asks the same, and Esc goes back to the editing.
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "OLD\r\n");
             EXPECT_EQ(screen_row(r.screen_text, 0), "xold↵");
             EXPECT_EQ(screen_row(r.screen_text, 11), "");
         },
         "check",
         [](Host& h) {
             const struct stat before = status_of(h.work("MEMO.TXT"));
             write_file(h.work("MEMO.TXT"), "OLD\r\n");
             // The order is access time, then modification time. With both put back, the same five
             // bytes in length and the same inode, size and time no longer tell the two files
             // apart, and only a comparison of the content can.
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, h.work("MEMO.TXT").c_str(), times, 0), 0);
         }},
        {"AFileRemovedSinceItWasReadIsMadeAgainAtItsNameOnYes",
         {},
         [](Host& h) {
             write_file(h.work("MEMO.TXT"), "old\r\n");
             chmod(h.work("MEMO.TXT").c_str(), 0640);
         },
         "{F10}x{F3}yy",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "xold\r\n");
             // The removed file can no longer be asked for its mode. The 0640 on the new file
             // therefore has to come from what the editor kept when it opened the old one.
             EXPECT_EQ(status_of(h.work("MEMO.TXT")).st_mode & 07777, 0640u);
             EXPECT_EQ(names_in(h.work()), Names{"MEMO.TXT"});
         },
         "check",
         [](Host& h) { fs::remove(h.work("MEMO.TXT")); }},
        // After a save under another name the file kept is the one saved: a change to it is
        // asked about at the next save, a change to the first file is not.
        {"AfterASaveAsAChangeToTheNewFileIsAskedAbout",
         {},
         [](Host& h) { write_file(h.work("MEMO.TXT"), "old\r\n"); },
         "{F10}x{S-F2}COPY.TXT{Enter}y{F2}y",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             // The question names COPY.TXT, which shows that the file watched for changes moved
             // along with the save. MEMO.TXT keeps its old text, so the later F2 did not go back
             // there either.
             EXPECT_EQ(screen_row(r.screen_text, 11), kChangedQuestion("COPY.TXT"));
             EXPECT_EQ(read_file(h.work("COPY.TXT")), "theirs\r\n");
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "old\r\n");
             EXPECT_EQ(names_in(h.work()), (Names{"COPY.TXT", "MEMO.TXT"}));
         },
         "check",
         [](Host& h) { write_file(h.work("COPY.TXT"), "theirs\r\n"); }},
        {"AfterASaveAsAChangeToTheFirstFileIsNotAskedAbout",
         {},
         [](Host& h) { write_file(h.work("MEMO.TXT"), "old\r\n"); },
         "{F10}x{S-F2}COPY.TXT{Enter}y{F2}y{F3}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             // MEMO.TXT is changed while the F2 save to COPY.TXT is held. No question comes up:
             // the y after F2 is the one answer in the keys, and F3 ends with status 0. "xyold" is
             // the x typed before the save under the new name and the y typed after it.
             EXPECT_EQ(read_file(h.work("COPY.TXT")), "xyold\r\n");
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "theirs\r\n");
         },
         "check",
         [](Host& h) { write_file(h.work("MEMO.TXT"), "theirs\r\n"); }},
        // A file the user chose to replace is kept as it was at that y: a change to it before
        // the replace is asked about, and n leaves it and the text's own file as they were.
        {"ASaveAsOverAFileChangedAfterTheYIsAskedAbout",
         {},
         [](Host& h) {
             write_file(h.work("MEMO.TXT"), "old\r\n");
             write_file(h.work("OTHER.TXT"), "other\r\n");
         },
         "{F10}x{S-F2}OTHER.TXT{Enter}yn{F3}y",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             // In the keys the first y agrees to replace OTHER.TXT, the n refuses once the change
             // is seen, and the last y answers the exit question.
             EXPECT_EQ(read_file(h.work("OTHER.TXT")), "theirs\r\n");
             // The text stayed MEMO.TXT's, modified: F3 saved it there.
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "xold\r\n");
             EXPECT_EQ(names_in(h.work()), (Names{"MEMO.TXT", "OTHER.TXT"}));
         },
         "check",
         [](Host& h) { write_file(h.work("OTHER.TXT"), "theirs\r\n"); }},
        {"AfterASaveAsOverAFileItsNextSaveIsNotAsked",
         {},
         [](Host& h) {
             write_file(h.work("MEMO.TXT"), "old\r\n");
             write_file(h.work("OTHER.TXT"), "other\r\n");
         },
         "{F10}x{S-F2}OTHER.TXT{Enter}yz{F2}y{F3}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             // Here the first y answers the question about the taken name and z is typed text,
             // giving "xzold". The next F2 asks nothing beyond its own question, because the file
             // now on disk is the one the editor itself put there.
             EXPECT_EQ(read_file(h.work("OTHER.TXT")), "xzold\r\n");
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "old\r\n");
             EXPECT_EQ(names_in(h.work()), (Names{"MEMO.TXT", "OTHER.TXT"}));
         }},
        {"AnEditorsOwnSavesAreNotChangesToAskAbout",
         {},
         [](Host& h) { write_file(h.work("MEMO.TXT"), "old\r\n"); },
         "{F10}a{F2}yb{F2}yc{F3}y",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             // Each save has to renew what the editor remembers of its file. If it still compared
             // with the bytes first loaded, the second save would ask about the editor's own
             // change, take b for no answer and never come to "abcold".
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "abcold\r\n");
             EXPECT_EQ(names_in(h.work()), Names{"MEMO.TXT"});
         }},
        {"AFileWrittenInPlaceIsSavedAgainUnasked",
         {},
         [](Host& h) {
             write_file(h.work("MEMO.TXT"), "old\r\n");
             // The second name makes the save write into the existing file instead of replacing
             // it. The remembered state has to be renewed on this path too, or the following F2
             // would ask.
             fs::create_hard_link(h.work("MEMO.TXT"), h.work("TWIN.TXT"));
         },
         "{F10}a{F2}yb{F2}yc{F3}y",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("TWIN.TXT")), "abcold\r\n");
             EXPECT_EQ(names_in(h.work()), (Names{"MEMO.TXT", "TWIN.TXT"}));
         }},
        {"ANewTextsLaterSavesReplaceTheFileItsFirstSaveMade",
         {},
         [](Host&) {},
         "{F10}a{F2}yb{F3}yy",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             // Made by the first save, replaced by another meanwhile: the second save asks.
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "ab");
             EXPECT_EQ(names_in(h.work()), Names{"MEMO.TXT"});
         },
         "check",
         [](Host& h) {
             write_file(h.work("OTHER"), "theirs");
             // The rename puts a different file, with an inode of its own, under the name. The
             // first y of the last pair answers the exit question and the second agrees to write
             // over that file, which leaves "ab".
             fs::rename(h.work("OTHER"), h.work("MEMO.TXT"));
         }},

        // The name is resolved once, at the open: a link planted later is never written through.
        {"ALinkPlantedInTheFilesPlaceIsNeverWrittenThrough",
         {},
         share_memo_beside_a_bashrc,
         "{F10}x{F2}yn{F3}",
         {"MEMO.TXT"},
         "shared",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(read_file(h.far("BASHRC")), "rc\n");
             // Answering n must leave the name as the other user made it. The link is still there
             // and still leads to BASHRC, whose content has not changed.
             EXPECT_EQ(fs::read_symlink(h.work("shared/MEMO.TXT")), h.far("BASHRC"));
             EXPECT_EQ(screen_row(r.screen_text, 0), "xold↵");
             EXPECT_EQ(screen_row(r.screen_text, 11), kExitQuestion);
             EXPECT_EQ(names_in(h.work("shared")), Names{"MEMO.TXT"});
         },
         "check",
         plant_link_to_the_bashrc},
        {"SavingOverAPlantedLinkReplacesTheLinkNotItsTarget",
         {},
         share_memo_beside_a_bashrc,
         "{F10}x{F2}yy{F3}",
         {"MEMO.TXT"},
         "shared",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.far("BASHRC")), "rc\n");
             // A rename replaces the name itself, so agreeing to overwrite turns the link back
             // into a regular file with the new text and does not touch what the link led to.
             EXPECT_TRUE(S_ISREG(status_of(h.work("shared/MEMO.TXT")).st_mode));
             EXPECT_EQ(read_file(h.work("shared/MEMO.TXT")), "xold\r\n");
             EXPECT_EQ(names_in(h.work("shared")), Names{"MEMO.TXT"});
         },
         "check",
         plant_link_to_the_bashrc},
        {"AnotherUsersLinkInASharedStickyDirectoryIsNeitherFollowedNorRemoved",
         {.nobody = true},
         [](Host& h) {
             // The user's own file in a sticky directory; root plants a link to the user's
             // own ~/.bashrc in its place.
             h.run_as("nobody");
             const RunAs nobody = *user_named("nobody");
             write_file(h.work("shared/MEMO.TXT"), "old\r\n");
             // The file is the user's, but the directory and the link planted later are root's. In
             // a sticky directory the user may therefore replace the file but not the link, so
             // even after the second y the rename fails and a write error is shown.
             ASSERT_EQ(chown(h.work("shared/MEMO.TXT").c_str(), nobody.uid, nobody.gid), 0);
             chmod(h.work("shared").c_str(), 01777);
             write_file(h.far("home/BASHRC"), "rc\n");
             give_to(h.far("home"), nobody);
         },
         "{F10}x{F2}yy",
         {"MEMO.TXT"},
         "shared",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(screen_row(r.screen_text, 11), kWriteError);
             EXPECT_EQ(read_file(h.far("home/BASHRC")), "rc\n");
             EXPECT_EQ(names_in(h.far("home")), Names{"BASHRC"});
             EXPECT_EQ(fs::read_symlink(h.work("shared/MEMO.TXT")), h.far("home/BASHRC"));
             EXPECT_EQ(names_in(h.work("shared")), Names{"MEMO.TXT"});
         },
         "check",
         [](Host& h) {
             fs::remove(h.work("shared/MEMO.TXT"));
             fs::create_symlink(h.far("home/BASHRC"), h.work("shared/MEMO.TXT"));
         }},
        {"ALinkSwappedInAfterTheCheckIsNotWrittenThrough",
         {},
         share_memo_beside_a_bashrc,
         "{F10}x{F2}yn{F3}",
         {"MEMO.TXT"},
         "shared",
         [](Host& h, const SessionResult& r) {
             // The file was found unchanged; the swap in the gap before the replace is seen.
             EXPECT_EQ(r.status, kKeysRanOut);
             // The look at the file is already over when the link is planted, so that look cannot
             // have caught it. The save needs another one at the replace itself, and n then leaves
             // the link standing.
             EXPECT_EQ(read_file(h.far("BASHRC")), "rc\n");
             EXPECT_EQ(fs::read_symlink(h.work("shared/MEMO.TXT")), h.far("BASHRC"));
             EXPECT_EQ(screen_row(r.screen_text, 11), kExitQuestion);
             EXPECT_EQ(names_in(h.work("shared")), Names{"MEMO.TXT"});
         },
         "commit",
         plant_link_to_the_bashrc},
        {"ALinkRepointedAfterTheOpenIsNotFollowedAgain",
         {},
         [](Host& h) {
             write_file(h.work("real/memo.txt"), "old");
             write_file(h.far("OTHER"), "other");
             fs::create_symlink("real/memo.txt", h.work("MEMO.TXT"));
         },
         "{F10}x{F3}y",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             // The link is followed once, at the open, to real/memo.txt. That file has not
             // changed, so no question is asked, and the text goes there although MEMO.TXT leads
             // to OTHER by now.
             EXPECT_EQ(read_file(h.work("real/memo.txt")), "xold");
             EXPECT_EQ(read_file(h.far("OTHER")), "other");
             EXPECT_EQ(fs::read_symlink(h.work("MEMO.TXT")), h.far("OTHER"));
             EXPECT_EQ(names_in(h.work("real")), Names{"memo.txt"});
         },
         "check",
         [](Host& h) {
             fs::remove(h.work("MEMO.TXT"));
             fs::create_symlink(h.far("OTHER"), h.work("MEMO.TXT"));
         }},
        {"TheSaveGoesToTheFilesDirectoryWhereverItWasMoved",
         {},
         [](Host& h) { write_file(h.work("real/MEMO.TXT"), "old"); },
         "{F10}x{F3}y",
         {"real/MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             // The directory moved away with the file in it, and a decoy of the same path
             // made: the save goes to the file that was opened.
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("moved/MEMO.TXT")), "xold");
             EXPECT_EQ(read_file(h.work("real/MEMO.TXT")), "decoy");
             EXPECT_EQ(names_in(h.work("moved")), Names{"MEMO.TXT"});
             EXPECT_EQ(names_in(h.work("real")), Names{"MEMO.TXT"});
         },
         "check",
         [](Host& h) {
             // The rename frees the path, and the write after it makes a new directory and file of
             // the old names. A save that looked up real/MEMO.TXT again would find the decoy.
             fs::rename(h.work("real"), h.work("moved"));
             write_file(h.work("real/MEMO.TXT"), "decoy");
         }},

        // The save goes to the host file that was opened, by its own name, never to another
        // file that the DOS name has come to match.
        {"AnAliasTwinThatAppearsIsLeftAloneAndTheLongNamedFileSaved",
         {},
         [](Host& h) { write_file(h.work("memo-2024.md"), "old\r\n"); },
         "{F10}x{F3}y",
         {"memo-2024.md"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("memo-2024.md")), "xold\r\n");
             // MEMO-2~1.MD has the form of the short DOS name for memo-2024.md. A save that
             // searched by the DOS name could now match this file, so both are read and the twin
             // must still hold its own text.
             EXPECT_EQ(read_file(h.work("MEMO-2~1.MD")), "twin\r\n");
             EXPECT_EQ(names_in(h.work()), (Names{"MEMO-2~1.MD", "memo-2024.md"}));
         },
         "check",
         [](Host& h) { write_file(h.work("MEMO-2~1.MD"), "twin\r\n"); }},
        {"ACaseTwinOfARemovedFileIsLeftAloneAndTheFileMadeAgain",
         {},
         [](Host& h) { write_file(h.work("memo.txt"), "old\r\n"); },
         "{F10}x{F3}yy",
         {"memo.txt"},
         "",
         [](Host& h, const SessionResult& r) {
             // Asked about as a removed file; y makes it again at its own name only.
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("memo.txt")), "xold\r\n");
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "unrelated\r\n");
             EXPECT_EQ(names_in(h.work()), (Names{"MEMO.TXT", "memo.txt"}));
         },
         "check",
         [](Host& h) {
             fs::remove(h.work("memo.txt"));
             // The host tells memo.txt and MEMO.TXT apart, a DOS name does not. With memo.txt
             // gone, a search that ignores case would find this unrelated file and take it for the
             // one opened.
             write_file(h.work("MEMO.TXT"), "unrelated\r\n");
         }},
        {"NoForACaseTwinLeavesItAndMakesNothing",
         {},
         [](Host& h) { write_file(h.work("memo.txt"), "old\r\n"); },
         "{F10}x{F3}yn",
         {"memo.txt"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(screen_row(r.screen_text, 0), "xold↵");
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "unrelated\r\n");
             // After n no memo.txt is made, and the text stays in the editor. The removal is asked
             // about just as a change of content is, so the answer decides whether the file comes
             // back.
             EXPECT_EQ(names_in(h.work()), Names{"MEMO.TXT"});
         },
         "check",
         [](Host& h) {
             fs::remove(h.work("memo.txt"));
             write_file(h.work("MEMO.TXT"), "unrelated\r\n");
         }},

        // The new file is given owner and mode through its own descriptor: what its name leads
        // to by then never is.
        {"ALinkSwappedForTheNewFileBeforeItsOwnerIsSetTakesNothing",
         {.nobody = true},
         [](Host& h) {
             // Root saves in a directory another user owns; that user swaps the new file for a
             // link to a root-only file in the gap before the owner and mode are set.
             const RunAs nobody = *user_named("nobody");
             write_file(h.work("theirs/OWN.TXT"), "old");
             // The program itself runs as root in this row, since run_as is not called; the user
             // nobody just owns the directory and the file. Root could change SECRET through the
             // link, so its owner and mode are what the check looks at first.
             give_to(h.work("theirs"), nobody);
             ASSERT_EQ(chmod(h.work("theirs/OWN.TXT").c_str(), 0640), 0);
             write_file(h.far("SECRET"), "secret");
             ASSERT_EQ(chmod(h.far("SECRET").c_str(), 0600), 0);
         },
         "{F10}x{F2}y",
         {"OWN.TXT"},
         "theirs",
         [](Host& h, const SessionResult& r) {
             const struct stat secret = status_of(h.far("SECRET"));
             EXPECT_EQ(secret.st_uid, 0u);
             EXPECT_EQ(secret.st_mode & 07777, 0600u);
             EXPECT_EQ(read_file(h.far("SECRET")), "secret");
             // The swapped name is not the new file: the save is refused, the file kept.
             EXPECT_EQ(screen_row(r.screen_text, 11), kWriteError);
             EXPECT_EQ(read_file(h.work("theirs/OWN.TXT")), "old");
             EXPECT_EQ(status_of(h.work("theirs/OWN.TXT")).st_uid, user_named("nobody")->uid);
             Names left{"OWN.TXT", h.noted};
             // The name of the save's new file is not known in advance; the swap writes it into
             // noted. The expected list has to be sorted here because names_in gives its names in
             // order.
             std::sort(left.begin(), left.end());
             EXPECT_EQ(names_in(h.work("theirs")), left);
             EXPECT_EQ(fs::read_symlink(h.work("theirs/" + h.noted)), h.far("SECRET"));
         },
         "commit",
         [](Host& h) {
             for (const std::string& name : names_in(h.work("theirs"))) {
                 // Held at "commit", the directory has OWN.TXT and the save's new file in it, so
                 // the name that is not OWN.TXT is the new file. The link is then made under that
                 // same name.
                 if (name == "OWN.TXT") continue;
                 h.noted = name;
                 fs::remove(h.work("theirs/" + name));
                 fs::create_symlink(h.far("SECRET"), h.work("theirs/" + name));
             }
         }},

        // Writable is what the host says, ACLs counted; what a replace cannot keep by a rename
        // it keeps by writing in place.
        {"AFileWritableThroughAnAclIsSaved",
         {.nobody = true},
         [](Host& h) {
             // Root's file of mode 440 that an ACL lets the user write, in the user's directory.
             h.run_as("nobody");
             write_file(h.work("acl/MEMO.TXT"), "old");
             give_to(h.work("acl"), *user_named("nobody"));
             ASSERT_EQ(chown(h.work("acl/MEMO.TXT").c_str(), 0, 0), 0);
             ASSERT_EQ(chmod(h.work("acl/MEMO.TXT").c_str(), 0440), 0);
             // The ACL is set after the chmod, because a later chmod would rewrite the mask that
             // limits the entry. It is noted after both, as it must be found again, byte for byte,
             // once the file has been saved.
             set_acl("u:nobody:rw", h.work("acl/MEMO.TXT"));
             h.noted = attribute_of(h.work("acl/MEMO.TXT"), "system.posix_acl_access");
         },
         "{F10}x{F3}y",
         {"MEMO.TXT"},
         "acl",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("acl/MEMO.TXT")), "xold");
             EXPECT_EQ(status_of(h.work("acl/MEMO.TXT")).st_uid, 0u);
             EXPECT_EQ(attribute_of(h.work("acl/MEMO.TXT"), "system.posix_acl_access"), h.noted);
             EXPECT_EQ(names_in(h.work("acl")), Names{"MEMO.TXT"});
         }},
        {"AReplaceKeepsTheFilesAclAndExtendedAttributes",
         {.root = true},
         [](Host& h) {
             write_file(h.work("MEMO.TXT"), "old");
             ASSERT_EQ(chmod(h.work("MEMO.TXT").c_str(), 0640), 0);
             set_acl("u:nobody:rw", h.work("MEMO.TXT"));
             // The length 4 leaves out the ending NUL, so the value read back is exactly "kept".
             ASSERT_EQ(setxattr(h.work("MEMO.TXT").c_str(), "user.note", "kept", 4, 0), 0);
             h.noted = attribute_of(h.work("MEMO.TXT"), "system.posix_acl_access");
             // Without this, a failed read here and another after the save would both give an
             // empty string and pass as a kept ACL.
             ASSERT_FALSE(h.noted.empty());
         },
         "{F10}x{F3}y",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "xold");
             EXPECT_EQ(attribute_of(h.work("MEMO.TXT"), "system.posix_acl_access"), h.noted);
             EXPECT_EQ(attribute_of(h.work("MEMO.TXT"), "user.note"), "kept");
             // Once a file has an ACL, its group bits show the mask. The rw entry raises the mask
             // to rw, so the file that was set to 0640 reads as 0660, and has to do so after the
             // save as well.
             EXPECT_EQ(status_of(h.work("MEMO.TXT")).st_mode & 07777, 0660u);  // the ACL's mask
             EXPECT_EQ(names_in(h.work()), Names{"MEMO.TXT"});
         }},
        {"ABindMountedFileIsWrittenInPlace",
         {.bind_mount = true},
         [](Host& h) {
             // As in a container: the file is a mount of its own, which no rename can replace.
             write_file(h.far("REAL.TXT"), "old");
             write_file(h.work("MEMO.TXT"), "under the mount");
             h.options.bind_mounts = {{h.far("REAL.TXT"), h.work("MEMO.TXT")}};
         },
         "{F10}x{F3}y",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_EQ(read_file(h.far("REAL.TXT")), "xold");
             // The mount exists for the program and not for the test, so this path still shows the
             // file that lies below. The saved text is found in REAL.TXT, which a new file renamed
             // over MEMO.TXT would not have changed.
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "under the mount");
             EXPECT_EQ(names_in(h.work()), Names{"MEMO.TXT"});
             EXPECT_EQ(names_in(h.far()), Names{"REAL.TXT"});
         }},

        // Only regular files open, and the start never waits on one that is not.
        {"AFifoIsRefusedWithoutWaitingForAWriter",
         {},
         [](Host& h) {
             ASSERT_EQ(mkfifo(h.work("FIFO").c_str(), 0644), 0);
             // Opening a FIFO to read it waits for a writer, and none comes here. The guard ends a
             // run that waits, so that a failure shows as hung instead of stopping the whole test
             // run.
             h.options.hang_guard_seconds = 20;
         },
         "{F10}x{F3}y",
         {"FIFO"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_FALSE(r.hung);
             EXPECT_EQ(r.out, "\nIllegal filename [FIFO]\n\n");
             EXPECT_EQ(r.status, 0);
             EXPECT_TRUE(S_ISFIFO(status_of(h.work("FIFO")).st_mode));
             EXPECT_EQ(names_in(h.work()), Names{"FIFO"});
         }},
        {"ADeviceNodeIsRefusedAndStaysADevice",
         {.root = true},
         [](Host& h) {
             // Device 1, 3 is the null device on Linux. Reading it gives an empty text, so without
             // a look at the kind of file it would open as an empty one, and a save run by root
             // could put a regular file in its place.
             ASSERT_EQ(mknod(h.work("NULLDEV").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
             h.options.hang_guard_seconds = 20;
         },
         "{F10}x{F3}y",
         {"NULLDEV"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_FALSE(r.hung);
             EXPECT_EQ(r.out, "\nIllegal filename [NULLDEV]\n\n");
             EXPECT_EQ(r.status, 0);
             const struct stat st = status_of(h.work("NULLDEV"));
             EXPECT_TRUE(S_ISCHR(st.st_mode));
             // The same device number shows that the node was left in place; a file made anew
             // under the name would not have it.
             EXPECT_EQ(st.st_rdev, makedev(1, 3));
             EXPECT_EQ(names_in(h.work()), Names{"NULLDEV"});
         }},

        {"ALinkToADeviceIsRefusedAndStaysALink",
         {},
         [](Host& h) {
             fs::create_symlink("/dev/null", h.work("NUL"));
             h.options.hang_guard_seconds = 20;
         },
         "{F10}x{F3}y",
         {"NUL"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.out, "\nIllegal filename [NUL]\n\n");
             EXPECT_EQ(r.status, 0);
             // The link is looked at, not followed. It is refused for what it leads to, and both
             // the link and its target stay as they were.
             EXPECT_EQ(fs::read_symlink(h.work("NUL")), "/dev/null");
             EXPECT_EQ(names_in(h.work()), Names{"NUL"});
         }},

        {"AFifoInTheFontsPlaceEndsTheStartWithoutWaiting",
         {},
         [](Host& h) {
             // The font has to go first, since mkfifo fails on a name that is taken. The program
             // reads the font at its start, so a blocking open would keep it from ever coming to
             // the keys.
             fs::remove(h.c("font/font.14"));
             ASSERT_EQ(mkfifo(h.c("font/font.14").c_str(), 0644), 0);
             h.options.hang_guard_seconds = 20;
         },
         "{F3}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_FALSE(r.hung);
             EXPECT_EQ(r.status, 255);
             EXPECT_NE(r.out.find("cannot open FONT.14"), std::string::npos) << r.out;
             EXPECT_TRUE(S_ISFIFO(status_of(h.c("font/font.14")).st_mode));
         }},

        // A hang-up keeps a modified text, never over a file, never a part of it.
        {"AHangUpKeepsTheModifiedTextBesideItsFile",
         {},
         [](Host& h) { write_file(h.work("MEMO.TXT"), "old\r\n"); },
         "{F10}x{HangUp}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kHungUp);
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), "old\r\n");
             // The rescue holds the text as edited, x in front of the old line, while the file
             // itself stays as it was: a hang-up is no answer to a save question. The path is also
             // told on stderr, where it can be read after the editor is gone.
             EXPECT_EQ(read_file(h.work("MEMO.TXT.save")), "xold\r\n");
             EXPECT_EQ(names_in(h.work()), (Names{"MEMO.TXT", "MEMO.TXT.save"}));
             EXPECT_EQ(r.err, kKeptIn + h.work("MEMO.TXT.save") + "\n");
         }},
        {"EarlierRescuesAreNamedAtTheStartAndNeverReplaced",
         {},
         [](Host& h) {
             write_file(h.work("MEMO.TXT"), "old");
             write_file(h.work("MEMO.TXT.save"), "first");
             write_file(h.work("MEMO.TXT.save.1"), "second");
         },
         "{F10}x{HangUp}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kHungUp);
             EXPECT_EQ(read_file(h.work("MEMO.TXT.save")), "first");
             EXPECT_EQ(read_file(h.work("MEMO.TXT.save.1")), "second");
             // The names are tried in the order .save, .save.1, .save.2, and the first free one is
             // taken, so earlier rescues keep their content. On stderr the earlier ones are told
             // first, at the start, and the new one last.
             EXPECT_EQ(read_file(h.work("MEMO.TXT.save.2")), "xold");
             EXPECT_EQ(r.err,
                       "jot: texts kept from earlier runs that ended without saving are in " +
                           h.work("MEMO.TXT.save") + ", " + h.work("MEMO.TXT.save.1") + "\n" +
                           kKeptIn + h.work("MEMO.TXT.save.2") + "\n");
         }},
        {"EarlierRescuesAreNamedWhateverTheirLetterCase",
         {},
         [](Host& h) {
             // A DOS name is one name in any letter case: MEMO.TXT.save is memo.txt's rescue.
             write_file(h.work("MEMO.TXT"), "old");
             write_file(h.work("MEMO.TXT.save"), "first");
         },
         "{F10}x{HangUp}",
         {"memo.txt"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kHungUp);
             EXPECT_EQ(read_file(h.work("MEMO.TXT.save")), "first");
             // The new rescue is named after the argument, memo.txt. MEMO.TXT.save already counts
             // as memo.txt.save when case is ignored, so the next number is used although the host
             // would have allowed both names.
             EXPECT_EQ(read_file(h.work("memo.txt.save.1")), "xold");
             EXPECT_EQ(r.err,
                       "jot: a text kept from an earlier run that ended without saving is in " +
                           h.work("MEMO.TXT.save") + "\n" + kKeptIn + h.work("memo.txt.save.1") +
                           "\n");
         }},
        {"EarlierRescuesOfAFileNamedTheDosWayAreNamed",
         {},
         [](Host& h) {
             write_file(h.work("sub/MEMO.TXT"), "old");
             write_file(h.work("sub/MEMO.TXT.save"), "first");
         },
         "",
         {"D:\\sub\\MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(r.err,
                       "jot: a text kept from an earlier run that ended without saving is in " +
                           h.work("sub/MEMO.TXT.save") + "\n");
             // Also where the user sees it while editing: beside the opening message.
             EXPECT_EQ(screen_row(r.screen_text, 11),
                       "【MEMO.TXT】を開きました【前回の退避: sub/MEMO.TXT.save】");
         }},
        {"SeveralEarlierRescuesAreCountedBesideTheOpeningMessage",
         {},
         [](Host& h) {
             write_file(h.work("MEMO.TXT"), "old");
             write_file(h.work("MEMO.TXT.save"), "first");
             write_file(h.work("MEMO.TXT.save.1"), "second");
             // This third rescue lies on drive C: and has no record of the file it was for, so it
             // counts for a file of its name. The message then says three and shows the first, the
             // one beside the text.
             write_file(h.c("MEMO.TXT.save"), "third");
         },
         "",
         {"MEMO.TXT"},
         "",
         [](Host&, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(screen_row(r.screen_text, 11),
                       "【MEMO.TXT】を開きました【前回の退避 3件: MEMO.TXT.save ほか】");
         }},
        {"EarlierRescuesOfANewTextAreNamedWhereItsSaveGoes",
         {},
         [](Host& h) {
             // The same name in the work directory is a decoy. The text belongs in sub, so its
             // rescues are looked for there, and this one must not be named.
             write_file(h.work("memo.txt.save"), "elsewhere");
             write_file(h.work("sub/memo.txt.save"), "first");
         },
         "",
         {"sub/memo.txt"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(r.err,
                       "jot: a text kept from an earlier run that ended without saving is in " +
                           h.work("sub/memo.txt.save") + "\n");
             EXPECT_EQ(screen_row(r.screen_text, 11),
                       "【memo.txt】新規ファイルです【前回の退避: sub/memo.txt.save】");
         }},
        {"ARescueNeverFollowsALinkUnderARescueName",
         {},
         [](Host& h) {
             write_file(h.work("MEMO.TXT"), "old");
             fs::create_symlink(h.far("TARGET"), h.work("MEMO.TXT.save"));
         },
         "{F10}x{HangUp}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kHungUp);
             EXPECT_FALSE(exists(h.far("TARGET")));
             EXPECT_EQ(fs::read_symlink(h.work("MEMO.TXT.save")), h.far("TARGET"));
             // The link leads nowhere, but its name is taken, so the rescue goes on to .save.1.
             // Nor is the link told as an earlier rescue: stderr holds just the line for the new
             // one.
             EXPECT_EQ(read_file(h.work("MEMO.TXT.save.1")), "xold");
             EXPECT_EQ(r.err, kKeptIn + h.work("MEMO.TXT.save.1") + "\n");
         }},
        {"AnUnmodifiedTextIsNotRescued",
         {},
         [](Host& h) { write_file(h.work("MEMO.TXT"), "old"); },
         "{Right}{HangUp}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kHungUp);
             EXPECT_EQ(r.err, "");
             // Moving the cursor is no change. A rescue of an unmodified text would only repeat
             // the file, so the list must hold MEMO.TXT alone.
             EXPECT_EQ(names_in(h.work()), Names{"MEMO.TXT"});
         }},
        {"ARescueFromADirectoryTheUserMayNotWriteGoesToDriveC",
         {.nobody = true},
         [](Host& h) {
             h.run_as("nobody");
             write_file(h.work("locked/MEMO.TXT"), "old");
             chmod(h.work("locked").c_str(), 0755);
         },
         "{F10}x{HangUp}",
         {"MEMO.TXT"},
         "locked",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kHungUp);
             EXPECT_EQ(names_in(h.work("locked")), Names{"MEMO.TXT"});
             // The user cannot make a file beside the text, so the next place tried is drive C:,
             // which run_as gave to the user.
             EXPECT_EQ(read_file(h.c("MEMO.TXT.save")), "xold");
             EXPECT_EQ(r.err, kKeptIn + h.c("MEMO.TXT.save") + "\n");
         }},
        {"ARescueOnDriveCIsToldOnlyForTheFileItWasFor",
         {.nobody = true},
         [](Host& h) {
             // Two files of one name in directories the user may not write: both rescues go
             // to drive C:, each with a record of its file.
             h.run_as("nobody");
             write_file(h.work("locked/a/MEMO.TXT"), "a");
             write_file(h.work("locked/b/MEMO.TXT"), "b");
             for (const char* dir : {"locked", "locked/a", "locked/b"})
                 chmod(h.work(dir).c_str(), 0755);
         },
         "{F10}x{HangUp}",
         {"MEMO.TXT"},
         "locked/a",
         [](Host& h, const SessionResult& r) {
             const std::string told_of =
                 "jot: a text kept from an earlier run that ended without saving is in ";
             EXPECT_EQ(r.status, kHungUp);
             EXPECT_EQ(r.err, kKeptIn + h.c("MEMO.TXT.save") + "\n");
             EXPECT_EQ(read_file(h.c("MEMO.TXT.save")), "xa");
             // The record has the rescue's name with .from added and holds the full path of the
             // file and a line end. Both files are called MEMO.TXT, so the path is what tells
             // their rescues apart in the runs that follow.
             EXPECT_EQ(read_file(h.c("MEMO.TXT.save.from")), h.work("locked/a/MEMO.TXT") + "\n");
             // The other MEMO.TXT is not told of a's rescue; its own goes beside it on C:.
             const auto b = h.run("{F10}y{HangUp}", {"MEMO.TXT"}, "locked/b");
             EXPECT_EQ(b.err, kKeptIn + h.c("MEMO.TXT.save.1") + "\n");
             EXPECT_EQ(read_file(h.c("MEMO.TXT.save.1")), "yb");
             EXPECT_EQ(read_file(h.c("MEMO.TXT.save.1.from")), h.work("locked/b/MEMO.TXT") + "\n");
             // Each file is told of its own, however it is named.
             const auto a = h.run("", {"{work}/locked/a/MEMO.TXT"}, "locked/b");
             // The file is named by its full path, and the program is started in the other file's
             // directory. It still finds its own rescue, so the record is matched with the file
             // opened and not with the argument as typed.
             EXPECT_EQ(a.err, told_of + h.c("MEMO.TXT.save") + "\n");
             // The user may not write it: it opens read-only.
             EXPECT_TRUE(screen_row(a.screen_text, 11)
                             .starts_with("【MEMO.TXT】を開きました（読み出し専用）【前回の退避: "))
                 << screen_row(a.screen_text, 11);
             const auto b_again = h.run("", {"MEMO.TXT"}, "locked/b");
             EXPECT_EQ(b_again.err, told_of + h.c("MEMO.TXT.save.1") + "\n");
         }},
        {"ARescueOnDriveCWithoutARecordToTrustIsToldForAnyFileOfItsName",
         {},
         [](Host& h) {
             // Kept by an older jot, which left no record; a record older than its rescue was
             // left by a rescue since removed; a record to trust names another file.
             write_file(h.work("MEMO.TXT"), "old");
             write_file(h.c("MEMO.TXT.save"), "no record");
             write_file(h.c("MEMO.TXT.save.1"), "a record left");
             write_file(h.c("MEMO.TXT.save.2"), "another file's");
             for (const char* rescue : {"MEMO.TXT.save.1", "MEMO.TXT.save.2"}) {
                 const std::string record = h.c(rescue) + ".from";
                 write_file(record, h.far("MEMO.TXT") + "\n");
                 // Giving the record the time of its rescue makes it count: it is not older. Both
                 // records name the file in far, so .save.2 is taken to be for that one and is
                 // left out of the message.
                 fs::last_write_time(record, fs::last_write_time(h.c(rescue)));
             }
             // One hour older than its rescue, this record is not believed, and .save.1 is told as
             // if it had none. Together with .save, which has no record, that makes the two names
             // expected on stderr.
             fs::last_write_time(
                 h.c("MEMO.TXT.save.1.from"),
                 fs::last_write_time(h.c("MEMO.TXT.save.1")) - std::chrono::hours(1));
         },
         "",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(r.err,
                       "jot: texts kept from earlier runs that ended without saving are in " +
                           h.c("MEMO.TXT.save") + ", " + h.c("MEMO.TXT.save.1") + "\n");
         }},
        {"ARescueOnAFullDiskGoesToDriveCAndLeavesTheEarlierOne",
         {.tmpfs = true},
         [](Host& h) {
             h.mount_disk("256k");
             write_file(h.disk("MEMO.TXT"), "old");
             write_file(h.disk("MEMO.TXT.save"), "earlier");
             // Filling comes after the row's own files are written, since nothing fits afterwards.
             // The 0 means that no space was left over.
             EXPECT_EQ(fill_disk(h.disk("FILLER")), 0u);
         },
         "{F10}x{HangUp}",
         {"MEMO.TXT"},
         "{disk}",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kHungUp);
             EXPECT_EQ(read_file(h.disk("MEMO.TXT")), "old");
             EXPECT_EQ(read_file(h.disk("MEMO.TXT.save")), "earlier");
             // The attempt on the full disk must not leave a name behind: an empty or cut .save.1
             // would be told as a rescue at the next start.
             EXPECT_EQ(names_in(h.disk()), (Names{"FILLER", "MEMO.TXT", "MEMO.TXT.save"}));
             EXPECT_EQ(read_file(h.c("MEMO.TXT.save")), "xold");
             EXPECT_EQ(r.err,
                       "jot: a text kept from an earlier run that ended without saving is in " +
                           h.disk("MEMO.TXT.save") + "\n" + kKeptIn + h.c("MEMO.TXT.save") + "\n");
         }},
        {"WithDriveCOnTheFullDiskTooTheRescueSaysItCouldNotKeepTheText",
         {.tmpfs = true},
         [](Host& h) {
             h.mount_disk("1M");
             // Drive C: is copied while there is still room, and the run is then pointed at the
             // copy. Both places where a rescue can go are now on the same full disk.
             fs::copy(h.c(), h.disk("c"), fs::copy_options::recursive);
             h.session.data_dir = h.disk("c");
             write_file(h.disk("MEMO.TXT"), "old");
             EXPECT_EQ(fill_disk(h.disk("FILLER")), 0u);
         },
         "{F10}x{HangUp}",
         {"MEMO.TXT"},
         "{disk}",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kHungUp);
             EXPECT_EQ(read_file(h.disk("MEMO.TXT")), "old");
             EXPECT_EQ(names_in(h.disk()), (Names{"FILLER", "MEMO.TXT", "c"}));
             EXPECT_EQ(names_in(h.disk("c")), (Names{"dic", "font"}));
             EXPECT_EQ(r.err, "jot: the modified text could not be kept: the disk is full\n");
         }},

        // A save that meets a full disk keeps the file whole and the text in the editor.
        {"ASaveOnAFullDiskKeepsTheFileAndTheText",
         {.tmpfs = true},
         [](Host& h) {
             h.mount_disk("64k");
             write_file(h.disk("MEMO.TXT"), "original");
             EXPECT_EQ(fill_disk(h.disk("FILLER")), 0u);
         },
         "{F10}x{F2}y",
         {"MEMO.TXT"},
         "{disk}",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(screen_row(r.screen_text, 11), kWriteError);
             EXPECT_EQ(read_file(h.disk("MEMO.TXT")), "original");
             EXPECT_EQ(names_in(h.disk()), (Names{"FILLER", "MEMO.TXT"}));
             // After the key the text is there, still modified.
             const auto after = h.run("{F10}x{F2}y{Esc}{F3}", {"MEMO.TXT"}, "{disk}");
             // The second run starts from the same full disk. Esc takes the error away, and the x
             // is still in the text and still asked about by F3.
             EXPECT_EQ(screen_row(after.screen_text, 0), "xoriginal↵");
             EXPECT_EQ(screen_row(after.screen_text, 11), kExitQuestion);
             EXPECT_EQ(read_file(h.disk("MEMO.TXT")), "original");
         }},
        {"ASaveInPlaceThatCannotGrowOnAFullDiskKeepsTheFileWhole",
         {.tmpfs = true},
         [](Host& h) {
             // The hard link makes the save write in place. The disk holds the new text's
             // temporary file but not the one more block the file itself would need.
             h.mount_disk("128k");
             write_file(h.disk("MEMO.TXT"), std::string(4096, 'o'));
             fs::create_hard_link(h.disk("MEMO.TXT"), h.disk("TWIN.TXT"));
             // The file fills one block of 4096 bytes, and two blocks stay free. With x the text
             // has 4097 bytes, so its temporary file takes both free blocks, and the file, which
             // needs a second block of its own, cannot grow.
             EXPECT_EQ(fill_disk(h.disk("FILLER"), 2 * 4096), 2 * 4096u);
         },
         "{F10}x{F2}y",
         {"MEMO.TXT"},
         "{disk}",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(screen_row(r.screen_text, 11), kWriteError);
             EXPECT_EQ(read_file(h.disk("MEMO.TXT")), std::string(4096, 'o'));
             // The two names still share one inode, so the failed save did not fall back to a
             // rename that would have parted them.
             EXPECT_EQ(status_of(h.disk("MEMO.TXT")).st_ino, status_of(h.disk("TWIN.TXT")).st_ino);
             EXPECT_EQ(names_in(h.disk()), (Names{"FILLER", "MEMO.TXT", "TWIN.TXT"}));
         }},

        {"AWritePastTheFileSizeLimitIsAFailedSaveNotTheEnd",
         {},
         [](Host& h) {
             // ulimit -f 4: the 7001 bytes of the new text do not fit in 4096.
             write_file(h.work("MEMO.TXT"), repeated("a line of text\r\n", 500));
             // The text is 500 lines of 16 bytes, 8000 in all, and 8001 with the x, well past
             // 4096. By default a write over this limit ends the process with a signal, so the
             // status kKeysRanOut shows that the editor lived on.
             h.options.file_size_limit = 4096;
         },
         "{F10}x{F2}y",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(screen_row(r.screen_text, 11), kWriteError);
             EXPECT_EQ(read_file(h.work("MEMO.TXT")), repeated("a line of text\r\n", 500));
             EXPECT_EQ(names_in(h.work()), Names{"MEMO.TXT"});
             const auto after = h.run("{F10}x{F2}y{Esc}{F3}", {"MEMO.TXT"}, "");
             EXPECT_EQ(after.status, kKeysRanOut);
             EXPECT_EQ(screen_row(after.screen_text, 0), "xa line of text↵");
             EXPECT_EQ(screen_row(after.screen_text, 11), kExitQuestion);
         }},

        // The first run's copy of the data into the user's own drive C:.
        {"TheFirstRunCopiesTheDataWhole",
         {},
         [](Host& h) {
             // With no data directory given, the program uses its own drive C: below
             // XDG_DATA_HOME, here xdg/jot/c. It does not exist yet, and that makes this a first
             // run.
             h.session.data_dir.clear();
             h.options.environment = {{"XDG_DATA_HOME", h.far("xdg")}};
         },
         "kanji{Space}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(r.err, "");
             const std::string drive = h.far("xdg/jot/c");
             for (const char* name : {"font/font.14", "dic/jisyo.idx", "dic/jisyo.dic"})
                 EXPECT_TRUE(same_bytes(read_file(drive + "/" + name), read_file(build_data(name))))
                     << name;
             EXPECT_EQ(names_in(drive + "/dic"), (Names{"jisyo.dic", "jisyo.idx"}));
             EXPECT_EQ(names_in(drive + "/font"), Names{"font.14"});
             // Space asks for a conversion. If the reading still stood there as かんじ＿, the copied
             // dictionary would not have been used; the candidate itself is not checked, as it
             // depends on the real data.
             EXPECT_NE(screen_row(r.screen_text, 11), "かんじ＿");
         }},
        {"ACutCopyIsMovedAsideAndCopiedAgain",
         {},
         [](Host& h) {
             h.session.data_dir.clear();
             h.options.environment = {{"XDG_DATA_HOME", h.far("xdg")}};
             const std::string drive = h.far("xdg/jot/c");
             for (const char* name : {"font/font.14", "dic/jisyo.idx"})
                 write_file(drive + "/" + name, read_file(build_data(name)));
             // The font and the index are whole, so the 1000 bytes of the dictionary are the one
             // thing to put right, and stderr must speak of that file alone.
             write_file(drive + "/dic/jisyo.dic",
                        read_file(build_data("dic/jisyo.dic")).substr(0, 1000));
         },
         "kanji{Space}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kKeysRanOut);
             const std::string whole = read_file(build_data("dic/jisyo.dic"));
             const std::string dic = h.far("xdg/jot/c/dic/jisyo.dic");
             EXPECT_EQ(r.err, "jot: " + dic + " held 1000 of " + std::to_string(whole.size()) +
                                  " bytes; it is kept as " + dic +
                                  ".damaged and a whole copy made\n");
             EXPECT_TRUE(same_bytes(read_file(dic), whole));
             // The cut copy is kept under another name and not thrown away, since it may hold
             // words that the user added. It must still be exactly the 1000 bytes that were found.
             EXPECT_TRUE(same_bytes(read_file(dic + ".damaged"), whole.substr(0, 1000)));
             EXPECT_NE(screen_row(r.screen_text, 11), "かんじ＿");
         }},
        {"AFifoInTheCopysPlaceIsMovedAsideAndCopiedAgainWithoutWaiting",
         {},
         [](Host& h) {
             h.session.data_dir.clear();
             h.options.environment = {{"XDG_DATA_HOME", h.far("xdg")}};
             h.options.hang_guard_seconds = 20;
             const std::string drive = h.far("xdg/jot/c");
             for (const char* name : {"font/font.14", "dic/jisyo.idx"})
                 write_file(drive + "/" + name, read_file(build_data(name)));
             ASSERT_EQ(mkfifo((drive + "/dic/jisyo.dic").c_str(), 0644), 0);
         },
         "kanji{Space}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_FALSE(r.hung);
             EXPECT_EQ(r.status, kKeysRanOut);
             const std::string dic = h.far("xdg/jot/c/dic/jisyo.dic");
             EXPECT_EQ(r.err, "jot: " + dic + " is not a regular file; it is kept as " + dic +
                                  ".damaged and a whole copy made\n");
             EXPECT_TRUE(same_bytes(read_file(dic), read_file(build_data("dic/jisyo.dic"))));
             // The FIFO is moved aside as it is, without being read; opening it to look inside
             // would wait for a writer.
             EXPECT_TRUE(S_ISFIFO(status_of(dic + ".damaged").st_mode));
             EXPECT_NE(screen_row(r.screen_text, 11), "かんじ＿");
         }},
        {"AFirstRunOnANearlyFullDiskFailsCleanlyAndALaterOneCopiesWhole",
         {.tmpfs = true},
         [](Host& h) {
             // Room for the font and the index, not for the dictionary.
             h.mount_disk("1M");
             h.session.data_dir.clear();
             h.options.environment = {{"XDG_DATA_HOME", h.disk("xdg")}};
         },
         "kanji{Space}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.status, kMachineError);
             EXPECT_EQ(r.out, "");
             EXPECT_TRUE(r.err.starts_with("jot: cannot copy ")) << r.err;
             const std::string drive = h.disk("xdg/jot/c");
             // The dictionary that did not fit must leave no part under its name or a temporary
             // one, while the index copied before it stays. The next start can then tell what is
             // missing.
             EXPECT_EQ(names_in(drive + "/dic"), Names{"jisyo.idx"});
             // More room is all that changes between the two runs. The second finishes the copy by
             // itself and says nothing on stderr.
             ASSERT_TRUE(h.tmpfs().resize("8M"));
             const auto later = h.run("kanji{Space}", {"MEMO.TXT"}, "");
             EXPECT_EQ(later.status, kKeysRanOut);
             EXPECT_EQ(later.err, "");
             EXPECT_TRUE(same_bytes(read_file(drive + "/dic/jisyo.dic"),
                                    read_file(build_data("dic/jisyo.dic"))));
             EXPECT_EQ(names_in(drive + "/dic"), (Names{"jisyo.dic", "jisyo.idx"}));
         }},

        // A dictionary the user may not write.
        {"ADictionaryTheUserMayNotWriteKeepsLearningOff",
         {.nobody = true},
         [](Host& h) {
             h.run_as("nobody");
             // run_as has just given the whole of drive C: to the user, so the dictionary is taken
             // back afterwards. The user can still read it through mode 0644, and conversion goes
             // on working.
             ASSERT_EQ(chown(h.c("dic/jisyo.dic").c_str(), 0, 0), 0);
             ASSERT_EQ(chmod(h.c("dic/jisyo.dic").c_str(), 0644), 0);
         },
         "kanji{Space}{Space}{Enter}{F4}",
         {"MEMO.TXT"},
         "",
         [](Host& h, const SessionResult& r) {
             EXPECT_EQ(r.out, "The dictionary is read-only: learning is off.\n");
             EXPECT_EQ(r.status, kKeysRanOut);
             EXPECT_EQ(screen_row(r.screen_text, 0), "感じ↵");
             EXPECT_EQ(screen_row(r.screen_text, 11), "【辞書学習OFF：辞書は読み出し専用です】");
             // The second candidate was chosen, as the text shows, yet the entry keeps its order
             // and its bytes. The file is in Shift-JIS and is converted for the comparison.
             EXPECT_EQ(utf8(read_file(h.c("dic/jisyo.dic"))), "かんじ /漢字/感じ/\n");
         }},
    };
    return cases;
}

class HostBoundaryTest : public ::testing::TestWithParam<HostCase> {};

// A row goes through its need check, set-up, run and check, all on one Host that is taken down
// with its directories and mount at the end of the test. Rows therefore share no files and can be
// run alone by name.
TEST_P(HostBoundaryTest, Holds) {
    const HostCase& c = GetParam();
    if (const std::string why = why_skipped(c.needs); !why.empty()) GTEST_SKIP() << why;
    Host host;
    c.set_up(host);
    // An assertion inside a set-up leaves only that function. Without this line the program would
    // run on a half-made host, and the check would report failures that hide the real cause.
    if (HasFatalFailure()) return;
    const SessionResult r = host.run(c.keys, c.args, c.cwd, c.pause_step, c.during);
    std::string shown;
    // The screen has 12 rows, 0 to 11, the last being the message line. Empty ones are left out to
    // keep the trace short.
    for (int row = 0; row < 12; ++row) {
        if (const std::string line = screen_row(r.screen_text, row); !line.empty())
            shown += "\n  row " + std::to_string(row) + ": " + line;
    }
    // The trace must be in place before the check is called, as it is added to the failures raised
    // while it is in scope, also those inside the row's function.
    SCOPED_TRACE("stdout: " + r.out + "\nstderr: " + r.err + "\nscreen:" + shown);
    c.check(host, r);
}

INSTANTIATE_TEST_SUITE_P(HostBoundary, HostBoundaryTest, ::testing::ValuesIn(host_cases()),
                         [](const ::testing::TestParamInfo<HostCase>& test) {
                             // The name becomes part of the test's name, so it must be unique
                             // among the rows and made of letters, digits and underscores.
                             return std::string(test.param.name);
                         });

// Whether the process waits in poll(), as a key script's {Hold} does and nothing before it.
bool waits_in_poll(pid_t pid) {
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    // The file starts with the number of the system call the process is blocked in. If it begins
    // with a word, or cannot be opened, the extraction fails and the caller just looks again.
    if (!(syscall >> number)) return false;  // "running", or the process is gone
    // A C library may carry out poll() by either of the two calls, depending on the machine, so
    // both count as waiting.
    return number == SYS_poll || number == SYS_ppoll;
}

// A key script run ended by a signal rescues the modified text, as the terminal and the window
// do: a signal is the user's word that the run must end, not that the text may go. The keys hold
// after the change, so the signal comes once they are typed, on a machine of any speed.
TEST(HostBoundarySignals, ATerminateDuringAKeyScriptKeepsTheModifiedText) {
    TempDir c;
    make_c_drive(c);
    TempDir work;
    work.write("MEMO.TXT", "old\r\n");
    Session s;
    s.data_dir = c.path();
    s.keys = "{F10}xab{Hold}";
    s.program_args = {"MEMO.TXT"};
    RunningSession editor = start_session(s, work.path());
    while (!waits_in_poll(editor.process.pid)) {
        // A result of 0 means that the child is still running. One that ended would never come to
        // poll(), and without this the loop would go on for ever.
        ASSERT_EQ(waitpid(editor.process.pid, nullptr, WNOHANG), 0) << "the run ended unheld";
        usleep(1000);  // a look at the process's state, not a guess at its speed
    }
    ASSERT_EQ(kill(editor.process.pid, SIGTERM), 0);
    const SessionResult r = finish_session(editor);
    // A run ended by a signal gives 128 plus its number, as a shell reports it: 143 for SIGTERM,
    // which is 15.
    EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
    EXPECT_EQ(work.read("MEMO.TXT"), "old\r\n");
    // All three typed letters are in the rescue, so the signal came after the last of them. The
    // file itself still has its old line, since a signal does not count as a yes to saving.
    EXPECT_EQ(work.read("MEMO.TXT.save"), "xabold\r\n");
    EXPECT_EQ(r.err, "jot: the modified text was not saved; it was kept in " +
                         work.file("MEMO.TXT.save") + "\n");
}

}  // namespace
}  // namespace jot::test

// SPDX-License-Identifier: GPL-3.0-or-later
// What every Linux program answers on its command line: --version, and -h as --help. Both end
// at once, before drive C: is looked for, so they work on a machine where jot has never run.
// Nor does any run that ends before the editor shows (no display and no terminal, a bad option,
// a file that cannot be opened) make the user's drive C:; the first run that edits does.
// And the file names a host cannot hold, which are refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "format/version.hpp"
#include "support/c_drive.hpp"
#include "support/host_setup.hpp"
#include "support/jot_process.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {
namespace {

struct CommandLineCase {
    const char* what;
    const char* executable;
    std::vector<std::string> args;
    int status;
    std::string out;  // the whole of standard output; empty: whatever it is
};

class CommandLineTest : public ::testing::Test {
  protected:
    // Runs the executable with a home of its own, so that a run that set up drive C: shows.
    ProcessResult run(const std::string& executable, const std::vector<std::string>& args) {
        ProcessOptions options;
        options.environment = {{"HOME", home_.path()}, {"XDG_DATA_HOME", std::nullopt}};
        return run_process(executable, args, work_.path(), options);
    }

    bool drive_c_made() const { return std::filesystem::exists(home_.file(".local/share/jot")); }

    TempDir home_;
    TempDir work_;
};

TEST_F(CommandLineTest, VersionAndHelpAnswerAndEndWithoutTouchingDriveC) {
    // The first line is the name and version alone, as scripts read it; the licence follows.
    const std::string version = std::string(format::kVersion) +
                                "\nLicense GPL-3.0-or-later: GNU GPL version 3 or later "
                                "<https://www.gnu.org/licenses/gpl.html>";
    const std::string help = run("jot", {"--help"}).out;
    ASSERT_NE(help.find("--version"), std::string::npos) << help;
    const std::vector<CommandLineCase> cases = {
        {"jot's version", "jot", {"--version"}, 0, "jot " + version + "\n"},
        {"jotram's version", "jotram", {"--version"}, 0, "jotram " + version + "\n"},
        {"among other options",
         "jot",
         {"--frontend=headless", "--version"},
         0,
         "jot " + version + "\n"},
        {"-h is --help", "jot", {"-h"}, 0, help},
        {"-h of jotram", "jotram", {"-h"}, 0, help},
        {"--version takes no value", "jot", {"--version=1"}, kMachineError, ""},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessResult r = run(c.executable, c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.out.empty()) {
            EXPECT_EQ(r.out, c.out);
        }
        EXPECT_FALSE(drive_c_made());
    }
}

struct EndedEarlyCase {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;  // a part of standard error
};

// Without a display or a terminal: standard input and output are no terminal, and neither
// DISPLAY nor WAYLAND_DISPLAY names a display. The user drive's place is an empty directory.
class EndedEarlyTest : public CommandLineTest {
  protected:
    ProcessResult run(const std::vector<std::string>& args) {
        ProcessOptions options;
        options.environment = {{"HOME", home_.path()},
                               {"XDG_DATA_HOME", xdg_.path()},
                               {"DISPLAY", std::nullopt},
                               {"WAYLAND_DISPLAY", std::nullopt},
                               {"SDL_VIDEODRIVER", std::nullopt}};
        return run_process("jot", args, work_.path(), options);
    }
    static bool empty(const TempDir& dir) { return std::filesystem::is_empty(dir.path()); }

    TempDir xdg_;
};

TEST_F(EndedEarlyTest, ARunThatEndsBeforeTheEditorShowsMakesNoDriveC) {
    work_.write("notes.txt", "\xC3\xA9");  // é: UTF-8 that has no Shift-JIS form
    work_.write("bad\x01.txt", "keep");
    const std::vector<EndedEarlyCase> cases = {
        {"nothing to show the editor in",
         {"memo.txt"},
         kMachineError,
         "no display and no terminal"},
        {"nor without a file", {}, kMachineError, "no display and no terminal"},
        {"the terminal asked for", {"--frontend=terminal", "memo.txt"}, kMachineError, "terminal"},
        {"the window asked for", {"--frontend=sdl", "memo.txt"}, kMachineError, "no display"},
        {"a ROM font that is not there",
         {"--frontend=headless", "--keys=x", "--rom-font=" + work_.file("none.fnt"), "memo.txt"},
         kMachineError,
         "cannot read the ROM font"},
        {"an unknown option", {"--no-such-option", "memo.txt"}, kMachineError, "no-such-option"},
        {"an unknown front end",
         {"--frontend=window", "memo.txt"},
         kMachineError,
         "unknown front end: window (sdl, terminal or headless)"},
        {"an unknown palette", {"--palette=green", "memo.txt"}, kMachineError, "--palette takes"},
        {"a text the program cannot be given",
         {"--frontend=headless", "--keys=x", "notes.txt"},
         kTextUnfit,
         "no Shift-JIS form"},
        {"a name no DOS name can carry",
         {"--frontend=headless", "--keys=x", "bad\x01.txt"},
         kNameWithoutDosForm,
         ""},
    };
    for (const EndedEarlyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_TRUE(empty(xdg_));
        EXPECT_TRUE(empty(home_));
    }
}

TEST_F(EndedEarlyTest, ARunThatEditsMakesDriveC) {
    const ProcessResult r = run({"--frontend=headless", "--keys={F3}", "memo.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(xdg_.file("jot/c/font/font.14")));
    EXPECT_TRUE(std::filesystem::is_regular_file(xdg_.file("jot/c/dic/jisyo.dic")));
    EXPECT_EQ(r.err, "");
}

TEST_F(CommandLineTest, AfterTheDoubleDashMinusHIsAFileName) {
    TempDir c;
    make_c_drive(c, {.lines = {"かんじ /漢字/"}});
    const ProcessResult r =
        run("jot", {"--frontend=headless", "--keys=x", "--data=" + c.path(), "--", "-h"});
    // The editor ran on a new text named -h, and waited for more keys.
    EXPECT_EQ(r.status, kKeysRanOut) << r.out << r.err;
    EXPECT_EQ(r.out.find("--version"), std::string::npos);
}

// A new file may have any name the host holds; what it cannot hold, or what names no file
// (nothing, a directory, "." and ".."), stays refused, with nothing made. A name the program
// judges ends normally; one refused before it runs has a status of its own.
TEST_F(CommandLineTest, NamesTheHostCannotHoldAreRefusedAndNothingIsMade) {
    TempDir c;
    make_c_drive(c, {.lines = {"かんじ /漢字/"}});
    std::filesystem::create_directory(work_.file("sub"));
    struct RefusedName {
        std::string arg;
        int status;
        std::string shown;  // in "Invalid filename [...]"
    };
    const std::string too_long = std::string(252, 'n') + ".txt";  // 256 bytes
    const std::vector<RefusedName> cases = {
        {"", 0, ""},
        {"sub/", 0, "D:\\sub\\"},
        {"nodir/", 0, "D:\\nodir\\"},
        {".", kNameWithoutDosForm, "."},
        {"..", kNameWithoutDosForm, ".."},
        {"sub/..", kNameWithoutDosForm, "sub/.."},
        {too_long, kNameWithoutDosForm, too_long},
        {"new\x01name.txt", kNameWithoutDosForm, "new\x01name.txt"},
    };
    for (const RefusedName& n : cases) {
        SCOPED_TRACE(n.arg);
        const ProcessResult r = run("jot", {"--frontend=headless", "--keys={F10}x{F3}y",
                                            "--data=" + c.path(), "--", n.arg});
        EXPECT_EQ(r.status, n.status) << r.err;
        EXPECT_EQ(r.out, "\nInvalid filename [" + n.shown + "]\n");
        EXPECT_EQ(names_in(work_.path()), std::vector<std::string>{"sub"});
        EXPECT_TRUE(names_in(work_.file("sub")).empty());
    }
}

}  // namespace
}  // namespace jot::test

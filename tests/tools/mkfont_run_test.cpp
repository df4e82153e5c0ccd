// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "format/font14.hpp"
#include "mkfont/font14_builder.hpp"
#include "mkfont/mkfont_run.hpp"
#include "mkfont/rom_font_builder.hpp"
#include "mkfont_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace jot::mkfont {
namespace {

// Runs the mkfont command in process through run_mkfont and checks its exit status, the text on
// its two streams and the files it leaves behind. run() hands over the arguments and a command
// name and returns the status with both texts in a RunResult. Tests that need readable fonts call
// write_sources first, then pass the paths in the temporary directory as options. The failing runs
// cover an unreadable source, an unwritable target and an option without its value.
constexpr std::string_view kInstalledName = "jot-mkfont";

struct RunResult {
    int status = 0;
    std::string out;
    std::string err;
};

RunResult run(const std::vector<std::string>& args, std::string_view command = kCommandName) {
    std::ostringstream out;
    std::ostringstream err;
    // Must come before the two str() calls, since the command fills both streams while it runs.
    const int status = run_mkfont(args, out, err, command);
    return {status, out.str(), err.str()};
}

// Writes a JIS-coded and an 8 x 8 console fixture font and a kana font with one glyph each.
void write_sources(const test::TempDir& dir) {
    const test::Picture box(kFont14Height, "#............#");
    dir.write("jis.bdf", test::make_bdf({"JISX0208.1990", "0", 12, 2, {{0x2421, box, 0, -2, 0}}}));
    dir.write("console.psf", test::make_psf2(8, 8, {{{"#", "#"}, {U'A'}, {}}}));
    dir.write("kana.bdf", test::make_bdf({"ISO10646", "1", 6, 2, {{U'ア', {"######."}, 0, 5, 8}}}));
}

TEST(MkfontRun, HelpDescribesInputsAndOptions) {
    const RunResult r = run({"--help"});
    EXPECT_EQ(r.status, kExitOk);
    for (const char* part :
         {"--font14=FILE", "--rom=FILE", "--jis-font=FILE", "--console-font=FILE",
          "--kana-font=FILE", "--codes=", "--size=", "--baseline=", "shnmk14.pcf.gz",
          "misaki_gothic.ttf", "EUC-JP", "CP932"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

TEST(MkfontRun, WritesBothFilesAndReportsCounts) {
    test::TempDir dir;
    write_sources(dir);
    const RunResult r =
        run({"--jis-font=" + dir.file("jis.bdf"), "--font14=" + dir.file("font.14"),
             "--console-font=" + dir.file("console.psf"), "--kana-font=" + dir.file("kana.bdf"),
             "--rom=" + dir.file("rom.fnt")});
    // Fatal, because the checks below read files that a failed run may not have written.
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(dir.read("font.14").size(), format::kFont14Size);
    EXPECT_EQ(dir.read("rom.fnt").size(), kRomSize);
    EXPECT_NE(
        r.out.find("1 of " + std::to_string(format::kGlyphCount) + " JIS X 0208 characters placed"),
        std::string::npos)
        << r.out;
    // One of the 6879 characters has a glyph in the fixture, so 6879 - 1 = 6878 stay blank.
    EXPECT_NE(r.out.find("6878 left blank"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 katakana"), std::string::npos) << r.out;
    // The name of the finished file with .tmp added must not remain after a successful run.
    EXPECT_FALSE(dir.exists("font.14.tmp"));
}

TEST(MkfontRun, FailuresLeaveNoFile) {
    test::TempDir dir;
    write_sources(dir);
    const RunResult unreadable =
        run({"--jis-font=" + dir.file("absent.bdf"), "--font14=" + dir.file("font.14")});
    EXPECT_EQ(unreadable.status, kExitFailed);
    EXPECT_NE(unreadable.err.find("absent.bdf"), std::string::npos) << unreadable.err;
    EXPECT_FALSE(dir.exists("font.14"));

    // The source is readable here, so the failure has to come from the target, whose directories
    // do not exist.
    const RunResult unwritable =
        run({"--jis-font=" + dir.file("jis.bdf"), "--font14=" + dir.file("no/such/dir/font.14")});
    EXPECT_EQ(unwritable.status, kExitFailed);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;

    const RunResult usage = run({"--font14"});
    EXPECT_EQ(usage.status, kExitUsage);
    EXPECT_NE(usage.err.find("--help"), std::string::npos);
}

TEST(MkfontRun, MessagesNameTheToolAsItWasCalled) {
    for (const std::string_view command : {std::string_view("mkfont"), kInstalledName}) {
        SCOPED_TRACE(command);
        const std::string name(command);
        // rfind with position 0 can match at the start or not at all, so a result of 0 means
        // "begins with".
        EXPECT_EQ(run({"--help"}, command).out.rfind("Usage: " + name + " [OPTION]...\n", 0), 0u);
        const RunResult usage = run({"--font14"}, command);
        EXPECT_EQ(usage.err, name + ": --font14 needs a value\nTry '" + name + " --help'.\n");
        // The missing source stops the run, and just the start of the message is compared, because
        // the name in front is what matters here.
        const RunResult unreadable = run({"--jis-font=/nowhere/absent.bdf", "--font14=f"}, command);
        EXPECT_EQ(unreadable.err.rfind(name + ": ", 0), 0u) << unreadable.err;
    }
}

}  // namespace
}  // namespace jot::mkfont

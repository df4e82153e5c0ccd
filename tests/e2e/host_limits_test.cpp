// SPDX-License-Identifier: GPL-3.0-or-later
// The host's limits that no DOS name or file is at fault for: a working directory removed under
// the shell, a process out of file descriptors. Each is said for what it is, with the exit
// status of a file that was not opened, and nothing is touched.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/c_drive.hpp"
#include "support/jot_process.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {
namespace {

struct LimitCase {
    const char* what;
    // The shell's steps before jot runs, in a directory holding M.TXT ("abc").
    std::string before;
    int status;
    std::string out;  // the whole of standard output
    std::string err;  // the whole of standard error
};

TEST(HostLimits, EachIsToldForWhatItIs) {
    TempDir c;
    make_c_drive(c);
    const std::string jot = std::string(JOT_BINARY_DIR) + "/jot";
    const std::vector<LimitCase> cases = {
        {"the working directory was removed", "mkdir gone && cd gone && rmdir ../gone",
         kNameWithoutDosForm, "", "jot: the current directory no longer exists\n"},
    };
    for (const LimitCase& c_case : cases) {
        SCOPED_TRACE(c_case.what);
        TempDir work;
        work.write("M.TXT", "abc");
        const std::string command = c_case.before + " && exec " + jot +
                                    " --frontend=headless --keys=x --data=" + c.path() + " M.TXT";
        const ProcessResult r = run_process("/bin/sh", {"-c", command}, work.path());
        EXPECT_EQ(r.status, c_case.status) << r.err;
        EXPECT_EQ(r.out, c_case.out);
        EXPECT_EQ(r.err, c_case.err);
        EXPECT_EQ(work.read("M.TXT"), "abc");
    }
}

// Under every limit on descriptors, from too few for the font to enough for the run, no file is
// called an illegal name: a limit that leaves none for the text says so.
TEST(HostLimits, OutOfDescriptorsTheTextIsNotCalledAnIllegalName) {
    TempDir c;
    make_c_drive(c);
    const std::string jot = std::string(JOT_BINARY_DIR) + "/jot";
    int told = 0;
    for (int limit = 3; limit <= 24; ++limit) {
        SCOPED_TRACE("ulimit -n " + std::to_string(limit));
        TempDir work;
        work.write("M.TXT", "abc");
        const std::string command = "ulimit -n " + std::to_string(limit) + " && exec " + jot +
                                    " --frontend=headless --keys=x --data=" + c.path() + " M.TXT";
        const ProcessResult r = run_process("/bin/sh", {"-c", command}, work.path());
        EXPECT_EQ(r.out.find("Illegal filename"), std::string::npos) << r.out;
        if (r.out == "\nToo many open files: no file can be opened [M.TXT]\n\n") ++told;
        EXPECT_EQ(work.read("M.TXT"), "abc");
    }
    EXPECT_GE(told, 1);
}

}  // namespace
}  // namespace jot::test

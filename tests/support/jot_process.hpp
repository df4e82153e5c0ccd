#pragma once
// Runs the real jot or jotram executables for end-to-end tests: headless, with a key script,
// in a working directory of the test's own, collecting standard output, exit status and the
// screen text.

#include <string>
#include <vector>

namespace jot::test {

struct ProcessResult {
    int status = -1;
    std::string out;  // standard output: the program's console messages
    std::string err;  // standard error: the machine's own messages
};

// Runs build/<executable> with the arguments in the directory cwd.
ProcessResult run_process(const std::string& executable, const std::vector<std::string>& args,
                          const std::string& cwd);

struct Session {
    std::string executable = "jot";
    std::string data_dir;              // drive C:; see c_drive.hpp
    std::string keys;                  // the key script
    std::vector<std::string> options;  // further machine options
    std::vector<std::string> program_args;
};

struct SessionResult : ProcessResult {
    std::string screen_text;  // as --screen-text writes it
    std::string bios_log;
};

// A headless run in cwd with the build's data as drive C:, asking for the screen text and the
// BIOS log.
SessionResult run_session(const Session& session, const std::string& cwd);

// The screen text's row r (0 to 11), or "" when the row is blank.
std::string screen_row(const std::string& screen_text, int r);

}  // namespace jot::test

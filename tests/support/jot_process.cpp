#include "support/jot_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace jot::test {
namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string temp_name(const char* what) {
    std::string pattern = std::string("/tmp/jot-") + what + "-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    return pattern;
}

}  // namespace

ProcessResult run_process(const std::string& executable, const std::vector<std::string>& args,
                          const std::string& cwd) {
    const std::string path = std::string(JOT_BINARY_DIR) + "/" + executable;
    const std::string out_file = temp_name("out");
    const std::string err_file = temp_name("err");
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(126);
        const int out = open(out_file.c_str(), O_WRONLY | O_TRUNC);
        const int err = open(err_file.c_str(), O_WRONLY | O_TRUNC);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    ProcessResult result;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    result.out = slurp(out_file);
    result.err = slurp(err_file);
    unlink(out_file.c_str());
    unlink(err_file.c_str());
    return result;
}

SessionResult run_session(const Session& session, const std::string& cwd) {
    const std::string screen = temp_name("screen");
    const std::string bios = temp_name("bios");
    std::vector<std::string> args{"--frontend=headless", "--keys=" + session.keys,
                                  "--screen-text=" + screen, "--bios-log=" + bios};
    if (!session.data_dir.empty()) args.push_back("--data=" + session.data_dir);
    args.insert(args.end(), session.options.begin(), session.options.end());
    args.push_back("--");
    args.insert(args.end(), session.program_args.begin(), session.program_args.end());
    SessionResult result;
    static_cast<ProcessResult&>(result) = run_process(session.executable, args, cwd);
    result.screen_text = slurp(screen);
    result.bios_log = slurp(bios);
    unlink(screen.c_str());
    unlink(bios.c_str());
    return result;
}

std::string screen_row(const std::string& screen_text, int r) {
    std::istringstream in(screen_text);
    std::string line;
    for (int i = 0; i <= r && std::getline(in, line); ++i) {
        if (i == r) return line;
    }
    return "";
}

}  // namespace jot::test

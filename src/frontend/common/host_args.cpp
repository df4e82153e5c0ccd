#include "frontend/common/host_args.hpp"

#include <filesystem>
#include <system_error>

namespace jot::frontend {

namespace fs = std::filesystem;

std::string host_path_of_argument(const std::string& arg) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(arg), ec);
    if (ec) return arg;
    const fs::path name = absolute.filename();
    // The directory as open() would reach it: links and ".." resolved on the real tree. A
    // directory that does not exist names a new file, and is only tidied.
    fs::path directory = fs::canonical(absolute.parent_path(), ec);
    if (ec) directory = absolute.parent_path().lexically_normal();
    return (directory / name).string();
}

std::string dos_path_for_argument(const std::string& arg, const machine::DosFiles& files) {
    if (arg.find('/') == std::string::npos) return arg;
    const std::string host = host_path_of_argument(arg);
    return files.dos_path_of(host).value_or(arg);
}

}  // namespace jot::frontend

#include "frontend/common/host_args.hpp"

#include <algorithm>

namespace jot::frontend {

std::string dos_path_for_argument(const std::string& arg) {
    if (arg.find('/') == std::string::npos) return arg;
    std::string dos = arg;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    if (arg.front() == '/') dos = std::string(1, kHostRootDrive) + ":" + dos;
    return dos;
}

}  // namespace jot::frontend

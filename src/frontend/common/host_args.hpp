#pragma once
// Program arguments given as host paths: an argument with a "/" names a host file, and reaches
// the program as the DOS path of the same file (absolute paths through drive Z:, mapped to "/").

#include <string>

namespace jot::frontend {

inline constexpr char kHostRootDrive = 'Z';
inline constexpr char kWorkingDrive = 'D';

std::string dos_path_for_argument(const std::string& arg);

}  // namespace jot::frontend

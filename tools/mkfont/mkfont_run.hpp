#pragma once
// The whole of mkfont behind its command line, so that tests can run it in-process.

#include <ostream>
#include <string>
#include <vector>

namespace jot::mkfont {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a font could not be read or a file written
inline constexpr int kExitUsage = 2;

// args without the program name; the report goes to out, faults to err.
int run_mkfont(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace jot::mkfont

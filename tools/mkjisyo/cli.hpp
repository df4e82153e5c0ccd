#pragma once
// The command line of mkjisyo: build a dictionary pair from SKK sources, check one, or carry
// the order a user learned in one into a newer one.

#include <ostream>
#include <string>
#include <vector>

namespace jot::mkjisyo {

// args without the program name; returns the exit status (0 done, 1 failed, 2 usage error).
int run_mkjisyo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace jot::mkjisyo

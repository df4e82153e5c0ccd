// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/file_bytes.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace jot::test {

// Reads a host file whole in binary mode; one that cannot be opened gives an empty string and,
// under kFail, a non-fatal test failure.
std::string read_file(const std::string& path, IfUnreadable if_unreadable) {
    std::ifstream in(path, std::ios::binary);
    if (!in.good() && if_unreadable == IfUnreadable::kFail) ADD_FAILURE() << "cannot read " << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace jot::test

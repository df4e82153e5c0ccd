// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A host file read whole, as the tests read what a run wrote or what the build made.

#include <cstdint>
#include <string>

namespace jot::test {

// What a file that cannot be opened reads as.
enum class IfUnreadable : std::uint8_t {
    kFail,   // no bytes, and the test fails, naming the file
    kEmpty,  // no bytes: for a file that may not be there (yet), or that a check polls
};

// The file's bytes, all of them.
std::string read_file(const std::string& path, IfUnreadable if_unreadable = IfUnreadable::kFail);

}  // namespace jot::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test helpers that write Japanese expectations in UTF-8 and compare them with the program's
// Shift-JIS bytes.

#include <string>
#include <string_view>

namespace jot::test {

// UTF-8 to Shift-JIS (CP932); fails the test on a character CP932 cannot encode.
std::string sjis(std::string_view utf8);
// Shift-JIS (CP932) to UTF-8.
std::string utf8(std::string_view sjis_bytes);

}  // namespace jot::test

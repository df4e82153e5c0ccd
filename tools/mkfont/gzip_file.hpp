// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a whole file that may be gzip-compressed (console fonts usually are) into memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace jot::mkfont {

// The file's (uncompressed) bytes, or the message of the fault; more than max_bytes is a fault.
std::variant<std::vector<std::uint8_t>, std::string> read_maybe_gzip(const std::string& path,
                                                                     std::size_t max_bytes);

}  // namespace jot::mkfont

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversions between UTF-8 and Shift-JIS (CP932): jot reads and shows Shift-JIS, while tests
// write their expectations and the benchmarks' other editors read their texts in UTF-8.

#include <string>
#include <string_view>

namespace jot::shared {

// Both throw std::runtime_error on a byte sequence the other encoding cannot hold.
std::string utf8_to_sjis(std::string_view utf8);
std::string sjis_to_utf8(std::string_view sjis);

}  // namespace jot::shared

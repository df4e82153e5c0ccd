#pragma once
// Conversions between UTF-8 and Shift-JIS (CP932) for the benchmark's texts: jot reads
// Shift-JIS, the editors it is compared with read UTF-8.

#include <string>
#include <string_view>

namespace jot::bench {

// Both throw std::runtime_error on a byte sequence the other encoding cannot hold.
std::string utf8_to_sjis(std::string_view utf8);
std::string sjis_to_utf8(std::string_view sjis);

}  // namespace jot::bench

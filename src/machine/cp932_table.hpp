#pragma once
// Code page 932 between Shift-JIS codes and Unicode, exact for a round trip, as the DOS layer
// converts the host's texts with it: format/cp932.hpp's table, which the build made with the
// host's iconv.

#include <cstdint>
#include <memory>
#include <optional>

namespace jot::machine {

class Cp932Table {
  public:
    // The table as the text conversions hold it; it owns nothing (the data is the program's).
    static std::unique_ptr<const Cp932Table> load();

    // The character of a one-byte code (below 100h) or a two-byte one (lead byte high).
    std::optional<char32_t> character(std::uint16_t code) const;
    std::optional<std::uint16_t> code(char32_t character) const;

  private:
    Cp932Table() = default;
};

}  // namespace jot::machine

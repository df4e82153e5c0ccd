#pragma once
// Code page 932 between Shift-JIS codes and Unicode, as the host's iconv converts it, made
// exact for a round trip: every code gives one character, and every character that some code
// gives goes back to one code (where several codes give it, the NEC and IBM duplicates, to the
// one iconv itself writes). A character no code gives has no code here, even where iconv would
// write a look-alike (¥ as 5Ch), which would come back as another character.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace jot::machine {

class Cp932Table {
  public:
    // Nothing when the host's iconv has no CP932.
    static std::unique_ptr<const Cp932Table> load();

    // The character of a one-byte code (below 100h) or a two-byte one (lead byte high).
    std::optional<char32_t> character(std::uint16_t code) const;
    std::optional<std::uint16_t> code(char32_t character) const;

  private:
    Cp932Table() = default;

    static constexpr char32_t kNoCharacter = 0xFFFFFFFF;
    std::vector<char32_t> characters_;  // by code
    std::unordered_map<char32_t, std::uint16_t> codes_;
};

}  // namespace jot::machine

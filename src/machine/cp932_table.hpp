#pragma once
// Code page 932 between Shift-JIS codes and Unicode, as the host's iconv converts it, made
// exact for a round trip: every code gives one character, and every character that some code
// gives goes back to one code (where several codes give it, the NEC and IBM duplicates, to the
// one iconv itself writes). A character no code gives has no code here, even where iconv would
// write a look-alike (¥ as 5Ch), which would come back as another character.

#include <cstdint>
#include <memory>
#include <optional>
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
    struct CodeOf {
        char32_t character;
        std::uint16_t code;
    };
    // The characters by code, the codes without a lead byte packed out (some 46 KB where one
    // place for each of the 65536 codes would take 256), and the codes by character, sorted (63
    // KB, where a hash map took some 300): the table lives as long as the editor.
    std::vector<char32_t> characters_;
    std::vector<CodeOf> codes_;
};

}  // namespace jot::machine

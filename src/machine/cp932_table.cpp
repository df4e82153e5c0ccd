/*
 * Forwards both directions of the conversion to the free functions in format, so the object
 * carries no state.
 */
#include "machine/cp932_table.hpp"

#include "format/cp932.hpp"

namespace jot::machine {

std::unique_ptr<const Cp932Table> Cp932Table::load() {
    // The private constructor is out of std::make_unique's reach.
    return std::unique_ptr<const Cp932Table>(new Cp932Table);
}

std::optional<char32_t> Cp932Table::character(std::uint16_t code) const {
    return format::cp932_character(code);
}

std::optional<std::uint16_t> Cp932Table::code(char32_t character) const {
    return format::cp932_code(character);
}

}  // namespace jot::machine

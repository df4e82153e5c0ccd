#include "machine/cp932_table.hpp"

#include <iconv.h>

#include <array>
#include <span>

#include "format/sjis.hpp"

namespace jot::machine {
namespace {

constexpr std::size_t kCodes = 0x10000;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFC;
constexpr std::size_t kUtf32Bytes = 4;
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
const std::size_t kConvertFailed = static_cast<std::size_t>(-1);

// One iconv conversion, opened and closed with it.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != kNoConverter; }

    // Converts all of in; the bytes written to out, or nothing when iconv refuses.
    std::optional<std::size_t> convert(std::span<char> in, std::span<char> out) {
        char* src = in.data();
        std::size_t src_left = in.size();
        char* dst = out.data();
        std::size_t dst_left = out.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a refused call may leave a state
        if (iconv(cd_, &src, &src_left, &dst, &dst_left) == kConvertFailed || src_left != 0)
            return std::nullopt;
        return out.size() - dst_left;
    }

  private:
    iconv_t cd_;
};

std::optional<char32_t> decode(Converter& to_unicode, std::uint16_t code) {
    std::array<char, 2> in = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    std::array<char, kUtf32Bytes * 2> out{};
    const auto n = to_unicode.convert(code < 0x100 ? std::span<char>(in).last(1) : in, out);
    if (!n || *n != kUtf32Bytes) return std::nullopt;
    char32_t character = 0;
    for (std::size_t i = 0; i < kUtf32Bytes; ++i)
        character = character << 8 | static_cast<std::uint8_t>(out[i]);
    return character;
}

std::optional<std::uint16_t> encode(Converter& to_cp932, char32_t character) {
    std::array<char, kUtf32Bytes> in{};
    for (std::size_t i = 0; i < kUtf32Bytes; ++i)
        in[i] = static_cast<char>(character >> (8 * (kUtf32Bytes - 1 - i)) & 0xFF);
    std::array<char, 4> out{};
    const auto n = to_cp932.convert(in, out);
    if (!n || *n == 0 || *n > 2) return std::nullopt;
    const auto first = static_cast<std::uint8_t>(out[0]);
    return *n == 1 ? first
                   : static_cast<std::uint16_t>(first << 8 | static_cast<std::uint8_t>(out[1]));
}

}  // namespace

std::unique_ptr<const Cp932Table> Cp932Table::load() {
    Converter to_unicode("UTF-32BE", "CP932");
    Converter to_cp932("CP932", "UTF-32BE");
    if (!to_unicode.ok() || !to_cp932.ok()) return nullptr;
    std::unique_ptr<Cp932Table> table(new Cp932Table);
    table->characters_.assign(kCodes, kNoCharacter);
    std::vector<char32_t> shared;  // characters that more than one code gives
    auto add = [&](std::uint16_t code) {
        const auto character = decode(to_unicode, code);
        if (!character) return;
        table->characters_[code] = *character;
        if (!table->codes_.emplace(*character, code).second) shared.push_back(*character);
    };
    for (unsigned code = 0; code < 0x100; ++code) {
        if (!format::is_lead_byte(static_cast<std::uint8_t>(code)))
            add(static_cast<std::uint16_t>(code));
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!format::is_lead_byte(static_cast<std::uint8_t>(lead))) continue;
        for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
            if (format::is_trail_byte(static_cast<std::uint8_t>(trail)))
                add(static_cast<std::uint16_t>(lead << 8 | trail));
        }
    }
    // A character of several codes goes back to the code iconv writes for it.
    for (char32_t character : shared) {
        const auto code = encode(to_cp932, character);
        if (code && table->character(*code) == character) table->codes_[character] = *code;
    }
    return table;
}

std::optional<char32_t> Cp932Table::character(std::uint16_t code) const {
    const char32_t character = characters_[code];
    if (character == kNoCharacter) return std::nullopt;
    return character;
}

std::optional<std::uint16_t> Cp932Table::code(char32_t character) const {
    const auto found = codes_.find(character);
    if (found == codes_.end()) return std::nullopt;
    return found->second;
}

}  // namespace jot::machine

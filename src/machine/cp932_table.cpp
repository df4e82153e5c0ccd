#include "machine/cp932_table.hpp"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <span>

#include "format/sjis.hpp"

namespace jot::machine {
namespace {

constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFC;
constexpr std::size_t kOneByteCodes = 0x100;
constexpr std::size_t kTrails = kLastTrail - kFirstTrail + 1;
// The lead bytes 81h-9Fh and E0h-FCh, numbered from 0 without the gap between them.
constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLowLead = 0x9F;
constexpr unsigned kFirstHighLead = 0xE0;
constexpr unsigned kLastLead = 0xFC;
constexpr std::size_t kLeads = (kLastLowLead - kFirstLead + 1) + (kLastLead - kFirstHighLead + 1);
constexpr std::size_t kPlaces = kOneByteCodes + kLeads * kTrails;
static_assert(kPlaces == 11596);

// Where a code's character is kept; nothing for a code no character can have.
std::optional<std::size_t> place_of(std::uint16_t code) {
    if (code < kOneByteCodes) return code;
    const unsigned lead = code >> 8;
    const unsigned trail = code & 0xFFu;
    if (!format::is_lead_byte(static_cast<std::uint8_t>(lead)) || trail < kFirstTrail ||
        trail > kLastTrail)
        return std::nullopt;
    const unsigned lead_place = lead <= kLastLowLead
                                    ? lead - kFirstLead
                                    : lead - kFirstHighLead + kLastLowLead - kFirstLead + 1;
    return kOneByteCodes + lead_place * kTrails + (trail - kFirstTrail);
}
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
    table->characters_.assign(kPlaces, kNoCharacter);
    auto add = [&](std::uint16_t code) {
        const auto character = decode(to_unicode, code);
        if (!character) return;
        table->characters_[*place_of(code)] = *character;
        table->codes_.push_back({*character, code});
    };
    for (unsigned code = 0; code < kOneByteCodes; ++code) {
        if (!format::is_lead_byte(static_cast<std::uint8_t>(code)))
            add(static_cast<std::uint16_t>(code));
    }
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
        if (!format::is_lead_byte(static_cast<std::uint8_t>(lead))) continue;
        for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
            if (format::is_trail_byte(static_cast<std::uint8_t>(trail)))
                add(static_cast<std::uint16_t>(lead << 8 | trail));
        }
    }
    // By character, one code for each: where several codes give a character, the one iconv
    // writes for it, else the lowest.
    std::vector<CodeOf>& codes = table->codes_;
    std::stable_sort(codes.begin(), codes.end(),
                     [](const CodeOf& x, const CodeOf& y) { return x.character < y.character; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t end = i + 1;
        while (end < codes.size() && codes[end].character == codes[i].character)
            ++end;
        CodeOf chosen = codes[i];
        if (end - i > 1) {
            const auto code = encode(to_cp932, chosen.character);
            if (code && table->character(*code) == chosen.character) chosen.code = *code;
        }
        codes[kept++] = chosen;
        i = end;
    }
    codes.resize(kept);
    codes.shrink_to_fit();
    return table;
}

std::optional<char32_t> Cp932Table::character(std::uint16_t code) const {
    const auto place = place_of(code);
    if (!place || characters_[*place] == kNoCharacter) return std::nullopt;
    return characters_[*place];
}

std::optional<std::uint16_t> Cp932Table::code(char32_t character) const {
    const auto found = std::lower_bound(
        codes_.begin(), codes_.end(), character,
        [](const CodeOf& entry, char32_t wanted) { return entry.character < wanted; });
    if (found == codes_.end() || found->character != character) return std::nullopt;
    return found->code;
}

}  // namespace jot::machine

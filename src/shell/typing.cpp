#include "shell/typing.hpp"
#include "format/sjis.hpp"

#include <array>

namespace jot::shell {
namespace {
using format::kBackspace;
using format::kEnter;
constexpr std::uint8_t kFirstPrintable = 0x21;
constexpr std::uint8_t kLastPrintable = 0x7E;
using format::kBlank;
}  // namespace

void Typing::handle(std::uint8_t c) {
    if (c == format::kTab) {
        editing_.insert("\t");
    } else if (c == kEnter) {
        editing_.insert("\r\n");
    } else if (c == kBackspace) {
        if (model_.cursor.column != 0 || model_.cursor.row != 0) {
            movement_.step_left();
            editing_.delete_positions(1);
        }
    } else if (c < kBlank) {
        // Other control codes and keys without a character do nothing.
    } else if (modes_.kana && c >= kFirstPrintable && c <= kLastPrintable) {
        preedit_.run(c);
    } else if (!format::is_lead_byte(c)) {
        const std::array<std::uint8_t, 1> one = {c};
        editing_.insert(one);
    }
}

}  // namespace jot::shell

// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/terminal_keys.hpp"
#include "format/sjis.hpp"

#include <algorithm>
#include <charconv>

#include "format/utf8.hpp"
#include "machine/host/text_keys.hpp"

namespace jot::frontend {
namespace {

using machine::Key;

using format::kEsc;
constexpr std::uint8_t kCsiIntroducer = '[';     // ESC [: control sequence
constexpr std::uint8_t kSs3Introducer = 'O';     // ESC O: single shift 3 (application keys)
constexpr std::uint8_t kLinuxFunctionKey = '[';  // ESC [ [ A..E: F1-F5 of the Linux console
constexpr std::uint8_t kPrivateParameter = '?';  // CSI ? 1 ; 2 c: a device attributes reply
constexpr std::uint8_t kAttributesFinal = 'c';
constexpr std::uint8_t kBell = 0x07;              // ends an OSC string, as xterm and tmux send it
constexpr std::uint8_t kStringTerminator = '\\';  // ESC \ ends one too
constexpr std::uint8_t kDelete = 0x7F;
constexpr unsigned kCtrlBit = 0x40;  // a control byte is its character with this bit clear
constexpr unsigned kCaseBit = 0x20;  // lower case letters have it, upper case ones not

// The parts of a control sequence (ECMA-48 5.4): parameter, intermediate and final bytes.
constexpr bool is_parameter(std::uint8_t b) {
    return b >= 0x30 && b <= 0x3F;
}
constexpr bool is_intermediate(std::uint8_t b) {
    return b >= 0x20 && b <= 0x2F;
}
constexpr bool is_final(std::uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}
constexpr bool is_printable(unsigned c) {
    return c >= 0x20 && c <= 0x7E;
}
constexpr bool is_letter(unsigned c) {
    return c <= 0xFF && format::is_ascii_letter(static_cast<std::uint8_t>(c));
}

// bytes, key name
constexpr auto kKeySequences = std::to_array<KeySequence>({
    {"\x1bOP", "F1"},     // xterm, VT100 application keys
    {"\x1b[11~", "F1"},   // VT220, rxvt
    {"\x1b[[A", "F1"},    // Linux console
    {"\x1b[P", "F1"},     // kitty keyboard protocol
    {"\x1bOQ", "F2"},     //
    {"\x1b[12~", "F2"},   //
    {"\x1b[[B", "F2"},    //
    {"\x1b[Q", "F2"},     //
    {"\x1bOR", "F3"},     // (kitty sends CSI 13 ~: CSI R is a cursor position report)
    {"\x1b[13~", "F3"},   //
    {"\x1b[[C", "F3"},    //
    {"\x1bOS", "F4"},     //
    {"\x1b[14~", "F4"},   //
    {"\x1b[[D", "F4"},    //
    {"\x1b[S", "F4"},     //
    {"\x1b[15~", "F5"},   // everyone
    {"\x1b[[E", "F5"},    // Linux console
    {"\x1b[17~", "F6"},   // F6-F10: everyone (16 and 22 are gaps left by the VT220)
    {"\x1b[18~", "F7"},   //
    {"\x1b[19~", "F8"},   //
    {"\x1b[20~", "F9"},   //
    {"\x1b[21~", "F10"},  //
    {"\x1b[A", "Up"},     // cursor keys in normal mode
    {"\x1b[B", "Down"},   //
    {"\x1b[C", "Right"},  //
    {"\x1b[D", "Left"},   //
    {"\x1bOA", "Up"},     // cursor keys in application mode
    {"\x1bOB", "Down"},   //
    {"\x1bOC", "Right"},  //
    {"\x1bOD", "Left"},   //
    {"\x1b[H", "Home"},   // xterm
    {"\x1b[1~", "Home"},  // VT220 Find, Linux console, tmux
    {"\x1b[7~", "Home"},  // rxvt
    {"\x1bOH", "Home"},   // xterm application mode
    {"\x1b[F", "End"},    //
    {"\x1b[4~", "End"},   // VT220 Select, Linux console, tmux
    {"\x1b[8~", "End"},   // rxvt
    {"\x1bOF", "End"},    //
    {"\x1b[5~", "PgUp"},  // everyone
    {"\x1b[6~", "PgDn"},  //
    {"\x1b[2~", "Ins"},   //
    {"\x1b[3~", "Del"},   //
    {"\x1b[Z", "S-Tab"},  // back tab

    // rxvt: Shift and Ctrl with the cursor keys have sequences of their own.
    {"\x1b[a", "S-Up"},
    {"\x1b[b", "S-Down"},
    {"\x1b[c", "S-Right"},
    {"\x1b[d", "S-Left"},
    {"\x1bOc", "C-Right"},
    {"\x1bOd", "C-Left"},

    // The Linux console sends Shift+F2 as F14. (Elsewhere Shift+F2 comes with xterm's
    // modifier parameter, CSI 1;2Q, SS3 2Q or CSI 12;2~, which modified_key reads.)
    {"\x1b[26~", "S-F2"},
});
static_assert(kKeySequences.size() == 50);

struct ControlByte {
    std::uint8_t byte;
    std::string_view key_name;
};

// Control bytes that are keys of their own rather than Ctrl+letter: byte, key name
constexpr auto kControlBytes = std::to_array<ControlByte>({
    {0x08, "BS"},     // Backspace where the terminal sends ^H
    {0x09, "Tab"},    // also Ctrl+I, which a plain terminal cannot tell apart
    {0x0A, "Enter"},  // LF
    {0x0D, "Enter"},  // CR
    {kDelete, "BS"},  // Backspace where the terminal sends DEL
});
static_assert(kControlBytes.size() == 5);

Key named(std::string_view name) {
    return machine::key_by_name(name).value();
}

std::string_view as_text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::optional<std::string_view> sequence_name(std::string_view text) {
    for (const KeySequence& s : kKeySequences) {
        if (s.bytes == text) return s.key_name;
    }
    return std::nullopt;
}

std::optional<Key> sequence_key(std::span<const std::uint8_t> bytes) {
    if (const auto name = sequence_name(as_text(bytes))) return named(*name);
    return std::nullopt;
}

// Ctrl with a character of @ to _ or a letter: its control byte, with the scan code of its key.
std::optional<Key> ctrl_key(unsigned c) {
    constexpr unsigned kLastCtrlCharacter = '_';
    if (is_letter(c)) c &= ~kCaseBit;
    if (c < kCtrlBit || c > kLastCtrlCharacter) return std::nullopt;
    const auto key = machine::key_for_ascii(static_cast<char>(c));
    if (!key) return std::nullopt;
    return Key{static_cast<std::uint8_t>(c & ~kCtrlBit), key->scan};
}

// A byte below 80h outside escape sequences.
std::optional<Key> plain_byte_key(std::uint8_t b) {
    for (const ControlByte& c : kControlBytes) {
        if (c.byte == b) return named(c.key_name);
    }
    if (is_printable(b)) return machine::key_for_ascii(static_cast<char>(b));
    return ctrl_key(b | kCtrlBit);
}

// Alt+key where the terminal sends it as Esc and the key. Alt+I stands in for Ctrl+I, which
// plain terminals send as Tab; other Alt keys have no meaning on the palmtop.
std::optional<Key> alt_key(unsigned c) {
    if (c == 'i' || c == 'I') return named("C-i");
    return std::nullopt;
}

// Modifier bits of the kitty protocol and modifyOtherKeys, which send them plus one.
constexpr unsigned kShift = 1;
constexpr unsigned kAlt = 2;
constexpr unsigned kCtrl = 4;
constexpr unsigned kLockBits = 64 | 128;  // Caps Lock, Num Lock: no part of the key
constexpr unsigned kKeyRelease = 3;       // the event type of a release

// xterm's modified keys, which kitty also sends, and tmux to the programs in its panes. Such a
// key is the key's own sequence with the modifiers as a parameter: one plus their bits. CSI
// 1;2C is Shift+Right, CSI 1;5D is Ctrl+Left, CSI 15;2~ is Shift+F5, and SS3 2C comes where a
// terminal keeps SS3. Shift and Ctrl give the combinations the machine names. The others
// (Ctrl+Up, Shift+F1, anything with Alt) give nothing, as they always have here.
std::optional<Key> modified_key(std::string_view unmodified, unsigned modifiers) {
    const unsigned mods = (modifiers > 0 ? modifiers - 1 : 0) & ~kLockBits;
    if ((mods & ~(kShift | kCtrl)) != 0) return std::nullopt;
    const auto name = sequence_name(unmodified);
    if (!name) return std::nullopt;
    const auto key = machine::key_with_modifiers(*name, (mods & kShift) != 0, (mods & kCtrl) != 0);
    if (mods != 0 && key && key->shift == machine::shift_flags::kNone) return std::nullopt;
    return key;
}

// Builds the unmodified sequence (ESC, the introducer, the key's number when it has one, and
// the final byte), then reads it with the modifiers.
std::optional<Key> modified_key(std::uint8_t introducer, std::optional<unsigned> number,
                                std::uint8_t final_byte, unsigned modifiers) {
    std::array<char, kMaxKeySequence> bytes{};
    std::size_t n = 0;
    bytes[n++] = static_cast<char>(kEsc);
    bytes[n++] = static_cast<char>(introducer);
    if (number) {
        // Room left for the final byte.
        const auto written =
            std::to_chars(bytes.data() + n, bytes.data() + bytes.size() - 1, *number);
        if (written.ec != std::errc()) return std::nullopt;
        n = static_cast<std::size_t>(written.ptr - bytes.data());
    }
    bytes[n++] = static_cast<char>(final_byte);
    return modified_key(std::string_view(bytes.data(), n), modifiers);
}

struct KeypadKey {
    unsigned code;  // the kitty protocol's private-use number of the keypad key
    char text;      // the character it types, or 0
    std::string_view key_name;
};

// The keypad, which the kitty protocol reports apart from the keys it doubles: code, text, key
constexpr auto kKeypadKeys = std::to_array<KeypadKey>({
    {57399, '0', {}},   {57400, '1', {}},   {57401, '2', {}},    {57402, '3', {}},
    {57403, '4', {}},   {57404, '5', {}},   {57405, '6', {}},    {57406, '7', {}},
    {57407, '8', {}},   {57408, '9', {}},   {57409, '.', {}},    {57410, '/', {}},
    {57411, '*', {}},   {57412, '-', {}},   {57413, '+', {}},    {57414, 0, "Enter"},
    {57415, '=', {}},   {57417, 0, "Left"}, {57418, 0, "Right"}, {57419, 0, "Up"},
    {57420, 0, "Down"}, {57421, 0, "PgUp"}, {57422, 0, "PgDn"},  {57423, 0, "Home"},
    {57424, 0, "End"},  {57425, 0, "Ins"},  {57426, 0, "Del"},
});
static_assert(kKeypadKeys.size() == 27);

std::optional<Key> keypad_key(unsigned code) {
    for (const KeypadKey& k : kKeypadKeys) {
        if (k.code != code) continue;
        if (k.text != 0) return machine::key_for_ascii(k.text);
        return named(k.key_name);
    }
    return std::nullopt;
}

// A key reported by its Unicode code point and modifiers.
std::optional<Key> extended_key(unsigned code, unsigned modifiers) {
    const unsigned mods = (modifiers > 0 ? modifiers - 1 : 0) & ~kLockBits;
    if (mods == 0) {
        if (auto key = keypad_key(code)) return key;
    }
    constexpr unsigned kKittyEsc = 27, kKittyEnter = 13, kKittyTab = 9, kKittyBackspace = 127;
    if (mods == 0 || mods == kShift) {
        const bool shift = mods == kShift;
        if (code == kKittyTab) return named(shift ? "S-Tab" : "Tab");
        if (shift && is_letter(code))
            return machine::key_for_ascii(static_cast<char>(code & ~kCaseBit));
        if (code == kKittyEsc) return named("Esc");
        if (code == kKittyEnter || code == kKittyBackspace)
            return plain_byte_key(static_cast<std::uint8_t>(code));
        if (is_printable(code)) return machine::key_for_ascii(static_cast<char>(code));
        return std::nullopt;
    }
    if (mods == kCtrl) return ctrl_key(code);
    // Where the terminal reports Shift with Ctrl, Ctrl+Shift+Z is the redo key, Ctrl+Y.
    if (mods == (kCtrl | kShift)) return ctrl_key(code == 'z' || code == 'Z' ? 'y' : code);
    if (mods == kAlt) return alt_key(code);
    return std::nullopt;
}

// Reads up to three parameters of a control sequence, with the first two sub-parameters of each
// ("105;5:1u"). Gives nothing when the parameters are not plain numbers.
struct CsiParameters {
    static constexpr std::size_t kFields = 3;
    static constexpr unsigned kMaxValue = 0x10FFFF + 1;  // larger numbers mean nothing to us
    std::array<std::array<unsigned, 2>, kFields> values{};
    std::array<bool, kFields> given{};
    std::size_t count = 0;
};

std::optional<CsiParameters> parse_parameters(std::string_view text) {
    CsiParameters p;
    std::size_t field = 0, sub = 0;
    for (const char c : text) {
        if (c == ';') {
            ++field;
            sub = 0;
            continue;
        }
        if (field >= CsiParameters::kFields) continue;
        if (c == ':') {
            ++sub;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        if (sub >= 2) continue;
        unsigned& v = p.values[field][sub];
        v = std::min(v * 10 + static_cast<unsigned>(c - '0'), CsiParameters::kMaxValue);
        p.given[field] = true;
    }
    p.count = std::min(field + 1, CsiParameters::kFields);
    return p;
}

// The kitty protocol's CSI code;modifiers u and modifyOtherKeys' CSI 27;modifiers;code ~.
std::optional<Key> parameterised_key(std::string_view parameters, std::uint8_t final_byte) {
    constexpr unsigned kModifyOtherKeys = 27;
    const auto p = parse_parameters(parameters);
    if (!p || !p->given[0]) return std::nullopt;
    const unsigned modifiers = p->given[1] ? p->values[1][0] : 1;
    if (final_byte == 'u') {
        if (p->values[1][1] == kKeyRelease) return std::nullopt;
        return extended_key(p->values[0][0], modifiers);
    }
    if (final_byte == '~' && p->values[0][0] == kModifyOtherKeys && p->count == 3 && p->given[2])
        return extended_key(p->values[2][0], modifiers);
    if (p->count != 2 || !p->given[1]) return std::nullopt;
    // CSI 1;m A: the cursor keys, Home and End (and kitty's F1, F2, F4) have no number.
    constexpr unsigned kNoNumber = 1;
    if (final_byte == '~') return modified_key(kCsiIntroducer, p->values[0][0], '~', modifiers);
    if (p->values[0][0] != kNoNumber) return std::nullopt;
    return modified_key(kCsiIntroducer, std::nullopt, final_byte, modifiers);
}

// What is left when the input ends inside a sequence: wait for the rest, or drop it.
DecodedInput cut_short(std::span<const std::uint8_t> input, bool timed_out) {
    return timed_out ? DecodedInput{input.size(), std::nullopt} : DecodedInput{};
}

// ESC [ ..., from its introducer on.
DecodedInput decode_csi(std::span<const std::uint8_t> input, bool timed_out) {
    constexpr std::size_t kParametersStart = 2;
    if (input.size() <= kParametersStart) return cut_short(input, timed_out);
    if (input[kParametersStart] == kLinuxFunctionKey) {
        constexpr std::size_t kLinuxLength = 4;
        if (input.size() < kLinuxLength) return cut_short(input, timed_out);
        return {kLinuxLength, sequence_key(input.first(kLinuxLength))};
    }
    std::size_t i = kParametersStart;
    while (i < input.size() && is_parameter(input[i]))
        ++i;
    const std::size_t parameters_end = i;
    while (i < input.size() && is_intermediate(input[i]))
        ++i;
    if (i >= kMaxKeySequence) return {i, std::nullopt, true};
    if (i == input.size()) return cut_short(input, timed_out);
    if (!is_final(input[i])) return {i, std::nullopt};  // broken off: the byte starts anew
    const std::size_t length = i + 1;
    if (input[kParametersStart] == kPrivateParameter && input[i] == kAttributesFinal) {
        DecodedInput d{length, std::nullopt};
        d.attributes = true;
        return d;
    }
    if (auto key = sequence_key(input.first(length))) return {length, key};
    if (parameters_end != i) return {length, std::nullopt};  // intermediates: no key of ours
    const std::string_view parameters =
        as_text(input.subspan(kParametersStart, parameters_end - kParametersStart));
    return {length, parameterised_key(parameters, input[i])};
}

// ESC O, then modifier digits some terminals add, then the key's letter.
DecodedInput decode_ss3(std::span<const std::uint8_t> input, bool timed_out) {
    std::size_t i = 2;
    while (i < input.size() && i < kMaxKeySequence && is_parameter(input[i]))
        ++i;
    if (i >= kMaxKeySequence) return {i, std::nullopt, true};
    if (i == input.size()) return cut_short(input, timed_out);
    if (!is_final(input[i])) return {i, std::nullopt};
    if (auto key = sequence_key(input.first(i + 1))) return {i + 1, key};
    // SS3 with the modifiers before the final byte, as some terminals send them.
    const auto modifiers = parse_parameters(as_text(input.subspan(2, i - 2)));
    if (i == 2 || !modifiers || modifiers->count != 1) return {i + 1, std::nullopt};
    return {i + 1, modified_key(kSs3Introducer, std::nullopt, input[i], modifiers->values[0][0])};
}

DecodedInput decode_escape(std::span<const std::uint8_t> input, bool timed_out) {
    if (input.size() == 1) {
        if (!timed_out) return {};
        return {1, named("Esc")};
    }
    const std::uint8_t next = input[1];
    if (next == kCsiIntroducer) return decode_csi(input, timed_out);
    if (next == kSs3Introducer) return decode_ss3(input, timed_out);
    if (is_printable(next)) return {2, alt_key(next)};
    return {1, named("Esc")};  // Esc, then a key of its own
}

// A character of text: its keys, or nothing for a character without a code.
DecodedInput text_character(char32_t code, std::size_t length) {
    const machine::CharacterKeys keys = machine::keys_for_character(code);
    DecodedInput d{length, std::nullopt};
    d.no_code = keys.no_code;
    if (keys.count > 0) d.key = keys.keys[0];
    if (keys.count > 1) d.trail = keys.keys[1];
    return d;
}

// Text beyond ASCII, typed as UTF-8 (an input method, tmux send-keys -l).
DecodedInput decode_utf8_text(std::span<const std::uint8_t> input, bool timed_out) {
    const format::Utf8Char c = format::decode_utf8(input);
    if (c.status == format::Utf8Status::kIncomplete) return cut_short(input, timed_out);
    if (c.status == format::Utf8Status::kInvalid) return {c.length, std::nullopt};
    return text_character(c.code, c.length);
}

constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr std::string_view kClipboardReplyStart = "\x1b]52;";

constexpr bool is_selection(std::uint8_t b) {
    return (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
}
constexpr bool is_base64(std::uint8_t b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '+' ||
           b == '/' || b == '=';
}

// Whether input begins with marker: true or false, or nothing while it still may.
std::optional<bool> begins_with(std::span<const std::uint8_t> input, std::string_view marker) {
    const std::size_t n = std::min(input.size(), marker.size());
    if (as_text(input.first(n)) != marker.substr(0, n)) return false;
    if (n < marker.size()) return std::nullopt;
    return true;
}

}  // namespace

std::span<const KeySequence> key_sequences() {
    return kKeySequences;
}

DecodedInput decode_terminal_input(std::span<const std::uint8_t> input, bool timed_out) {
    if (input.empty()) return {};
    const std::uint8_t first = input[0];
    if (first == kEsc && begins_with(input, kPasteStart) == true) {
        DecodedInput d{kPasteStart.size(), std::nullopt};
        d.paste = PasteMark::kStart;
        return d;
    }
    if (first == kEsc) {
        // A clipboard reply's start; cut short by the timeout it is Alt+] and keys, as before.
        const std::optional<bool> reply = begins_with(input, kClipboardReplyStart);
        if (!reply && !timed_out) return {};
        if (reply == true) {
            DecodedInput d{kClipboardReplyStart.size(), std::nullopt};
            d.clipboard_reply = true;
            return d;
        }
    }
    if (first == kEsc) return decode_escape(input, timed_out);
    if (first < 0x80) return {1, plain_byte_key(first)};
    return decode_utf8_text(input, timed_out);
}

DecodedInput decode_pasted_input(std::span<const std::uint8_t> input, bool timed_out) {
    if (input.empty()) return {};
    const std::uint8_t first = input[0];
    if (first == kEsc) {
        const std::optional<bool> end = begins_with(input, kPasteEnd);
        if (!end) return cut_short(input, timed_out);
        if (!*end) return {1, std::nullopt};
        DecodedInput d{kPasteEnd.size(), std::nullopt};
        d.paste = PasteMark::kEnd;
        return d;
    }
    if (first == format::kCR) {
        // CR LF is one line end: a CR at the end of what came waits for what follows it.
        if (input.size() == 1 && !timed_out) return {};
        const bool crlf = input.size() > 1 && input[1] == format::kLF;
        return text_character(first, crlf ? 2 : 1);
    }
    if (first < 0x80) return text_character(first, 1);
    return decode_utf8_text(input, timed_out);
}

void TerminalKeyDecoder::commit(std::size_t count) {
    length_ += std::min(count, kCapacity - length_);
}

std::size_t TerminalKeyDecoder::feed(std::span<const std::uint8_t> bytes) {
    const std::size_t taken = std::min(bytes.size(), kCapacity - length_);
    std::copy_n(bytes.begin(), taken, buffer_.begin() + static_cast<std::ptrdiff_t>(length_));
    length_ += taken;
    return taken;
}

void TerminalKeyDecoder::drop(std::size_t count) {
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(count),
              buffer_.begin() + static_cast<std::ptrdiff_t>(length_), buffer_.begin());
    length_ -= count;
}

void TerminalKeyDecoder::skip_overlong_rest() {
    std::size_t i = 0;
    while (i < length_ && (is_parameter(buffer_[i]) || is_intermediate(buffer_[i])))
        ++i;
    if (i < length_) {
        skipping_ = false;
        if (is_final(buffer_[i])) ++i;
    }
    drop(i);
}

void TerminalKeyDecoder::end_reply() {
    reply_part_ = ReplyPart::kNone;
    reply_.clear();
}

std::optional<std::string> TerminalKeyDecoder::take_clipboard_reply() {
    if (!reply_ended_) return std::nullopt;
    reply_ended_ = false;
    std::string text = reply_;
    reply_.clear();
    return text;
}

// A reply broken off by a byte that has no place in it is dropped, and that byte starts anew;
// one that ends is kept for take_clipboard_reply().
bool TerminalKeyDecoder::take_reply_bytes(bool timed_out) {
    std::size_t i = 0;
    for (; i < length_ && in_reply(); ++i) {
        const std::uint8_t b = buffer_[i];
        if (reply_part_ == ReplyPart::kSelection) {
            if (b == ';') {
                reply_part_ = ReplyPart::kText;
            } else if (!is_selection(b)) {
                end_reply();
                break;
            }
        } else if (is_base64(b)) {
            if (reply_.size() < kMaxClipboardReply) reply_ += static_cast<char>(b);
        } else if (b == kBell ||
                   (b == kEsc && i + 1 < length_ && buffer_[i + 1] == kStringTerminator)) {
            reply_part_ = ReplyPart::kNone;
            reply_ended_ = true;
            i += b == kEsc ? 2 : 1;
            break;
        } else if (b == kEsc && i + 1 == length_ && !timed_out) {
            drop(i);
            return false;  // the terminator's second byte may be on its way
        } else {
            end_reply();
            break;
        }
    }
    drop(i);
    return !in_reply();
}

std::optional<machine::Key> TerminalKeyDecoder::next_key(bool timed_out) {
    if (trail_) return std::exchange(trail_, std::nullopt);
    if (skipping_) skip_overlong_rest();
    while (length_ != 0) {
        if (in_reply()) {
            if (!take_reply_bytes(timed_out)) return std::nullopt;
            continue;
        }
        const std::span<const std::uint8_t> input(buffer_.data(), length_);
        const DecodedInput d = in_paste_ ? decode_pasted_input(input, timed_out)
                                         : decode_terminal_input(input, timed_out);
        if (d.consumed == 0) return std::nullopt;
        drop(d.consumed);
        if (d.overlong) {
            skipping_ = true;
            skip_overlong_rest();
        }
        if (d.paste != PasteMark::kNone) in_paste_ = d.paste == PasteMark::kStart;
        if (d.clipboard_reply) {
            end_reply();
            reply_ended_ = false;
            reply_part_ = ReplyPart::kSelection;
        }
        if (d.attributes) ++attributes_;
        if (d.no_code) ++dropped_;
        if (d.key) {
            trail_ = d.trail;
            return d.key;
        }
    }
    return std::nullopt;
}

}  // namespace jot::frontend

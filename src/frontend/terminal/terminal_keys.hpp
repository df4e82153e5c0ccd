// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the bytes a terminal sends for key presses into the palmtop's keys: the escape
// sequences of xterm, VT220, rxvt and the Linux console, the kitty keyboard protocol and
// xterm's modifyOtherKeys, control bytes and printable ASCII; other characters, and all of a
// bracketed paste, as text (keys of scan code 0, machine/host/text_keys.hpp). The terminal's
// replies to the front end's clipboard question (OSC 52) and device attributes request (DA1) are
// taken out of the keys, wherever they come.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "machine/hardware/key.hpp"

namespace jot::frontend {

// The longest escape sequence taken as one key; anything longer is dropped as noise.
inline constexpr std::size_t kMaxKeySequence = 32;
// The most of a clipboard reply's base64 text kept: more than the program's clipboard takes
// (16000 bytes of Shift-JIS, each at most three bytes of UTF-8). The rest is dropped.
inline constexpr std::size_t kMaxClipboardReply = 64000;

// A terminal byte sequence and the named key (machine::named_keys()) it stands for.
struct KeySequence {
    std::string_view bytes;
    std::string_view key_name;
};

// Every escape sequence known by its exact bytes.
std::span<const KeySequence> key_sequences();

enum class PasteMark : std::uint8_t { kNone, kStart, kEnd };

struct DecodedInput {
    std::size_t consumed = 0;         // 0 when the bytes only begin a sequence: wait for more
    std::optional<machine::Key> key;  // nothing for input that stands for no key of the palmtop
    bool overlong = false;  // a sequence longer than kMaxKeySequence, dropped before its end
    // Text (characters beyond ASCII, everything pasted) comes as keys of scan code 0, a
    // two-byte character as its lead byte in key and its trail byte here.
    std::optional<machine::Key> trail = std::nullopt;
    bool no_code = false;                // a character the editor has no code for, dropped
    PasteMark paste = PasteMark::kNone;  // bracketed paste's start or end (ESC[200~, ESC[201~)
    bool clipboard_reply = false;  // ESC ] 52 ;: a clipboard reply's start, its text to follow
    bool attributes = false;       // a device attributes reply, CSI ? ... c
};

// Decodes the first key of input, which is not empty. With timed_out, no more bytes came within
// the Esc timeout, so a sequence cut short is decided as it stands (a lone Esc is the Esc key).
DecodedInput decode_terminal_input(std::span<const std::uint8_t> input, bool timed_out);
// The same inside a bracketed paste, where everything but the paste's end is text. Each
// character is typed as text. CR LF, CR and LF are each one line end, and Tab is the tab. Other
// control bytes give nothing.
DecodedInput decode_pasted_input(std::span<const std::uint8_t> input, bool timed_out);

// A bounded buffer of bytes read from the terminal and the keys decoded from them.
class TerminalKeyDecoder {
  public:
    static constexpr std::size_t kCapacity = 2 * kMaxKeySequence;

    // Where the next bytes read from the terminal go.
    std::span<std::uint8_t> free_space() {
        return std::span<std::uint8_t>(buffer_).subspan(length_);
    }
    // Takes the first count bytes of free_space() as read.
    void commit(std::size_t count);
    // Appends what fits of bytes, and returns how many it took.
    std::size_t feed(std::span<const std::uint8_t> bytes);

    // The next key; nothing when the bytes are used up or only begin a sequence.
    std::optional<machine::Key> next_key(bool timed_out = false);
    // Whether bytes that begin a sequence are waiting. The caller then waits the Esc timeout
    // for the rest.
    bool has_partial() const { return length_ != 0; }
    // Whether a bracketed paste has begun and its rest is still on its way.
    bool in_paste() const { return in_paste_; }
    // Ends the paste, though its end mark did not come. What follows is keys again.
    void end_paste() { in_paste_ = false; }
    // How many characters without a code were dropped since the last call.
    std::size_t take_dropped() { return std::exchange(dropped_, 0); }

    // Inside a clipboard reply: the rest of it is on its way.
    bool in_reply() const { return reply_part_ != ReplyPart::kNone; }
    // The reply did not end: it is dropped, and what follows is keys again.
    void end_reply();
    // The text of the clipboard reply (OSC 52) that ended since the last call, in base64 as the
    // terminal sent it, cut to kMaxClipboardReply: "ESC ] 52 ; c ; aGk= BEL" gives "aGk=".
    std::optional<std::string> take_clipboard_reply();
    // How many device attributes replies came since the last call.
    std::size_t take_attributes() { return std::exchange(attributes_, 0); }

  private:
    // Where in a clipboard reply the next byte is: the selection ("c", or nothing as tmux sends
    // it) up to its ';', then the base64 text up to BEL or ESC \.
    enum class ReplyPart : std::uint8_t { kNone, kSelection, kText };

    void drop(std::size_t count);
    // Drops what is left of an overlong sequence: its parameters and its final byte.
    void skip_overlong_rest();
    // Takes what the buffer holds of a clipboard reply; false while the rest must be waited for.
    bool take_reply_bytes(bool timed_out);

    std::array<std::uint8_t, kCapacity> buffer_{};
    std::size_t length_ = 0;
    bool skipping_ = false;
    bool in_paste_ = false;
    std::optional<machine::Key> trail_;  // the trail byte of the last key's character
    std::size_t dropped_ = 0;
    ReplyPart reply_part_ = ReplyPart::kNone;
    std::string reply_;  // the reply's text so far
    bool reply_ended_ = false;
    std::size_t attributes_ = 0;
};

}  // namespace jot::frontend

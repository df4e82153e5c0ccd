// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys for editing sessions that no user types: decoded from fuzzer bytes or drawn at random,
// handed to the program through a key source that lets an observer look at the program each
// time it waits for a key, that is, after it has handled the key before.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <span>

#include "machine/hardware/bios_extension.hpp"
#include "machine/hardware/key.hpp"
#include "machine/hardware/keyboard.hpp"

namespace jot::harness {

struct WaitPoint {
    // The main loop waits for its next key (not a prompt, the pre-edit or the help screen): the
    // last BIOS extension call is the one the main loop makes before each of its key waits.
    bool main_loop = false;
    long keys_delivered = 0;  // keys handed over before this wait
};

// Where the keys come from.
class KeySupply {
  public:
    virtual ~KeySupply() = default;
    // The key for this wait, or nothing when the keys have run out.
    virtual std::optional<machine::Key> next_key(const WaitPoint& at) = 0;
    // A key already waiting in the keyboard buffer, for a flush to discard; usually none.
    virtual std::optional<machine::Key> key_typed_ahead() { return std::nullopt; }
};

class WaitObserver {
  public:
    virtual ~WaitObserver() = default;
    // The program waits for a key; it has done everything the keys before asked of it.
    virtual void waiting(const WaitPoint& at) = 0;
    // The key is handed to the program.
    virtual void delivered(machine::Key) {}
};

// A machine key source over a supply, reporting every wait to an observer (which may be null).
class SessionKeys : public machine::KeySource {
  public:
    SessionKeys(const machine::BiosExtension& bios, KeySupply& supply, WaitObserver* observer)
        : bios_(bios), supply_(supply), observer_(observer) {}

    std::optional<machine::Key> wait_key() override;
    std::optional<machine::Key> poll_key() override;

    long keys_delivered() const { return delivered_; }

  private:
    bool main_loop_waits() const;
    std::optional<machine::Key> deliver(std::optional<machine::Key> key);

    const machine::BiosExtension& bios_;
    KeySupply& supply_;
    WaitObserver* observer_;
    long delivered_ = 0;
};

// Which keys a supply may give.
struct KeyChoice {
    // F3 ends the editing (at once, or after the exit prompt); a session that is to go on to a
    // planned end leaves it out.
    bool end_of_editing = true;
    // Shift+F2 makes another file the text's; a session that checks the text's own file leaves
    // it out.
    bool save_under_another_name = true;

    bool leaves_out(machine::Key key) const;
};

// Fuzzer bytes as keys, one to three bytes a key:
//   20h-7Eh   the printable character, with the scan code of its key
//   80h-BFh   the named keys of machine::named_keys(), in their order
//   F0h c s   a raw key: character code c, scan code s
//   F1h       the key after it is typed ahead: already waiting while the key before is handled
//   others    a key of that character code with no scan code (control codes, half-width
//             katakana, lone lead bytes)
class ByteKeys : public KeySupply {
  public:
    static constexpr std::uint8_t kNamedKeyBase = 0x80;
    static constexpr std::uint8_t kRawKey = 0xF0;
    static constexpr std::uint8_t kTypedAhead = 0xF1;

    ByteKeys(std::span<const std::uint8_t> bytes, KeyChoice choice)
        : bytes_(bytes), choice_(choice) {}

    std::optional<machine::Key> next_key(const WaitPoint& at) override;
    std::optional<machine::Key> key_typed_ahead() override;

    bool exhausted() const { return next_ >= bytes_.size(); }

  private:
    std::optional<machine::Key> decode();

    std::span<const std::uint8_t> bytes_;
    KeyChoice choice_;
    std::size_t next_ = 0;
};

// A fixed number of keys drawn with a seeded generator, weighted towards what editing does
// most: letters (which kana mode turns into a pre-edit), movement, Enter and Backspace, with
// the line commands, conversions, prompts, the help screen, both flags, text from outside, undo
// and redo among them. Phases
// that favour insertion alternate with phases that favour deletion.
class RandomKeys : public KeySupply {
  public:
    RandomKeys(std::uint32_t seed, long count, KeyChoice choice)
        : generator_(seed), left_(count), choice_(choice) {}

    std::optional<machine::Key> next_key(const WaitPoint& at) override;
    std::optional<machine::Key> key_typed_ahead() override;

    long keys_left() const { return left_; }

  private:
    machine::Key draw();

    std::mt19937 generator_;
    long left_;
    long drawn_ = 0;
    KeyChoice choice_;
    std::optional<machine::Key> trail_;  // a two-byte character's trail byte, drawn next
};

}  // namespace jot::harness

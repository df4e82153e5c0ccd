// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard as the program reaches it: the BIOS read key (interrupt 16h function 0), the
// BIOS shift flags (functions 02h and 12h) and the DOS console reads (functions 08h and 0Ch).
// Keys come from a front end's key source.

#include <cstdint>
#include <exception>
#include <optional>

#include "machine/hardware/key.hpp"

namespace jot::machine {

// Thrown by a key read when no key will ever come again (the script ran out, the window was
// closed for good). The entry catches it and ends the run.
class NoMoreKeys : public std::exception {
  public:
    const char* what() const noexcept override { return "no more keys"; }
};

// A front end's keys. wait_key blocks until the user types a key (a front end shows the screen
// before it blocks); poll_key gives a key that is already waiting, without blocking.
class KeySource {
  public:
    virtual ~KeySource() = default;
    virtual std::optional<Key> wait_key() = 0;
    virtual std::optional<Key> poll_key() = 0;
};

class Keyboard {
  public:
    void attach(KeySource* source) { source_ = source; }

    // Interrupt 16h, AH = 0: waits for a key, and returns its scan code and character code. The
    // shift flags are not part of what it returns; they come from function 02h.
    Key bios_read_key();
    // Interrupt 16h, AH = 02h: the shift flags (AL) as they stood when the last key read was
    // typed. By them a program tells Shift+Right, which reads as Right, from Right.
    std::uint8_t bios_shift_flags() const { return shift_flags_; }
    // AH = 12h: AL as function 02h gives it, and AH says which Ctrl and Alt keys are down (bit
    // 0 left Ctrl, bit 1 left Alt). The front ends do not tell left from right, so Ctrl and Alt
    // count as the left ones.
    std::uint16_t bios_extended_shift_flags() const;
    // DOS function 08h: reads one character without echo. Keys without a character give 0.
    std::uint8_t dos_read_char();
    // DOS function 0Ch with AL = 0: discards the keys waiting in the keyboard buffer.
    void dos_flush();

    long keys_read() const { return keys_read_; }

  private:
    KeySource* source_ = nullptr;
    long keys_read_ = 0;
    std::uint8_t shift_flags_ = shift_flags::kNone;
};

}  // namespace jot::machine

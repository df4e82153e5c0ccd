// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The DOS environment the program is started with: NAME=value strings that whoever starts it
// (the front end, as COMMAND.COM would) sets beforehand, and that the program reads as a DOS
// program reads the environment block its PSP points to. The block has a fixed size, as DOS's
// has; a string that does not fit is not set.

#include <array>
#include <cstddef>
#include <string_view>

namespace jot::machine {

class Environment {
  public:
    static constexpr std::size_t kBlockSize = 512;

    // Sets NAME=value, in place of an earlier value of the name; the name goes in upper case,
    // as DOS's SET puts it. False, with the block as it was, when the name is empty or holds
    // '=' or a zero byte, the value holds a zero byte, or the string does not fit.
    bool set(std::string_view name, std::string_view value);
    // The value of the name in any letter case; empty when it is not set.
    std::string_view value(std::string_view name) const;

  private:
    // Where NAME=value of the name begins, or used_ when it is not set.
    std::size_t find(std::string_view name) const;
    void remove_at(std::size_t at);

    // NAME=value strings, each ending in a zero byte, one after another.
    std::array<char, kBlockSize> block_{};
    std::size_t used_ = 0;
};

}  // namespace jot::machine

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The DOS environment the program is started with: NAME=value strings. Whoever starts the
// program (the front end, as COMMAND.COM would) sets them beforehand. The program reads them as
// a DOS program reads the environment block its PSP points to. The block has a fixed size, as
// DOS's has, and a string that does not fit is not set.

#include <array>
#include <cstddef>
#include <string_view>

namespace jot::machine {

class Environment {
  public:
    static constexpr std::size_t kBlockSize = 512;

    // Sets NAME=value, in place of an earlier value of the name. The name goes in upper case,
    // as DOS's SET puts it. Returns false, and leaves the block as it was, when the name is
    // empty or holds '=' or a zero byte, when the value holds a zero byte, or when the string
    // does not fit.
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

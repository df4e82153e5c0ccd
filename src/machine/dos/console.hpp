// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The DOS console's standard output, where the program writes its start-up and fatal messages.

#include <string>
#include <string_view>

namespace jot::machine {

class ConsoleSink {
  public:
    virtual ~ConsoleSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

class Console {
  public:
    // Without a sink the bytes go to the host's standard output at once.
    void attach(ConsoleSink* sink) { sink_ = sink; }
    void write(std::string_view bytes);
    // Everything written so far, for tests and for front ends that show it after the run.
    const std::string& written() const { return written_; }

  private:
    ConsoleSink* sink_ = nullptr;
    std::string written_;
};

}  // namespace jot::machine

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh host directory for one test, removed with everything in it afterwards.

#include <string>
#include <string_view>

namespace jot::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

    // Writes a file (creating its directories) and reads one back.
    void write(std::string_view name, std::string_view bytes) const;
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;

  private:
    std::string path_;
};

}  // namespace jot::test

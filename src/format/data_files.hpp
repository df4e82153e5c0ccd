// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data files, each named once here. The program opens font.14 and the dictionary pair
// through DOS; the front end loads the ROM font into the machine. A name is a path
// below a drive's root. The host writes it with "/" (the installed data, the user's drive C:, a
// test's scratch drive). The program writes it with "\" after the start-up drive, and after
// "c:" when that drive has none.

#include <array>
#include <cstddef>
#include <string_view>

namespace jot::format {

// N counts the literal's terminating NUL.
template <std::size_t N>
class DataFile {
  public:
    consteval explicit DataFile(const char (&host)[N]) {
        for (std::size_t i = 0; i + 1 < N; ++i) {
            host_[i] = host[i];
            on_c_[kDriveRoot.size() + i] = host[i] == '/' ? '\\' : host[i];
        }
        for (std::size_t i = 0; i < kDriveRoot.size(); ++i)
            on_c_[i] = kDriveRoot[i];
    }

    // "font/font.14": below a host directory that stands for a drive.
    constexpr std::string_view host() const { return {host_.data(), N - 1}; }
    constexpr const char* host_c_str() const { return host_.data(); }
    // "c:\font\font.14": on drive C:.
    constexpr std::string_view on_c() const { return {on_c_.data(), kDriveRoot.size() + N - 1}; }
    // "\font\font.14": below any drive, after its letter and colon.
    constexpr std::string_view dos() const { return on_c().substr(kDriveRoot.size() - 1); }
    // "font": the folder the file lies in.
    constexpr std::string_view folder() const { return host().substr(0, host().rfind('/')); }
    // "font.14": the file's own name, as in a folder of its own (mkjisyo's DIR).
    constexpr std::string_view name() const { return host().substr(host().rfind('/') + 1); }

  private:
    static constexpr std::string_view kDriveRoot = "c:\\";
    std::array<char, N> host_{};
    std::array<char, kDriveRoot.size() + N> on_c_{};
};

inline constexpr DataFile kFont14File{"font/font.14"};
inline constexpr DataFile kRomFontFile{"font/rom8x8.fnt"};
inline constexpr DataFile kIndexFile{"dic/jisyo.idx"};
inline constexpr DataFile kDictionaryFile{"dic/jisyo.dic"};

// The program's own DOS path, as the front ends hand it over in its first argument: the data
// files are looked for on its drive first.
inline constexpr std::string_view kProgramPath = "C:\\JOT.EXE";
inline constexpr std::string_view kRamProgramPath = "C:\\JOTRAM.EXE";

}  // namespace jot::format

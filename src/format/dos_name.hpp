// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DOS file names (8.3): a base of 1 to 8 characters, optionally followed by a "." and an
// extension of at most 3. Every character is a printable ASCII one that DOS allows in a name.
// The program checks its file name against this rule. The machine's DOS gives a short alias to
// host names that break it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace jot::format {

inline constexpr std::size_t kDosBaseLength = 8;
inline constexpr std::size_t kDosExtensionLength = 3;
inline constexpr std::size_t kDosNameLength = kDosBaseLength + 1 + kDosExtensionLength;
inline constexpr char kDosExtensionDot = '.';
// Printable, but refused by DOS in a name: separators, wildcards, redirections and the
// characters of its command line's switches and lists.
inline constexpr std::string_view kDosForbiddenCharacters = "/\\\"[]:;*<>|+=,?";
inline constexpr std::uint8_t kFirstDosNameByte = 0x21;  // the blank is not one
inline constexpr std::uint8_t kLastDosNameByte = 0x7E;

constexpr bool dos_name_character(char c) {
    const auto b = static_cast<std::uint8_t>(c);
    return b >= kFirstDosNameByte && b <= kLastDosNameByte &&
           kDosForbiddenCharacters.find(c) == std::string_view::npos;
}

constexpr bool valid_dos_name(std::string_view name) {
    if (name.empty() || name.size() > kDosNameLength || name.front() == kDosExtensionDot)
        return false;
    const auto dot = name.find(kDosExtensionDot);
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (base.size() > kDosBaseLength || extension.size() > kDosExtensionLength) return false;
    if (extension.find(kDosExtensionDot) != std::string_view::npos) return false;
    return std::all_of(base.begin(), base.end(), dos_name_character) &&
           std::all_of(extension.begin(), extension.end(), dos_name_character);
}

}  // namespace jot::format

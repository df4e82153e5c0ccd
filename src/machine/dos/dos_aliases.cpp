// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/dos/dos_aliases.hpp"

#include <algorithm>
#include <vector>

#include "format/dos_name.hpp"
#include "format/sjis.hpp"
#include "format/utf8.hpp"

namespace jot::machine {
namespace {

// Six characters, "~" and one digit fill the eight of a DOS base; numbered_alias cuts the base
// further for longer numbers.
constexpr std::size_t kStemBaseLength = 6;
constexpr std::size_t kNumberMarkLength = 1;
constexpr char kNumberMark = '~';
constexpr char kReplacement = '_';
constexpr char kBlank = ' ';
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstBeyondAscii = 0x80;

std::string upper(std::string_view name) {
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return format::ascii_upper(c); });
    return out;
}

// Appends the DOS form of a part of a host name. Blanks and dots are dropped, and letters go to
// upper case. A character that DOS refuses, or one beyond ASCII (a UTF-8 sequence, or a byte
// that starts none), becomes one "_". Returns false at a control character.
bool append_dos_form(std::string_view part, std::string& out) {
    while (!part.empty()) {
        // Where char is signed, a byte from 80h up would be negative and pass for a control
        // character in the test below.
        const auto b = static_cast<unsigned char>(part.front());
        std::size_t length = 1;
        if (b < kFirstPrintable || b == kDelete) return false;
        if (b >= kFirstBeyondAscii) {
            // The whole sequence is skipped for one "_", so the nine bytes of "日本語" give "___".
            length = format::decode_utf8(part).length;
            out.push_back(kReplacement);
        } else if (part.front() != kBlank && part.front() != format::kDosExtensionDot) {
            const char c = part.front();
            out.push_back(format::dos_name_character(c) ? format::ascii_upper(c) : kReplacement);
        }
        part.remove_prefix(std::min(length, part.size()));
    }
    return true;
}

}  // namespace

std::optional<AliasStem> alias_stem(std::string_view host_name) {
    // A leading dot hides a host file; it starts no extension.
    const auto start = host_name.find_first_not_of(format::kDosExtensionDot);
    // A name of dots alone becomes an empty view here, since substr at npos would throw; its base
    // then turns into "_" below.
    const std::string_view name =
        start == std::string_view::npos ? std::string_view{} : host_name.substr(start);
    const auto dot = name.rfind(format::kDosExtensionDot);
    AliasStem stem;
    if (!append_dos_form(name.substr(0, dot), stem.base)) return std::nullopt;
    if (dot != std::string_view::npos && !append_dos_form(name.substr(dot + 1), stem.extension))
        return std::nullopt;
    if (stem.base.empty()) stem.base.push_back(kReplacement);
    // The cut comes after the conversion, so it splits no UTF-8 sequence. The min matters:
    // resizing to a greater length would pad a short base with NULs.
    stem.base.resize(std::min(stem.base.size(), kStemBaseLength));
    stem.extension.resize(std::min(stem.extension.size(), format::kDosExtensionLength));
    return stem;
}

std::optional<std::string> numbered_alias(const AliasStem& stem, unsigned number) {
    const std::string digits = std::to_string(number);
    // Six digits are the most that fit: with seven, "~" and the digits fill all eight places. This
    // is also what ends the search in give_alias.
    if (number == 0 || kNumberMarkLength + digits.size() >= format::kDosBaseLength)
        return std::nullopt;
    // Number 12 leaves 8 - 1 - 2 = 5 characters, so MEMO-2 gives MEMO-~12.
    const std::size_t room = format::kDosBaseLength - kNumberMarkLength - digits.size();
    std::string alias = stem.base.substr(0, std::min(room, stem.base.size()));
    alias += kNumberMark;
    alias += digits;
    if (!stem.extension.empty()) alias += format::kDosExtensionDot + stem.extension;
    return alias;
}

void DosAliases::give_alias(Directory& directory, const std::string& long_name) {
    const auto stem = alias_stem(long_name);
    if (!stem) return;
    // This refers into the map, so each ++next below is kept, and the stem's next long name does
    // not try the used numbers again.
    unsigned& next =
        directory.next_number.try_emplace(stem->base + kNumberMark + stem->extension, 1)
            .first->second;
    for (auto alias = numbered_alias(*stem, next); alias; alias = numbered_alias(*stem, ++next)) {
        // The insert both tests the alias and claims it. A count for each stem is not enough: from
        // number 10 on, MEMO-2 and MEMO-3 are both cut to MEMO-, and both could give MEMO-~10.
        if (!directory.taken.insert(*alias).second) continue;
        directory.aliases.emplace(long_name, *alias);
        directory.long_names.emplace(*alias, long_name);
        // The return skips the loop's own increment.
        ++next;
        return;
    }
}

void DosAliases::learn(const std::string& directory, std::span<const std::string> entries) {
    Directory& known = directories_.try_emplace(directory).first->second;
    std::vector<std::string> long_names;
    for (const std::string& entry : entries) {
        // Aliases wait until the DOS names are all in `taken`. If MEMO-2~1.MD is a real entry,
        // memo-2024.md gets MEMO-2~2.MD, wherever the two stand in the list.
        if (format::valid_dos_name(entry)) {
            known.taken.insert(upper(entry));
        } else if (!known.aliases.contains(entry)) {
            long_names.push_back(entry);
        }
    }
    std::sort(long_names.begin(), long_names.end());
    for (const std::string& long_name : long_names)
        give_alias(known, long_name);
}

std::optional<std::string> DosAliases::reserve(const std::string& directory,
                                               std::span<const std::string> entries,
                                               const std::string& long_name) {
    learn(directory, entries);
    Directory& known = directories_[directory];
    // A name that has its alias keeps it, so a second call returns the same one and uses up no
    // number.
    if (!format::valid_dos_name(long_name) && !known.aliases.contains(long_name))
        give_alias(known, long_name);
    return alias_of(directory, long_name);
}

std::optional<std::string> DosAliases::alias_of(const std::string& directory,
                                                std::string_view name) const {
    const auto known = directories_.find(directory);
    if (known == directories_.end()) return std::nullopt;
    const auto alias = known->second.aliases.find(name);
    if (alias == known->second.aliases.end()) return std::nullopt;
    return alias->second;
}

std::optional<std::string> DosAliases::long_name_of(const std::string& directory,
                                                    std::string_view dos_name) const {
    const auto known = directories_.find(directory);
    if (known == directories_.end()) return std::nullopt;
    const auto& long_names = known->second.long_names;
    const std::string name = upper(dos_name);
    if (const auto whole = long_names.find(name); whole != long_names.end()) return whole->second;
    // A valid DOS name is not split: with README~1 given to "readme-long", README~1.TXT stays a
    // name of its own and does not become "readme-long.TXT".
    if (format::valid_dos_name(dos_name)) return std::nullopt;
    // The longest alias that the name starts with, up to one of its dots.
    for (auto dot = name.rfind(format::kDosExtensionDot); dot != std::string::npos && dot > 0;
         dot = name.rfind(format::kDosExtensionDot, dot - 1)) {
        const auto alias = long_names.find(std::string_view(name).substr(0, dot));
        // The tail comes from the name as passed, so ".save" keeps its letter case. The dot's
        // place holds in both strings because upper changes no length.
        if (alias != long_names.end()) return alias->second + std::string(dos_name.substr(dot));
    }
    return std::nullopt;
}

}  // namespace jot::machine

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Short DOS names for host names that are not DOS names. They are made as DOS hosts make them
// for long names: "memo-2024.md" is MEMO-2~1.MD, "notes.ja.txt" is NOTESJ~1.TXT, and
// "日本語.txt" is ___~1.TXT. An alias is unique in its directory. Once given, it stands for its
// long name for the rest of the run. Long names first seen together are numbered in the order
// of their names. A host name with a control character gets no alias: no DOS name could carry
// it.

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace jot::machine {

// What an alias is made of: the host name's base and its last extension. The base drops its
// leading dots, its blanks and its other dots. Both are in upper case, and each character that
// DOS refuses or that lies beyond ASCII becomes "_". The base is cut to its first 6
// characters, and the extension to 3.
struct AliasStem {
    std::string base;
    std::string extension;
};
std::optional<AliasStem> alias_stem(std::string_view host_name);

// The alias of a stem with its number ("MEMO-2~1.MD"). A number of more digits cuts the base
// further. Gives nothing when the number leaves no room for a character of the base.
std::optional<std::string> numbered_alias(const AliasStem& stem, unsigned number);

// The aliases of the long names in the host directories seen so far.
class DosAliases {
  public:
    // Gives an alias to each long name among a directory's entries that has none yet. The
    // names are taken in order, and each gets the lowest number that no entry or alias of the
    // directory has.
    void learn(const std::string& directory, std::span<const std::string> entries);

    // Gives a long name that is not among the directory's entries (a file about to be made)
    // the lowest free number, after the entries have theirs. Once the file is made, its alias
    // names it, as the alias of an entry does. Returns the alias, or nothing when the name can
    // have none.
    std::optional<std::string> reserve(const std::string& directory,
                                       std::span<const std::string> entries,
                                       const std::string& long_name);

    // The alias of a learnt entry. Gives nothing for a DOS name, a name with a control
    // character, or a name not learnt.
    std::optional<std::string> alias_of(const std::string& directory, std::string_view name) const;

    // The entry that a DOS name stands for through an alias, in any letter case: the alias's
    // long name. A name that is no DOS name but an alias followed by "." and more (the rescue
    // name MEMO-2~1.MD.save) gives the long name followed by the same (memo-2024.md.save).
    std::optional<std::string> long_name_of(const std::string& directory,
                                            std::string_view dos_name) const;

  private:
    struct Directory {
        std::map<std::string, std::string, std::less<>> aliases;     // long name: alias
        std::map<std::string, std::string, std::less<>> long_names;  // alias: long name
        std::set<std::string, std::less<>> taken;  // the entries' DOS names and the aliases, upper
        std::map<std::string, unsigned>
            next_number;  // by stem: where the search for a free one starts
    };
    void give_alias(Directory& directory, const std::string& long_name);

    std::map<std::string, Directory, std::less<>> directories_;
};

}  // namespace jot::machine

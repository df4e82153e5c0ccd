// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/rescue_notes.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "format/unicode_sjis.hpp"
#include "format/utf8.hpp"
#include "host/rescue_origin.hpp"

namespace jot::host {
namespace {

namespace fs = std::filesystem;

// As many as the program's rescue may make.
constexpr int kRescueNames = 100;

// Whether a rescue on drive C: may be the text's. It may be when its record names the text's
// file, or when it has no record to trust (an older jot kept none). So no rescue of the text
// goes untold.
bool may_be_for(const std::string& rescue, const std::optional<std::string>& text) {
    const auto origin = read_rescue_origin(rescue);
    return !origin || !text || same_text_file(*origin, *text);
}

// The rescues of `name` in the directory, in the order the rescue takes their names. The
// directory is read once: a rescue name is looked up in it as the DOS layer looks names up.
void add_rescues_in(const fs::path& directory, const std::string& name,
                    std::vector<std::string>& found) {
    std::error_code ec;
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(directory, ec)) {
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec)) entries.push_back(entry.path());
    }
    for (int n = 0; n < kRescueNames; ++n) {
        const std::string rescue = name + (n == 0 ? ".save" : ".save." + std::to_string(n));
        for (const fs::path& entry : entries) {
            if (same_dos_name(entry.filename().string(), rescue)) found.push_back(entry.string());
        }
    }
}

const char* reason(machine::DosError error) {
    switch (error) {
        case machine::DosError::kDiskFull:
            return "the disk is full";
        case machine::DosError::kAccessDenied:
            return "no directory could be written";
        case machine::DosError::kWriteFault:
            return "a write failed";
        default:
            return "no file could be made";
    }
}

}  // namespace

std::vector<std::string> earlier_rescues(std::string_view dos_name, std::string_view display_name,
                                         const machine::DosFiles& files) {
    std::vector<std::string> found;
    // Where the program keeps the text: an existing file where it is, a new text under its
    // display name in the current directory.
    const bool exists = files.get_attributes(dos_name).has_value();
    const auto beside = files.host_path(exists ? dos_name : display_name);
    if (beside) {
        const fs::path file(*beside);
        add_rescues_in(file.parent_path(), file.filename().string(), found);
    }
    const auto on_c = files.host_path("C:\\" + std::string(display_name));
    std::error_code ec;
    if (!on_c || (beside && fs::equivalent(fs::path(*on_c).parent_path(),
                                           fs::path(*beside).parent_path(), ec)))
        return found;
    // Drive C: holds the rescues of every text of the name: only those that may be this one's.
    std::vector<std::string> kept_on_c;
    add_rescues_in(fs::path(*on_c).parent_path(), std::string(display_name), kept_on_c);
    for (const std::string& rescue : kept_on_c) {
        if (may_be_for(rescue, beside)) found.push_back(rescue);
    }
    return found;
}

std::string earlier_rescues_note(const std::vector<std::string>& rescues) {
    if (rescues.empty()) return {};
    std::string note = rescues.size() == 1
                           ? "jot: a text kept from an earlier run that ended without saving is in "
                           : "jot: texts kept from earlier runs that ended without saving are in ";
    for (std::size_t i = 0; i < rescues.size(); ++i)
        note += (i == 0 ? "" : ", ") + rescues[i];
    return note + "\n";
}

std::string earlier_rescues_words(const std::vector<std::string>& rescues,
                                  const std::string& current_directory) {
    if (rescues.empty()) return {};
    const fs::path first(rescues.front());
    const fs::path relative = first.lexically_relative(current_directory);
    const bool below = !relative.empty() && *relative.begin() != "..";
    const std::string name = below ? relative.string() : first.string();
    if (rescues.size() == 1) return "前回の退避: " + name;
    return "前回の退避 " + std::to_string(rescues.size()) + "件: " + name + " ほか";
}

std::string program_words(std::string_view utf8, std::size_t limit) {
    std::string sjis;
    while (!utf8.empty() && sjis.size() < limit) {
        const format::Utf8Char c = format::decode_utf8(utf8);
        utf8.remove_prefix(std::max<std::size_t>(1, std::min(c.length, utf8.size())));
        const auto code = c.status == format::Utf8Status::kValid ? format::sjis_of_unicode(c.code)
                                                                 : std::optional<std::uint16_t>{};
        if (!code) {
            sjis += '?';
        } else if (*code > 0xFF) {
            if (sjis.size() + 2 > limit) break;
            sjis += static_cast<char>(*code >> 8);
            sjis += static_cast<char>(*code & 0xFF);
        } else {
            sjis += static_cast<char>(*code);
        }
    }
    return sjis;
}

bool record_rescue_on_drive_c(const shell::Program::Rescue& rescue,
                              const machine::DosFiles& files) {
    if (rescue.dos_name.empty() || rescue.text_path.empty()) return false;
    const auto kept = files.host_path(rescue.dos_name);
    const auto text = files.host_path(rescue.text_path);
    const auto drive_c = files.host_path("C:\\");
    std::error_code ec;
    if (!kept || !text || !drive_c || !fs::equivalent(fs::path(*kept).parent_path(), *drive_c, ec))
        return false;
    return record_rescue_origin(*kept, *text);
}

std::string rescue_report(const shell::Program::Rescue& rescue, const machine::DosFiles& files) {
    if (!rescue.modified) return {};
    if (rescue.dos_name.empty()) {
        return std::string("jot: the modified text could not be kept: ") +
               reason(files.last_error()) + "\n";
    }
    const std::string host = files.host_path(rescue.dos_name).value_or(rescue.dos_name);
    return "jot: the modified text was not saved; it was kept in " + host + "\n";
}

}  // namespace jot::host

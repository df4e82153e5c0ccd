/*
 * Looks for rescue files by trying fixed names, first beside the file and then in the root of
 * drive C:, and words what it finds as one line. A separate report turns the outcome of this run's
 * rescue into a line, naming the host path or the reason it failed. The notes end in a newline, or
 * are empty when there is nothing to tell.
 */
#include "frontend/common/rescue_notes.hpp"

#include <filesystem>
#include <system_error>

namespace jot::frontend {
namespace {

namespace fs = std::filesystem;

// As many as the program's rescue may make.
constexpr int kRescueNames = 100;

void add_rescues_beside(const fs::path& file, std::vector<std::string>& found) {
    std::error_code ec;
    // Every name is tried, without stopping at the first gap: FILE.save.2 is found even when
    // FILE.save.1 has been deleted.
    for (int n = 0; n < kRescueNames; ++n) {
        const std::string suffix = n == 0 ? ".save" : ".save." + std::to_string(n);
        const fs::path rescue = file.string() + suffix;
        // With ec given, a path that cannot be examined counts as absent instead of throwing.
        if (fs::is_regular_file(rescue, ec)) found.push_back(rescue.string());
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

std::vector<std::string> earlier_rescues(const std::string& host_file, const std::string& c_drive) {
    std::vector<std::string> found;
    const fs::path file(host_file);
    add_rescues_beside(file, found);
    std::error_code ec;
    const fs::path fallback = fs::path(c_drive) / file.filename();
    // Compares the directories themselves, not their spelling, so one directory is not searched
    // twice. An error gives false, and the fallback is searched too.
    if (!fs::equivalent(fallback.parent_path(), file.parent_path(), ec))
        add_rescues_beside(fallback, found);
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

std::string rescue_report(const shell::Program::Rescue& rescue, const machine::DosFiles& files) {
    if (!rescue.modified) return {};
    if (rescue.dos_name.empty()) {
        return std::string("jot: the modified text could not be kept: ") +
               reason(files.last_error()) + "\n";
    }
    const std::string host = files.host_path(rescue.dos_name).value_or(rescue.dos_name);
    return "jot: the modified text was not saved; it was kept in " + host + "\n";
}

}  // namespace jot::frontend

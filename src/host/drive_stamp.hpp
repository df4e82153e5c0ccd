// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which installed data the copies on the user's drive C: were made from. For each file, the
// stamp records its size, modification time and a checksum of its bytes, when the copy was
// made or brought up to date. Comparing the installed files with it tells a newer installation
// (a new package, a rebuilt build tree) from the one the copies came from. The time only spares
// the checksum. A file of the recorded size and time is taken as the recorded one. Any other
// file is read through, so that a file written again with the same bytes is no newer.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace jot::host {

struct InstalledVersion {
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    std::uint64_t checksum = 0;
    bool operator==(const InstalledVersion&) const = default;
};

// The same bytes, whenever they were written.
inline bool same_content(const InstalledVersion& a, const InstalledVersion& b) {
    return a.size == b.size && a.checksum == b.checksum;
}

// By the file's name below the drive's root ("dic/jisyo.dic").
using DriveStamp = std::map<std::string, InstalledVersion>;

// The installed file as it is now, or `recorded` when its size and time are those recorded.
// Gives nothing when the file cannot be read.
std::optional<InstalledVersion> installed_version(const std::filesystem::path& file,
                                                  const InstalledVersion* recorded);

// Gives nothing when there is no stamp, or the file is not one. The copies are then judged by
// their sizes.
std::optional<DriveStamp> read_drive_stamp(const std::filesystem::path& path);
// Writes the stamp whole before it takes the name. Returns false when it could not be written,
// which costs only the checksums of the next start.
bool write_drive_stamp(const std::filesystem::path& path, const DriveStamp& stamp);

}  // namespace jot::host

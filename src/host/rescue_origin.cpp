// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/rescue_origin.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "host/drive_files.hpp"
#include "machine/dos/dos_drives.hpp"
#include "machine/host/host_io.hpp"

namespace jot::host {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRecordSuffix = ".from";
// A host path and the line's end: a longer record is none of ours.
constexpr std::size_t kRecordLimit = 4097;
// The record names the user's own files: for the user alone, as the drive is.
constexpr mode_t kRecordMode = 0600;

bool older(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The path the record holds, without the line's end written after it.
std::optional<std::string> path_of_line(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.front() != '/' || bytes.back() != '\n') return std::nullopt;
    bytes.remove_suffix(1);
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    return std::string(bytes);
}

}  // namespace

bool same_dos_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return machine::DosDrives::upper(x) == machine::DosDrives::upper(y);
           });
}

std::string origin_record_of(const std::string& rescue) {
    return rescue + std::string(kRecordSuffix);
}

bool record_rescue_origin(const std::string& rescue, const std::string& origin) {
    const std::string record = origin_record_of(rescue);
    std::string error;
    if (write_whole(record, origin + "\n", kRecordMode, error)) return true;
    // A record left by an earlier rescue of this name would tell of another file.
    ::unlink(record.c_str());
    return false;
}

std::optional<std::string> read_rescue_origin(const std::string& rescue) {
    struct stat kept {};
    if (::lstat(rescue.c_str(), &kept) != 0) return std::nullopt;
    const std::string record = origin_record_of(rescue);
    machine::HostDescriptor in(machine::open_regular_file(record.c_str(), O_RDONLY | O_NOFOLLOW));
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || older(st.st_mtim, kept.st_mtim))
        return std::nullopt;
    std::array<std::uint8_t, kRecordLimit + 1> bytes{};
    const std::int64_t got = machine::read_at(in.get(), bytes, 0);
    if (got <= 0 || static_cast<std::size_t>(got) > kRecordLimit) return std::nullopt;
    return path_of_line(
        {reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(got)});
}

bool same_text_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    const fs::path first(a);
    const fs::path second(b);
    if (fs::exists(first, ec) && fs::exists(second, ec)) return fs::equivalent(first, second, ec);
    return first.parent_path() == second.parent_path() &&
           same_dos_name(first.filename().string(), second.filename().string());
}

}  // namespace jot::host

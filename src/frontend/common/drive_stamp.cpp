/*
 * Identifies a file by its size, modification time and checksum, and keeps such records, by file
 * name, in a small text file. write_drive_stamp writes a header line and one line for each record,
 * and read_drive_stamp turns them back into a DriveStamp. A record read this way can be handed to
 * installed_version, which then skips the checksum when size and time still match.
 */
#include "frontend/common/drive_stamp.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <sstream>

#include "frontend/common/drive_files.hpp"
#include "machine/host_io.hpp"

namespace jot::frontend {
namespace {

// The stamp's first line: a stamp of another form is no stamp.
constexpr std::string_view kStampHeader = "jot drive stamp 1";
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
// FNV-1a, 64 bits: quick over a megabyte, and any changed byte changes it.
constexpr std::uint64_t kChecksumStart = 0xCBF29CE484222325u;
constexpr std::uint64_t kChecksumPrime = 0x100000001B3u;

std::optional<std::uint64_t> checksum_of(int fd) {
    std::uint64_t sum = kChecksumStart;
    const bool read = for_each_chunk(fd, [&sum](std::span<const std::uint8_t> chunk) {
        for (const std::uint8_t b : chunk)
            sum = (sum ^ b) * kChecksumPrime;
        return true;
    });
    if (!read) return std::nullopt;
    return sum;
}

}  // namespace

std::optional<InstalledVersion> installed_version(const std::filesystem::path& file,
                                                  const InstalledVersion* recorded) {
    // The size, the time and the checksum all come from this one descriptor, so they describe the
    // same file even if the path is given to another meanwhile.
    machine::HostDescriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0) return std::nullopt;
    InstalledVersion now{static_cast<std::uint64_t>(st.st_size),
                         st.st_mtim.tv_sec * kNanosecondsPerSecond + st.st_mtim.tv_nsec, 0};
    // With size and time unchanged, the recorded checksum is taken over and the contents are not
    // read.
    if (recorded != nullptr && recorded->size == now.size &&
        recorded->modified_ns == now.modified_ns) {
        return *recorded;
    }
    const auto sum = checksum_of(in.get());
    if (!sum) return std::nullopt;
    now.checksum = *sum;
    return now;
}

std::optional<DriveStamp> read_drive_stamp(const std::filesystem::path& path) {
    const auto text = read_whole(path);
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    std::string line;
    if (!std::getline(in, line) || line != kStampHeader) return std::nullopt;
    DriveStamp stamp;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        InstalledVersion version;
        // Fields are split at blanks, so a name must hold none. One line that does not parse, even
        // an empty one, rejects the whole stamp.
        if (!(fields >> name >> version.size >> version.modified_ns >> std::hex >>
              version.checksum)) {
            return std::nullopt;
        }
        stamp[name] = version;
    }
    return stamp;
}

bool write_drive_stamp(const std::filesystem::path& path, const DriveStamp& stamp) {
    std::ostringstream out;
    out << kStampHeader << '\n';
    for (const auto& [name, version] : stamp) {
        // std::hex stays set on the stream, so std::dec must follow: otherwise the next record's
        // size of 16 would be written as 10 and read back as ten.
        out << name << ' ' << version.size << ' ' << version.modified_ns << ' ' << std::hex
            << version.checksum << std::dec << '\n';
    }
    std::string error;
    return write_whole(path, out.str(), kCopyMode, error);
}

}  // namespace jot::frontend

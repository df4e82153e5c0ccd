// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/drive_stamp.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "host/drive_files.hpp"
#include "machine/host/host_io.hpp"

namespace jot::host {
namespace {

// The stamp's first line: a stamp of another form is no stamp.
constexpr std::string_view kStampHeader = "jot drive stamp 1";
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
// FNV-1a, 64 bits: quick over a megabyte, and any changed byte changes it.
constexpr std::uint64_t kChecksumStart = 0xCBF29CE484222325u;
constexpr std::uint64_t kChecksumPrime = 0x100000001B3u;

std::optional<std::uint64_t> checksum_of(int fd) {
    // The sum runs on across chunks, so the result does not depend on how the reads divide the
    // file. The multiplication wraps modulo 2^64, as unsigned arithmetic does.
    std::uint64_t sum = kChecksumStart;
    const bool read = for_each_chunk(fd, [&sum](std::span<const std::uint8_t> chunk) {
        for (const std::uint8_t b : chunk)
            sum = (sum ^ b) * kChecksumPrime;
        return true;
    });
    if (!read) return std::nullopt;
    return sum;
}

// The stamp is a few lines of text: read and written without C++ streams, which the editor
// does not link (their locale machinery would be mapped at every start).
std::string_view next_line(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A last line without a newline uses up all of the rest. Adding 1 to npos would wrap to 0,
    // remove nothing, and keep read_drive_stamp's loop from ending.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return line;
}

// The next field of blank-separated ones; empty when there is none.
std::string_view next_field(std::string_view& line) {
    const std::size_t start = line.find_first_not_of(" \t");
    // Empties the caller's line as well as returning an empty field.
    if (start == std::string_view::npos) return line = {};
    line.remove_prefix(start);
    // The last field has no blank after it; min turns npos into the line's length.
    const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(end);
    return field;
}

template <typename Number>
bool parse_number(std::string_view field, Number& out, int base) {
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, out, base);
    // The whole field has to be a number: "12x" stops at the x and is refused, as is a value too
    // large for the type.
    return !field.empty() && error == std::errc() && stop == end;
}

template <typename Number>
void append_number(std::string& out, Number value, int base) {
    // The longest value, a 64-bit number in base 10, takes 20 characters with any sign, so
    // to_chars cannot run out of room and its error is not checked.
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value, base);
    out.append(digits, result.ptr);
}

}  // namespace

std::optional<InstalledVersion> installed_version(const std::filesystem::path& file,
                                                  const InstalledVersion* recorded) {
    machine::HostDescriptor in(machine::open_regular_file(file.c_str(), O_RDONLY));
    struct stat st {};
    // The size and time come from the open descriptor, so they describe the same file that the
    // checksum reads, even if the path is replaced meanwhile.
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0) return std::nullopt;
    // Seconds and nanoseconds become one number: 1700000000 s and 5 ns give 1700000000000000005.
    // The checksum stays 0 until it is computed below.
    InstalledVersion now{static_cast<std::uint64_t>(st.st_size),
                         st.st_mtim.tv_sec * kNanosecondsPerSecond + st.st_mtim.tv_nsec, 0};
    // A null `recorded` always leads to the full reading.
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
    std::string_view rest = *text;
    if (next_line(rest) != kStampHeader) return std::nullopt;
    DriveStamp stamp;
    // A stamp with only its header gives an empty map, not nullopt.
    while (!rest.empty()) {
        std::string_view line = next_line(rest);
        const std::string_view name = next_field(line);
        InstalledVersion version;
        // The fields are taken left to right, each call using up its part of the line. One bad or
        // blank line rejects the whole stamp.
        if (name.empty() || !parse_number(next_field(line), version.size, 10) ||
            !parse_number(next_field(line), version.modified_ns, 10) ||
            !parse_number(next_field(line), version.checksum, 16)) {
            return std::nullopt;
        }
        stamp[std::string(name)] = version;
    }
    return stamp;
}

bool write_drive_stamp(const std::filesystem::path& path, const DriveStamp& stamp) {
    std::string out(kStampHeader);
    out += '\n';
    // The map yields the names sorted, so equal stamps give equal bytes. A line reads like
    // "dic/jisyo.dic 1024 1700000000000000005 ff", the checksum in hexadecimal. Names must hold no
    // blanks or newlines, which would split them on reading.
    for (const auto& [name, version] : stamp) {
        out += name + ' ';
        append_number(out, version.size, 10);
        out += ' ';
        append_number(out, version.modified_ns, 10);
        out += ' ';
        append_number(out, version.checksum, 16);
        out += '\n';
    }
    std::string error;
    return write_whole(path, out, kCopyMode, error);
}

}  // namespace jot::host

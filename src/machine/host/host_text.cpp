// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/host/host_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "machine/host/host_files.hpp"
#include "machine/host/host_io.hpp"

namespace jot::machine {
namespace {

// Reads the file's bytes, up to one past kLargestText. Gives nothing when the host fails. The
// buffer is sized by the file, and grown only for a file that grows as it is read: a text of a
// few kilobytes must not make the editor touch a megabyte.
std::optional<std::vector<std::uint8_t>> read_whole(int fd) {
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0 && st.st_size > 0;
    // The extra byte lets an unchanged file end the loop in one pass: for 3000 bytes the capacity
    // is 3001, the read brings 3000, and the short count shows the end. At the cap it lets
    // read_text tell a file of exactly kLargestText from a larger one.
    std::size_t capacity =
        std::min(sized ? static_cast<std::size_t>(st.st_size) : 0, kLargestText) + 1;
    std::vector<std::uint8_t> bytes;
    std::size_t have = 0;
    for (;;) {
        bytes.resize(capacity);
        const std::int64_t n =
            read_at(fd, std::span(bytes).subspan(have), static_cast<std::int64_t>(have));
        if (n < 0) return std::nullopt;
        have += static_cast<std::size_t>(n);
        if (have < capacity || capacity == kLargestText + 1) break;
        // A full buffer may mean more bytes to come. Without a known size the capacity starts at 1
        // and doubles up to the cap.
        capacity = std::min(capacity * 2, kLargestText + 1);
    }
    bytes.resize(have);
    return bytes;
}

}  // namespace

TextProblems HostText::load() {
    if (settings_.host_path.empty()) return {};
    // As the DOS open does: never waiting on a FIFO or a device.
    HostDescriptor file(open_regular_file(settings_.host_path.c_str(), O_RDONLY));
    if (file.get() < 0) return {};
    read_text(file.get());
    return decode_problems_;
}

TextReading HostText::read_text(int fd) {
    TextReading reading;
    decode_problems_ = {};
    const auto host = read_whole(fd);
    if (!host) {
        reading.error = DosError::kReadFault;
        return reading;
    }
    if (host->size() > kLargestText) {
        form_ = TextForm{};
        // The reading keeps its defaults here: as_it_is is true, the text is empty and there is no
        // error.
        return reading;
    }
    DecodedText decoded = decode_text(*host, settings_.encoding, settings_.new_text);
    // On this path form_ and memory_ keep what they held before, since both are set only after a
    // decoding without problems.
    if (!decoded.problems.empty()) {
        decode_problems_ = std::move(decoded.problems);
        reading.error = DosError::kAccessDenied;
        return reading;
    }
    form_ = decoded.form;
    memory_ = std::move(decoded.memory);
    reading.as_it_is = form_.is_programs_own();
    // Copied and not moved, because memory_ must keep its text for the next encode_text in
    // host_form.
    if (!reading.as_it_is) reading.text = memory_.text;
    return reading;
}

bool HostText::is_text(const std::string& host) const {
    // A new text has an empty path and matches no file. When final_target gives nothing, the
    // comparison is false too.
    return !settings_.host_path.empty() && final_target(host) == settings_.host_path;
}

std::optional<std::vector<std::uint8_t>> HostText::host_form(std::span<const std::uint8_t> text) {
    EncodedText encoded = encode_text(text, form_, memory_, alignment_);
    if (encoded.problems.empty()) {
        // Each successful write becomes the memory that the next one is encoded against. A text
        // with problems leaves memory_ as it was.
        memory_ = std::move(encoded.memory);
        failed_write_ = {};
        kept_in_programs_form_ = {};
        return std::move(encoded.bytes);
    }
    if (programs_form_allowed_) {
        kept_in_programs_form_ = std::move(encoded.problems);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    failed_write_ = std::move(encoded.problems);
    return std::nullopt;
}

std::size_t HeldText::read(std::int64_t position, std::span<std::uint8_t> out) const {
    const auto at = static_cast<std::size_t>(position);
    // This also keeps the subtraction below from wrapping around when the position lies past the
    // end.
    if (at >= bytes.size()) return 0;
    const std::size_t n = std::min(out.size(), bytes.size() - at);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, out.begin());
    return n;
}

std::size_t HeldText::write(std::int64_t position, std::span<const std::uint8_t> in) {
    const auto at = static_cast<std::size_t>(position);
    if (at >= kLargestText) return 0;
    // With kLargestText at 1048576, a write of 10 bytes at 1048570 takes only 6.
    const std::size_t n = std::min(in.size(), kLargestText - at);
    // A write that starts past the end leaves a gap, which resize fills with zeros. A write inside
    // the text never shortens it.
    if (at + n > bytes.size()) bytes.resize(at + n);
    std::copy_n(in.begin(), n, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    // Once set, the flag stays set through later empty writes, as nothing here clears it.
    unwritten = unwritten || n > 0;
    return n;
}

}  // namespace jot::machine

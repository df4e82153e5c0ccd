// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/web/web_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "machine/dos/dos_aliases.hpp"

namespace jot::frontend {
namespace {

// Turns a user's file name into one that can be kept, and reads and writes the small files around
// it. A name is first cut to its last part. It then stays as it is when it can be held, or is
// reduced to a DOS name. The record of the open text goes out through write_whole, and comes back
// only if its name passes the same naming rule unchanged. No state is kept between calls.
constexpr std::size_t kLongestHostName = 255;
constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;
constexpr const char* kNameWithoutLetters = "TEXT";
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::string dos_part(std::string_view part, std::size_t length) {
    std::string out;
    for (const char c : part) {
        if (out.size() == length) break;
        const auto u = static_cast<unsigned char>(c);
        // The range test comes first so that bytes of UTF-8 sequences are dropped whatever the
        // locale says. Dropped characters don't count towards the length: "my-long-name" gives
        // MYLONGNA.
        if (u < 0x80 && std::isalnum(u) != 0) out.push_back(static_cast<char>(std::toupper(u)));
    }
    return out;
}

// One line of the record: a name never holds a line end.
std::string one_line(std::string_view s) {
    std::string out(s);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, '_');
    return out;
}

std::string_view last_part(std::string_view file_name) {
    // A name ending in a separator leaves an empty part, which the callers handle.
    const auto slash = file_name.find_last_of("/\\");
    if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
    return file_name;
}

}  // namespace

// read_page_text takes only names that this returns unchanged, so stricter rules here would also
// turn away records already written.
std::string stored_name_for(std::string_view file_name) {
    const std::string_view name = last_part(file_name);
    const bool holdable = !name.empty() && name != "." && name != ".." &&
                          name.size() <= kLongestHostName && machine::alias_stem(name);
    return holdable ? std::string(name) : dos_name_for(file_name);
}

std::string dos_name_for(std::string_view file_name) {
    file_name = last_part(file_name);
    // The last dot divides the name: "notes.tar.gz" becomes NOTESTAR.GZ, and ".profile", with
    // nothing before its dot, becomes TEXT.PRO.
    const auto dot = file_name.find_last_of('.');
    const std::string_view base =
        dot == std::string_view::npos ? file_name : file_name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : file_name.substr(dot + 1);
    std::string name = dos_part(base, kBaseLength);
    if (name.empty()) name = kNameWithoutLetters;
    const std::string ext = dos_part(extension, kExtensionLength);
    if (!ext.empty()) name += "." + ext;
    return name;
}

std::optional<PageText> read_page_text(const std::string& record) {
    std::ifstream in(record, std::ios::binary);
    PageText text;
    // Both lines must be there, though the second may be empty.
    if (!std::getline(in, text.name) || !std::getline(in, text.download_name)) return std::nullopt;
    // The name is the page's own making; anything else (a path) is not a record of it.
    if (text.name.empty() || stored_name_for(text.name) != text.name) return std::nullopt;
    if (text.download_name.empty()) text.download_name = text.name;
    return text;
}

bool write_page_text(const std::string& record, const PageText& text) {
    return write_whole(record, one_line(text.name) + "\n" + one_line(text.download_name) + "\n");
}

std::optional<FileStamp> stamp_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{
        static_cast<std::uint64_t>(st.st_ino), static_cast<std::int64_t>(st.st_size),
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNanosecondsPerSecond + st.st_mtim.tv_nsec};
}

std::optional<std::string> read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives an empty string, not nothing.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool write_whole(const std::string& path, std::string_view bytes) {
    // The temporary file lies beside the target, so the rename stays within one directory.
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out write errors before the test, while the old file is still untouched.
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace jot::frontend

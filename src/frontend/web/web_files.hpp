// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page's files. Drive C: (font, dictionary, learning) and drive D: (the text being edited)
// live under one directory that the page keeps in the browser's storage. Beside them lies a
// record of which text is open, and of the name the user's own file came under. The data the
// page ships (the installed data of a native build, and the sample text) is read from its own
// directory. This code is free of the browser, so that tests can check it natively.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jot::frontend {

struct PageText {
    std::string name;           // its host name on drive D:, which the program sees by its alias
    std::string download_name;  // the user's name of the file, for saving it back
};

// A DOS name (at most 8 characters, a dot and 3 more, in capitals) made from any file name.
// Letters and digits are kept and the rest dropped, and each part is cut to its length. A name
// left without letters or digits before its extension is TEXT.
std::string dos_name_for(std::string_view file_name);

// The name the page keeps a user's file under on drive D:. That is the file's own name (its
// last part, after any "/" or "\\"), as the native editor keeps a long name, when a host
// directory can hold it and an alias can carry it. Otherwise it is dos_name_for's name: for a
// name of nothing, ".", "..", a control character, or more than 255 bytes.
std::string stored_name_for(std::string_view file_name);

// The record of the open text: its name on drive D:, then the download name, a line each.
std::optional<PageText> read_page_text(const std::string& record);
bool write_page_text(const std::string& record, const PageText& text);

// What tells one state of a file from the next: its inode, size and time of last change, to
// the nanosecond the host keeps.
struct FileStamp {
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t changed_ns = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

std::optional<FileStamp> stamp_of(const std::string& path);

// Reads a whole file. Gives nothing when it cannot be read.
std::optional<std::string> read_whole(const std::string& path);
// Writes a whole file under a temporary name, then renames it over the path.
bool write_whole(const std::string& path, std::string_view bytes);

}  // namespace jot::frontend

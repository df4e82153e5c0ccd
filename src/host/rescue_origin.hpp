// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which file a rescue kept on drive C: was for. Such a rescue is named after the text's short
// name alone (C:\MEMO.TXT.save), so the name does not tell /a/MEMO.TXT's rescue from
// /b/MEMO.TXT's. Once the program has made the rescue, a record beside it (MEMO.TXT.save.from)
// keeps the host path of the text's file. The record is the host side's own: the program knows
// only DOS names.

#include <optional>
#include <string>
#include <string_view>

namespace jot::host {

// The record's name beside the rescue.
std::string origin_record_of(const std::string& rescue);

// Writes the record whole under a temporary name made new (never following a link), then gives
// it its name, replacing any record left there by a rescue since removed. When it cannot be
// written, such an old record is removed instead, and the rescue is then taken as one without
// a record. Returns false when no record was written.
bool record_rescue_origin(const std::string& rescue, const std::string& origin);

// The host path that the rescue's record names. Gives nothing when there is no record it can
// trust: no record at all (a rescue made before records were kept); a link; not a regular
// file; not a whole host path followed by a line's end (a host name may hold a line's end
// itself); longer than a host path; or older than the rescue (left by a rescue since removed).
std::optional<std::string> read_rescue_origin(const std::string& rescue);

// Whether two names are one to DOS, which takes them in any letter case.
bool same_dos_name(std::string_view a, std::string_view b);

// Whether two host paths stand for the text of one file: the same file where both are there,
// else names in one directory that DOS takes for one (in any letter case).
bool same_text_file(const std::string& a, const std::string& b);

}  // namespace jot::host

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text file as the DOS layer keeps it for the program: which host file holds the text, the
// form the text has there, and the conversions of the handles that read it or write a text.
// The program sees one form, Shift-JIS with CR LF line ends, whatever the file's own form is. A
// front end sets this up (DosFiles::set_text). Without it, every file is read and written byte
// for byte.
//
// The program creates files only to hold its text: its new file, the unique file of a save
// that is renamed over the text, a rescue. So every file it creates is written in the text's
// form. What the program writes is held, and it goes to the host file, converted, at the
// commit and at the close. The commit thus brings the converted bytes to disk, and a text that
// the form cannot hold fails there.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "machine/dos/dos_error.hpp"
#include "machine/host/text_form.hpp"

namespace jot::machine {

// Far more than any text the program holds, in any form: its 16001 bytes of Shift-JIS are at
// most 48006 bytes of UTF-8. A larger file is handed over as it is, for the program to refuse
// by its size. No file the program writes is held past this size.
inline constexpr std::size_t kLargestText = std::size_t{1} << 20;

struct TextFileSettings {
    std::string host_path;  // the text's final target (links followed); empty for a new text
    EncodingChoice encoding = EncodingChoice::kAuto;
    NewTextForm new_text;
    std::string directory;  // where the text is, or where a new one will be made
};

// How an open of the text for reading goes on.
struct TextReading {
    bool as_it_is = true;            // the host bytes are the program's form
    std::vector<std::uint8_t> text;  // otherwise: the program's form
    DosError error = DosError::kNone;
};

class HostText {
  public:
    explicit HostText(TextFileSettings settings)
        : settings_(std::move(settings)), form_(new_text_form(settings_.new_text)) {}

    // Reads the text file as an open for reading will, and keeps its form. Returns what in the
    // file the program's form cannot hold. Returns no problems when the file cannot be read;
    // the program's own open then reports that.
    TextProblems load();
    TextReading read_text(int fd);
    // Whether the host path is the text file, whatever links lead to it.
    bool is_text(const std::string& host) const;
    // Where the text is, or where a new one will be made; empty when that is not known.
    const std::string& directory() const { return settings_.directory; }
    // Whether the files the program writes take another form than its own.
    bool converts() const { return !form_.is_programs_own(); }
    const TextForm& form() const { return form_; }

    // The bytes that a file the program wrote is to hold. Returns nothing when the file's form
    // cannot hold the text; failed_write() then names what it could not hold.
    std::optional<std::vector<std::uint8_t>> host_form(std::span<const std::uint8_t> text);
    // From now on, a text that the file's form cannot hold is written in the program's own form
    // instead. So a rescue keeps the text, whatever it holds.
    void allow_programs_form() { programs_form_allowed_ = true; }
    // What the last write of a text that failed could not hold (empty after one that worked).
    const TextProblems& failed_write() const { return failed_write_; }
    // What the last write of a text had to leave in the program's own form.
    const TextProblems& kept_in_programs_form() const { return kept_in_programs_form_; }

  private:
    TextFileSettings settings_;
    TextForm form_;
    FormMemory memory_;
    TextAlignment alignment_;  // room to align each text written with the last one
    TextProblems decode_problems_;
    TextProblems failed_write_;
    TextProblems kept_in_programs_form_;
    bool programs_form_allowed_ = false;
};

// What a handle of a converted file holds in the program's form: the text it reads, or what the
// program has written so far.
struct HeldText {
    std::vector<std::uint8_t> bytes;
    bool unwritten = false;  // holds bytes the host file does not have yet

    std::size_t read(std::int64_t position, std::span<std::uint8_t> out) const;
    // Writes fewer bytes than given when the text would grow past kLargestText.
    std::size_t write(std::int64_t position, std::span<const std::uint8_t> in);
};

}  // namespace jot::machine

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The forms a text file takes on the host, and the one form the program edits: Shift-JIS (code
// page 932) with CR LF line ends. A host file is UTF-8 (perhaps behind a byte order mark) or
// Shift-JIS. Its line ends are either all lone LFs, which the program sees as CR LF, or
// anything else, which is kept as it is. Decoding gives the program's form, and what it takes
// to give the file back its own bytes. Encoding writes a text of the program's in the file's
// form, or names what that form cannot hold.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "format/sjis_unicode.hpp"
#include "machine/host/text_alignment.hpp"

namespace jot::machine {

enum class TextEncoding : std::uint8_t { kShiftJis, kUtf8 };
// What --encoding asks for: the file's bytes decide, or the file is taken as the one named.
enum class EncodingChoice : std::uint8_t { kAuto, kUtf8, kShiftJis };
// Which character of its pair a two-form code stands for (format/sjis_unicode.hpp).
enum class UnicodeForm : std::uint8_t { kJis, kMicrosoft };

inline constexpr std::size_t kTwoFormCodes = format::kTwoFormCodes.size();

// How a text is written when its bytes do not tell its form: a new text, or one of ASCII alone
// (which reads the same in either encoding). It also gives the form that a two-form character
// new to a file takes.
struct NewTextForm {
    TextEncoding encoding = TextEncoding::kShiftJis;
    UnicodeForm usual_form = UnicodeForm::kJis;
};

struct TextForm {
    TextEncoding encoding = TextEncoding::kShiftJis;
    bool byte_order_mark = false;
    bool lf_line_ends = false;
    // For each two-form character, the form it takes when the file does not give its own form
    // (a new character): the form the file uses most, or else the usual one.
    std::array<UnicodeForm, kTwoFormCodes> forms{};

    bool is_programs_own() const { return encoding == TextEncoding::kShiftJis && !lf_line_ends; }
};

// A new text's form: LF line ends in UTF-8, CR LF in Shift-JIS.
TextForm new_text_form(const NewTextForm& new_text);

// A two-form code of the program's form of a text, by its offset there, and the form it had.
struct FormAt {
    std::size_t offset = 0;
    UnicodeForm form = UnicodeForm::kJis;
};
// The program's form of the text last read or written, and the forms its two-form codes had.
// The characters that a later text has unchanged then keep their forms.
struct FormMemory {
    std::vector<std::uint8_t> text;
    std::vector<FormAt> forms;  // by offset
};

enum class ProblemKind : std::uint8_t {
    kNoShiftJisForm,  // a character of a UTF-8 file that CP932 lacks
    kNotUtf8,         // bytes of a UTF-8 file that are not UTF-8
    kNoUnicodeForm,   // a code the program wrote that CP932 gives no character for
    kCutUtf8,         // the last character of a UTF-8 file, cut short
};
struct TextProblem {
    ProblemKind kind = ProblemKind::kNotUtf8;
    std::size_t line = 0;                 // from 1
    std::size_t column = 0;               // from 1, in characters
    char32_t character = 0;               // kNoShiftJisForm
    std::array<std::uint8_t, 4> bytes{};  // except for kNoShiftJisForm: the first of the bytes
    std::size_t byte_count = 0;           // all of them
};
// The first few problems of a text in text order, and how many there are in all.
struct TextProblems {
    static constexpr std::size_t kKept = 5;
    std::vector<TextProblem> first;
    std::size_t count = 0;

    bool empty() const { return count == 0; }
    void add(const TextProblem& problem);
    // The last problem takes in the bytes after it.
    void extend_last(std::span<const std::uint8_t> bytes);
};

// Under kAuto, a file that starts with a byte order mark is UTF-8, and a file of ASCII alone
// is `plain`. Otherwise a file that is not UTF-8 (apart from a character cut short at its end)
// is Shift-JIS. A file that is not Shift-JIS is UTF-8. A file that is both is its likelier
// reading (encoding_guess.hpp).
TextEncoding detect_encoding(std::span<const std::uint8_t> host, EncodingChoice choice,
                             TextEncoding plain);

struct DecodedText {
    TextForm form;
    FormMemory memory;  // its text: the program's form
    TextProblems problems;
};
// A Shift-JIS file is taken byte for byte, whatever its bytes: it is the program's own form.
DecodedText decode_text(std::span<const std::uint8_t> host, EncodingChoice choice,
                        const NewTextForm& new_text);

struct EncodedText {
    std::vector<std::uint8_t> bytes;  // only whole when there are no problems
    FormMemory memory;
    TextProblems problems;
};
// A Shift-JIS file gets the program's bytes as they are. In a UTF-8 file, a two-form character
// that the alignment with the last text finds unchanged keeps the form it had. A new one takes
// the form the file uses most (TextForm::forms).
EncodedText encode_text(std::span<const std::uint8_t> text, const TextForm& form,
                        const FormMemory& last, TextAlignment& alignment);
// The same, with room of its own for the alignment.
EncodedText encode_text(std::span<const std::uint8_t> text, const TextForm& form,
                        const FormMemory& last);

}  // namespace jot::machine

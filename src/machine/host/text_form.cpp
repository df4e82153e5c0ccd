// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/host/text_form.hpp"

#include <algorithm>
#include <optional>

#include "format/cp932.hpp"
#include "format/sjis.hpp"
#include "format/utf8.hpp"
#include "machine/host/encoding_guess.hpp"

namespace jot::machine {
namespace {

using Bytes = std::span<const std::uint8_t>;
// Below this value a byte means the same character in both encodings, so it passes through
// unconverted either way.
constexpr std::uint8_t kFirstNonAscii = 0x80;

// Where a character stands, for the messages that name one.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
    // Called once per character, not per byte. Only LF ends a line, so the CR before it takes a
    // column of its own.
    void step(bool line_end) {
        line = line_end ? line + 1 : line;
        column = line_end ? 1 : column + 1;
    }
};

// byte_count records the full length even when the bytes do not all fit; the array then holds just
// the first of them.
TextProblem problem_at(ProblemKind kind, const TextPosition& at, Bytes bytes) {
    TextProblem problem{kind, at.line, at.column};
    problem.byte_count = bytes.size();
    std::copy_n(bytes.begin(), std::min(bytes.size(), problem.bytes.size()), problem.bytes.begin());
    return problem;
}

bool starts_with_byte_order_mark(Bytes host) {
    // The size test comes first, since std::equal would read past the end of a shorter file.
    return host.size() >= format::kUtf8ByteOrderMark.size() &&
           std::equal(format::kUtf8ByteOrderMark.begin(), format::kUtf8ByteOrderMark.end(),
                      host.begin());
}

// Only a file whose every line end is one LF is given CR LF. A file without line ends takes its
// encoding's usual ones, as a new text does.
bool lf_line_ends(Bytes host, TextEncoding encoding) {
    // One CR anywhere, even a lone one, turns the conversion off. A file with both CR LF and bare
    // LF keeps its bytes this way, since a save that strips the CRs could not tell which ones the
    // file had.
    if (std::find(host.begin(), host.end(), format::kCR) != host.end()) return false;
    return std::find(host.begin(), host.end(), format::kLF) != host.end() ||
           encoding == TextEncoding::kUtf8;
}

std::vector<std::uint8_t> with_cr_before_lf(Bytes bytes) {
    std::vector<std::uint8_t> out;
    // The extra eighth is a guess at the number of line ends; with more of them the vector just
    // grows.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (std::uint8_t b : bytes) {
        if (b == format::kLF) out.push_back(format::kCR);
        out.push_back(b);
    }
    return out;
}

std::vector<std::uint8_t> without_cr_before_lf(Bytes bytes) {
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A CR goes only when an LF follows directly. CR CR LF becomes CR LF, and a lone CR stays.
        const bool line_end =
            bytes[i] == format::kCR && i + 1 < bytes.size() && bytes[i + 1] == format::kLF;
        if (!line_end) out.push_back(bytes[i]);
    }
    return out;
}

// The index is the code's place in format::kTwoFormCodes. The forms of a TextForm and the arrays
// of FormCounts are indexed the same way.
std::optional<std::size_t> two_form_index(std::uint16_t code) {
    for (std::size_t i = 0; i < kTwoFormCodes; ++i) {
        if (format::kTwoFormCodes[i].sjis == code) return i;
    }
    return std::nullopt;
}

struct TwoFormUse {
    std::size_t index = 0;
    UnicodeForm form = UnicodeForm::kJis;
};
// The reverse lookup, from a Unicode character to the table index and the form it stands for.
std::optional<TwoFormUse> two_form_use(char32_t character) {
    for (std::size_t i = 0; i < kTwoFormCodes; ++i) {
        if (format::kTwoFormCodes[i].jis_form == character) return TwoFormUse{i, UnicodeForm::kJis};
        if (format::kTwoFormCodes[i].microsoft_form == character)
            return TwoFormUse{i, UnicodeForm::kMicrosoft};
    }
    return std::nullopt;
}

char32_t character_in(std::size_t index, UnicodeForm form) {
    const format::TwoFormCode& pair = format::kTwoFormCodes[index];
    return form == UnicodeForm::kJis ? pair.jis_form : pair.microsoft_form;
}

void append_code(std::vector<std::uint8_t>& out, std::uint16_t code) {
    // A two-byte code goes out lead byte first: 0x8160 becomes 0x81 0x60, while 0x41 stays one
    // byte.
    if (code > 0xFF) out.push_back(static_cast<std::uint8_t>(code >> 8));
    out.push_back(static_cast<std::uint8_t>(code & 0xFF));
}

void append_utf8(std::vector<std::uint8_t>& out, char32_t character) {
    std::array<char, 4> bytes{};
    const std::size_t n = format::encode_utf8(character, bytes);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(static_cast<std::uint8_t>(bytes[i]));
}

// How often a file used each form of each two-form code, and which form it used first. A new
// character takes the form the file uses most.
class FormCounts {
  public:
    void count(const TwoFormUse& use) {
        auto& pair = counts_[use.index];
        // Tested before the count goes up, as a sum of zero is what marks the first use.
        if (pair[0] + pair[1] == 0) first_[use.index] = use.form;
        // The form's enum value picks the slot, and usual() reads slot 0 as kJis. The values must
        // therefore stay 0 for kJis and 1 for kMicrosoft.
        ++pair[static_cast<std::size_t>(use.form)];
    }
    UnicodeForm usual(std::size_t index, UnicodeForm otherwise) const {
        const auto& pair = counts_[index];
        // A tie goes to the form seen first, and a code the file never used takes the caller's
        // default. With 2 and 2 and Microsoft first the answer is Microsoft; with 3 and 2 it is
        // JIS.
        if (pair[0] == pair[1]) return pair[0] == 0 ? otherwise : first_[index];
        return pair[0] > pair[1] ? UnicodeForm::kJis : UnicodeForm::kMicrosoft;
    }

  private:
    std::array<std::array<std::size_t, 2>, kTwoFormCodes> counts_{};
    std::array<UnicodeForm, kTwoFormCodes> first_{};
};

// Appends the Shift-JIS form of a character of the file behind the text. Returns false when the
// character has none.
bool append_shift_jis(char32_t character, FormCounts& counts, FormMemory& memory) {
    std::vector<std::uint8_t>& text = memory.text;
    if (character < kFirstNonAscii) {
        text.push_back(static_cast<std::uint8_t>(character));
    } else if (const auto use = two_form_use(character)) {
        // Recorded before the code is appended, so the offset is that of its first byte. The text
        // only grows, which keeps the offsets in the rising order form_at needs.
        memory.forms.push_back({text.size(), use->form});
        counts.count(*use);
        append_code(text, format::kTwoFormCodes[use->index].sjis);
    } else if (const auto code = format::cp932_code(character)) {
        append_code(text, *code);
    } else {
        // Nothing has been appended here, so the character is left out of the text and the caller
        // reports it.
        return false;
    }
    return true;
}

// Reads byte_order_mark and lf_line_ends from out.form, so both must be set before the call. A
// problem does not stop the loop: the bad part is left out of the text and decoding goes on after
// it.
void decode_utf8_text(Bytes host, const NewTextForm& new_text, DecodedText& out) {
    if (out.form.byte_order_mark) host = host.subspan(format::kUtf8ByteOrderMark.size());
    FormCounts counts;
    TextPosition at;
    std::size_t bad_bytes_end = 0;  // of the last run of bytes that are not UTF-8
    for (std::size_t i = 0; i < host.size();) {
        const format::Utf8Char c = format::decode_utf8(host.subspan(i));
        const bool valid = c.status == format::Utf8Status::kValid;
        const bool line_end = valid && c.code == format::kLF;
        if (c.status == format::Utf8Status::kIncomplete) {
            // A sequence cut off by the end of the file is reported with all the bytes that are
            // left.
            out.problems.add(problem_at(ProblemKind::kCutUtf8, at, host.subspan(i)));
        } else if (!valid) {
            // Bad bytes in a row are named as one run.
            if (i > 0 && i == bad_bytes_end) {
                out.problems.extend_last(host.subspan(i, c.length));
            } else {
                out.problems.add(problem_at(ProblemKind::kNotUtf8, at, host.subspan(i, c.length)));
            }
            bad_bytes_end = i + c.length;
        } else if (line_end && out.form.lf_line_ends) {
            // No CR can be doubled here, as lf_line_ends is set only for a file without any CR.
            out.memory.text.insert(out.memory.text.end(), {format::kCR, format::kLF});
        } else if (!append_shift_jis(c.code, counts, out.memory)) {
            // This problem carries the character itself instead of bytes, since its bytes were
            // valid UTF-8.
            TextProblem problem = problem_at(ProblemKind::kNoShiftJisForm, at, {});
            problem.character = c.code;
            out.problems.add(problem);
        }
        at.step(line_end);
        i += c.length;
    }
    // Done after the whole file is read, when the counts are final.
    for (std::size_t k = 0; k < kTwoFormCodes; ++k)
        out.form.forms[k] = counts.usual(k, new_text.usual_form);
}

// The codes whose characters keep their forms through an alignment.
constexpr auto kTwoFormSjis = [] {
    std::array<std::uint16_t, kTwoFormCodes> codes{};
    for (std::size_t i = 0; i < kTwoFormCodes; ++i)
        codes[i] = format::kTwoFormCodes[i].sjis;
    return codes;
}();

std::optional<UnicodeForm> form_at(const FormMemory& memory, std::size_t offset) {
    // lower_bound gives the first offset not below the one asked for, so equality is checked after
    // it. With forms at 4 and 10, asking for 6 finds 10 and gives nothing.
    const auto found =
        std::lower_bound(memory.forms.begin(), memory.forms.end(), offset,
                         [](const FormAt& form, std::size_t at) { return form.offset < at; });
    if (found == memory.forms.end() || found->offset != offset) return std::nullopt;
    return found->form;
}

// The forms that the two-form codes of a text had when it was last read or written, where they
// are unchanged. That covers each character the alignment finds in that text, wherever the
// edits moved it. A text too long to align keeps the forms only in the part it shares with
// that text at its start, and in the part it shares at its end.
class KeptForms {
  public:
    // Keeps references to last and alignment. Both must outlive this object, and alignment must
    // not be used for other texts meanwhile, since at() reads its result.
    KeptForms(const FormMemory& last, Bytes now, TextAlignment& alignment)
        : last_(last), alignment_(alignment), now_size_(now.size()) {
        aligned_ = alignment.align(last.text, now);
        if (aligned_) {
            // Must follow align, because it pairs only characters that align left without a
            // partner.
            alignment.pair_left_over(kTwoFormSjis);
            return;
        }
        const std::vector<std::uint8_t>& before = last.text;
        const std::size_t shorter = std::min(before.size(), now.size());
        same_start_ = static_cast<std::size_t>(
            std::mismatch(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(shorter),
                          before.begin())
                .first -
            now.begin());
        // Limited to what the shared start leaves of the shorter text, so the two parts never
        // overlap. For "aaa" before and "aa" now, the start takes 2 and the end gets 0.
        while (same_end_ < shorter - same_start_ &&
               now[now.size() - 1 - same_end_] == before[before.size() - 1 - same_end_])
            ++same_end_;
    }

    // The form of the character-th character of the text, at offset.
    std::optional<UnicodeForm> at(std::size_t character, std::size_t offset) const {
        if (aligned_) {
            const auto before = alignment_.before_offset(character);
            return before ? form_at(last_, *before) : std::nullopt;
        }
        constexpr std::size_t kCodeBytes = 2;
        // Both bytes of the code must lie in the shared start, or a code with the same lead byte
        // but another second byte would pass. With same_start_ at 5, a code at offset 4 is out.
        if (offset + kCodeBytes <= same_start_) return form_at(last_, offset);
        // Offsets in the shared end shift by the difference in size: with 100 bytes before and 90
        // now, offset 80 was 90. Adding before subtracting keeps the unsigned value from wrapping
        // when the text grew.
        if (offset >= now_size_ - same_end_)
            return form_at(last_, offset + last_.text.size() - now_size_);
        return std::nullopt;
    }

  private:
    const FormMemory& last_;
    const TextAlignment& alignment_;
    std::size_t now_size_;
    bool aligned_ = false;
    std::size_t same_start_ = 0;
    std::size_t same_end_ = 0;
};

// Looks up each code's form in the last text, writes the character as UTF-8 and records the form
// for the next save.
void encode_utf8_text(Bytes text, const TextForm& form, const FormMemory& last,
                      TextAlignment& alignment, EncodedText& out) {
    if (form.byte_order_mark)
        out.bytes.assign(format::kUtf8ByteOrderMark.begin(), format::kUtf8ByteOrderMark.end());
    const KeptForms kept(last, text, alignment);
    TextPosition at;
    // n counts characters by the same lead-byte rule as TextAlignment::characters_of. The two must
    // agree, or kept.at would return the form of another character.
    for (std::size_t i = 0, n = 0; i < text.size(); ++n) {
        const std::uint8_t lead = text[i];
        const std::size_t length = format::is_lead_byte(lead) && i + 1 < text.size() ? 2 : 1;
        const auto code = static_cast<std::uint16_t>(length == 2 ? lead << 8 | text[i + 1] : lead);
        std::optional<char32_t> character;
        if (const auto index = two_form_index(code)) {
            // A character that was there before keeps its own form; a new one takes the file's
            // usual form for that code.
            const UnicodeForm own = kept.at(n, i).value_or(form.forms[*index]);
            // The offset is into the program's text, not the UTF-8 output, because the next
            // alignment runs on that text.
            out.memory.forms.push_back({i, own});
            character = character_in(*index, own);
        } else if (!format::is_lead_byte(lead)) {
            character = lead < kFirstNonAscii ? lead : format::cp932_character(code);
        } else if (length == 2) {
            // A lead byte that ends the text has no second byte. It reaches neither branch, leaves
            // character empty and is reported below.
            character = format::cp932_character(code);
        }
        if (character) {
            append_utf8(out.bytes, *character);
        } else {
            // A code without a Unicode character adds nothing to the output; out.problems is the
            // only trace of it.
            out.problems.add(problem_at(ProblemKind::kNoUnicodeForm, at, text.subspan(i, length)));
        }
        at.step(lead == format::kLF);
        i += length;
    }
}

}  // namespace

void TextProblems::add(const TextProblem& problem) {
    // count goes on past kKept, so the total is right even when only the first problems are
    // stored.
    if (first.size() < kKept) first.push_back(problem);
    ++count;
}

void TextProblems::extend_last(std::span<const std::uint8_t> bytes) {
    // When more problems were counted than stored, the latest one is not in first, and its bytes
    // must not be added to an older problem.
    if (first.size() != count || first.empty()) return;
    TextProblem& last = first.back();
    for (std::uint8_t b : bytes) {
        // Bytes beyond the array's room are still counted, so byte_count may exceed bytes.size().
        if (last.byte_count < last.bytes.size()) last.bytes[last.byte_count] = b;
        ++last.byte_count;
    }
}

TextForm new_text_form(const NewTextForm& new_text) {
    TextForm form;
    form.encoding = new_text.encoding;
    // The same rule lf_line_ends applies to a file without line ends: LF for UTF-8, CR LF for
    // Shift-JIS.
    form.lf_line_ends = new_text.encoding == TextEncoding::kUtf8;
    form.forms.fill(new_text.usual_form);
    return form;
}

// The user's choice wins even over a byte order mark. The guess is made only for a file that has
// bytes above ASCII and no mark.
TextEncoding detect_encoding(Bytes host, EncodingChoice choice, TextEncoding plain) {
    if (choice == EncodingChoice::kUtf8) return TextEncoding::kUtf8;
    if (choice == EncodingChoice::kShiftJis) return TextEncoding::kShiftJis;
    if (starts_with_byte_order_mark(host)) return TextEncoding::kUtf8;
    // Also true of an empty file, which therefore takes the plain encoding.
    if (std::all_of(host.begin(), host.end(), [](std::uint8_t b) { return b < kFirstNonAscii; }))
        return plain;
    return guess_shift_jis(host) ? TextEncoding::kShiftJis : TextEncoding::kUtf8;
}

DecodedText decode_text(Bytes host, EncodingChoice choice, const NewTextForm& new_text) {
    DecodedText out;
    out.form.encoding = detect_encoding(host, choice, new_text.encoding);
    // Needs the encoding set above, which decides for a file without line ends.
    out.form.lf_line_ends = lf_line_ends(host, out.form.encoding);
    out.form.forms.fill(new_text.usual_form);
    // Shift-JIS is already the program's form, so only line ends may change. No forms are recorded
    // and no problems are reported.
    if (out.form.encoding == TextEncoding::kShiftJis) {
        out.memory.text = out.form.lf_line_ends
                              ? with_cr_before_lf(host)
                              : std::vector<std::uint8_t>(host.begin(), host.end());
        return out;
    }
    out.form.byte_order_mark = starts_with_byte_order_mark(host);
    decode_utf8_text(host, new_text, out);
    return out;
}

EncodedText encode_text(Bytes text, const TextForm& form, const FormMemory& last,
                        TextAlignment& alignment) {
    EncodedText out;
    // The memory keeps the text with its CR LF intact, as the recorded offsets refer to it in that
    // state.
    out.memory.text.assign(text.begin(), text.end());
    if (form.encoding == TextEncoding::kShiftJis) {
        out.bytes.assign(text.begin(), text.end());
    } else {
        encode_utf8_text(text, form, last, alignment, out);
    }
    // Safe to do on the encoded bytes: neither UTF-8 nor Shift-JIS uses the CR or LF value inside
    // a longer character.
    if (form.lf_line_ends) out.bytes = without_cr_before_lf(out.bytes);
    return out;
}

EncodedText encode_text(Bytes text, const TextForm& form, const FormMemory& last) {
    // Makes the full room of an alignment for this one call; a caller that saves repeatedly can
    // pass its own to the other overload.
    TextAlignment alignment;
    return encode_text(text, form, last, alignment);
}

}  // namespace jot::machine

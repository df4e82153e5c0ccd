// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/host_text_setup.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <utility>

#include "format/utf8.hpp"
#include "host/host_locale.hpp"
#include "machine/host/host_files.hpp"

namespace jot::host {
namespace {

using machine::ProblemKind;

// Below it, control characters, which are named by their code alone.
constexpr char32_t kFirstShownCharacter = 0xA0;

// A new text is UTF-8 when the options or the locale say so. A two-form character new to a
// file takes the form that UTF-8 locales use (the JIS one), or else the one that code page
// 932's own conversion gives.
machine::NewTextForm new_text_form_for(machine::EncodingChoice choice) {
    // The locale is read even when the options fix the encoding, because it also picks the form of
    // two-form characters. With kUtf8 chosen under a locale that is not UTF-8, a new text is UTF-8
    // but takes the Microsoft form.
    const bool utf8_locale = locale_texts_are_utf8();
    const bool utf8 = choice == machine::EncodingChoice::kUtf8 ||
                      (choice == machine::EncodingChoice::kAuto && utf8_locale);
    return {utf8 ? machine::TextEncoding::kUtf8 : machine::TextEncoding::kShiftJis,
            utf8_locale ? machine::UnicodeForm::kJis : machine::UnicodeForm::kMicrosoft};
}

// The digits are a least width, padded with zeros, and a longer value is not cut: with 4, 0x41
// gives 0041 and 0x1F600 gives 1F600.
std::string hex(unsigned value, int digits) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%0*X", digits, value);
    return text.data();
}

std::string character_named(char32_t character) {
    std::string name = "(U+" + hex(static_cast<unsigned>(character), 4) + ")";
    std::array<char, 4> bytes{};
    const std::size_t n = format::encode_utf8(character, bytes);
    // A character that encode_utf8 gives no bytes for is also named by its code alone. U+0085
    // gives (U+0085), while U+00E9 gives the quoted character and then (U+00E9).
    if (character < kFirstShownCharacter || n == 0) return name;
    return "\"" + std::string(bytes.data(), n) + "\" " + name;
}

std::string described(const machine::TextProblem& problem) {
    std::string text = std::to_string(problem.line) + ":" + std::to_string(problem.column) + " ";
    // byte_count may be larger than the array that holds the bytes, and first() must not be asked
    // for more than is there. The dots below tell the reader that some bytes were left out.
    const auto bytes =
        std::span(problem.bytes).first(std::min(problem.byte_count, problem.bytes.size()));
    switch (problem.kind) {
        case ProblemKind::kNoShiftJisForm:
            return text + character_named(problem.character);
        case ProblemKind::kNotUtf8:
        case ProblemKind::kCutUtf8:
            text += problem.byte_count == 1 ? "byte" : "bytes";
            for (std::uint8_t b : bytes)
                text += " " + hex(b, 2);
            return problem.byte_count > bytes.size() ? text + " ..." : text;
        case ProblemKind::kNoUnicodeForm:
            text += "Shift-JIS ";
            for (std::uint8_t b : bytes)
                text += hex(b, 2);
            return text + "h";
    }
    return text;
}

struct KindWords {
    ProblemKind kind;
    std::string_view one;
    std::string_view several;
};
// problems_text walks this table, so its order is the order of the message, and a kind without a
// row here would drop out of the listing.
constexpr auto kKindWords = std::to_array<KindWords>({
    {ProblemKind::kNoShiftJisForm, "has no Shift-JIS form", "have no Shift-JIS form"},
    {ProblemKind::kNotUtf8, "is not UTF-8", "are not UTF-8"},
    {ProblemKind::kNoUnicodeForm, "has no UTF-8 form", "have no UTF-8 form"},
    {ProblemKind::kCutUtf8, "(a UTF-8 character cut short at the end of the file)",
     "(a UTF-8 character cut short at the end of the file)"},
});
static_assert(kKindWords.size() == 4);

// The first problems, those of a kind together, then how many more there are.
std::string problems_text(const machine::TextProblems& problems) {
    std::string text;
    for (const KindWords& words : kKindWords) {
        std::string items;
        std::size_t n = 0;
        for (const machine::TextProblem& problem : problems.first) {
            if (problem.kind != words.kind) continue;
            // n counts the items of this kind: it puts a comma before all but the first, and then
            // chooses between the singular and plural words.
            items += (n++ == 0 ? "" : ", ") + described(problem);
        }
        if (n == 0) continue;
        text += (text.empty() ? "" : "; ") + items + " " +
                std::string(n == 1 ? words.one : words.several);
    }
    // count is the total and first may hold fewer. With 12 counted and 8 held, the text ends in ";
    // and 4 more after them". The test also keeps the unsigned subtraction from wrapping.
    if (problems.count > problems.first.size())
        text +=
            "; and " + std::to_string(problems.count - problems.first.size()) + " more after them";
    return text;
}

}  // namespace

bool set_up_text_file(const std::string& dos_name, std::string_view shown_name,
                      machine::EncodingChoice choice, machine::DosFiles& files, std::string& err) {
    machine::TextFileSettings settings;
    settings.encoding = choice;
    settings.new_text = new_text_form_for(choice);
    // The program opens the file when it is there, and otherwise makes a new one.
    const auto host = files.host_path(dos_name);
    // host_path stays empty for a new file, and also when final_target gives nothing.
    if (host && files.get_attributes(dos_name))
        settings.host_path = machine::final_target(*host).value_or("");
    // The directory is that of the final target when there is one, otherwise that of the path the
    // DOS name maps to.
    if (host)
        settings.directory =
            machine::parent_of(settings.host_path.empty() ? *host : settings.host_path);
    auto text = std::make_unique<machine::HostText>(std::move(settings));
    // Loading comes before set_text, so a refused file leaves the DOS layer's text as it was, and
    // the HostText is freed on return.
    const machine::TextProblems problems = text->load();
    if (!problems.empty()) {
        err += unfit_text_message(shown_name, problems);
        return false;
    }
    files.set_text(std::move(text));
    return true;
}

std::optional<std::string> text_file_refusal(const std::string& host_path,
                                             std::string_view shown_name,
                                             machine::EncodingChoice choice) {
    machine::TextFileSettings settings;
    settings.encoding = choice;
    settings.new_text = new_text_form_for(choice);
    // Without a final target the path is used as given, where set_up_text_file would leave it
    // empty. No directory is set, as this HostText is only loaded and then dropped.
    settings.host_path = machine::final_target(host_path).value_or(host_path);
    const machine::TextProblems problems = machine::HostText(std::move(settings)).load();
    if (problems.empty()) return std::nullopt;
    return unfit_text_message(shown_name, problems);
}

std::string unfit_text_message(std::string_view shown_name, const machine::TextProblems& problems) {
    return "jot: " + std::string(shown_name) + ": " + problems_text(problems) +
           "; the file is left as it is\n";
}

// Both notes can appear together, the failed save first. With no text set in the DOS layer there
// is nothing to tell.
std::string text_form_notes(const machine::DosFiles& files, std::string_view shown_name) {
    const machine::HostText* text = files.text();
    if (text == nullptr) return {};
    std::string notes;
    if (!text->failed_write().empty()) {
        notes += "jot: the text could not be saved to " + std::string(shown_name) + ": " +
                 problems_text(text->failed_write()) + "\n";
    }
    if (!text->kept_in_programs_form().empty()) {
        notes += "jot: the kept text is in Shift-JIS with CR LF line ends, since " +
                 problems_text(text->kept_in_programs_form()) + "\n";
    }
    return notes;
}

}  // namespace jot::host

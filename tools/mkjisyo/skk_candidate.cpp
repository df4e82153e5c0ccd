// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/skk_candidate.hpp"

#include <algorithm>

namespace jot::mkjisyo {
namespace {

constexpr std::string_view kConcat = "(concat";
constexpr std::size_t kOctalDigits = 3;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

// A dictionary line cannot hold "/" or LF inside a candidate. The editor handles candidates as
// zero-terminated strings. And a control byte (a tab or CR as well) is no character that the
// conversion should put into the text. The dictionary check rejects every one of them.
bool is_unstorable(char c) {
    const auto b = static_cast<unsigned char>(c);
    return c == '/' || b < kFirstPrintable || b == kDelete;
}

bool is_space(char c) {
    return c == ' ' || c == '\t';
}
bool is_octal(char c) {
    return c >= '0' && c <= '7';
}
bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Decodes the escape after a backslash at expr[i], and advances i past it. Gives nullopt for
// escapes whose meaning depends on more of elisp than a byte value (\x, \u, \C-, ...).
std::optional<char> decode_escape(std::string_view expr, std::size_t& i) {
    if (i >= expr.size()) return std::nullopt;
    if (is_octal(expr[i])) {
        unsigned value = 0;
        for (std::size_t n = 0; n < kOctalDigits && i < expr.size() && is_octal(expr[i]); ++n) {
            value = value * 8 + static_cast<unsigned>(expr[i++] - '0');
        }
        if (value > 0xFF) return std::nullopt;
        return static_cast<char>(value);
    }
    const char c = expr[i++];
    switch (c) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case '\\':
        case '"':
            return c;
        default:
            return std::nullopt;
    }
}

// Reads the string literal that starts at expr[i] (the opening quote) and appends its bytes.
bool read_string(std::string_view expr, std::size_t& i, std::string& out) {
    ++i;
    while (i < expr.size()) {
        const char c = expr[i++];
        if (c == '"') return true;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        const std::optional<char> decoded = decode_escape(expr, i);
        if (!decoded) return false;
        out.push_back(*decoded);
    }
    return false;  // unterminated
}

}  // namespace

bool is_lisp(std::string_view text) {
    return text.size() > 2 && text.front() == '(' && is_ascii_letter(text[1]) && text.back() == ')';
}

std::optional<std::string> decode_concat(std::string_view expr) {
    if (!expr.starts_with(kConcat) || expr.size() <= kConcat.size()) return std::nullopt;
    std::size_t i = kConcat.size();
    if (!is_space(expr[i]) && expr[i] != ')') return std::nullopt;  // (concatenate ...)
    std::string out;
    while (i < expr.size()) {
        const char c = expr[i];
        if (is_space(c)) {
            ++i;
        } else if (c == '"') {
            if (!read_string(expr, i, out)) return std::nullopt;
        } else if (c == ')') {
            return i + 1 == expr.size() ? std::optional<std::string>(out) : std::nullopt;
        } else {
            return std::nullopt;  // a symbol or a nested expression
        }
    }
    return std::nullopt;
}

CleanCandidate clean_candidate(std::string_view raw) {
    CleanCandidate result{std::string(raw.substr(0, raw.find(';'))), std::nullopt};
    if (is_lisp(result.text)) {
        std::optional<std::string> decoded = decode_concat(result.text);
        if (!decoded) {
            result.drop = Drop::kCandidateLisp;
            return result;
        }
        result.text = std::move(*decoded);
    }
    if (result.text.empty()) {
        result.drop = Drop::kCandidateEmpty;
    } else if (std::any_of(result.text.begin(), result.text.end(), is_unstorable)) {
        result.drop = Drop::kCandidateSlashOrControl;
    }
    return result;
}

}  // namespace jot::mkjisyo

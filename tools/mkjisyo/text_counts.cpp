// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/text_counts.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "jisyo/file_bytes.hpp"
#include "mkjisyo/euc_sjis.hpp"

namespace jot::mkjisyo {
namespace {

// The kana after a run that may make one word with it: 教え, 強い, 共に, 少な.
constexpr std::size_t kStemEndings = 3;

// The main block of unified ideographs, its Extension A, and 々 (3005h). Other characters end a
// run, the compatibility ideographs among them.
bool is_kanji(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == 0x3005;
}

// From ぁ to ん, the range that Shift-JIS holds in two bytes each; is_stem relies on that width. The
// long vowel mark ー lies outside and ends the kana.
bool is_hiragana(char32_t c) {
    return c >= 0x3041 && c <= 0x3093;
}

// The code point at text[i] and its length in bytes; a broken sequence reads as one byte of
// nothing.
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte; 0 marks a continuation byte that no lead byte
    // announced.
    const std::size_t length = b < 0x80 ? 1 : b < 0xC0 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // Code point 0 is neither kanji nor hiragana, so a broken sequence ends a run, and the length
    // of 1 keeps the caller's loop moving.
    if (length == 0 || i + length > text.size()) return {0, 1};
    // The mask keeps the payload bits of the lead byte: 0Fh for three bytes. 教 is E6h 95h 99h: 6,
    // then 6 << 6 | 15h = 195h, then 195h << 6 | 19h = 6559h.
    char32_t c = length == 1 ? b : static_cast<char32_t>(b & (0x3Fu >> (length - 1)));
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return {0, 1};
        c = c << 6 | (next & 0x3Fu);
    }
    return {c, length};
}

// The hiragana at text[i], up to kStemEndings of them.
std::string_view kana_at(std::string_view text, std::size_t i) {
    std::size_t end = i;
    for (std::size_t n = 0; n < kStemEndings && end < text.size(); ++n) {
        const auto [c, length] = decode(text, end);
        if (!is_hiragana(c)) break;
        end += length;
    }
    return text.substr(i, end - i);
}

std::optional<std::string> to_sjis(Utf8ToEuc& to_euc, std::string_view utf8) {
    const std::optional<std::string> euc = to_euc.convert(utf8);
    return euc ? euc_to_sjis(*euc) : std::nullopt;
}

bool is_text_file(const std::filesystem::path& path) {
    // The comparison is case-sensitive, so a directory's .HTML files are passed over.
    const std::string ext = path.extension().string();
    return ext == ".html" || ext == ".htm" || ext == ".txt";
}

}  // namespace

TextCounts::TextCounts(IsWord is_word) : is_word_(std::move(is_word)) {}

void TextCounts::add_text(std::string_view utf8, bool html) {
    Utf8ToEuc to_euc;
    // The open run is [run_start, run_end). It touches the current character when run_end equals
    // i, and equal ends mean that no run is waiting to be counted.
    std::size_t run_start = 0;
    std::size_t run_end = 0;
    bool markup = false;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto [c, length] = decode(utf8, i);
        // Set before the run is tested, so a run directly before a tag is closed at "<" and gets
        // no kana: 強 in 強<b>い</b> counts as a word of its own.
        if (html && c == '<') markup = true;
        if (!markup && is_kanji(c)) {
            if (run_end != i) run_start = i;
            run_end = i + length;
        } else if (run_end == i && run_end > run_start) {
            // In 関連を the kanji move run_end to 3 and then 6; を at i = 6 closes the run, bytes 0 to
            // 6, and is handed over as the kana after it.
            add_run(to_euc, utf8.substr(run_start, run_end - run_start),
                    markup ? std::string_view() : kana_at(utf8, i));
            run_start = run_end;
        }
        if (c == '>') markup = false;
        i += length;
    }
    // A run that reaches the end of the text has no next character to close it in the loop.
    if (run_end == utf8.size() && run_end > run_start)
        add_run(to_euc, utf8.substr(run_start, run_end - run_start), {});
}

void TextCounts::add_run(Utf8ToEuc& to_euc, std::string_view run, std::string_view kana_after) {
    // Counted before the tests below, so that stems and runs that cannot be converted still weigh
    // in the total that share() divides by.
    ++runs_;
    const std::optional<std::string> sjis = to_sjis(to_euc, run);
    if (sjis && !is_stem(to_euc, *sjis, kana_after)) ++counts_[*sjis];
}

bool TextCounts::is_stem(Utf8ToEuc& to_euc, const std::string& run,
                         std::string_view kana_after) const {
    // Calling an empty std::function would throw, so without is_word no run is a stem.
    if (!is_word_ || kana_after.empty()) return false;
    const std::string kana = to_sjis(to_euc, kana_after).value_or("");
    // Tries one kana more each time, two bytes apiece: for 教 before えて first 教え, then 教えて. The
    // first word found settles it.
    for (std::size_t n = 2; n <= kana.size(); n += 2) {
        if (is_word_(run + kana.substr(0, n))) return true;
    }
    return false;
}

std::optional<double> TextCounts::share(std::string_view surface) const {
    const auto it = counts_.find(std::string(surface));
    if (it == counts_.end()) return std::nullopt;
    // A surface in the map was counted at least once, so neither the quotient nor runs_ is 0. For
    // 5 of 500 runs the result is -2.
    return std::log10(static_cast<double>(it->second) / static_cast<double>(runs_));
}

std::vector<std::filesystem::path> text_files(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::path& path : paths) {
        // A file named directly is taken whatever its extension; the filter applies to
        // directories.
        if (std::filesystem::is_regular_file(path)) {
            files.push_back(path);
            continue;
        }
        if (!std::filesystem::is_directory(path))
            throw std::runtime_error(path.string() + ": neither a file nor a directory");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
            if (entry.is_regular_file() && is_text_file(entry.path()))
                files.push_back(entry.path());
        }
    }
    // A directory iterator promises no order, so sorting makes the list repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

TextCounts read_text_counts(const std::vector<std::filesystem::path>& paths,
                            TextCounts::IsWord is_word) {
    TextCounts counts(std::move(is_word));
    for (const std::filesystem::path& file : text_files(paths)) {
        // A file with an extension other than .txt, named directly, is read as HTML too.
        counts.add_text(jisyo::read_file(file), file.extension() != ".txt");
    }
    return counts;
}

}  // namespace jot::mkjisyo

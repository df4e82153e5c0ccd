// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/skk_reader.hpp"

#include <algorithm>
#include <cctype>

#include "jisyo/jisyo_format.hpp"
#include "mkjisyo/euc_sjis.hpp"
#include "mkjisyo/skk_candidate.hpp"

namespace jot::mkjisyo {
namespace {

// Turns the bytes of one SKK dictionary into Shift-JIS entries. read_skk cuts the bytes into lines
// and passes those with an entry to a LineReader, which splits the line while it is still in the
// source's encoding, then converts and checks the key, and then cleans and converts the candidates
// one by one. SjisConverter hides whether the source was EUC-JP or UTF-8, so the checks on keys
// and candidate lengths work on Shift-JIS bytes. What fails a check is counted in the DropStats
// that the caller passes in.
constexpr std::string_view kCodingCookie = "coding:";

// The one-byte characters a conversion key can hold: the romaji step turns every other
// printable character into a two-byte one, and passes letters and "|" through unchanged.
bool is_typed_byte(unsigned char b) {
    // Applies to bytes outside two-byte characters, so key_fault has to skip trail bytes before
    // asking.
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '|';
}

std::string lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The raw parts of an entry line "KEY /C1/C2/": bytes after the last "/" are not a candidate.
struct RawLine {
    std::string_view key;
    std::vector<std::string_view> candidates;
};

// The key ends at the first blank, and "/" must follow at once; later blanks belong to candidates.
// The views point into the line, so they live no longer than its bytes. "KEY /" gives a key
// without candidates, and "KEY //" gives one empty candidate, which clean_candidate drops.
std::optional<RawLine> split_line(std::string_view line) {
    const std::size_t blank = line.find(' ');
    if (blank == 0 || blank == std::string_view::npos || blank + 1 >= line.size() ||
        line[blank + 1] != '/') {
        return std::nullopt;
    }
    RawLine raw{line.substr(0, blank), {}};
    std::size_t start = blank + 2;
    for (std::size_t slash = line.find('/', start); slash != std::string_view::npos;
         slash = line.find('/', start)) {
        raw.candidates.push_back(line.substr(start, slash - start));
        start = slash + 1;
    }
    return raw;
}

// Gives the first fault found, or nullopt for a usable key. The length is tested last, so a key
// that is too long and also holds a bad byte counts under the byte.
std::optional<Drop> key_fault(std::string_view key) {
    if (key.size() < 2 || !format::is_lead_byte(static_cast<unsigned char>(key.front()))) {
        return Drop::kKeyNotTwoByte;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto b = static_cast<unsigned char>(key[i]);
        if (format::is_lead_byte(b)) {
            // Without the skip, the trail byte of ア (8341h) would be tested as the letter "A", and
            // a trail byte such as 5Ch would wrongly fail the key.
            ++i;  // the converter made every two-byte character whole
        } else if (!is_typed_byte(b)) {
            // Control bytes, the blank and "/" are bad bytes; other stray bytes, such as an ASCII
            // digit, are untypable.
            return b <= 0x20 || b == '/' || b == 0x7F ? Drop::kKeyBadByte : Drop::kKeyUntypable;
        }
    }
    if (key.size() > format::kKeyLimit) return Drop::kKeyTooLong;
    return std::nullopt;
}

// The index of the "]" that closes a "[okurigana" block opened at candidates[open], if any.
std::optional<std::size_t> block_end(const std::vector<std::string_view>& candidates,
                                     std::size_t open) {
    // The closing mark must be a candidate that is exactly "]". Without one, the text that starts
    // with "[" is read as an ordinary candidate.
    if (!candidates[open].starts_with('[')) return std::nullopt;
    for (std::size_t i = open + 1; i < candidates.size(); ++i) {
        if (candidates[i] == "]") return i;
    }
    return std::nullopt;
}

// Turns one entry line into a Shift-JIS entry, counting what it leaves out.
class LineReader {
  public:
    LineReader(Encoding encoding, DropStats& drops) : to_sjis_(encoding), drops_(drops) {}
    std::optional<SkkEntry> read(std::string_view line);

  private:
    void add_candidate(std::string_view raw, SkkEntry& entry);

    // Kept for the whole source, so that iconv is opened once and not for each line.
    SjisConverter to_sjis_;
    DropStats& drops_;
};

std::optional<SkkEntry> LineReader::read(std::string_view line) {
    const std::optional<RawLine> raw = split_line(line);
    if (!raw) {
        drops_.add(Drop::kMalformedLine);
        return std::nullopt;
    }
    std::optional<std::string> key = to_sjis_(raw->key);
    // A faulty key ends the line here, so it counts as one drop and its candidates are not looked
    // at.
    const std::optional<Drop> fault = key ? key_fault(*key) : Drop::kKeyUnencodable;
    if (fault) {
        drops_.add(*fault);
        return std::nullopt;
    }
    SkkEntry entry{std::move(*key), {}};
    // Must test entry.key, as key has been moved from.
    const bool okuri = is_okuri_key(entry.key);
    for (std::size_t i = 0; i < raw->candidates.size(); ++i) {
        const std::optional<std::size_t> end = okuri ? block_end(raw->candidates, i) : std::nullopt;
        if (end) {
            // With candidates 送, [る, 送, ], 贈 the block opens at 1 and closes at 3: 3 - 1 - 1 = 1
            // candidate is counted, the brackets are not, and reading goes on with 贈.
            drops_.add(Drop::kCandidateOkuriBlock, *end - i - 1);
            i = *end;
            continue;
        }
        add_candidate(raw->candidates[i], entry);
    }
    // Comes on top of the drops already counted for the single candidates.
    if (entry.candidates.empty()) {
        drops_.add(Drop::kKeyNoCandidate);
        return std::nullopt;
    }
    return entry;
}

void LineReader::add_candidate(std::string_view raw, SkkEntry& entry) {
    // The annotation goes before the conversion, so a character in it that Shift-JIS lacks does
    // not cost the candidate.
    const CleanCandidate clean = clean_candidate(raw);
    if (clean.drop) {
        drops_.add(*clean.drop);
        return;
    }
    std::optional<std::string> text = to_sjis_(clean.text);
    if (!text) {
        drops_.add(Drop::kCandidateUnencodable);
    } else if (text->size() > format::kCandidateLimit) {
        // Duplicates are looked for after cleaning and conversion, so two candidates that differ
        // only in their annotation become one, at the place of the first.
        drops_.add(Drop::kCandidateTooLong);
    } else if (std::find(entry.candidates.begin(), entry.candidates.end(), *text) !=
               entry.candidates.end()) {
        drops_.add(Drop::kCandidateDuplicate);
    } else {
        entry.candidates.push_back(std::move(*text));
    }
}

}  // namespace

Encoding detect_encoding(std::string_view name, std::string_view bytes) {
    const std::string first_line = lowercase(bytes.substr(0, bytes.find('\n')));
    const std::size_t cookie = first_line.find(kCodingCookie);
    // A cookie outranks the name: "coding: euc-jp" in a file named x.utf8 gives EUC-JP.
    if (cookie != std::string::npos) {
        std::string_view coding(first_line);
        coding.remove_prefix(cookie + kCodingCookie.size());
        // find_first_not_of gives npos when nothing but blanks follows; min turns that into the
        // whole rest, which leaves an empty name and so EUC-JP.
        coding.remove_prefix(std::min(coding.find_first_not_of(' '), coding.size()));
        return coding.starts_with("utf-8") || coding.starts_with("utf8") ? Encoding::kUtf8
                                                                         : Encoding::kEucJp;
    }
    return lowercase(name).ends_with(".utf8") ? Encoding::kUtf8 : Encoding::kEucJp;
}

SjisConverter::SjisConverter(Encoding encoding) {
    // Whether utf8_ holds a value is also the record of the encoding: operator() takes the text as
    // EUC-JP when it is empty.
    if (encoding == Encoding::kUtf8) utf8_.emplace();
}

std::optional<std::string> SjisConverter::operator()(std::string_view text) {
    if (!utf8_) return euc_to_sjis(text);
    const std::optional<std::string> euc = utf8_->convert(text);
    return euc ? euc_to_sjis(*euc) : std::nullopt;
}

bool is_okuri_key(std::string_view key) {
    // Walk by characters: a lowercase letter at the end may also be the trail byte of a
    // two-byte character (ア is 8341h).
    std::size_t i = 0;
    while (i + 1 < key.size()) {
        i += format::is_lead_byte(static_cast<unsigned char>(key[i])) ? 2u : 1u;
    }
    // For アk (83h 41h 6Bh) the walk stops at i = 2, the last byte, and finds "k". For a key that
    // ends in a two-byte character it steps past the last byte. For an empty key, size() - 1 wraps
    // to the largest value and cannot equal i.
    return i == key.size() - 1 && i >= 2 && key[i] >= 'a' && key[i] <= 'z';
}

// Lines with the same key stay separate entries; nothing is merged here.
std::vector<SkkEntry> read_skk(std::string_view bytes, Encoding encoding, DropStats& drops) {
    LineReader reader(encoding, drops);
    std::vector<SkkEntry> entries;
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);
        // The last line may lack its LF; then the rest of the bytes is the line and the loop ends.
        bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
        // Must come before the test for an empty line, or a blank line ending in CR LF would count
        // as malformed.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == ';') continue;  // comments and section marks
        if (std::optional<SkkEntry> entry = reader.read(line)) entries.push_back(std::move(*entry));
    }
    return entries;
}

}  // namespace jot::mkjisyo

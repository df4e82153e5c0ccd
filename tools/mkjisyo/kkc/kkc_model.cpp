// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/kkc/kkc_model.hpp"

#include <marisa.h>

#include <stdexcept>
#include <string>

#include "jisyo/file_bytes.hpp"
#include "mkjisyo/euc_sjis.hpp"
#include "mkjisyo/utf8_euc.hpp"

namespace jot::mkjisyo {
namespace {

// Record sizes in bytes. Of a unigram's 6, the code reads two 16-bit costs at 0 and 2. Of a
// bigram's 12, it reads two 32-bit ids at 0 and 4 and a 16-bit cost at 8.
constexpr std::size_t kUnigramSize = 6;
constexpr std::size_t kBigramSize = 12;
// Maps a 16-bit cost linearly to a log10: 0 gives 0, a probability of 1, and 65535 gives -8. A
// higher cost is a rarer word.
constexpr double kCostScale = -8.0 / 65535.0;

// Gives nothing if either step fails. The converter is passed in so that one object serves all
// words of the model.
std::optional<std::string> to_sjis(Utf8ToEuc& to_euc, std::string_view utf8) {
    const std::optional<std::string> euc = to_euc.convert(utf8);
    return euc ? euc_to_sjis(*euc) : std::nullopt;
}

// Starts at the highest byte and shifts down to the lowest: the bytes 34 12 (hex) give 0x12, then
// 0x1234. The cast stops bytes of 0x80 and up from being sign-extended. The caller must ensure
// that at + size lies within the string.
unsigned little_endian(const std::string& bytes, std::size_t at, std::size_t size) {
    unsigned value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

double log10_of_cost(const std::string& records, std::size_t at) {
    return little_endian(records, at, 2) * kCostScale;
}

// The code points of a UTF-8 string; a broken sequence ends it.
std::u32string code_points(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone gives the length. Testing it against the end of the string keeps the
        // inner loop from reading past it.
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (i + length > utf8.size()) break;
        // The mask leaves the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. Each following byte adds six bits, so E3 81 82 gives 3, then 0xC1, then 0x3042.
        char32_t c = length == 1 ? b : static_cast<char32_t>(b & (0x3Fu >> (length - 1)));
        for (std::size_t k = 1; k < length; ++k)
            c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        out.push_back(c);
        i += length;
    }
    return out;
}

// The long vowel mark U+30FC lies outside this range and counts as katakana, so a surface
// containing it is not hiragana only.
bool is_hiragana(char32_t c) {
    return c >= 0x3041 && c <= 0x309F;
}

// Letters, digits, kanji and katakana: what a word of a compound is written in.
bool is_word_character(char32_t c) {
    const auto in = [c](char32_t from, char32_t to) { return c >= from && c <= to; };
    return in('0', '9') || in('A', 'Z') || in('a', 'z') || in(0xC0, 0x52F) || in(0x3005, 0x3007) ||
           in(0x30A0, 0x30FF) || in(0x3400, 0x9FFF) || in(0xF900, 0xFAFF) || in(0xFF10, 0xFF19) ||
           in(0xFF21, 0xFF3A) || in(0xFF41, 0xFF5A) || in(0xFF66, 0xFF9F) || c >= 0x20000;
}

// Turns marisa's exception into the std::runtime_error that read_kkc_model promises, with the
// file's name in it.
void load_trie(marisa::Trie& trie, const std::filesystem::path& index) {
    try {
        trie.load(index.c_str());
    } catch (const marisa::Exception& e) {
        throw std::runtime_error(index.string() + ": cannot be read as a marisa trie (" + e.what() +
                                 ")");
    }
}

// A count of 0 means the number of records is not known beforehand; then only whole records are
// required. This test is what lets the readers index the string without further bounds checks.
std::string read_records(const std::filesystem::path& file, std::size_t size, std::size_t count) {
    std::string records = jisyo::read_file(file);
    if (records.size() % size != 0 || (count != 0 && records.size() != count * size)) {
        throw std::runtime_error(file.string() + ": " + std::to_string(records.size()) +
                                 " bytes, not records of " + std::to_string(size) +
                                 (count != 0 ? " for " + std::to_string(count) + " words" : ""));
    }
    return records;
}

std::vector<ModelWord> read_unigrams(const std::filesystem::path& dir) {
    marisa::Trie trie;
    load_trie(trie, dir / kKkcUnigramIndex);
    // The trie's ids run from 0 to num_keys() - 1, so an id serves as the index of both the record
    // and the word.
    const std::string records = read_records(dir / kKkcUnigrams, kUnigramSize, trie.num_keys());
    std::vector<ModelWord> words(trie.num_keys());
    Utf8ToEuc to_euc;
    marisa::Agent agent;
    for (std::size_t id = 0; id < words.size(); ++id) {
        agent.set_query(id);
        trie.reverse_lookup(agent);
        // The view points into the agent's storage and holds only until the next lookup, so what
        // is kept of the key is converted into strings of its own.
        const std::string_view key(agent.key().ptr(), agent.key().length());
        const std::size_t slash = key.find('/');
        const std::string_view surface =
            slash == std::string_view::npos ? key : key.substr(slash + 1);
        ModelWord& w = words[id];
        w.log10_p = log10_of_cost(records, id * kUnigramSize);
        w.log10_backoff = log10_of_cost(records, id * kUnigramSize + 2);
        // The costs and this flag are set before any word is skipped, because a word without a
        // usable reading still counts as the context of others. It needs the UTF-8 surface, which
        // exists even where Shift-JIS has no equivalent.
        w.ends_phrase = ends_phrase(surface);
        if (slash == 0 || slash == std::string_view::npos) continue;
        const std::optional<std::string> reading = to_sjis(to_euc, key.substr(0, slash));
        const std::optional<std::string> sjis_surface = to_sjis(to_euc, surface);
        if (!reading || !sjis_surface || sjis_surface->empty()) continue;
        w.reading = *reading;
        w.surface = *sjis_surface;
    }
    return words;
}

std::vector<Bigram> read_bigrams(const std::filesystem::path& dir) {
    const std::string records = read_records(dir / kKkcBigrams, kBigramSize, 0);
    std::vector<Bigram> bigrams(records.size() / kBigramSize);
    for (std::size_t i = 0; i < bigrams.size(); ++i) {
        const std::size_t at = i * kBigramSize;
        // The record has the word's id first and the previous word's at offset 4; here the
        // previous word comes first.
        bigrams[i] = {little_endian(records, at + 4, 4), little_endian(records, at, 4),
                      log10_of_cost(records, at + 8)};
    }
    return bigrams;
}

}  // namespace

// A hiragana particle such as は gives true, and so does 。, which has no word character. 食べ gives
// false: 食 ends the hiragana run and is itself a word character. An empty surface gives true,
// having no word character either.
bool ends_phrase(std::string_view utf8_surface) {
    if (utf8_surface == "<s>") return true;
    const std::u32string text = code_points(utf8_surface);
    bool hiragana = !text.empty();
    bool word = false;
    for (const char32_t c : text) {
        hiragana = hiragana && is_hiragana(c);
        word = word || is_word_character(c);
    }
    return hiragana || !word;
}

WordFrequencies read_kkc_model(const std::filesystem::path& dir) {
    // A statement of its own, because the order in which the arguments of one call are evaluated
    // is not fixed.
    std::vector<ModelWord> words = read_unigrams(dir);  // its faults first
    return WordFrequencies(std::move(words), read_bigrams(dir));
}

}  // namespace jot::mkjisyo

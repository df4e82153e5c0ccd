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

constexpr std::size_t kRecordSize = 6;
constexpr double kCostScale = -8.0 / 65535.0;

std::optional<std::string> to_sjis(Utf8ToEuc& to_euc, std::string_view utf8) {
    const std::optional<std::string> euc = to_euc.convert(utf8);
    return euc ? euc_to_sjis(*euc) : std::nullopt;
}

double log10_probability(const std::string& records, std::size_t id) {
    const std::size_t at = id * kRecordSize;
    const unsigned cost = static_cast<unsigned char>(records[at]) |
                          static_cast<unsigned>(static_cast<unsigned char>(records[at + 1])) << 8;
    return cost * kCostScale;
}

}  // namespace

WordFrequencies read_kkc_model(const std::filesystem::path& dir) {
    const std::filesystem::path index = dir / kKkcUnigramIndex;
    marisa::Trie trie;
    try {
        trie.load(index.c_str());
    } catch (const marisa::Exception& e) {
        throw std::runtime_error(index.string() + ": cannot be read as a marisa trie (" + e.what() +
                                 ")");
    }
    const std::string records = jisyo::read_file(dir / kKkcUnigrams);
    if (records.size() != trie.num_keys() * kRecordSize) {
        throw std::runtime_error((dir / kKkcUnigrams).string() + ": " +
                                 std::to_string(records.size()) + " bytes for " +
                                 std::to_string(trie.num_keys()) + " words");
    }
    WordFrequencies frequencies;
    Utf8ToEuc to_euc;
    marisa::Agent agent;
    agent.set_query("");
    while (trie.predictive_search(agent)) {
        const std::string_view key(agent.key().ptr(), agent.key().length());
        const std::size_t slash = key.find('/');
        if (slash == 0 || slash == std::string_view::npos) continue;
        const std::optional<std::string> reading = to_sjis(to_euc, key.substr(0, slash));
        const std::optional<std::string> surface = to_sjis(to_euc, key.substr(slash + 1));
        if (!reading || !surface || surface->empty()) continue;
        frequencies.add(*reading, *surface, log10_probability(records, agent.key().id()));
    }
    return frequencies;
}

}  // namespace jot::mkjisyo

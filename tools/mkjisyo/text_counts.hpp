// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How often words are written in a Japanese text: the runs of kanji (and 々) it holds, each
// run whole, counted in Shift-JIS. A run of kanji is what a writer converts at once (関連項目
// of 関連項目を参照). Katakana is typed by turning kana into katakana, not by converting, and
// is not counted.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mkjisyo/utf8_euc.hpp"

namespace jot::mkjisyo {

class TextCounts {
  public:
    // Whether a language model writes a Shift-JIS surface as one word.
    using IsWord = std::function<bool(std::string_view)>;

    // With is_word, a run followed by kana that make one word with it (教 of 教えて, the
    // model's word 教え; 強 of 強い) is an okurigana word's stem, typed as that word: it counts
    // in the total only.
    explicit TextCounts(IsWord is_word = {});

    // Counts the runs of a UTF-8 text; in HTML, the markup (from < to >) is not text. Runs
    // with a character Shift-JIS lacks count in the total only.
    void add_text(std::string_view utf8, bool html);
    std::size_t runs() const { return runs_; }
    std::size_t distinct() const { return counts_.size(); }

    // log10 of the share of all runs that are this Shift-JIS surface; nothing when none is.
    std::optional<double> share(std::string_view surface) const;

  private:
    void add_run(Utf8ToEuc& to_euc, std::string_view run, std::string_view kana_after);
    bool is_stem(Utf8ToEuc& to_euc, const std::string& run, std::string_view kana_after) const;

    IsWord is_word_;
    std::unordered_map<std::string, std::size_t> counts_;
    std::size_t runs_ = 0;
};

// The files of a text: each path that is a file, and under each directory the HTML and plain
// text files (.html, .htm, .txt), in the order of their paths. Throws std::runtime_error for
// a path that is neither.
std::vector<std::filesystem::path> text_files(const std::vector<std::filesystem::path>& paths);

// The counts of all those files, the .txt ones read as plain text. Throws std::runtime_error
// when a file cannot be read.
TextCounts read_text_counts(const std::vector<std::filesystem::path>& paths,
                            TextCounts::IsWord is_word = {});

}  // namespace jot::mkjisyo

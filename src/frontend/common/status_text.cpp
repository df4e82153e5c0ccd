// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/common/status_text.hpp"

#include <algorithm>

#include "format/utf8.hpp"

namespace jot::frontend {
namespace {

using machine::Indicator;

constexpr std::string_view kKanaWord = "かな";
constexpr std::string_view kDirectWord = "直接";
constexpr std::string_view kLearningOnWord = "学習ON";
constexpr std::string_view kLearningOffWord = "学習OFF";
constexpr std::string_view kModifiedWord = "修正";
constexpr std::string_view kReadOnlyWord = "読専";
constexpr std::string_view kDash = " \u2014 ";

}  // namespace

// Counts by code point, not by byte: "学習ON" is 2 + 2 + 1 + 1 = 6 columns, and an empty text is 0.
std::size_t status_columns(std::string_view text) {
    std::size_t columns = 0;
    while (!text.empty()) {
        const format::Utf8Char c = format::decode_utf8(text);
        columns += c.code < 0x80 ? 1 : 2;
        // Removing more than the view holds is undefined, so the step is capped at what is left.
        // The loop needs a length of at least 1 to end.
        text.remove_prefix(std::min(c.length, text.size()));
    }
    return columns;
}

IndicatorWords indicator_words(const machine::Indicators& indicators) {
    // Mode and learning give a word either way, while the last two are empty when unlit. The views
    // point at string literals, so they outlive the call.
    return {indicators.lit(Indicator::kKanaMode) ? kKanaWord : kDirectWord,
            indicators.lit(Indicator::kLearning) ? kLearningOnWord : kLearningOffWord,
            indicators.lit(Indicator::kModified) ? kModifiedWord : std::string_view{},
            indicators.lit(Indicator::kReadOnly) ? kReadOnlyWord : std::string_view{}};
}

std::string dropped_note(std::size_t dropped) {
    if (dropped == 0) return {};
    return std::to_string(dropped) + " left out: no Shift-JIS code";
}

std::string position_text(const machine::Indicators& indicators) {
    if (!indicators.position_shown()) return {};
    return std::to_string(indicators.line()) + ":" + std::to_string(indicators.column());
}

// With every part present: "jot — a.txt 修正 読専 — かな 学習ON — 12:5 — note". An empty part takes its
// separator with it.
std::string window_title(const machine::Indicators& indicators, std::string_view file_name,
                         std::string_view note) {
    std::string title = "jot";
    if (!file_name.empty()) title += std::string(kDash) + std::string(file_name);
    // indicator_words cannot tell "not shown yet" from "unlit", so without this test the title
    // would show a mode too early.
    if (indicators.shown()) {
        const IndicatorWords words = indicator_words(indicators);
        if (!words.modified.empty()) title += " " + std::string(words.modified);
        if (!words.read_only.empty()) title += " " + std::string(words.read_only);
        title += std::string(kDash) + std::string(words.mode) + " " + std::string(words.learning);
    }
    // Tested apart from shown(), so the position can appear without the indicator words.
    if (indicators.position_shown()) title += std::string(kDash) + position_text(indicators);
    if (!note.empty()) title += std::string(kDash) + std::string(note);
    return title;
}

}  // namespace jot::frontend

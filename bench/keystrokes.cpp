// SPDX-License-Identifier: GPL-3.0-or-later
#include "keystrokes.hpp"

#include <array>

#include "sample_text.hpp"

namespace jot::bench {
namespace {

// Generates repeatable key sequences for a benchmark and turns each key into the bytes a terminal
// would send. A workload name is first resolved to a mix; the sequence builder then seeds a fresh
// generator and draws steps from a weighted table, appending letters and cursor keys until the
// requested count is reached. The helpers that append keys share that count as a hard limit, so a
// word or a run of arrows may be cut short at the end. Encoding is separate and keeps no state:
// the caller passes the cursor-key mode with each key.
constexpr std::uint64_t kKeySeed = 5000;
// Every letter here is equally likely, whatever its place in the string; j, q, x and z never
// occur.
constexpr std::string_view kLetters = "etaoinshrdlucmfwypvbgk";

// What comes next, in tenths: a word in the middle of the line 4, End and a word 1, a few rows
// down 2, a row or two up 2, a few columns right or left 1. The view drifts down the text.
enum class Move { kWord, kWordAtEnd, kDown, kUp, kSideways };
constexpr auto kMoves =
    std::to_array<Move>({Move::kWord, Move::kWord, Move::kWord, Move::kWord, Move::kWordAtEnd,
                         Move::kDown, Move::kDown, Move::kUp, Move::kUp, Move::kSideways});
// One draw picks an entry evenly, so an entry weighs a tenth only while the table holds ten.
static_assert(kMoves.size() == 10);

// The typing mix, in tenths: a word and its blank 4, a row or two down 2, up 2, a few columns
// left 1, right 1. That makes about seven keys in ten letters and blanks.
enum class Step { kWord, kDown, kUp, kLeft, kRight };
constexpr auto kSteps =
    std::to_array<Step>({Step::kWord, Step::kWord, Step::kWord, Step::kWord, Step::kDown,
                         Step::kDown, Step::kUp, Step::kUp, Step::kLeft, Step::kRight});
static_assert(kSteps.size() == 10);
constexpr std::uint32_t kMostRowsAStep = 2;
constexpr std::uint32_t kMostColumnsAStep = 3;

void add(std::vector<Keystroke>& keys, std::size_t count, Stroke stroke, std::size_t times) {
    for (std::size_t i = 0; i < times && keys.size() < count; ++i)
        keys.push_back({stroke, 0});
}

void add_word(std::vector<Keystroke>& keys, std::size_t count, Lcg& random) {
    // Three to eight letters.
    const std::size_t length = 3 + random.below(6);
    for (std::size_t i = 0; i < length && keys.size() < count; ++i)
        keys.push_back({Stroke::kLetter, kLetters[random.below(kLetters.size())]});
}

std::vector<Keystroke> typing_sequence(std::size_t count, Lcg& random) {
    std::vector<Keystroke> keys;
    keys.reserve(count);
    // Each step adds at least one key, so the loop ends; a count of 0 returns an empty sequence.
    while (keys.size() < count) {
        switch (kSteps[random.below(kSteps.size())]) {
            case Step::kWord:
                add_word(keys, count, random);
                // The word may have used up the count, and this push bypasses the helpers' limit,
                // so it needs its own check.
                if (keys.size() < count) keys.push_back({Stroke::kLetter, ' '});
                break;
            case Step::kDown:
                add(keys, count, Stroke::kDown, 1 + random.below(kMostRowsAStep));
                break;
            case Step::kUp:
                add(keys, count, Stroke::kUp, 1 + random.below(kMostRowsAStep));
                break;
            case Step::kLeft:
                add(keys, count, Stroke::kLeft, 1 + random.below(kMostColumnsAStep));
                break;
            case Step::kRight:
                add(keys, count, Stroke::kRight, 1 + random.below(kMostColumnsAStep));
                break;
        }
    }
    return keys;
}

std::vector<Keystroke> words_sequence(std::size_t count, Lcg& random) {
    std::vector<Keystroke> keys;
    keys.reserve(count);
    while (keys.size() < count) {
        switch (kMoves[random.below(kMoves.size())]) {
            case Move::kWord:
                add_word(keys, count, random);
                break;
            case Move::kWordAtEnd:
                add(keys, count, Stroke::kEnd, 1);
                add_word(keys, count, random);
                break;
            case Move::kDown:
                // One to three rows, 2 on average, against 1.5 for the equally frequent upward
                // move: this gives the downward drift.
                add(keys, count, Stroke::kDown, 1 + random.below(3));
                break;
            case Move::kUp:
                add(keys, count, Stroke::kUp, 1 + random.below(2));
                break;
            case Move::kSideways:
                add(keys, count, random.below(2) == 0 ? Stroke::kRight : Stroke::kLeft,
                    1 + random.below(5));
                break;
        }
    }
    return keys;
}

}  // namespace

std::optional<Workload> workload_by_name(std::string_view name) {
    if (name == "typing") return Workload::kTyping;
    if (name == "words") return Workload::kWords;
    return std::nullopt;
}

std::vector<Keystroke> keystroke_sequence(std::size_t count, Workload workload) {
    // A new generator for each call keeps earlier calls from changing the sequence.
    Lcg random(kKeySeed);
    return workload == Workload::kTyping ? typing_sequence(count, random)
                                         : words_sequence(count, random);
}

std::string terminal_bytes(const Keystroke& key, bool application_cursor_keys) {
    // Up becomes ESC [ A, or ESC O A in application mode; letters ignore the prefix.
    const std::string prefix = application_cursor_keys ? "\x1bO" : "\x1b[";
    switch (key.stroke) {
        case Stroke::kLetter:
            return std::string(1, key.letter);
        case Stroke::kUp:
            return prefix + 'A';
        case Stroke::kDown:
            return prefix + 'B';
        case Stroke::kRight:
            return prefix + 'C';
        case Stroke::kLeft:
            return prefix + 'D';
        case Stroke::kEnd:
            return prefix + 'F';
    }
    return {};
}

}  // namespace jot::bench

// SPDX-License-Identifier: GPL-3.0-or-later
// The line and column of an offset walked from the places found before: after any changes of
// the text and any order of questions, the same as a walk from the text's start.

#include "text/line_positions.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "support/text_model_fixture.hpp"

namespace jot::text {
namespace {

using test::TextModelFixture;

// Bytes that make the walk's steps differ: line ends alone and in pairs, lead bytes (alone at
// the end too), trail bytes that look like lead bytes, tabs and letters.
constexpr std::uint8_t kBytes[] = {'\r', '\n', 0x82, 0xA0, 0x88, 0xE0, '\t', 'a', 'b', ' '};

std::uint8_t some_byte(std::mt19937& random) {
    return kBytes[std::uniform_int_distribution<std::size_t>(0, std::size(kBytes) - 1)(random)];
}

// A walk from the start, with nothing kept from before.
LinePosition fresh(const TextModel& model, std::uint16_t offset) {
    LinePositions walk;
    return walk.at(model.text(), offset);
}

class LinePositionsTest : public TextModelFixture {};

TEST_F(LinePositionsTest, KeptPlacesGiveTheWalkFromTheStartAfterAnyChanges) {
    std::mt19937 random(27);
    for (int text = 0; text < 20; ++text) {
        std::string bytes;
        const auto size = std::uniform_int_distribution<int>(0, 3000)(random);
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>(some_byte(random));
        set_text(bytes);
        for (int step = 0; step < 400; ++step) {
            const auto text_size = model.text_size();
            const auto place = static_cast<std::uint16_t>(
                std::uniform_int_distribution<int>(0, text_size + 1)(random));
            // Mostly questions near the last one, as the cursor moves; now and then a change.
            const int what = std::uniform_int_distribution<int>(0, 9)(random);
            if (what == 0 && text_size < kTextCapacity - 4) {
                const std::uint8_t inserted[] = {some_byte(random), some_byte(random)};
                const auto count = std::uniform_int_distribution<std::size_t>(1, 2)(random);
                model.open_gap(std::min(place, text_size), std::span(inserted, count));
            } else if (what == 1 && place < text_size) {
                model.close_gap(place, 1);
            }
            SCOPED_TRACE("text " + std::to_string(text) + " step " + std::to_string(step) +
                         " offset " + std::to_string(place));
            EXPECT_EQ(model.line_position(place), fresh(model, place));
            const auto near = static_cast<std::uint16_t>(std::clamp<int>(
                place + std::uniform_int_distribution<int>(-3, 3)(random), 0, model.text_size()));
            EXPECT_EQ(model.line_position(near), fresh(model, near));
        }
    }
}

TEST_F(LinePositionsTest, ALineEndCompletedAtAKeptPlaceCountsOnce) {
    // "a CR" asked for at its end, then an LF put in behind the CR: CR LF is one line end.
    set_text("ab\rc");
    EXPECT_EQ(model.line_position(3), (LinePosition{2, 1}));
    const std::uint8_t lf[] = {'\n'};
    model.open_gap(3, lf);
    EXPECT_EQ(model.line_position(5), (LinePosition{2, 2}));
    // A lead byte alone at the text's end, then its trail: one character.
    set_text("x\x82");
    EXPECT_EQ(model.line_position(2), (LinePosition{1, 3}));
    const std::uint8_t trail[] = {0xA0};
    model.open_gap(2, trail);
    EXPECT_EQ(model.line_position(3), (LinePosition{1, 3}));
}

}  // namespace
}  // namespace jot::text

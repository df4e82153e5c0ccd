// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which characters of a text the program wrote are those of the text last read or written,
// moved only by what was typed or deleted before them. These are the common characters of the
// two texts, in order, by the shortest edit between them (Myers' difference algorithm, in
// linear space). Through this alignment, a UTF-8 file's two-form characters keep their forms
// (text_form.hpp), wherever an edit moved them.
//
// The room is made once, for the largest text the program holds; a save aligns within it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "machine/host/untouched_allocator.hpp"

namespace jot::machine {

// Characters of a text that can be aligned: more than the program's 16000 bytes can hold.
inline constexpr std::size_t kAlignedCharacters = 16384;

class TextAlignment {
    // The room is zero bytes from calloc until a save reaches it.
    template <typename T>
    using Room = std::vector<T, UntouchedAllocator<T>>;

  public:
    TextAlignment();

    // Aligns `now` with `before`, both in the program's form (a lead byte and the byte after it
    // are one character). Returns false, and aligns nothing, when either has more characters
    // than the room holds. A change too large to align within a bounded amount of work leaves
    // part of it unaligned; that part's characters count as new.
    bool align(std::span<const std::uint8_t> before, std::span<const std::uint8_t> now);
    // After align, pairs the characters of these codes that neither text kept, in their order,
    // each with the next one of its code. So a character that edits moved across another change
    // (a word deleted before it and typed again after it) is still the one it was.
    void pair_left_over(std::span<const std::uint16_t> codes);
    // The byte offset in `before` of `now`'s n-th character, when it is one of the unchanged.
    std::optional<std::size_t> before_offset(std::size_t n) const;

  private:
    struct Split {
        std::int32_t before = 0;
        std::int32_t now = 0;
    };
    // A part of both texts being split, and how far the paths from each end have reached.
    struct Part {
        std::int32_t a0 = 0;  // its start in before, and its length there
        std::int32_t n = 0;
        std::int32_t b0 = 0;  // and in now
        std::int32_t m = 0;
        std::int32_t offset = 0;  // of diagonal 0 in forward_ and backward_
        std::int32_t length = 0;
        std::int32_t delta = 0;
        bool front = false;  // the forward paths meet the backward ones
        std::int32_t forward_start = 0;
        std::int32_t forward_end = 0;
        std::int32_t backward_start = 0;
        std::int32_t backward_end = 0;
    };
    std::optional<std::int32_t> characters_of(std::span<const std::uint8_t> text,
                                              Room<std::uint16_t>& codes,
                                              Room<std::int32_t>* offsets) const;
    void align_part(std::int32_t a0, std::int32_t a1, std::int32_t b0, std::int32_t b1);
    std::optional<Split> middle(Part& part);
    std::optional<Split> forward_round(Part& part, std::int32_t d);
    std::optional<Split> backward_round(Part& part, std::int32_t d);

    Room<std::uint16_t> before_;
    Room<std::int32_t> before_offsets_;
    Room<std::uint16_t> now_;
    Room<std::int32_t> same_;  // by character of now: the one of before, or -1
    Room<std::uint8_t> kept_;  // by character of before: whether now has it
    Room<std::int32_t> forward_;
    Room<std::int32_t> backward_;
    std::size_t before_count_ = 0;
    std::size_t now_count_ = 0;
    std::int64_t steps_ = 0;
};

}  // namespace jot::machine

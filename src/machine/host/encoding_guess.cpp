// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/host/encoding_guess.hpp"

#include <array>
#include <cstddef>
#include <optional>

#include "format/cp932.hpp"
#include "format/sjis.hpp"
#include "format/sjis_unicode.hpp"
#include "format/utf8.hpp"

namespace jot::machine {
namespace {

using Bytes = std::span<const std::uint8_t>;

// The classes of characters, in the order of tools/dev/encoding_model.py's table.
enum class CharacterClass : std::uint8_t {
    kSpace,
    kDigit,
    kUpper,
    kLower,
    kPunct,
    kHalf,       // half-width katakana other than the small ones
    kHalfVowel,  // ｧ to ｫ
    kHalfSmall,  // ｬ to ｯ
    kSymbol,     // JIS rows 1 and 2
    kFullAlnum,  // row 3
    kHiragana,   // row 4
    kKatakana,   // row 5
    kGreek,      // rows 6 to 8: Greek, Cyrillic, box drawing
    kExtension,  // the vendors' rows: NEC's 13 and 89-92, IBM's 115-119
    kKanji1,     // rows 16-47
    kKanji2,     // rows 48-84
    kLatin,      // U+0080 to U+036F, which code page 932 lacks
    kOtherCjk,   // CJK ideographs that code page 932 lacks
    kOther,      // anything else it lacks
};
constexpr std::size_t kClasses = 19;

// How likely a character of one class is after a character of another, in sixteenths of a bit.
// A value is the log of the class's share of what follows, less the log of how many characters
// the class spreads over. Rows are the class before; columns are the class after. The values
// come from tools/dev/encoding_model.py.
constexpr std::array<std::array<std::int16_t, kClasses>, kClasses> kFollows = {{
    {-111, -133, -149, -100, -130, -171, -326, -321, -294, -325, -232, -226, -174, -442, -214, -282,
     -255, -546, -467},  // after space
    {-42, -102, -173, -182, -120, -311, -256, -251, -271, -315, -191, -229, -333, -372, -300, -407,
     -286, -477, -485},  // after digit
    {-81, -179, -109, -95, -120, -333, -279, -273, -271, -337, -224, -285, -227, -395, -350, -429,
     -237, -499, -507},  // after upper
    {-75, -207, -166, -82, -152, -399, -344, -339, -300, -403, -241, -282, -396, -460, -368, -495,
     -222, -565, -573},  // after lower
    {-53, -149, -157, -105, -112, -357, -302, -297, -270, -360, -195, -248, -229, -418, -333, -453,
     -291, -523, -531},  // after punct
    {-70, -301, -323, -323, -328, -99, -124, -97, -368, -343, -350, -351, -362, -401, -432, -435,
     -395, -505, -514},  // after half
    {-111, -214, -236, -236, -241, -96, -198, -87, -281, -256, -263, -264, -275, -314, -346, -349,
     -309, -419, -427},  // after half_vowel
    {-83, -236, -259, -259, -263, -95, -220, -178, -303, -279, -285, -286, -297, -336, -368, -371,
     -331, -441, -449},  // after half_small
    {-45, -187, -167, -158, -171, -320, -265, -260, -221, -261, -161, -143, -342, -381, -241, -379,
     -376, -486, -494},  // after symbol
    {-125, -146, -169, -169, -173, -185, -130, -125, -162, -189, -119, -196, -207, -246, -241, -281,
     -241, -351, -359},  // after full_alnum
    {-147, -185, -188, -183, -179, -349, -294, -289, -173, -302, -114, -170, -371, -410, -220, -379,
     -405, -515, -523},  // after hiragana
    {-126, -292, -258, -241, -211, -330, -276, -270, -172, -334, -145, -111, -352, -391, -270, -426,
     -386, -496, -504},  // after katakana
    {-78, -281, -348, -348, -164, -364, -310, -304, -392, -368, -374, -375, -118, -425, -457, -460,
     -369, -530, -538},  // after greek
    {-100, -121, -143, -143, -148, -160, -105, -100, -188, -163, -170, -171, -182, -221, -253, -256,
     -216, -325, -334},  // after extension
    {-61, -267, -265, -280, -245, -378, -323, -318, -197, -344, -162, -247, -363, -439, -197, -308,
     -433, -543, -552},  // after kanji1
    {-42, -255, -277, -277, -282, -294, -239, -234, -182, -297, -278, -305, -316, -355, -218, -254,
     -349, -459, -468},  // after kanji2
    {-72, -157, -206, -84, -154, -330, -275, -270, -282, -334, -340, -341, -302, -391, -423, -426,
     -206, -496, -504},  // after latin
    {-100, -121, -143, -143, -148, -160, -105, -100, -188, -163, -170, -171, -182, -221, -253, -256,
     -216, -325, -334},  // after other_cjk
    {-60, -149, -171, -145, -101, -188, -133, -128, -216, -191, -198, -198, -210, -249, -280, -283,
     -243, -353, -361},  // after other
}};
static_assert(kFollows.size() == kClasses);
// The model was checked on held-out texts, half of what it was made from. All 19293 UTF-8
// texts that are valid Shift-JIS score lower as Shift-JIS, by 79 or more. All but one of the 56
// Shift-JIS texts that are valid UTF-8 score higher as Shift-JIS. So a file is taken as its
// likelier reading, and a tie as UTF-8. A file of a few characters is a guess either way: ¬
// alone reads as well as ﾂｬ.

constexpr std::uint8_t kFirstNonAscii = 0x80;
constexpr char32_t kFirstPrivateUse = 0xE000;
constexpr char32_t kLastPrivateUse = 0xF8FF;

CharacterClass ascii_class(std::uint8_t b) {
    if (b == ' ' || b == '\t' || b == format::kLF || b == format::kCR)
        return CharacterClass::kSpace;
    if (b >= '0' && b <= '9') return CharacterClass::kDigit;
    if (b >= 'A' && b <= 'Z') return CharacterClass::kUpper;
    if (b >= 'a' && b <= 'z') return CharacterClass::kLower;
    return CharacterClass::kPunct;
}

struct CodeRange {
    std::uint16_t last;
    CharacterClass what;
};
// The two-byte codes by their rows, up to the last code of each range.
constexpr auto kCodeRanges = std::to_array<CodeRange>({
    {0x81FC, CharacterClass::kSymbol},
    {0x829A, CharacterClass::kFullAlnum},
    {0x82F1, CharacterClass::kHiragana},
    {0x8396, CharacterClass::kKatakana},
    {0x84BE, CharacterClass::kGreek},
    {0x889E, CharacterClass::kExtension},
    {0x9872, CharacterClass::kKanji1},
    {0x989E, CharacterClass::kExtension},
    {0xEAA4, CharacterClass::kKanji2},
    {0xFFFF, CharacterClass::kExtension},
});
static_assert(kCodeRanges.size() == 10);

CharacterClass code_class(std::uint16_t code) {
    if (code < kFirstNonAscii) return ascii_class(static_cast<std::uint8_t>(code));
    if (code >= 0xA7 && code <= 0xAB) return CharacterClass::kHalfVowel;
    if (code >= 0xAC && code <= 0xAF) return CharacterClass::kHalfSmall;
    if (code <= 0xFF) return CharacterClass::kHalf;
    for (const CodeRange& range : kCodeRanges) {
        if (code <= range.last) return range.what;
    }
    return CharacterClass::kExtension;
}

std::optional<std::uint16_t> shift_jis_code(char32_t character) {
    if (const auto code = format::cp932_code(character)) return code;
    for (const format::TwoFormCode& pair : format::kTwoFormCodes) {
        if (pair.jis_form == character || pair.microsoft_form == character) return pair.sjis;
    }
    return std::nullopt;
}

CharacterClass character_class(char32_t character) {
    if (character < kFirstNonAscii) return ascii_class(static_cast<std::uint8_t>(character));
    if (const auto code = shift_jis_code(character)) return code_class(*code);
    if (character < 0x370) return CharacterClass::kLatin;
    const bool cjk = (character >= 0x3400 && character <= 0x9FFF) ||
                     (character >= 0xF900 && character <= 0xFAFF) || character >= 0x20000;
    return cjk ? CharacterClass::kOtherCjk : CharacterClass::kOther;
}

// The score of a text, class after class, from the start of a line.
class Score {
  public:
    void add(CharacterClass next) {
        total_ += kFollows[static_cast<std::size_t>(last_)][static_cast<std::size_t>(next)];
        last_ = next;
    }
    std::int64_t total() const { return total_; }

  private:
    CharacterClass last_ = CharacterClass::kSpace;
    std::int64_t total_ = 0;
};

// The UTF-8 reading's score, or nothing when the bytes are not UTF-8. A character cut short at
// the end scores as the least likely kind. A Shift-JIS file may end in bytes that UTF-8 takes
// for the start of a longer character (閾 as E8 87); such a file is then not read as UTF-8 cut
// short. A UTF-8 text of any length still reads far likelier than its Shift-JIS jumble.
std::optional<std::int64_t> utf8_score(Bytes host) {
    Score score;
    for (std::size_t i = 0; i < host.size();) {
        const format::Utf8Char c = format::decode_utf8(host.subspan(i));
        if (c.status == format::Utf8Status::kIncomplete) {
            score.add(CharacterClass::kOther);
            break;
        }
        if (c.status != format::Utf8Status::kValid) return std::nullopt;
        score.add(character_class(c.code));
        i += c.length;
    }
    return score.total();
}

// The Shift-JIS reading's score, or nothing when a byte or a code has no character in code
// page 932, or only one in its private use area (the user-defined rows).
std::optional<std::int64_t> shift_jis_score(Bytes host) {
    Score score;
    for (std::size_t i = 0; i < host.size();) {
        const std::uint8_t lead = host[i];
        const bool pair = format::is_lead_byte(lead);
        if (pair && i + 1 == host.size()) return std::nullopt;
        const auto code = static_cast<std::uint16_t>(pair ? lead << 8 | host[i + 1] : lead);
        if (lead >= kFirstNonAscii) {
            const auto character = format::cp932_character(code);
            if (!character || (*character >= kFirstPrivateUse && *character <= kLastPrivateUse))
                return std::nullopt;
        }
        score.add(code_class(code));
        i += pair ? 2 : 1;
    }
    return score.total();
}

}  // namespace

bool guess_shift_jis(Bytes host) {
    const auto utf8 = utf8_score(host);
    if (!utf8) return true;
    const auto shift_jis = shift_jis_score(host);
    if (!shift_jis) return false;
    return *shift_jis > *utf8;
}

}  // namespace jot::machine

// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/font14_builder.hpp"

#include <algorithm>
#include <memory>

#include "format/font14.hpp"
#include "mkfont/font_face.hpp"
#include "mkfont/jis_unicode.hpp"

namespace jot::mkfont {
namespace {

// The columns a glyph may use: all but the cursor bar's.
constexpr int kUsableWidth = kFont14BarColumn;

// The glyph's pen position: its advance centred in the usable columns.
int left_margin(const FontFace& face, std::uint32_t glyph) {
    return std::max(0, (kUsableWidth - face.advance(glyph)) / 2);
}

// The glyph for a JIS code in the font's own codes or through Unicode; 0 when it is missing.
std::uint32_t find_glyph(const FontFace& face, JisToUnicode* unicode, std::uint16_t jis) {
    if (unicode == nullptr) return face.glyph_for(jis);
    for (char32_t c : unicode->candidates(jis)) {
        if (std::uint32_t glyph = face.glyph_for(c)) return glyph;
    }
    return 0;
}

// Renders one record; false when the font lacks the character.
bool place_record(const FontFace& face, JisToUnicode* unicode, std::size_t index, int baseline,
                  Font14Result& result) {
    const std::uint16_t jis = *format::jis_of_glyph(index);
    const std::uint32_t glyph = find_glyph(face, unicode, jis);
    if (glyph == 0) return false;
    MonoBitmap cell(kUsableWidth, kFont14Height);
    const int lost = face.render(glyph, Placement{baseline, left_margin(face, glyph)}, cell);
    if (lost < 0) return false;
    if (lost > 0) result.clipped.push_back(jis);
    const std::vector<std::uint8_t> packed = cell.pack();
    std::copy(packed.begin(), packed.end(),
              result.bytes.begin() + static_cast<std::ptrdiff_t>(index * format::kGlyphRecordSize));
    return true;
}

}  // namespace

std::variant<Font14Result, std::string> build_font14(const Font14Source& source) {
    auto opened = FontFace::open(source.path, source.pixel_size);
    if (auto* error = std::get_if<std::string>(&opened)) return *error;
    FontFace& face = std::get<FontFace>(opened);

    Font14Result result;
    result.charset = face.charset();
    result.unicode = source.codes == SourceCodes::kUnicode ||
                     (source.codes == SourceCodes::kAuto && !face.jis_encoded());
    std::unique_ptr<JisToUnicode> unicode;
    if (result.unicode) {
        if (!face.select_unicode()) return source.path + ": the font has no Unicode character map";
        unicode = std::make_unique<JisToUnicode>();
    }
    const int baseline = source.baseline.value_or(proportional_baseline(face, kFont14Height));
    result.bytes.assign(format::kFont14Size, 0);
    for (std::size_t i = 0; i < format::kGlyphCount; ++i) {
        if (place_record(face, unicode.get(), i, baseline, result)) {
            ++result.placed;
        } else {
            result.missing.push_back(*format::jis_of_glyph(i));
        }
    }
    return result;
}

}  // namespace jot::mkfont

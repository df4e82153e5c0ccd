// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help_screen.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "format/sjis_literal.hpp"
#include "format/version.hpp"
#include "machine/hardware/scan_codes.hpp"

namespace jot::shell {
namespace {

using namespace format::literals;

// The keys in two columns, aligned with full-width blanks as on the screen.
constexpr std::array<HelpLine, 9> kKeyLines = {{
    {1, "==================== ＪＯＴ (Korvane Japanese text Editor) ===================="_sjis},
    {3,
     "    Ｆ１　　　　：ヘルプ表示              "
     "Ｃｔｒｌ＋Ｃ　：１行コピー"_sjis},
    {4,
     "    Ｆ２　　　　：上書き保存　　　　　　　"
     "Ｃｔｒｌ＋Ｄ　：１行削除"_sjis},
    {5,
     "    Ｆ３　　　　：終了　　　　　　　　　　"
     "Ｃｔｒｌ＋Ｖ　：１行挿入"_sjis},
    {6,
     "    Ｆ４　　　　：辞書学習ON/OFF　　　　　"
     "Ｃｔｒｌ＋Ｉ　：文書サイズ表示"_sjis},
    {7,
     "    Ｆ７(TAB)　 ：全角カタカナ変換　　　　"
     "Ｃｔｒｌ＋Ｔ　：文頭へジャンプ"_sjis},
    {8,
     "    Ｆ８　　　　：半角英数変換　　　　　　"
     "Ｃｔｒｌ＋Ｅ　：文末へジャンプ"_sjis},
    {9,
     "    Ｆ９(S-TAB) ：全角英数変換　　　　　　"
     "Home/End　　　：行頭／行末"_sjis},
    {10, "    Ｆ１０　　　：かな／直接切替"_sjis},
}};
// The one extra line is the version line, which help_lines puts in the last slot. A key line added
// here without raising the count would take that slot.
static_assert(kKeyLines.size() + 1 == kHelpLineCount);

// The keys added since the first page was fixed, in its columns: editing on rows 2 to 7, the
// candidate choice of a conversion on rows 8 to 10. The heading says how to turn back.
constexpr std::array<HelpLine, 10> kAddedKeyLines = {{
    {1, "========================== 追加キー (PgUp/F1:前の頁) =========================="_sjis},
    {2,
     "    Ｃｔｒｌ＋Ｚ：元に戻す　　　　　　　　"
     "Shift+移動キー：範囲選択"_sjis},
    {3,
     "    Ｃｔｒｌ＋Ｙ：やり直し(Ctrl+Shift+Z)　"
     "Ｃｔｒｌ＋Ｘ　：範囲の切り取り"_sjis},
    {4,
     "    Ｃｔｒｌ＋Ｆ：検索　　　　　　　　　　"
     "Ｃｔｒｌ＋Ｃ　：範囲／１行コピー"_sjis},
    {5,
     "    Ｆ５(Ctrl+G)：次を検索　　　　　　　　"
     "Ｃｔｒｌ＋Ｖ　：範囲／１行貼り付け"_sjis},
    {6,
     "    Shift+Ｆ５　：前を検索　　　　　　　　"
     "Ｃｔｒｌ＋←→：前／次の単語へ"_sjis},
    {7,
     "    Ｃｔｒｌ＋Ｒ：置換　　　　　　　　　　"
     "Ｃｔｒｌ＋Ｌ　：行番号へジャンプ"_sjis},
    {8,
     "    Space×３　 ：変換候補の一覧　　　　　"
     "a s d f j k l ：一覧から選択"_sjis},
    {9,
     "    Enter　　　 ：一覧の先頭を確定　　　　"
     "Space/↓ ↑/x ：次の頁／前の頁"_sjis},
    {10,
     "    X　　　　　 ：登録した語を削除　　　　"
     "Space(候補無) ：単語を登録"_sjis},
}};
static_assert(kAddedKeyLines.size() + 1 == kAddedKeyLineCount);

constexpr std::int16_t kVersionRow = 11;
constexpr std::size_t kVersionLineSize = 79;
using VersionLine = std::array<char, kVersionLineSize>;
// Keeps the subtraction in version_line from wrapping: a version has at most 38 characters, and
// the other pieces add at most 11, so the label is at most 49 of the 79.
static_assert(format::kVersion.size() < kVersionLineSize / 2);

// Centres " Ver.<version><edition mark> " in a row of "="; an odd "=" goes on the right.
constexpr VersionLine version_line(std::string_view edition_mark) {
    const std::string_view pieces[] = {" Ver.", format::kVersion, edition_mark, " "};
    std::size_t label = 0;
    for (std::string_view piece : pieces)
        label += piece.size();
    VersionLine line{};
    line.fill('=');
    // With a version of 4 characters and no mark the label is 10 long, which leaves 69: 34 go on
    // the left and 35 on the right. With the RAM mark it is 15, and 32 go on either side.
    auto at = line.begin() + static_cast<std::ptrdiff_t>((kVersionLineSize - label) / 2);
    for (std::string_view piece : pieces)
        at = std::copy(piece.begin(), piece.end(), at);
    return line;
}

constexpr VersionLine kRamVersion = version_line("  RAM");
constexpr VersionLine kDiskVersion = version_line("");

// The array has no terminating zero, so the length has to go along. The view is valid only as long
// as the array, which holds for the two constants above.
std::string_view view_of(const VersionLine& line) {
    return {line.data(), line.size()};
}

HelpLine version_of(display::Edition edition) {
    return {kVersionRow, view_of(edition == display::Edition::kRam ? kRamVersion : kDiskVersion)};
}

bool is_function_key(machine::Key key, std::uint8_t scan_code) {
    return key.ch == 0x00 && key.scan == scan_code;
}

}  // namespace

HelpLines help_lines(display::Edition edition) {
    HelpLines lines{};
    std::copy(kKeyLines.begin(), kKeyLines.end(), lines.begin());
    lines.back() = version_of(edition);
    return lines;
}

AddedKeyLines added_key_lines(display::Edition edition) {
    AddedKeyLines lines{};
    std::copy(kAddedKeyLines.begin(), kAddedKeyLines.end(), lines.begin());
    lines.back() = version_of(edition);
    return lines;
}

// F1 turns either way, as the key that brought the help; PgDn and PgUp only towards their
// page, so that every other key still ends the help as it always has.
std::optional<HelpPage> page_after(HelpPage shown, machine::Key key) {
    const bool f1 = is_function_key(key, machine::scan::kF1);
    if (shown == HelpPage::kKeys && (f1 || is_function_key(key, machine::scan::kPgDn)))
        return HelpPage::kAddedKeys;
    if (shown == HelpPage::kAddedKeys && (f1 || is_function_key(key, machine::scan::kPgUp)))
        return HelpPage::kKeys;
    return std::nullopt;
}

void HelpScreen::show() {
    const HelpLines keys = help_lines(edition_);
    const AddedKeyLines added_keys = added_key_lines(edition_);
    HelpPage page = HelpPage::kKeys;
    for (;;) {
        draw(page == HelpPage::kKeys ? std::span<const HelpLine>(keys) : added_keys);
        // The key read as a DOS read takes it (its character code alone would not tell F1
        // from PgDn), then what was typed ahead goes, after a page's key as after the last.
        const machine::Key key = keyboard_.bios_read_key();
        keyboard_.dos_flush();
        const std::optional<HelpPage> next = page_after(page, key);
        if (!next) break;
        page = *next;
    }
    graphics_.clear_screen();
}

void HelpScreen::draw(std::span<const HelpLine> lines) {
    graphics_.clear_screen();
    for (const HelpLine& line : lines)
        drawer_.draw(line.text, line.row);
}

}  // namespace jot::shell

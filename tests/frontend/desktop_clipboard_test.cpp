// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard between the program and a desktop: the machine's service (the newest of the
// program's copy and the desktop's text, bounded without splitting a character) and the front
// ends' side of it (the conversions both ways, base64 for OSC 52, a desktop text offered only
// when it is new).

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frontend/common/desktop_clipboard.hpp"
#include "machine/hardware/clipboard.hpp"
#include "support/sjis.hpp"

namespace jot::frontend {
namespace {

std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string text_of(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(DesktopClipboard, ConvertsBothWays) {
    struct Case {
        std::string program;  // Shift-JIS, CR LF
        std::string desktop;  // UTF-8, LF
    };
    const Case cases[] = {
        {"abc", "abc"},
        {test::sjis("日本語\r\nかな\r\n"), "日本語\nかな\n"},
        {"a\tb", "a\tb"},
        {test::sjis("ｶﾅ"), "ｶﾅ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktop_text(bytes_of(c.program)), c.desktop) << c.desktop;
        EXPECT_EQ(text_of(program_text(c.desktop)), c.program) << c.desktop;
    }
    // A desktop's CR LF is one line end; a character Shift-JIS lacks is left out, and so is one
    // outside JIS X 0208, as from any text from outside, though a copy gives it to the desktop.
    EXPECT_EQ(text_of(program_text("a\r\nb😀c")), "a\r\nbc");
    EXPECT_EQ(text_of(program_text("x①")), "x");
    EXPECT_EQ(desktop_text(bytes_of(test::sjis("x①"))), "x①");
}

TEST(DesktopClipboard, Base64) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"日本", "5pel5pys"},
    };
    for (const auto& [plain, encoded] : cases)
        EXPECT_EQ(base64(plain), encoded) << plain;
}

// The program's copy is handed over once; the desktop's text is offered only when it is
// neither that copy nor the text offered last, and a later copy of the program's wins over it.
TEST(DesktopClipboard, TheNewerTextWins) {
    machine::Clipboard clipboard;
    DesktopClipboard desktop(clipboard);
    EXPECT_EQ(desktop.take_put(), std::nullopt);
    const std::string copy = test::sjis("写\r\n");
    clipboard.put(bytes_of(copy));
    EXPECT_EQ(desktop.take_put(), "写\n");
    EXPECT_EQ(desktop.take_put(), std::nullopt);
    desktop.desktop_holds("写\n");
    EXPECT_EQ(clipboard.take_newer(), std::nullopt);
    desktop.desktop_holds("外");
    const auto newer = clipboard.take_newer();
    ASSERT_TRUE(newer.has_value());
    EXPECT_EQ(text_of(*newer), test::sjis("外"));
    EXPECT_EQ(clipboard.take_newer(), std::nullopt);
    desktop.desktop_holds("外");
    EXPECT_EQ(clipboard.take_newer(), std::nullopt);
    desktop.desktop_holds("別");
    clipboard.put(bytes_of(copy));
    EXPECT_EQ(clipboard.take_newer(), std::nullopt);
}

// Either side's text is cut to the capacity between characters.
TEST(DesktopClipboard, TheServiceHoldsUpToItsCapacity) {
    machine::Clipboard clipboard;
    const std::string big = "a" + std::string(machine::Clipboard::kCapacity, '\x82');
    clipboard.put(bytes_of(big));
    EXPECT_EQ(clipboard.put_text().size(), machine::Clipboard::kCapacity - 1);
    clipboard.offer(bytes_of(std::string(machine::Clipboard::kCapacity + 5, 'x')));
    EXPECT_EQ(clipboard.take_newer()->size(), machine::Clipboard::kCapacity);
}

}  // namespace
}  // namespace jot::frontend

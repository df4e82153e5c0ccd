// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/common/desktop_clipboard.hpp"

#include <algorithm>

#include "format/sjis.hpp"
#include "machine/host/text_form.hpp"
#include "machine/host/text_keys.hpp"

namespace jot::frontend {

std::string desktop_text(std::span<const std::uint8_t> program_text) {
    machine::TextForm form = machine::new_text_form({machine::TextEncoding::kUtf8});
    form.lf_line_ends = true;
    const machine::EncodedText encoded = machine::encode_text(program_text, form, {});
    return {encoded.bytes.begin(), encoded.bytes.end()};
}

std::vector<std::uint8_t> program_text(std::string_view utf8) {
    std::vector<std::uint8_t> bytes;
    for (const machine::Key& key : machine::text_keys(utf8).keys) {
        bytes.push_back(key.ch);
        // A line end arrives as one Enter key, whose code is CR, so the LF is added here to make
        // CR LF.
        if (key.ch == format::kEnter) bytes.push_back(format::kLF);
    }
    return bytes;
}

std::string base64(std::string_view bytes) {
    constexpr std::string_view kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    // Three bytes make four digits. A short last group is filled up with zero bits, and its n
    // bytes give n + 1 digits before the padding: the single byte 41h becomes the group 410000h
    // and comes out as "QQ==".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0U);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kDigits[group >> (18 - 6 * k) & 0x3F] : '=';
    }
    return out;
}

std::optional<std::string> DesktopClipboard::take_put() {
    // Only the count tells of a copy, so the same text copied twice is handed over twice.
    if (clipboard_.put_count() == seen_count_) return std::nullopt;
    seen_count_ = clipboard_.put_count();
    last_known_ = desktop_text(clipboard_.put_text());
    return last_known_;
}

void DesktopClipboard::desktop_holds(std::string_view utf8) {
    // Compared as the desktop's own UTF-8, before conversion, so a text take_put sent out is not
    // offered back. An empty text leaves last_known_ as it was.
    if (utf8.empty() || utf8 == last_known_) return;
    last_known_ = std::string(utf8);
    const std::vector<std::uint8_t> text = program_text(utf8);
    clipboard_.offer(text);
}

}  // namespace jot::frontend

// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/web/web_front_end.hpp"

#include <filesystem>
#include <utility>

#include "frontend/common/status_text.hpp"
#include "machine/host/text_keys.hpp"

namespace jot::frontend {
namespace {

using machine::Key;
using machine::VideoMemory;

constexpr int kBytesPerPixel = 4;
constexpr std::uint8_t kOpaqueAlpha = 0xFF;

}  // namespace

int picture_lines(bool tall) {
    return picture_unit_height(tall);
}

void picture_rgba(const VideoMemory& video, const PictureSettings& settings,
                  std::vector<Argb>& colours, std::vector<std::uint8_t>& rgba) {
    colours.resize(kPicturePixels);
    expand_video(video, settings.cga_palette ? kCgaPalette : kLcdPalette,
                 std::span<Argb, kPicturePixels>(colours.data(), kPicturePixels));
    const int lines = picture_lines(settings.tall);
    const int repeat = lines / VideoMemory::kHeight;
    rgba.resize(static_cast<std::size_t>(lines) * VideoMemory::kWidth * kBytesPerPixel);
    std::size_t next = 0;
    for (int y = 0; y < lines; ++y) {
        const std::size_t line = static_cast<std::size_t>(y / repeat) * VideoMemory::kWidth;
        for (int x = 0; x < VideoMemory::kWidth; ++x) {
            const Argb c = colours[line + static_cast<std::size_t>(x)];
            rgba[next++] = red(c);
            rgba[next++] = green(c);
            rgba[next++] = blue(c);
            rgba[next++] = kOpaqueAlpha;
        }
    }
}

WebFrontEnd::WebFrontEnd(const VideoMemory& video, const machine::Indicators& indicators,
                         PageLink& page, PictureSettings settings, std::string text,
                         std::string download_name)
    : video_(video),
      indicators_(indicators),
      page_(page),
      settings_(settings),
      text_(std::move(text)),
      download_name_(std::move(download_name)),
      text_stamp_(stamp_of(text_)) {}

// The screen is shown, and the disk looked at, each time the program has done what the last
// key asked and waits for the next. So neither happens in the middle of drawing or saving.
std::optional<Key> WebFrontEnd::wait_key() {
    if (note_shown_) {
        dropped_ = 0;
        note_shown_ = false;
    }
    check_disk();
    if (clipboard_) {
        if (const auto copied = clipboard_->take_put()) page_.copy(*copied);
    }
    present();
    while (keys_.empty() && !end_requested_)
        page_.wait();
    if (keys_.empty()) {
        end_requested_ = false;
        return machine::key_by_name("F3");
    }
    return poll_key();
}

// Only keys: a request to end is not typed ahead, and a keyboard flush must not discard it.
std::optional<Key> WebFrontEnd::poll_key() {
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

KeyDownOutcome WebFrontEnd::key_down(const DomKeyDown& event) {
    if (browser_pastes(event)) return KeyDownOutcome::kPasted;
    const std::vector<Key> keys = keys_for_key_down(event);
    keys_.insert(keys_.end(), keys.begin(), keys.end());
    return page_keeps_key(event, !keys.empty()) ? KeyDownOutcome::kKept : KeyDownOutcome::kLeft;
}

std::size_t WebFrontEnd::text_input(std::string_view utf8) {
    const machine::TextKeys text = machine::text_keys(utf8);
    keys_.insert(keys_.end(), text.keys.begin(), text.keys.end());
    dropped_ += text.dropped;
    // The note shows at once, also when the text gave no key to wait on.
    if (text.dropped > 0) show_status();
    return text.dropped;
}

void WebFrontEnd::set_picture(PictureSettings settings) {
    settings_ = settings;
    present();
}

void WebFrontEnd::present() {
    picture_rgba(video_, settings_, colours_, rgba_);
    page_.show(rgba_, VideoMemory::kWidth, picture_lines(settings_.tall));
    show_status();
}

// The indicators once the program has lit them, and the note, whenever the picture is shown.
void WebFrontEnd::show_status() {
    std::string text;
    if (indicators_.shown()) {
        const IndicatorWords words = indicator_words(indicators_);
        text = std::string(words.mode) + " " + std::string(words.learning);
        if (!words.modified.empty()) text += " " + std::string(words.modified);
        if (!words.read_only.empty()) text += " " + std::string(words.read_only);
    }
    const std::string note = dropped_note(dropped_);
    if (!note.empty()) text += (text.empty() ? "" : " \u2014 ") + note;
    if (keys_.empty()) note_shown_ = dropped_ > 0;
    if (status_known_ && text == shown_status_) return;
    page_.status(text);
    shown_status_ = std::move(text);
    status_known_ = true;
}

// The file the program saves its text to now, named for the download by its host name.
void WebFrontEnd::follow_the_text() {
    if (!host_path_of_ || !indicators_.file_changed()) return;
    const auto host = host_path_of_(indicators_.file());
    if (!host || *host == text_) return;
    text_ = *host;
    download_name_ = std::filesystem::path(*host).filename().string();
    text_stamp_.reset();
}

void WebFrontEnd::check_disk() {
    follow_the_text();
    // A save replaces the file (a new inode) or writes it (a new time). Either way the stamp is
    // new, also when the text is the same as before, since the user asked for the save.
    const auto text_stamp = stamp_of(text_);
    if (text_stamp && text_stamp != text_stamp_) {
        if (const auto bytes = read_whole(text_)) page_.saved(download_name_, *bytes);
    }
    text_stamp_ = text_stamp;
    // The page knows what was written, and the front end says when to store it. (A dictionary
    // line learned in place keeps its file's size, and its time may be the second of the last
    // store.)
    page_.store();
}

}  // namespace jot::frontend

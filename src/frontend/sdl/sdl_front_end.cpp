// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/sdl/sdl_front_end.hpp"

#include <SDL2/SDL.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "frontend/common/desktop_clipboard.hpp"
#include "frontend/common/save_notice.hpp"
#include "frontend/common/status_text.hpp"
#include "frontend/pictures/image_input.hpp"
#include "frontend/pictures/window_picture.hpp"
#include "frontend/sdl/sdl_display_loss.hpp"
#include "frontend/sdl/sdl_keys.hpp"
#include "frontend/sdl/sdl_library.hpp"
#include "frontend/sdl/sdl_shot.hpp"
#include "host/ending_signals.hpp"
#include "machine/hardware/scan_codes.hpp"
#include "machine/host/host_file.hpp"

namespace jot::frontend {
namespace {

using machine::Key;
using machine::VideoMemory;

constexpr const char* kWindowTitle = "jot";
constexpr const char* kUtf8Locale = "C.UTF-8";
// SDL's drivers that start without any display and never deliver a key; SDL falls back on
// them by itself when it finds no display.
constexpr auto kDriversWithoutDisplay =
    std::to_array<std::string_view>({"offscreen", "dummy", "evdev"});
static_assert(kDriversWithoutDisplay.size() == 3);
// The paste key, at which the desktop's clipboard is read.
constexpr auto kCtrlV = machine::scan::ctrl('v');
constexpr int kMaxScale = 16;     // beyond this the window outgrows any screen
constexpr int kFirstDisplay = 0;  // where SDL opens a window unless told otherwise
constexpr int kArgbBits = 32;     // a pixel of the icon, as SDL counts its depth
// Xlib can take events off the connection into its own queue inside any call that waits for a
// reply, and no poll() on the connection sees those events. So the wait looks at SDL again at
// least this often, and such an event (a close request, say) is never left lying.
constexpr int kLostWakeUpLimitMs = 250;
constexpr int kBytesPerPixel = static_cast<int>(sizeof(Argb));

struct SdlDeleter {
    void operator()(SDL_Window* w) const { sdl().DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { sdl().DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { sdl().DestroyTexture(t); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// The window, its keys and its picture of video memory. The picture is brought up to date
// before every wait for a key and whenever the window needs it redrawn while waiting, and at
// no other time: the window never shows a frame the program is still drawing.
class SdlFrontEnd final : public FrontEnd {
  public:
    SdlFrontEnd(const VideoMemory& video, const machine::RomFont& rom_font,
                const ShownStatus& status, const SdlSettings& settings)
        : video_(video),
          rom_font_(rom_font),
          status_(status),
          tall_(settings.tall),
          legend_(settings.legend),
          scale_(std::clamp(settings.scale, 1, kMaxScale)),
          palette_(settings.cga_palette ? kCgaPalette : kLcdPalette),
          icon_file_(settings.icon_file),
          picture_(kPicturePixels) {
        if (status.clipboard != nullptr) clipboard_.emplace(*status.clipboard);
    }
    ~SdlFrontEnd() override { release(); }
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    bool open(std::string& why_not);

    std::optional<Key> wait_key() override;
    std::optional<Key> poll_key() override;
    KeysEnded keys_ended() const override {
        if (!closed_) return KeysEnded::kNotEnded;
        return host::ending_signal_seen() ? KeysEnded::kHangUp : KeysEnded::kClosed;
    }
    std::optional<int> ending_signal() const override { return host::ending_signal_seen(); }
    void finish() override {
        release();
        closed_ = true;
    }

  private:
    WindowPlacement placement() const;
    void show_icon();
    void toggle_full_screen();
    enum class Waited { kEvent, kTimedOut, kGone };
    Waited next_event(SDL_Event& event, std::optional<std::int64_t> timeout_ms);
    void handle(const SDL_Event& event);
    void handle_window(const SDL_WindowEvent& event);
    bool make_texture();
    bool make_legend();
    void present();
    void show_title();
    void write_shot(int width, int height);
    void release();
    std::optional<Key> take_key();
    void give_clipboard();
    void read_clipboard();

    const VideoMemory& video_;
    const machine::RomFont& rom_font_;
    ShownStatus status_;
    const bool tall_;
    const bool legend_;
    const int scale_;
    const Palette palette_;
    const std::string icon_file_;
    bool sdl_up_ = false;
    SdlPtr<SDL_Window> window_;
    SdlPtr<SDL_Renderer> renderer_;
    SdlPtr<SDL_Texture> texture_;
    SdlPtr<SDL_Texture> legend_texture_;
    int x_connection_ = -1;  // the X server connection's descriptor, when the window is on X11
    std::vector<Argb> picture_;
    std::string shot_path_;
    std::vector<Argb> shot_pixels_;
    bool shot_failed_ = false;
    KeyTranslator translator_;
    std::string shown_title_;
    // Characters of a text input left out for want of a code: noted in the title until the next
    // key after it is shown.
    std::size_t dropped_ = 0;
    bool note_shown_ = false;
    SaveNotice notice_;
    // Keys translated but not yet read. Events are taken from SDL only while it is empty, so it
    // never holds more than the keys of one event: a text input's few characters.
    std::deque<Key> keys_;
    std::uint64_t keys_read_ = 0;   // handed to the program, for the shots' header
    bool close_requested_ = false;  // the window's close button, not yet read as F3
    bool redraw_ = false;
    bool closed_ = false;
    std::optional<DesktopClipboard> clipboard_;
};

bool SdlFrontEnd::open(std::string& why_not) {
    // The title is UTF-8 (its indicators are Japanese words): X takes it as text only in a
    // locale of that encoding. The program itself reads no locale.
    std::setlocale(LC_CTYPE, kUtf8Locale);
    // Closing the window is a key for the program (F3), not the end of the run.
    sdl().SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // An editor waiting for a key should not keep the screen awake.
    sdl().SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why_not = sdl().GetError();
        return false;
    }
    sdl_up_ = true;
    const char* driver = sdl().GetCurrentVideoDriver();
    if (driver == nullptr || std::find(kDriversWithoutDisplay.begin(), kDriversWithoutDisplay.end(),
                                       driver) != kDriversWithoutDisplay.end()) {
        why_not = std::string("no display to show a window on (SDL found only its ") +
                  (driver != nullptr ? driver : "unknown") + " video driver)";
        return false;
    }
    host::watch_ending_signals();
    const PictureRect at = placement().window;
    // The window stays hidden until the renderer is made. An OpenGL renderer makes SDL replace
    // the window by one that can take it, and a window already shown would come up, vanish and
    // come up again.
    window_.reset(sdl().CreateWindow(kWindowTitle, at.x, at.y, at.width, at.height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
    if (!window_) {
        why_not = sdl().GetError();
        return false;
    }
    renderer_.reset(sdl().CreateRenderer(window_.get(), -1, 0));
    // Without a usable graphics driver the software renderer still draws the picture.
    if (!renderer_) renderer_.reset(sdl().CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_ || !make_texture() || !make_legend()) {
        why_not = sdl().GetError();
        return false;
    }
    sdl().SetWindowMinimumSize(window_.get(), VideoMemory::kWidth, picture_unit_height(tall_));
    show_icon();
    // SDL waits inside Xlib until the window is shown. If the display were lost during that
    // wait, the guard's handler would leave Xlib's wait turning for ever. Nothing is edited yet,
    // so it is right for Xlib's own handler to end the run there.
    sdl().ShowWindow(window_.get());
    x_connection_ = guard_display_loss(window_.get());
    if (const char* shot = std::getenv(kShotVariable); shot != nullptr) shot_path_ = shot;
    sdl().StartTextInput();
    return true;
}

// A scale the screen cannot hold would put the window's edges, and its title bar, out of reach.
WindowPlacement SdlFrontEnd::placement() const {
    SDL_Rect usable{};
    if (sdl().GetDisplayUsableBounds(kFirstDisplay, &usable) == 0)
        return place_window(scale_, tall_, legend_, {usable.x, usable.y, usable.w, usable.h});
    // No display size to go by: the scale asked for, centred by SDL.
    WindowPlacement asked;
    asked.scale = scale_;
    asked.window = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, VideoMemory::kWidth * scale_,
                    window_unit_height(tall_, legend_) * scale_};
    return asked;
}

// The icon is only a help in finding the window: without it the window works the same.
void SdlFrontEnd::show_icon() {
    std::optional<ArgbImage> icon = read_png(icon_file_);
    if (!icon) return;
    SDL_Surface* surface = sdl().CreateRGBSurfaceWithFormatFrom(
        icon->pixels.data(), icon->width, icon->height, kArgbBits, icon->width * kBytesPerPixel,
        SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    // SDL hands a copy of the pixels to the window system.
    sdl().SetWindowIcon(window_.get(), surface);
    sdl().FreeSurface(surface);
}

// Full screen takes the desktop as it is rather than changing the display's mode: the picture
// is scaled by whole factors into whatever size the window has.
void SdlFrontEnd::toggle_full_screen() {
    const Uint32 full = SDL_WINDOW_FULLSCREEN_DESKTOP;
    const bool is_full = (sdl().GetWindowFlags(window_.get()) & full) == full;
    sdl().SetWindowFullscreen(window_.get(), is_full ? 0 : full);
    redraw_ = true;
}

bool SdlFrontEnd::make_texture() {
    texture_.reset(sdl().CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, VideoMemory::kWidth,
                                       VideoMemory::kHeight));
    if (!texture_) return false;
    sdl().SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    return true;
}

bool SdlFrontEnd::make_legend() {
    if (!legend_) return true;
    legend_texture_.reset(sdl().CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STATIC, VideoMemory::kWidth,
                                              kLegendLines));
    if (!legend_texture_) return false;
    sdl().SetTextureScaleMode(legend_texture_.get(), SDL_ScaleModeNearest);
    std::vector<Argb> pixels(kLegendPixels);
    draw_legend(rom_font_, palette_, std::span<Argb, kLegendPixels>(pixels.data(), kLegendPixels));
    return sdl().UpdateTexture(legend_texture_.get(), nullptr, pixels.data(),
                               VideoMemory::kWidth * kBytesPerPixel) == 0;
}

void SdlFrontEnd::release() {
    if (display_lost()) {
        // Tearing down would talk to the X server. On SDL's other, unguarded connection that
        // would end the process after all, and the process is about to end anyway.
        static_cast<void>(texture_.release());
        static_cast<void>(legend_texture_.release());
        static_cast<void>(renderer_.release());
        static_cast<void>(window_.release());
        host::stop_watching_signals();
        sdl_up_ = false;
        return;
    }
    texture_.reset();
    legend_texture_.reset();
    renderer_.reset();
    window_.reset();
    host::stop_watching_signals();
    if (sdl_up_) sdl().Quit();
    sdl_up_ = false;
}

std::optional<Key> SdlFrontEnd::take_key() {
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    ++keys_read_;
    return key;
}

std::optional<Key> SdlFrontEnd::wait_key() {
    if (host::ending_signal_seen()) closed_ = true;
    if (closed_) return std::nullopt;
    if (note_shown_) {
        dropped_ = 0;
        note_shown_ = false;
    }
    notice_.key_read();
    give_clipboard();
    present();
    while (keys_.empty() && !close_requested_) {
        SDL_Event event;
        // A save's notice that runs out wakes the wait, to be taken off the title.
        const Waited waited = next_event(event, notice_.ms_left(status_.clock));
        if (waited == Waited::kGone) {
            closed_ = true;
            break;
        }
        if (waited == Waited::kTimedOut) {
            show_title();
            continue;
        }
        handle(event);
        if (closed_) break;
        if (redraw_) present();
    }
    if (closed_) return std::nullopt;
    if (keys_.empty()) {
        close_requested_ = false;
        ++keys_read_;
        return machine::key_by_name("F3");
    }
    return take_key();
}

// A copy the program made since the last key goes to the desktop's clipboard (SDL serves it to
// other programs from the window's events).
void SdlFrontEnd::give_clipboard() {
    if (!clipboard_) return;
    if (const auto text = clipboard_->take_put()) sdl().SetClipboardText(text->c_str());
}

// At Ctrl+V: the desktop's text, which the program pastes when it is newer than its own copy.
void SdlFrontEnd::read_clipboard() {
    if (!clipboard_) return;
    char* text = sdl().GetClipboardText();
    if (text == nullptr) return;
    clipboard_->desktop_holds(text);
    sdl().free(text);
}

// Only keys: a close request is not typed ahead, and a keyboard flush must not discard it.
std::optional<Key> SdlFrontEnd::poll_key() {
    if (host::ending_signal_seen()) closed_ = true;
    if (closed_) return std::nullopt;
    SDL_Event event;
    while (keys_.empty() && sdl().PollEvent(&event) != 0) {
        handle(event);
        if (closed_) return std::nullopt;
    }
    return take_key();
}

// Blocks, without using the processor, until the host has something for the window or the
// time is up.
SdlFrontEnd::Waited SdlFrontEnd::next_event(SDL_Event& event,
                                            std::optional<std::int64_t> timeout_ms) {
    const std::int64_t started = status_.clock.steady_ms();
    auto time_left = [&]() -> std::optional<std::int64_t> {
        if (!timeout_ms) return std::nullopt;
        return std::max<std::int64_t>(0, *timeout_ms - (status_.clock.steady_ms() - started));
    };
    if (x_connection_ < 0) {
        if (!timeout_ms) return sdl().WaitEvent(&event) != 0 ? Waited::kEvent : Waited::kGone;
        if (sdl().WaitEventTimeout(&event, static_cast<int>(*timeout_ms)) != 0)
            return Waited::kEvent;
        return Waited::kTimedOut;
    }
    // On X11 the wait is on the connection itself: SDL_WaitEvent would retry a broken one
    // forever. Polling SDL first reads everything the connection has, so what poll() waits for
    // is always news.
    for (;;) {
        if (sdl().PollEvent(&event) != 0) return Waited::kEvent;
        if (display_lost() || host::ending_signal_seen()) return Waited::kGone;
        const std::optional<std::int64_t> left = time_left();
        if (left && *left == 0) return Waited::kTimedOut;
        // An ending signal wakes the wait through its descriptor, also when it came just
        // before poll() (a negative descriptor is left out).
        std::array<pollfd, 2> waits = {
            {{.fd = x_connection_, .events = POLLIN, .revents = 0},
             {.fd = host::ending_signal_descriptor(), .events = POLLIN, .revents = 0}}};
        const int wait_ms = static_cast<int>(
            std::min<std::int64_t>(left.value_or(kLostWakeUpLimitMs), kLostWakeUpLimitMs));
        poll(waits.data(), waits.size(), wait_ms);
    }
}

void SdlFrontEnd::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // The session is ending or an ending signal came: no key will follow.
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            handle_window(event.window);
            break;
        case SDL_KEYDOWN:
            // A held Alt+Enter would flicker between the two.
            if (toggles_full_screen(event.key.keysym) && event.key.repeat == 0)
                toggle_full_screen();
            if (const auto key = translator_.key_down(event.key.keysym)) {
                if (key->ch == kCtrlV.ch && key->scan == kCtrlV.scan) read_clipboard();
                keys_.push_back(*key);
            }
            break;
        case SDL_TEXTINPUT: {
            const char* text = event.text.text;
            const std::string_view utf8(text, strnlen(text, sizeof event.text.text));
            for (const Key& key : translator_.text_input(utf8))
                keys_.push_back(key);
            if (const std::size_t dropped = translator_.take_dropped(); dropped > 0) {
                dropped_ += dropped;
                // The note shows at once, also when the text gave no key to wait on.
                redraw_ = true;
            }
            break;
        }
        case SDL_RENDER_DEVICE_RESET:
            // The renderer lost its textures with the device.
            if (!make_texture() || !make_legend()) closed_ = true;
            redraw_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
            redraw_ = true;
            break;
        default:
            break;
    }
}

void SdlFrontEnd::handle_window(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // The close request is read as F3 once the keys typed before it are read. An
            // unchanged text ends at once. A changed one gets the program's question whether to
            // save it, so closing never loses the text.
            close_requested_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            redraw_ = true;
            break;
        default:
            break;
    }
}

// The indicators and the note show in the title, current whenever the picture is.
void SdlFrontEnd::show_title() {
    notice_.update(status_.saves.last(), status_.clock);
    const std::string note =
        joined_notes({dropped_note(dropped_), notice_.text(), status_.lasting_note}, " \u2014 ");
    std::string title = window_title(status_.indicators, status_.shown_file_name(), note);
    // Shown once no key of the text that brought it waits any more.
    if (keys_.empty()) note_shown_ = dropped_ > 0;
    if (title == shown_title_) return;
    sdl().SetWindowTitle(window_.get(), title.c_str());
    shown_title_ = std::move(title);
}

void SdlFrontEnd::present() {
    redraw_ = false;
    if (!renderer_ || !texture_ || display_lost()) return;
    show_title();
    expand_video(video_, palette_,
                 std::span<Argb, kPicturePixels>(picture_.data(), kPicturePixels));
    sdl().UpdateTexture(texture_.get(), nullptr, picture_.data(),
                        VideoMemory::kWidth * kBytesPerPixel);
    int width = 0;
    int height = 0;
    sdl().GetRendererOutputSize(renderer_.get(), &width, &height);
    sdl().SetRenderDrawColor(renderer_.get(), red(palette_.paper), green(palette_.paper),
                             blue(palette_.paper), SDL_ALPHA_OPAQUE);
    sdl().RenderClear(renderer_.get());
    const PictureRect fit = fit_picture(width, height, tall_, legend_);
    if (fit.width > 0) {
        const PictureRect picture = legend_ ? picture_part(fit, tall_) : fit;
        const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
        sdl().RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
        if (legend_) {
            const PictureRect legend = legend_part(fit, tall_);
            const SDL_Rect below{legend.x, legend.y, legend.width, legend.height};
            sdl().RenderCopy(renderer_.get(), legend_texture_.get(), nullptr, &below);
        }
    }
    if (!shot_path_.empty()) write_shot(width, height);
    sdl().RenderPresent(renderer_.get());
}

// Reads back the frame about to be presented, as the window will show it.
void SdlFrontEnd::write_shot(int width, int height) {
    if (width <= 0 || height <= 0) return;
    shot_pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const bool ok = sdl().RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                           shot_pixels_.data(), width * kBytesPerPixel) == 0 &&
                    write_window_shot(shot_path_, width, height, shot_pixels_, keys_read_);
    if (!ok && !shot_failed_) {
        machine::write_stream(stderr, "jot: cannot write the window shot " + shot_path_ + "\n");
        shot_failed_ = true;
    }
}

}  // namespace

std::unique_ptr<FrontEnd> open_sdl_front_end(const VideoMemory& video,
                                             const machine::RomFont& rom_font,
                                             const ShownStatus& status, const SdlSettings& settings,
                                             std::string& why_not) {
    if (load_sdl_library(why_not) == nullptr) return nullptr;
    auto front_end = std::make_unique<SdlFrontEnd>(video, rom_font, status, settings);
    if (!front_end->open(why_not)) return nullptr;
    return front_end;
}

}  // namespace jot::frontend

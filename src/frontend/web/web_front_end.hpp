// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page's front end: video memory shown on the page's canvas, keys from its keyboard events,
// the text saved back to the user as a download. The page itself is reached through PageLink,
// so that the front end runs (and is tested) natively as well as in the browser.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/desktop_clipboard.hpp"
#include "frontend/common/front_end.hpp"
#include "frontend/pictures/window_picture.hpp"
#include "frontend/web/web_files.hpp"
#include "frontend/web/web_keys.hpp"
#include "machine/hardware/indicators.hpp"
#include "machine/hardware/video_memory.hpp"

namespace jot::frontend {

// What the front end asks of the page.
class PageLink {
  public:
    virtual ~PageLink() = default;
    // Puts the picture on the canvas: width x height pixels, 4 bytes each (red, green, blue,
    // alpha), top line first.
    virtual void show(std::span<const std::uint8_t> rgba, int width, int height) = 0;
    // Returns once the page has had an event for the front end (a key, a request to open
    // another text). Meanwhile the page runs its own event loop, and the editor uses nothing.
    virtual void wait() = 0;
    // The program saved the text: its bytes go to the user as a download of that name.
    virtual void saved(const std::string& download_name, std::string_view bytes) = 0;
    // The program has done what the last key asked. The page keeps in the browser's storage
    // what was written on the drives since the last store, and nothing when nothing was. The
    // page's file system marks every file written, made, renamed or removed, whatever its time
    // says.
    virtual void store() = 0;
    // What the page shows beside the canvas: the indicators and the front end's note (UTF-8).
    virtual void status(std::string_view text) = 0;
    // The program copied or cut a region. The text (UTF-8, LF) goes to the browser's clipboard,
    // and the page's Ctrl+V pastes it back as text from outside.
    virtual void copy(std::string_view text) { static_cast<void>(text); }
};

struct PictureSettings {
    bool cga_palette = false;  // white on black instead of the LCD's colours
    bool tall = true;          // every scan line twice, the shape of the palmtop's screen
};

// The picture of video memory as the canvas takes it.
int picture_lines(bool tall);
void picture_rgba(const machine::VideoMemory& video, const PictureSettings& settings,
                  std::vector<Argb>& colours, std::vector<std::uint8_t>& rgba);

// What became of a key-down on the page.
enum class KeyDownOutcome : std::uint8_t {
    kLeft,    // the browser may act on it
    kKept,    // the editor took it, or it goes nowhere: the browser is kept from it
    kPasted,  // the browser pastes; the key itself comes again, declined, if it brings no text
};

class WebFrontEnd final : public FrontEnd {
  public:
    // text is the host path of the file being edited.
    WebFrontEnd(const machine::VideoMemory& video, const machine::Indicators& indicators,
                PageLink& page, PictureSettings settings, std::string text,
                std::string download_name);

    std::optional<machine::Key> wait_key() override;
    std::optional<machine::Key> poll_key() override;
    KeysEnded keys_ended() const override { return KeysEnded::kNotEnded; }

    // A key-down on the page.
    KeyDownOutcome key_down(const DomKeyDown& event);
    // Types text from a paste or from the end of an input method's composition (UTF-8) as text
    // from outside. Returns how many of its characters were left out for want of a code.
    std::size_t text_input(std::string_view utf8);
    // Another text is to be opened. The editor is asked to end (as with F3) once the keys typed
    // before are read. The user may still answer its question with Esc and go on.
    void request_end() { end_requested_ = true; }
    void set_picture(PictureSettings settings);
    // Shows the screen as it is now.
    void present();
    // Looks at the disk after the program did something. A saved text is handed to the user,
    // and what was written is stored.
    void check_disk();
    // Sets how a DOS path names a host file. Once a save under another name makes another file
    // the text's, that file is then the one handed to the user.
    void follow_saves_as(std::function<std::optional<std::string>(std::string_view)> host_path_of) {
        host_path_of_ = std::move(host_path_of);
    }
    // The machine's clipboard service, whose copies go to the page.
    void join_clipboard(machine::Clipboard& clipboard) { clipboard_.emplace(clipboard); }

  private:
    void show_status();
    void follow_the_text();

    const machine::VideoMemory& video_;
    const machine::Indicators& indicators_;
    PageLink& page_;
    PictureSettings settings_;
    std::string text_;
    std::string download_name_;
    std::function<std::optional<std::string>(std::string_view)> host_path_of_;
    std::optional<FileStamp> text_stamp_;
    std::vector<Argb> colours_;
    std::vector<std::uint8_t> rgba_;
    std::deque<machine::Key> keys_;
    std::optional<DesktopClipboard> clipboard_;
    bool end_requested_ = false;
    std::string shown_status_;
    bool status_known_ = false;
    // Characters of a text left out. They are noted beside the canvas until the first key
    // after the note is shown.
    std::size_t dropped_ = 0;
    bool note_shown_ = false;
};

}  // namespace jot::frontend

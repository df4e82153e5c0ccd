// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A front end shows the machine's video memory and delivers its keys. The program sees only
// the key source. The entry also asks how the keys ended, and lets the front end put its
// device back in order before the program's last console messages are shown.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/common/front_end_clock.hpp"
#include "machine/dos/console.hpp"
#include "machine/dos/text_saves.hpp"
#include "machine/hardware/clipboard.hpp"
#include "machine/hardware/indicators.hpp"
#include "machine/hardware/keyboard.hpp"

namespace jot::frontend {

enum class KeysEnded {
    kNotEnded,
    kScriptRanOut,  // a headless key script has no more keys
    kHangUp,        // the terminal hung up, or a hang-up or terminate signal arrived
    kClosed,        // the window went away for good
};

// What a front end shows beside the screen, where it has room:
// - the indicators the program lights;
// - the name of the file being edited: the host's name of the file it started with, or of
//   another file once a save under another name has made that file the text's;
// - the saves that the DOS layer sees end, each noted for a while by the clock
//   (frontend/common/save_notice.hpp);
// - a note that the window's title keeps all along (the texts an earlier run kept).
// Beside it is the machine's clipboard service. A front end that reaches the desktop's
// clipboard joins the service to it; without one, there is no clipboard.
struct ShownStatus {
    const machine::Indicators& indicators;
    std::string file_name;
    const machine::TextSaves& saves;
    const FrontEndClock& clock;
    std::string lasting_note;
    std::function<std::string(std::string_view dos_path)> host_name_of = nullptr;
    machine::Clipboard* clipboard = nullptr;

    std::string shown_file_name() const {
        if (!indicators.file_changed() || !host_name_of) return file_name;
        // Looked up on the host once for each file, not each time the status is shown.
        if (indicators.file() != looked_up_path) {
            looked_up_path = indicators.file();
            looked_up_name = host_name_of(looked_up_path);
        }
        return looked_up_name;
    }
    mutable std::string looked_up_path{};
    mutable std::string looked_up_name{};
};

class FrontEnd : public machine::KeySource {
  public:
    virtual KeysEnded keys_ended() const = 0;
    // The signal that ended the keys, when one did.
    virtual std::optional<int> ending_signal() const { return std::nullopt; }
    // Where the program's console output goes while the front end owns the display; nothing
    // for the host's standard output.
    virtual machine::ConsoleSink* console_sink() { return nullptr; }
    // Gives the display or terminal back to the host; called once, at the end.
    virtual void finish() {}
};

}  // namespace jot::frontend

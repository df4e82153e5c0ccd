// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// X for the window tests: a virtual X server of the test's own (Xvfb), a window manager on it
// when a test needs one (openbox), and a window found there and driven as a user drives one:
// xdotool focuses, types into and resizes it, and Xlib (loaded at run time, so that the tests
// need not link it) reads its properties, asks it to close, binds keys and watches the root
// window. Every wait looks again at what the X server says until it is what is wanted, within
// a generous limit: nothing here depends on how fast anything is.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/jot_process.hpp"
#include "support/temp_dir.hpp"

namespace jot::test {

// Generous bounds for a loaded machine.
inline constexpr std::chrono::milliseconds kXStartLimit{30000};   // a server, a window, an end
inline constexpr std::chrono::milliseconds kXChangeLimit{30000};  // a title, a size, a property
inline constexpr std::chrono::milliseconds kXRetryPause{50};

// Waits until done() holds, looking again after each pause; whether it held within the limit.
template <typename Done>
bool poll_until(Done done, std::chrono::milliseconds limit = kXChangeLimit,
                std::chrono::milliseconds pause = kXRetryPause);

// An X server of the test's own, on a display number it picks itself (-displayfd), so that
// tests running side by side never meet.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(const std::string& size);  // "WIDTHxHEIGHT" in pixels
    ~VirtualDisplay() { stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool up() const { return !name_.empty(); }
    const std::string& name() const { return name_; }  // ":N"
    std::string log() const;                           // what the server has said
    // Ends the server: the programs on it lose their display.
    void stop();

  private:
    RunningProcess server_;
    std::string name_;
    std::string said_;  // once it has ended
};

// openbox on the display: full screen is granted by a window manager, which the other tests do
// without so that a window stays where it asked to be.
class WindowManager {
  public:
    explicit WindowManager(const VirtualDisplay& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool up() const { return up_; }
    std::string log() const { return err_so_far(manager_); }

  private:
    TempDir home_;
    RunningProcess manager_;
    bool up_ = false;
};

struct ToolResult {
    bool ok = false;  // ran and exited with 0
    std::string out;
};

// Runs an X client of PATH (xdotool, xclip) on the display to its end, in a UTF-8 locale so
// that it types Japanese text and reads a title as it is. One that overruns the limit is killed
// (xdotool's --sync waits for ever for a window that never comes).
ToolResult run_x_tool(const VirtualDisplay& display, const std::vector<std::string>& argv);

// The visible window of a class on the display, as a user sees and types into it.
class XWindow {
  public:
    // Searched for by its class until one is there, within the limit: the search ends with an
    // X error when a window it walks past goes away under it (a window manager's, or one a
    // program makes for a moment at its start), and is made again then.
    XWindow(const VirtualDisplay& display, const std::string& window_class);

    bool found() const { return id_ != 0; }
    unsigned long id() const { return id_; }

    // Gives the window the keyboard.
    bool focus();
    // Types X key names (F10, a, Return, ctrl+c), 30 ms apart.
    bool type(std::vector<std::string> keys);
    // Types one X key name, with none of xdotool's pause after it.
    bool type_key(const std::string& name);
    // Types UTF-8 text through keys of its characters' own keysyms, each bound to a key that
    // had none, so that the window gets their text as an input method would give it.
    bool type_text(std::string_view text);
    bool resize(int width, int height);
    // Asks the window to close the way a window manager does, with WM_DELETE_WINDOW.
    bool request_close();

    std::string title();
    // Waits until the title is the one wanted; the title at the end.
    std::string wait_for_title(const std::string& wanted);
    // The window's size and place on the screen as the X server has them: "WxH+X+Y".
    std::string geometry();
    // Waits until the window has the geometry ("WxH+X+Y", or "WxH" for the size alone); the
    // last one seen.
    std::string wait_for_geometry(const std::string& wanted);
    // A 32-bit property of the window, each value as Xlib hands it, once the window has it;
    // empty when it never does.
    std::vector<unsigned long> wait_for_property(const char* name);

  private:
    ToolResult xdotool(std::vector<std::string> args);

    const VirtualDisplay& display_;
    unsigned long id_ = 0;
};

// Events of one kind from the root window's children, counted from the moment the watch is
// made.
class RootWindowEvents {
  public:
    enum class Watch {
        // The windows shown (MapNotify): with no window manager every window a program shows.
        kWindowsShown,
        // The windows asked to be shown (MapRequest), left unanswered: the watch takes the part
        // of a window manager that never shows them, as one that is still starting can do.
        kShowRequests,
    };

    RootWindowEvents(const VirtualDisplay& display, Watch watch);
    ~RootWindowEvents();
    RootWindowEvents(const RootWindowEvents&) = delete;
    RootWindowEvents& operator=(const RootWindowEvents&) = delete;

    bool up() const;
    int count();
    // Whether one came within the limit.
    bool wait_for_one();
    // Lets the display go before the display itself goes: a connection that loses its server
    // ends the process that holds it.
    void close();

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    int count_ = 0;
};

template <typename Done>
bool poll_until(Done done, std::chrono::milliseconds limit, std::chrono::milliseconds pause) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(pause);
    }
    return true;
}

}  // namespace jot::test

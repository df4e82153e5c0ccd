// SPDX-License-Identifier: GPL-3.0-or-later
// The real window: jot --frontend=sdl on a virtual X server (Xvfb), typed into with xdotool.
// What the window shows (read back through JOT_SDL_SHOT) must be the headless screen for the
// same keys, pixel for pixel after scaling and in the palette; closing the window is F3; a
// lost X server ends the run in order. The window opens centred at a scale the screen holds,
// carries the icon installed beside the data, and goes to full screen and back on Alt+Enter
// under a window manager, which is what grants full screen on X. Every key of the key cases
// (support/key_steps.hpp) and every key of a random editing session is typed alone and compared
// once the shot's key count says the window has handed it over: the frame after every key is
// the headless screen, and the saved text and the dictionary are the key script's.

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "format/utf8.hpp"
#include "frontend/common/image_input.hpp"
#include "frontend/sdl/sdl_picture.hpp"
#include "frontend/sdl/sdl_shot.hpp"
#include "machine/key_script.hpp"
#include "machine/rom_font.hpp"
#include "support/c_drive.hpp"
#include "support/host_setup.hpp"
#include "support/jot_process.hpp"
#include "support/key_steps.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace jot::test {
namespace {

using frontend::Argb;
using frontend::Palette;
using std::chrono::milliseconds;
using ::testing::HasSubstr;
using ::testing::Not;
using Environment = std::vector<std::pair<std::string, std::string>>;

// Generous bounds for a loaded machine; the tests never depend on how fast anything is.
constexpr milliseconds kStartLimit{30000};
constexpr milliseconds kPictureLimit{30000};
constexpr milliseconds kToolLimit{30000};
constexpr milliseconds kRetryPause{50};
// Between looks at a shot's header, or at whether xdotool has done its part: both are quick,
// and the window tests type one key at a time.
constexpr milliseconds kShotPollPause{5};
constexpr milliseconds kToolPollPause{2};
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 200;
constexpr int kScreenLineBytes = kScreenWidth / 8;
// The virtual screen: large enough for the tallest window the tests open, unless a test asks
// for a smaller one.
constexpr const char* kLargeScreen = "2400x1400";

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool in_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Starts argv[0] (looked up in PATH) with the environment changed (an empty value removes the
// variable), in cwd, its output to the files named (or /dev/null), keeping the descriptor
// keep_fd open for it.
pid_t spawn(const std::vector<std::string>& argv, const Environment& env, const std::string& cwd,
            const std::string& out_file, const std::string& err_file, int keep_fd = -1) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : env) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    const char* null = "/dev/null";
    const int in = open(null, O_RDONLY);
    const int out =
        open(out_file.empty() ? null : out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err =
        open(err_file.empty() ? null : err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != keep_fd) close(fd);
    }
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// The wait status once the process has ended, or nothing when it is still running at the
// limit; looked at again after each pause.
std::optional<int> wait_for_exit(pid_t pid, milliseconds limit, milliseconds pause = kRetryPause) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(pause);
    }
}

void end_process(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

struct ToolResult {
    bool ok = false;  // ran and exited with 0
    std::string out;
};

// Runs a command line tool to its end, killed when it overruns the limit (xdotool's --sync
// waits for ever for a window that never comes).
ToolResult run_tool(const std::vector<std::string>& argv, const Environment& env,
                    const TempDir& scratch) {
    const std::string out_file = scratch.file("tool.out");
    const pid_t pid = spawn(argv, env, "", out_file, scratch.file("tool.err"));
    const std::optional<int> status = wait_for_exit(pid, kToolLimit, kToolPollPause);
    if (!status) end_process(pid);
    ToolResult r;
    r.ok = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    r.out = slurp(out_file);
    return r;
}

// An X server of the test's own, on a display number it picks itself (-displayfd), so that
// tests running side by side never meet.
class VirtualDisplay {
  public:
    // size: "WIDTHxHEIGHT" in pixels.
    explicit VirtualDisplay(const std::string& size) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size + "x24",
                      "-nolisten", "tcp", "-noreset"},
                     {}, "", "", log_.file("xvfb.log"), fds[1]);
        close(fds[1]);
        name_ = read_display_number(fds[0]);
        close(fds[0]);
    }
    ~VirtualDisplay() { stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool up() const { return !name_.empty(); }
    const std::string& name() const { return name_; }  // ":N"
    std::string log() const { return log_.read("xvfb.log"); }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        if (!wait_for_exit(pid_, kStartLimit)) end_process(pid_);
        pid_ = -1;
    }

  private:
    std::string read_display_number(int fd) {
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(kRetryPause.count())) <= 0) continue;
            char c = 0;
            if (read(fd, &c, 1) != 1) break;
            if (c == '\n') return number.empty() ? "" : ":" + number;
            number.push_back(c);
        }
        return "";
    }

    TempDir log_;
    pid_t pid_ = -1;
    std::string name_;
};

// Xlib, looked up at run time so that the tests need not link it; it stays loaded.
struct Xlib {
    decltype(&XOpenDisplay) open_display = nullptr;
    decltype(&XCloseDisplay) close_display = nullptr;
    decltype(&XInternAtom) intern_atom = nullptr;
    decltype(&XSendEvent) send_event = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XGetWindowProperty) get_window_property = nullptr;
    decltype(&XDefaultRootWindow) default_root_window = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XDisplayKeycodes) display_keycodes = nullptr;
    decltype(&XGetKeyboardMapping) get_keyboard_mapping = nullptr;
    decltype(&XChangeKeyboardMapping) change_keyboard_mapping = nullptr;
    decltype(&XSelectInput) select_input = nullptr;
    decltype(&XPending) pending = nullptr;
    decltype(&XNextEvent) next_event = nullptr;

    // Nothing when libX11 or one of the functions is missing.
    static const Xlib* load() {
        static const std::optional<Xlib> loaded = []() -> std::optional<Xlib> {
            void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr) return std::nullopt;
            Xlib x;
            auto find = [&](const char* name, auto& function) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                    dlsym(library, name));
                return function != nullptr;
            };
            if (!find("XOpenDisplay", x.open_display) || !find("XCloseDisplay", x.close_display) ||
                !find("XInternAtom", x.intern_atom) || !find("XSendEvent", x.send_event) ||
                !find("XSync", x.sync) || !find("XGetWindowProperty", x.get_window_property) ||
                !find("XDefaultRootWindow", x.default_root_window) || !find("XFree", x.free) ||
                !find("XDisplayKeycodes", x.display_keycodes) ||
                !find("XGetKeyboardMapping", x.get_keyboard_mapping) ||
                !find("XChangeKeyboardMapping", x.change_keyboard_mapping) ||
                !find("XSelectInput", x.select_input) || !find("XPending", x.pending) ||
                !find("XNextEvent", x.next_event))
                return std::nullopt;
            return x;
        }();
        return loaded ? &*loaded : nullptr;
    }
};

// Asks a window to close the way a window manager does, with WM_DELETE_WINDOW.
bool request_close(const std::string& display_name, unsigned long window) {
    const Xlib* x = Xlib::load();
    if (x == nullptr) return false;
    Display* display = x->open_display(display_name.c_str());
    if (display == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x->intern_atom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x->intern_atom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = x->send_event(display, window, False, NoEventMask, &event) != 0;
    x->sync(display, False);
    x->close_display(display);
    return sent;
}

// Events of one type from the root window's children, counted from the moment the watch is
// made: with SubstructureNotifyMask the windows shown (MapNotify: with no window manager every
// window a program shows is one); with SubstructureRedirectMask the watch takes the part of a
// window manager that never shows a window asked for (MapRequest, left unanswered), as one that
// is still starting can do.
class RootWindowEvents {
  public:
    RootWindowEvents(const std::string& display_name, long mask, int type) : type_(type) {
        x_ = Xlib::load();
        if (x_ == nullptr) return;
        display_ = x_->open_display(display_name.c_str());
        if (display_ == nullptr) return;
        x_->select_input(display_, x_->default_root_window(display_), mask);
        x_->sync(display_, False);
    }
    ~RootWindowEvents() { close(); }
    RootWindowEvents(const RootWindowEvents&) = delete;
    RootWindowEvents& operator=(const RootWindowEvents&) = delete;

    bool up() const { return display_ != nullptr; }

    int count() {
        x_->sync(display_, False);
        while (x_->pending(display_) > 0) {
            XEvent event{};
            x_->next_event(display_, &event);
            if (event.type == type_) ++count_;
        }
        return count_;
    }

    // Whether one came in time.
    bool wait_for_one() {
        const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
        while (count() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kRetryPause);
        return count_ > 0;
    }

    // Lets the display go before the display itself goes: a connection that loses its server
    // ends the process that holds it.
    void close() {
        if (display_ != nullptr) x_->close_display(display_);
        display_ = nullptr;
    }

  private:
    const Xlib* x_ = nullptr;
    Display* display_ = nullptr;
    int type_;
    int count_ = 0;
};

// Gives the keysym a key of its own, one that had none, so that xdotool types it with that key
// as it stands instead of mapping a spare key for the moment of the key press: a window that
// reads the press late (on a loaded machine) would read it through the mapping of after.
bool bind_spare_key(const std::string& display_name, KeySym keysym) {
    const Xlib* x = Xlib::load();
    if (x == nullptr) return false;
    Display* display = x->open_display(display_name.c_str());
    if (display == nullptr) return false;
    int first = 0;
    int last = 0;
    x->display_keycodes(display, &first, &last);
    int per_key = 0;
    KeySym* map =
        x->get_keyboard_mapping(display, static_cast<KeyCode>(first), last - first + 1, &per_key);
    bool bound = false;
    for (int key = last; map != nullptr && !bound && key >= first; --key) {
        const KeySym* row = map + static_cast<std::ptrdiff_t>(key - first) * per_key;
        if (std::all_of(row, row + per_key, [](KeySym k) { return k == NoSymbol; })) {
            std::vector<KeySym> symbols(static_cast<std::size_t>(per_key), keysym);
            x->change_keyboard_mapping(display, key, per_key, symbols.data(), 1);
            bound = true;
        }
    }
    if (map != nullptr) x->free(map);
    x->sync(display, False);
    x->close_display(display);
    return bound;
}

// A 32-bit property of a window (the root window when window is 0), each value as Xlib hands
// it, in a long; empty when the window has no such property.
std::vector<unsigned long> window_property(const std::string& display_name, unsigned long window,
                                           const char* name) {
    constexpr long kWholeProperty = 1L << 24;  // in 32-bit units: more than any icon holds
    const Xlib* x = Xlib::load();
    if (x == nullptr) return {};
    Display* display = x->open_display(display_name.c_str());
    if (display == nullptr) return {};
    if (window == 0) window = x->default_root_window(display);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    const int status = x->get_window_property(display, window, x->intern_atom(display, name, False),
                                              0, kWholeProperty, False, AnyPropertyType, &type,
                                              &format, &count, &after, &data);
    if (status == Success && format == 32 && data != nullptr) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    if (data != nullptr) x->free(data);
    x->close_display(display);
    return values;
}

// The 640 x 200 screen as the headless front end writes it (PBM: 1 a set pixel).
struct Screen {
    std::string bits;  // kScreenHeight lines of kScreenLineBytes, bit 7 leftmost
    bool pixel(int x, int y) const {
        const auto byte = static_cast<unsigned char>(
            bits[static_cast<std::size_t>(y * kScreenLineBytes + x / 8)]);
        return (byte & (0x80 >> (x % 8))) != 0;
    }
};

std::optional<Screen> read_pbm(const std::string& path) {
    const std::string data = slurp(path);
    const std::string header = "P4\n640 200\n";
    const std::size_t size = static_cast<std::size_t>(kScreenLineBytes) * kScreenHeight;
    if (data.size() != header.size() + size || data.compare(0, header.size(), header) != 0)
        return std::nullopt;
    return Screen{data.substr(header.size())};
}

// A window shot: the binary PPM the window writes, with the number of keys it had handed to the
// program when it showed the frame.
struct Shot {
    int width = 0;
    int height = 0;
    std::uint64_t keys_read = 0;
    std::string rgb;
    Argb pixel(int x, int y) const {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x));
        return frontend::argb(static_cast<std::uint8_t>(rgb[i]),
                              static_cast<std::uint8_t>(rgb[i + 1]),
                              static_cast<std::uint8_t>(rgb[i + 2]));
    }
};

std::optional<Shot> read_ppm(const std::string& path) {
    std::istringstream in(slurp(path));
    std::string magic;
    std::string comment;
    Shot shot;
    int maxval = 0;
    if (!(in >> magic) || magic != "P6") return std::nullopt;
    in.get();  // the line end after the magic number
    if (!std::getline(in, comment) || comment.rfind(frontend::kShotKeysComment, 0) != 0)
        return std::nullopt;
    shot.keys_read = std::stoull(comment.substr(std::strlen(frontend::kShotKeysComment)));
    if (!(in >> shot.width >> shot.height >> maxval) || maxval != 255 || shot.width <= 0 ||
        shot.height <= 0)
        return std::nullopt;
    in.get();  // the one white-space character before the pixels
    shot.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (shot.rgb.size() !=
        3 * static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height))
        return std::nullopt;
    return shot;
}

// Where the screen sits in the window and how large a screen pixel is there.
struct Placement {
    int window_width;
    int window_height;
    int left;
    int top;
    int pixel_width;
    int pixel_height;
};

// Nothing when the shot shows the screen as placed, in the palette, with the paper colour all
// around (but for the legend's pixels right below the screen, when one is given); otherwise
// what differs first.
std::string difference(const Shot& shot, const Screen& screen, const Placement& at,
                       const Palette& palette, const std::vector<Argb>* legend = nullptr) {
    std::ostringstream why;
    if (shot.width != at.window_width || shot.height != at.window_height) {
        why << "the window is " << shot.width << "x" << shot.height;
        return why.str();
    }
    const int right = at.left + kScreenWidth * at.pixel_width;
    const int bottom = at.top + kScreenHeight * at.pixel_height;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const bool inside = x >= at.left && x < right && y >= at.top && y < bottom;
            const bool on = inside && screen.pixel((x - at.left) / at.pixel_width,
                                                   (y - at.top) / at.pixel_height);
            Argb want = on ? palette.ink : palette.paper;
            const int legend_line = (y - bottom) / at.pixel_height;
            if (legend != nullptr && x >= at.left && x < right && y >= bottom &&
                legend_line < frontend::kLegendLines) {
                want = (*legend)[static_cast<std::size_t>(legend_line * kScreenWidth +
                                                          (x - at.left) / at.pixel_width)];
            }
            if (shot.pixel(x, y) != want) {
                why << "window pixel " << x << "," << y << " is " << std::hex << shot.pixel(x, y)
                    << ", not " << want;
                return why.str();
            }
        }
    }
    return "";
}

const Placement kAtScale2{1280, 400, 0, 0, 2, 2};

class SdlWindowTest : public ::testing::Test {
  protected:
    explicit SdlWindowTest(std::string screen_size = kLargeScreen)
        : screen_size_(std::move(screen_size)) {}

    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"}) {
            if (!in_path(tool))
                GTEST_SKIP() << tool << " is not installed: install the packages xvfb and "
                             << "xdotool to run the window tests";
        }
        make_c_drive(c_, {.lines = {"かんじ /漢字/"}});
        display_ = std::make_unique<VirtualDisplay>(screen_size_);
        ASSERT_TRUE(display_->up()) << "Xvfb did not start:\n" << display_->log();
    }

    void TearDown() override {
        if (jot_ > 0) end_process(jot_);
    }

    // Starts the editor's window on memo.txt and gives it the keyboard.
    void open_window(std::vector<std::string> options = {}) {
        open_window_in(work_, std::move(options));
    }

    // On drive C: of drive, when given, instead of the test's.
    void open_window_in(const TempDir& work, std::vector<std::string> options = {},
                        const TempDir* drive = nullptr, const std::string& file = "memo.txt") {
        std::vector<std::string> argv{std::string(JOT_BINARY_DIR) + "/jot", "--frontend=sdl",
                                      "--data=" + (drive != nullptr ? drive : &c_)->path()};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"--", file});
        // A shot left by an earlier window must not pass for this one's.
        std::filesystem::remove(shot_file());
        jot_ = spawn(argv,
                     // The C locale, as the headless runs the window is compared with have it.
                     {{"DISPLAY", display_->name()},
                      {"SDL_VIDEODRIVER", "x11"},
                      {"JOT_SDL_SHOT", shot_file()},
                      // A save's notice says this time and stays.
                      {"JOT_TEST_CLOCK", "14:05"},
                      {"LANG", "C"},
                      {"LC_ALL", ""},
                      {"LC_CTYPE", ""}},
                     work.path(), scratch_.file("jot.out"), scratch_.file("jot.err"));
        // The first frame is presented once the window is shown: looked for first, the window
        // is there for xdotool's first search, whose own retries are half a second apart.
        const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
        while (!std::filesystem::exists(shot_file()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kShotPollPause);
        // By its class: the title holds the file's name and the indicators, in Japanese, which
        // xdotool's search by name does not read.
        const ToolResult found = find_window();
        ASSERT_TRUE(found.ok) << "no window came up; jot said:\n" << scratch_.read("jot.err");
        window_ = std::stoul(found.out);
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", std::to_string(window_)}).ok);
    }

    // xdotool's search ends with an X error when a window it walks past goes away under it (a
    // window manager's, or one SDL makes for a moment at start): searched again then.
    ToolResult find_window() {
        const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
        ToolResult found = xdotool({"search", "--sync", "--onlyvisible", "--class", "^jot$"});
        while (!found.ok && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(kRetryPause);
            found = xdotool({"search", "--sync", "--onlyvisible", "--class", "^jot$"});
        }
        return found;
    }

    // In a UTF-8 locale, so that xdotool types Japanese text and reads the title as it is.
    ToolResult xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return run_tool(args, {{"DISPLAY", display_->name()}, {"LC_ALL", "C.UTF-8"}}, scratch_);
    }

    // Types text through keys of its characters' own keysyms, each bound to a key that had
    // none, so that the window gets their text as an input method would give it.
    void type_text(std::string_view text) {
        while (!text.empty()) {
            const format::Utf8Char c = format::decode_utf8(text);
            ASSERT_EQ(c.status, format::Utf8Status::kValid);
            text.remove_prefix(c.length);
            // Latin-1 keysyms are the code points; the others are Unicode keysyms.
            const KeySym keysym = c.code < 0x100 ? c.code : 0x1000000 | c.code;
            ASSERT_TRUE(bind_spare_key(display_->name(), keysym));
            char name[16];
            std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(c.code));
            type({name});
        }
    }

    std::string title() {
        std::string name = xdotool({"getwindowname", std::to_string(window_)}).out;
        if (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }

    // Waits until the title is the one wanted; the title at the end.
    std::string wait_for_title(const std::string& wanted) {
        const auto deadline = std::chrono::steady_clock::now() + kPictureLimit;
        std::string now = title();
        while (now != wanted && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(kRetryPause);
            now = title();
        }
        return now;
    }

    // Types X key names (F10, a, Return) into the window that has the keyboard.
    void type(std::vector<std::string> keys) {
        keys.insert(keys.begin(), {"key", "--delay", "30"});
        ASSERT_TRUE(xdotool(keys).ok);
    }

    // Types one X key name, with none of xdotool's pause after it.
    void type_key(const std::string& name) {
        ASSERT_TRUE(xdotool({"key", "--delay", "0", name}).ok);
    }

    void close_window() { ASSERT_TRUE(request_close(display_->name(), window_)); }

    // The window's size and place on the screen as the X server has them: "WxH+X+Y".
    std::string geometry() {
        const ToolResult r = xdotool({"getwindowgeometry", "--shell", std::to_string(window_)});
        std::map<std::string, std::string> values;
        std::istringstream lines(r.out);
        std::string line;
        while (std::getline(lines, line)) {
            const auto equals = line.find('=');
            if (equals != std::string::npos)
                values[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return values["WIDTH"] + "x" + values["HEIGHT"] + "+" + values["X"] + "+" + values["Y"];
    }

    // Waits until the window has the geometry ("WxH+X+Y", or "WxH" for the size alone); the
    // last one seen.
    std::string wait_for_geometry(const std::string& want) {
        const bool size_only = want.find('+') == std::string::npos;
        const auto deadline = std::chrono::steady_clock::now() + kPictureLimit;
        std::string seen;
        while (std::chrono::steady_clock::now() < deadline) {
            seen = geometry();
            if (size_only) seen = seen.substr(0, seen.find('+'));
            if (seen == want) break;
            std::this_thread::sleep_for(kRetryPause);
        }
        return seen;
    }

    std::string shot_file() const { return scratch_.file("shot.ppm"); }

    // The headless screen after the same keys, on the same drive, from a fresh memo.txt.
    Screen headless_screen(const std::string& keys) {
        TempDir work;
        const std::string pbm = work.file("screen.pbm");
        run_process("jot",
                    {"--frontend=headless", "--keys=" + keys, "--screen=" + pbm,
                     "--data=" + c_.path(), "--", "memo.txt"},
                    work.path());
        std::optional<Screen> screen = read_pbm(pbm);
        EXPECT_TRUE(screen) << "the headless run wrote no screen";
        return screen.value_or(Screen{std::string(kScreenLineBytes * kScreenHeight, '\0')});
    }

    // Waits until the window shows what the headless front end shows after the keys; what
    // still differs when it never does.
    std::string wait_for_picture(const std::string& keys, const Placement& at = kAtScale2,
                                 const Palette& palette = frontend::kLcdPalette,
                                 const std::vector<Argb>* legend = nullptr) {
        const Screen want = headless_screen(keys);
        const auto deadline = std::chrono::steady_clock::now() + kPictureLimit;
        std::string why = "the window wrote no shot";
        while (std::chrono::steady_clock::now() < deadline) {
            if (const std::optional<Shot> shot = read_ppm(shot_file())) {
                why = difference(*shot, want, at, palette, legend);
                if (why.empty()) return "";
            }
            std::this_thread::sleep_for(kRetryPause);
        }
        return "after " + keys + ": " + why;
    }

    // The editor's wait status once it has ended by itself.
    std::optional<int> wait_for_end() {
        const std::optional<int> status = wait_for_exit(jot_, kStartLimit);
        if (status) jot_ = -1;
        return status;
    }

    const std::string screen_size_;
    TempDir c_;
    TempDir work_;
    TempDir scratch_;
    std::unique_ptr<VirtualDisplay> display_;
    pid_t jot_ = -1;
    unsigned long window_ = 0;
};

// A screen too small for some of the scales a window may ask for.
constexpr const char* kSmallScreen = "1600x900";
const Placement kFullSmallScreen{1600, 900, 160, 250, 2, 2};

class SdlWindowOnASmallScreen : public SdlWindowTest {
  protected:
    SdlWindowOnASmallScreen() : SdlWindowTest(kSmallScreen) {}
};

// openbox on the virtual display: full screen is granted by a window manager, which the other
// tests do without so that the window stays where it asked to be.
class WindowManager {
  public:
    explicit WindowManager(const VirtualDisplay& display) {
        // Openbox names itself on the root window before it takes the map requests of new
        // windows: a window that asks to be shown in between is never shown (and SDL waits for
        // it for ever). The start-up command runs once the manager is ready for windows.
        pid_ = spawn({"openbox", "--sm-disable", "--startup", "touch " + home_.file("ready")},
                     {{"DISPLAY", display.name()},
                      {"HOME", home_.path()},
                      {"XDG_CONFIG_HOME", home_.file("config")}},
                     "", "", home_.file("openbox.log"));
        const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (home_.exists("ready")) {
                up_ = true;
                break;
            }
            std::this_thread::sleep_for(kRetryPause);
        }
    }
    ~WindowManager() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        if (!wait_for_exit(pid_, kStartLimit)) end_process(pid_);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool up() const { return up_; }
    std::string log() const { return home_.read("openbox.log"); }

  private:
    TempDir home_;
    pid_t pid_ = -1;
    bool up_ = false;
};

class SdlWindowUnderAWindowManager : public SdlWindowOnASmallScreen {
  protected:
    void SetUp() override {
        SdlWindowOnASmallScreen::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!in_path("openbox"))
            GTEST_SKIP() << "openbox is not installed: install the package openbox to run the "
                         << "full-screen test";
        window_manager_ = std::make_unique<WindowManager>(*display_);
        ASSERT_TRUE(window_manager_->up()) << "openbox did not start:\n" << window_manager_->log();
    }

    std::unique_ptr<WindowManager> window_manager_;
};

int exit_status(const std::optional<int>& wait_status) {
    return wait_status && WIFEXITED(*wait_status) ? WEXITSTATUS(*wait_status) : -1;
}

TEST_F(SdlWindowTest, TypedTextIsShownSavedAndTheUnchangedTextEndsWhenTheWindowCloses) {
    open_window();
    type({"F10", "a", "b", "c", "Return", "x", "y", "z"});
    EXPECT_EQ(wait_for_picture("{F10}abc{Enter}xyz"), "");
    type({"F2"});
    EXPECT_EQ(wait_for_picture("{F10}abc{Enter}xyz{F2}"), "");
    type({"y"});
    EXPECT_EQ(wait_for_picture("{F10}abc{Enter}xyz{F2}y"), "");
    EXPECT_EQ(work_.read("memo.txt"), "abc\r\nxyz");

    close_window();
    const std::optional<int> status = wait_for_end();
    ASSERT_TRUE(status) << "closing the window did not end the unchanged text";
    EXPECT_EQ(exit_status(status), 0) << scratch_.read("jot.err");
    EXPECT_EQ(work_.read("memo.txt"), "abc\r\nxyz");
}

TEST_F(SdlWindowTest, ClosingTheWindowOnAChangedTextAsksWhetherToSaveIt) {
    open_window();
    type({"F10", "h", "i"});
    EXPECT_EQ(wait_for_picture("{F10}hi"), "");
    close_window();
    EXPECT_EQ(wait_for_picture("{F10}hi{F3}"), "");
    EXPECT_FALSE(work_.exists("memo.txt"));
    type({"y"});
    const std::optional<int> status = wait_for_end();
    ASSERT_TRUE(status) << "the answer did not end the editing";
    EXPECT_EQ(exit_status(status), 0) << scratch_.read("jot.err");
    EXPECT_EQ(work_.read("memo.txt"), "hi");
}

TEST_F(SdlWindowTest, AResizedWindowKeepsTheTallCgaPictureWholeScaledAndCentred) {
    open_window({"--scale=2", "--tall", "--palette=cga"});
    type({"F10"});
    // Tall: a scan line is four window lines at scale 2.
    EXPECT_EQ(wait_for_picture("{F10}", {1280, 800, 0, 0, 2, 4}, frontend::kCgaPalette), "");
    ASSERT_TRUE(xdotool({"windowsize", std::to_string(window_), "1400", "900"}).ok);
    EXPECT_EQ(wait_for_picture("{F10}", {1400, 900, 60, 50, 2, 4}, frontend::kCgaPalette), "");
    ASSERT_TRUE(xdotool({"windowsize", std::to_string(window_), "2000", "1300"}).ok);
    EXPECT_EQ(wait_for_picture("{F10}", {2000, 1300, 40, 50, 3, 6}, frontend::kCgaPalette), "");
    close_window();
    EXPECT_EQ(exit_status(wait_for_end()), 0) << scratch_.read("jot.err");
}

TEST_F(SdlWindowTest, AnEndingSignalEndsTheRunInOrderAndKeepsTheChangedText) {
    for (const int signal_number : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal_number));
        TempDir work;
        open_window_in(work);
        type({"F10", "q"});
        EXPECT_EQ(wait_for_picture("{F10}q"), "");
        ASSERT_EQ(kill(jot_, signal_number), 0);
        const std::optional<int> status = wait_for_end();
        ASSERT_TRUE(status) << "the editor kept running after the signal";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_FALSE(work.exists("memo.txt"));
        EXPECT_EQ(work.read("memo.txt.save"), "q") << scratch_.read("jot.err");
    }
}

TEST_F(SdlWindowTest, LosingTheXServerEndsTheRunInOrder) {
    open_window();
    type({"F10", "q"});
    EXPECT_EQ(wait_for_picture("{F10}q"), "");
    display_->stop();
    const std::optional<int> status = wait_for_end();
    ASSERT_TRUE(status) << "the editor kept running without its X server";
    // Xlib's own answer would be exit(1) on the spot, with the changed text lost; the run must
    // instead end through the entry, as when keys run out, where the text can be rescued.
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_NE(WEXITSTATUS(*status), 1);
    EXPECT_THAT(scratch_.read("jot.err"), Not(HasSubstr("X connection")));
    EXPECT_EQ(work_.read("memo.txt.save"), "q") << scratch_.read("jot.err");
}

TEST_F(SdlWindowTest, TheWindowCarriesTheIconInstalledBesideTheData) {
    const std::string path = std::string(JOT_BINARY_DIR) + "/icons/hicolor/64x64/apps/jot.png";
    const std::optional<frontend::ArgbImage> icon = frontend::read_png(path);
    ASSERT_TRUE(icon) << "the build made no icon " << path;
    // The icon is the palmtop's LCD: the window's own paper and ink are in it.
    for (const Argb colour : {frontend::kLcdPalette.paper, frontend::kLcdPalette.ink}) {
        EXPECT_NE(std::find(icon->pixels.begin(), icon->pixels.end(), colour), icon->pixels.end())
            << std::hex << colour;
    }
    open_window();
    // _NET_WM_ICON: the width, the height, then the pixels in ARGB.
    std::vector<unsigned long> shown;
    const auto deadline = std::chrono::steady_clock::now() + kPictureLimit;
    while (shown.empty() && std::chrono::steady_clock::now() < deadline) {
        shown = window_property(display_->name(), window_, "_NET_WM_ICON");
        if (shown.empty()) std::this_thread::sleep_for(kRetryPause);
    }
    ASSERT_GE(shown.size(), 2u) << "the window has no icon";
    EXPECT_EQ(shown[0], static_cast<unsigned long>(icon->width));
    EXPECT_EQ(shown[1], static_cast<unsigned long>(icon->height));
    const std::vector<Argb> pixels(shown.begin() + 2, shown.end());
    EXPECT_TRUE(pixels == icon->pixels) << "the window's icon is not " << path;
}

// Text an input method gives (keys of the characters' own keysyms) goes in as it is, in kana
// mode too, as a key script's own characters do; a character without a code is left out, and
// the title says so.
TEST_F(SdlWindowTest, TextFromAnInputMethodGoesInAsItIs) {
    open_window();
    std::string typed;
    for (const std::string character : {"日", "本", "語"}) {
        type_text(character);
        typed += character;
        EXPECT_EQ(wait_for_picture(typed), "");
    }
    type_text("é");
    const std::string noted =
        "jot \u2014 memo.txt 修正 \u2014 かな 学習ON \u2014 1:4 \u2014 1 left out: no Shift-JIS "
        "code";
    EXPECT_EQ(wait_for_title(noted), noted);
    type_text("ト");
    EXPECT_EQ(wait_for_picture("日本語ト"), "");
    EXPECT_EQ(wait_for_title("jot \u2014 memo.txt 修正 \u2014 かな 学習ON \u2014 1:5"),
              "jot \u2014 memo.txt 修正 \u2014 かな 学習ON \u2014 1:5");
    type({"F2", "y"});
    EXPECT_EQ(wait_for_picture("日本語ト{F2}y"), "");
    EXPECT_EQ(work_.read("memo.txt"), "\x93\xFA\x96\x7B\x8C\xEA\x83\x67");
    close_window();
    EXPECT_EQ(exit_status(wait_for_end()), 0) << scratch_.read("jot.err");
}

TEST_F(SdlWindowOnASmallScreen, AScaleTheScreenCannotHoldShrinksToOneItCanAndTheWindowIsCentred) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        Placement at;
        std::string geometry;
    };
    const std::vector<Case> cases = {
        {"--scale=5: the width holds 2",
         {"--scale=5"},
         {1280, 400, 0, 0, 2, 2},
         "1280x400+160+250"},
        {"--tall --scale=3: the height holds 2",
         {"--tall", "--scale=3"},
         {1280, 800, 0, 0, 2, 4},
         "1280x800+160+50"},
        {"--scale=1 fits as it is", {"--scale=1"}, {640, 200, 0, 0, 1, 1}, "640x200+480+350"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir work;
        open_window_in(work, c.options);
        EXPECT_EQ(wait_for_picture("", c.at), "");
        EXPECT_EQ(wait_for_geometry(c.geometry), c.geometry);
        close_window();
        EXPECT_EQ(exit_status(wait_for_end()), 0) << scratch_.read("jot.err");
    }
}

TEST_F(SdlWindowUnderAWindowManager, AltEnterGoesToFullScreenAndBackAndTypesNothing) {
    open_window();
    type({"F10"});
    EXPECT_EQ(wait_for_picture("{F10}"), "");
    type({"alt+Return"});
    // The whole screen, with the picture at the largest whole scale that fits it, centred.
    EXPECT_EQ(wait_for_geometry("1600x900+0+0"), "1600x900+0+0");
    EXPECT_EQ(wait_for_picture("{F10}", kFullSmallScreen), "");
    type({"alt+KP_Enter"});
    EXPECT_EQ(wait_for_geometry("1280x400"), "1280x400");
    EXPECT_EQ(wait_for_picture("{F10}"), "");
    // Had an Enter reached the program, the text would be changed and F3 would ask about it.
    type({"F3"});
    const std::optional<int> status = wait_for_end();
    ASSERT_TRUE(status) << "F3 did not end the unchanged text";
    EXPECT_EQ(exit_status(status), 0) << scratch_.read("jot.err");
    EXPECT_FALSE(work_.exists("memo.txt"));
}

// The window comes up once, drawn: not shown first and then replaced by the one the renderer
// needs, which would flash on the screen and, under a window manager, come up twice.
TEST_F(SdlWindowTest, TheWindowComesUpOnce) {
    RootWindowEvents shown(display_->name(), SubstructureNotifyMask, MapNotify);
    ASSERT_TRUE(shown.up());
    open_window();
    EXPECT_EQ(wait_for_picture(""), "");
    EXPECT_EQ(shown.count(), 1);
    close_window();
    EXPECT_EQ(exit_status(wait_for_end()), 0) << scratch_.read("jot.err");
}

// A display lost while the window waits to be shown ends the run (nothing is edited yet),
// instead of leaving it turning in Xlib's wait for ever.
TEST_F(SdlWindowTest, ADisplayLostBeforeTheWindowIsShownEndsTheRun) {
    RootWindowEvents manager(display_->name(), SubstructureRedirectMask, MapRequest);
    ASSERT_TRUE(manager.up());
    std::filesystem::remove(shot_file());
    jot_ = spawn({std::string(JOT_BINARY_DIR) + "/jot", "--frontend=sdl", "--data=" + c_.path(),
                  "--", "memo.txt"},
                 {{"DISPLAY", display_->name()}, {"SDL_VIDEODRIVER", "x11"}}, work_.path(),
                 scratch_.file("jot.out"), scratch_.file("jot.err"));
    ASSERT_TRUE(manager.wait_for_one()) << scratch_.read("jot.err");
    manager.close();
    display_->stop();
    const std::optional<int> status = wait_for_end();
    ASSERT_TRUE(status) << "the run went on without its display";
    EXPECT_NE(exit_status(status), 0);
    EXPECT_FALSE(work_.exists("memo.txt"));
}

// A region copied leaves the window for the desktop's clipboard as UTF-8 with LF line ends,
// which xclip reads back; a text the desktop holds then is what Ctrl+V pastes, and the file
// saved has it in the file's own form.
TEST_F(SdlWindowTest, TheDesktopsClipboardTakesACopyAndGivesAPaste) {
    if (!in_path("xclip")) GTEST_SKIP() << "xclip is not installed";
    open_window();
    const std::string copied = "{F10}abc{Enter}de{C-t}{S-Right}{S-Right}{S-Down}{C-c}";
    type({"F10", "a", "b", "c", "Return", "d", "e", "ctrl+t", "shift+Right", "shift+Right",
          "shift+Down", "ctrl+c"});
    EXPECT_EQ(wait_for_picture(copied), "");
    auto clipboard = [&] {
        return run_tool({"xclip", "-o", "-selection", "clipboard"},
                        {{"DISPLAY", display_->name()}, {"LC_ALL", "C.UTF-8"}}, scratch_)
            .out;
    };
    const auto deadline = std::chrono::steady_clock::now() + kPictureLimit;
    while (clipboard() != "abc\nde" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kRetryPause);
    EXPECT_EQ(clipboard(), "abc\nde");
    // Another program's copy: xclip keeps serving it until the X server ends.
    scratch_.write("desktop.txt", "外の文\n");
    ASSERT_TRUE(run_tool({"xclip", "-i", "-selection", "clipboard", scratch_.file("desktop.txt")},
                         {{"DISPLAY", display_->name()}, {"LC_ALL", "C.UTF-8"}}, scratch_)
                    .ok);
    type({"ctrl+v"});
    EXPECT_EQ(wait_for_picture(copied + "外の文{Enter}"), "");
    type({"F2", "y"});
    EXPECT_EQ(wait_for_picture(copied + "外の文{Enter}{F2}y"), "");
    EXPECT_EQ(work_.read("memo.txt"), sjis("abc\r\nde外の文\r\n"));
    close_window();
    EXPECT_EQ(exit_status(wait_for_end()), 0) << scratch_.read("jot.err");
}

// The title shows the file's name, the indicators the program lights and the cursor's line
// and column, always current.
TEST_F(SdlWindowTest, TheTitleShowsTheIndicators) {
    open_window();
    EXPECT_EQ(wait_for_title("jot \u2014 memo.txt \u2014 かな 学習ON \u2014 1:1"),
              "jot \u2014 memo.txt \u2014 かな 学習ON \u2014 1:1");
    type({"F10", "a"});
    EXPECT_EQ(wait_for_title("jot \u2014 memo.txt 修正 \u2014 直接 学習ON \u2014 1:2"),
              "jot \u2014 memo.txt 修正 \u2014 直接 学習ON \u2014 1:2");
    type({"F4"});
    EXPECT_EQ(wait_for_title("jot \u2014 memo.txt 修正 \u2014 直接 学習OFF \u2014 1:2"),
              "jot \u2014 memo.txt 修正 \u2014 直接 学習OFF \u2014 1:2");
    type({"F2", "y"});
    EXPECT_EQ(wait_for_title(
                  "jot \u2014 memo.txt \u2014 直接 学習OFF \u2014 1:2 \u2014 保存しました 14:05"),
              "jot \u2014 memo.txt \u2014 直接 学習OFF \u2014 1:2 \u2014 保存しました 14:05");
    close_window();
    EXPECT_EQ(exit_status(wait_for_end()), 0) << scratch_.read("jot.err");
}

// The title follows the cursor's line (by line ends) and column: Ctrl+L to a line, the word
// moves over Japanese text, the Shift keys, which move as the keys without Shift do, and
// Shift+F5, which finds the search string backwards.
TEST_F(SdlWindowTest, TheTitleShowsTheCursorsLineAndColumn) {
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += "L" + std::to_string(i) + " 日本語のテキスト\n";
    work_.write("memo.txt", text);
    open_window();
    const std::string start = "jot \u2014 memo.txt \u2014 かな 学習ON \u2014 ";
    const std::string direct = "jot \u2014 memo.txt \u2014 直接 学習ON \u2014 ";
    EXPECT_EQ(wait_for_title(start + "1:1"), start + "1:1");
    struct Case {
        std::vector<std::string> keys;  // xdotool's names
        std::string position;
        bool direct_mode = false;
    };
    const std::vector<Case> cases = {
        {{"ctrl+l", "1", "2", "Return"}, "12:1"},
        {{"ctrl+Right"}, "12:5"},
        {{"ctrl+Right", "ctrl+Right"}, "12:9"},
        {{"ctrl+Left"}, "12:8"},
        {{"shift+Right", "shift+Down"}, "13:9"},
        {{"shift+End"}, "13:13"},
        {{"ctrl+l", "9", "9", "Return"}, "40:1"},
        {{"ctrl+l", "3", "Escape"}, "40:1"},
        // L3 from the last line: the search wraps to line 3, Shift+F5 wraps back to L39.
        {{"F10", "ctrl+f", "l", "3", "Return"}, "3:1", true},
        {{"shift+F5"}, "39:1", true},
    };
    for (const Case& c : cases) {
        type(c.keys);
        const std::string title = (c.direct_mode ? direct : start) + c.position;
        EXPECT_EQ(wait_for_title(title), title);
    }
    type({"F3"});
    EXPECT_EQ(exit_status(wait_for_end()), 0) << scratch_.read("jot.err");
}

// The title names the file as the host does, not by the alias the program sees it by: a long
// name there, and a Japanese one that the save makes.
TEST_F(SdlWindowTest, TheTitleShowsTheHostsName) {
    work_.write("my-notes-2027.md", "notes\r\n");
    for (const std::string name : {"my-notes-2027.md", "日記.txt"}) {
        SCOPED_TRACE(name);
        open_window_in(work_, {}, nullptr, name);
        const std::string modified = "jot \u2014 " + name + " 修正 \u2014 直接 学習ON \u2014 1:2";
        type({"F10", "a"});
        EXPECT_EQ(wait_for_title(modified), modified);
        type({"F3", "y"});
        EXPECT_EQ(exit_status(wait_for_end()), 0) << scratch_.read("jot.err");
        EXPECT_EQ(work_.read(name).front(), 'a');
    }
    EXPECT_EQ(names_in(work_.path()), (std::vector<std::string>{"my-notes-2027.md", "日記.txt"}));
}

// A file the user may not write shows 読専 in the title; Shift+F2 saves the text under a name
// typed on the message line, and from then on the title names that file.
TEST_F(SdlWindowTest, SaveAsFromAReadOnlyFileRenamesTheTitle) {
    work_.write("ro.txt", "ro\r\n");
    chmod(work_.file("ro.txt").c_str(), 0444);
    open_window_in(work_, {}, nullptr, "ro.txt");
    const std::string read_only = "jot \u2014 ro.txt 読専 \u2014 かな 学習ON \u2014 1:1";
    EXPECT_EQ(wait_for_title(read_only), read_only);
    type({"F10", "a", "shift+F2", "c", "o", "p", "y", "period", "t", "x", "t", "Return"});
    // Told as any save is, with its time.
    const std::string saved_as =
        "jot \u2014 copy.txt \u2014 直接 学習ON \u2014 1:2 \u2014 保存しました 14:05";
    EXPECT_EQ(wait_for_title(saved_as), saved_as);
    type({"F3"});
    EXPECT_EQ(exit_status(wait_for_end()), 0) << scratch_.read("jot.err");
    EXPECT_EQ(work_.read("copy.txt"), "aro\r\n");
    EXPECT_EQ(work_.read("ro.txt"), "ro\r\n");
}

// A save is told in the title with its time, a failed one until the key after it (which also
// ends the program's message of it).
TEST_F(SdlWindowTest, TheTitleTellsOfASaveAndOfAFailedOneUntilTheNextKey) {
    const std::string before = "jot \u2014 memo.txt 修正 \u2014 直接 学習ON \u2014 1:2";
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::string told;
        std::string after_next_key;
    };
    const std::vector<Case> cases = {
        {"a save",
         {},
         "jot \u2014 memo.txt \u2014 直接 学習ON \u2014 1:2 \u2014 保存しました 14:05",
         "jot \u2014 memo.txt 修正 \u2014 直接 学習ON \u2014 1:3 \u2014 保存しました 14:05"},
        {"a save whose file cannot be made",
         {"--fail-dos=create"},
         before + " \u2014 保存できませんでした 14:05",
         before},
        {"a save whose write fails",
         {"--fail-dos=write"},
         before + " \u2014 保存できませんでした 14:05",
         before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir work;
        open_window_in(work, c.options);
        type({"F10", "x"});
        EXPECT_EQ(wait_for_title(before), before);
        type({"F2", "y"});
        EXPECT_EQ(wait_for_title(c.told), c.told);
        type({"z"});
        EXPECT_EQ(wait_for_title(c.after_next_key), c.after_next_key);
        EXPECT_EQ(work.exists("memo.txt"), c.options.empty());
        type({"F3", "n"});
        EXPECT_EQ(exit_status(wait_for_end()), 0) << scratch_.read("jot.err");
    }
}

// A text kept by an earlier run is named in the title all along, as on the message line.
TEST_F(SdlWindowTest, TheTitleNamesATextKeptByAnEarlierRun) {
    work_.write("memo.txt.save", "kept");
    open_window();
    const std::string named =
        "jot \u2014 memo.txt \u2014 かな 学習ON \u2014 1:1 \u2014 前回の退避: memo.txt.save";
    EXPECT_EQ(wait_for_title(named), named);
    type({"F10", "x"});
    const std::string still =
        "jot \u2014 memo.txt 修正 \u2014 直接 学習ON \u2014 1:2 \u2014 前回の退避: memo.txt.save";
    EXPECT_EQ(wait_for_title(still), still);
    type({"F3", "n"});
    EXPECT_EQ(exit_status(wait_for_end()), 0) << scratch_.read("jot.err");
}

// --legend: a line of the function keys in the ROM font below the screen, scaled with it.
TEST_F(SdlWindowTest, TheLegendStandsBelowTheScreen) {
    machine::RomFont rom;
    ASSERT_TRUE(rom.load(build_data("font/rom8x8.fnt")));
    std::vector<Argb> legend(frontend::kLegendPixels);
    frontend::draw_legend(
        rom, frontend::kLcdPalette,
        std::span<Argb, frontend::kLegendPixels>(legend.data(), frontend::kLegendPixels));
    ASSERT_NE(std::count(legend.begin(), legend.end(), frontend::kLcdPalette.ink), 0);
    open_window({"--legend"});
    type({"F10"});
    const Placement with_legend{1280, 400 + 2 * frontend::kLegendLines, 0, 0, 2, 2};
    EXPECT_EQ(wait_for_picture("{F10}", with_legend, frontend::kLcdPalette, &legend), "");
    close_window();
    EXPECT_EQ(exit_status(wait_for_end()), 0) << scratch_.read("jot.err");
}

// What a headless run of a key script leaves: the screen at its last wait, the text saved and
// the dictionary (which learning rewrites).
struct Outcome {
    Screen screen;
    std::string text;
    std::string dictionary;
};

std::size_t keys_in(const std::string& script) {
    const auto parsed = machine::parse_key_script(script);
    const auto* keys = std::get_if<std::vector<machine::ScriptKey>>(&parsed);
    EXPECT_NE(keys, nullptr) << "not a key script: " << script;
    return keys != nullptr ? keys->size() : 0;
}

// The window typed into one key at a time from the key cases' fixture (the notes file, the
// dictionary), against the headless run of the same keys: after every key, once the window has
// handed the key to the program and shows the frame of its next wait, its pixels are the
// headless screen; at the end the saved text and the dictionary are the headless run's.
class SdlWindowKeysTest : public SdlWindowTest {
  protected:
    Outcome headless(const std::string& keys) {
        TempDir c;
        make_c_drive(c, {.lines = fixture_dictionary()});
        TempDir work;
        work.write("memo.txt", fixture_text());
        const std::string pbm = work.file("screen.pbm");
        run_process("jot",
                    {"--frontend=headless", "--keys=" + keys, "--screen=" + pbm,
                     "--data=" + c.path(), "--", "memo.txt"},
                    work.path());
        std::optional<Screen> screen = read_pbm(pbm);
        EXPECT_TRUE(screen) << "the headless run wrote no screen after " << keys;
        return {screen.value_or(Screen{std::string(kScreenLineBytes * kScreenHeight, '\0')}),
                work.read("memo.txt"), c.read("dic/jisyo.dic")};
    }

    // The window's frame once it has handed the program `keys` keys; nothing when it never
    // does within the limit.
    std::optional<Shot> shot_after(std::size_t keys) {
        const auto deadline = std::chrono::steady_clock::now() + kPictureLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            // The header alone, until it says the frame has come.
            if (shot_keys().value_or(0) >= keys) {
                std::optional<Shot> shot = read_ppm(shot_file());
                if (shot && shot->keys_read >= keys) return shot;
            }
            std::this_thread::sleep_for(kShotPollPause);
        }
        return std::nullopt;
    }

    // The number of keys in the shot's header.
    std::optional<std::uint64_t> shot_keys() {
        std::ifstream in(shot_file(), std::ios::binary);
        std::string magic;
        std::string comment;
        if (!std::getline(in, magic) || magic != "P6" || !std::getline(in, comment) ||
            comment.rfind(frontend::kShotKeysComment, 0) != 0)
            return std::nullopt;
        return std::stoull(comment.substr(std::strlen(frontend::kShotKeysComment)));
    }

    // Nothing when the window after the script's keys shows what the headless run does.
    std::string compare_after(const std::string& script) {
        const std::size_t keys = keys_in(script);
        const std::optional<Shot> shot = shot_after(keys);
        if (!shot) return "the window never handled the keys of " + script;
        if (shot->keys_read != keys)
            return "the window handed " + std::to_string(shot->keys_read) + " keys for the " +
                   std::to_string(keys) + " of " + script;
        const std::string why =
            difference(*shot, headless(script).screen, kAtScale2, frontend::kLcdPalette);
        return why.empty() ? "" : "after " + script + ": " + why;
    }

    // Types the steps one by one into a window on a fresh copy of the fixture, comparing after
    // each; then saves (or, when the last step ended the run, waits for its end) and compares
    // the files.
    void type_and_compare(const std::vector<KeyStep>& steps, bool ends) {
        TempDir drive;
        make_c_drive(drive, {.lines = fixture_dictionary()});
        TempDir work;
        work.write("memo.txt", fixture_text());
        open_window_in(work, {}, &drive);
        std::string script;
        ASSERT_EQ(compare_after(script), "");
        for (std::size_t i = 0; i < steps.size(); ++i) {
            script += steps[i].script;
            type_key(steps[i].xdotool);
            if (ends && i + 1 == steps.size()) break;
            ASSERT_EQ(compare_after(script), "") << "key " << i + 1 << ": " << steps[i].xdotool;
        }
        if (ends) {
            const std::optional<int> status = wait_for_end();
            ASSERT_TRUE(status) << "the run did not end after " << script;
            EXPECT_EQ(exit_status(status), 0) << scratch_.read("jot.err");
        } else {
            for (const auto& [name, key] : {std::pair{"F2", "{F2}"}, std::pair{"y", "y"}}) {
                script += key;
                type_key(name);
                ASSERT_EQ(compare_after(script), "");
            }
        }
        const Outcome want = headless(script);
        EXPECT_EQ(work.read("memo.txt"), want.text) << "after " << script;
        EXPECT_EQ(drive.read("dic/jisyo.dic"), want.dictionary) << "after " << script;
    }

    // Ends the window of a case, however far it came.
    void end_window() {
        if (jot_ > 0) end_process(jot_);
        jot_ = -1;
    }
};

// The key cases in a few shards, run side by side: a window for each case.
constexpr std::size_t kKeyShards = 8;

class SdlWindowKeyCases : public SdlWindowKeysTest,
                          public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SdlWindowKeyCases, EveryKeyDoesWhatItDoesInAKeyScript) {
    const std::vector<KeyCase>& cases = key_cases();
    for (std::size_t i = GetParam(); i < cases.size(); i += kKeyShards) {
        SCOPED_TRACE(cases[i].what);
        type_and_compare(cases[i].steps, cases[i].ends);
        end_window();
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, SdlWindowKeyCases, ::testing::Range<std::size_t>(0, kKeyShards));

// A random editing session, typed into the window one key at a time: after every key the
// window shows the video memory of the same keys. The suite runs one seed; JOT_WINDOW_SEEDS=N
// runs seeds 1 to N besides, sessions of 15 to 45 keys.
constexpr std::uint32_t kSuiteSeed = 28;
constexpr std::size_t kSuiteSessionKeys = 45;
constexpr const char* kSeedsVariable = "JOT_WINDOW_SEEDS";
constexpr std::size_t kShortestSession = 15;
constexpr std::size_t kSessionLengths = 31;  // 15 to 45 keys

TEST_F(SdlWindowKeysTest, TheWindowShowsTheVideoMemoryAfterEveryKeyOfARandomSession) {
    const std::vector<KeyStep> steps = random_session(kSuiteSeed, kSuiteSessionKeys);
    SCOPED_TRACE("seed " + std::to_string(kSuiteSeed) + ": " + script_of(steps));
    type_and_compare(steps, false);
}

TEST_F(SdlWindowKeysTest, ManyRandomSessions) {
    const char* seeds = std::getenv(kSeedsVariable);
    if (seeds == nullptr) GTEST_SKIP() << "set " << kSeedsVariable << "=N to run N sessions";
    const unsigned long count = std::strtoul(seeds, nullptr, 10);
    for (std::uint32_t seed = 1; seed <= count; ++seed) {
        const std::vector<KeyStep> steps =
            random_session(seed, kShortestSession + seed % kSessionLengths);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + script_of(steps));
        type_and_compare(steps, false);
        end_window();
        if (HasFatalFailure()) return;
    }
}

TEST(SdlWindowWithoutDisplay, JotSaysWhyThereIsNoWindowAndEnds) {
    TempDir c;
    make_c_drive(c, {.lines = {"かんじ /漢字/"}});
    TempDir work;
    const pid_t jot = spawn({std::string(JOT_BINARY_DIR) + "/jot", "--frontend=sdl",
                             "--data=" + c.path(), "--", "memo.txt"},
                            {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},
                            work.path(), work.file("out"), work.file("err"));
    const std::optional<int> status = wait_for_exit(jot, kStartLimit);
    if (!status) end_process(jot);
    ASSERT_TRUE(status) << "jot waited for keys that no window can give";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0);
    EXPECT_THAT(work.read("err"), HasSubstr("no display to show a window on"));
    EXPECT_FALSE(work.exists("memo.txt"));
}

}  // namespace
}  // namespace jot::test

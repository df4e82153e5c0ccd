// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/x_display.hpp"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <type_traits>
#include <utility>

#include "format/utf8.hpp"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace jot::test {
namespace {

// Starts a virtual X server and a window manager for the tests, and drives and inspects a
// program's window on it. Most actions run xdotool as a separate process with DISPLAY set to the
// server's name; close requests, key bindings, properties and root window events go through Xlib,
// loaded at run time. Each Xlib helper opens a connection of its own and closes it again, except
// RootWindowEvents, which keeps one to collect events. The server has to be up before a manager or
// window object is made, and what happens late in the window is awaited by polling.
constexpr std::chrono::milliseconds kXToolLimit{30000};

// Xlib, looked up at run time so that the tests need not link it; it stays loaded.
struct Xlib {
    // decltype only takes the function's type from the Xlib header and never evaluates the name,
    // so no symbol is left for the linker to find.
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
        // The lookup runs once, at the first call, and its outcome is kept, a failure included.
        // The library is not closed on success, as the pointers lead into it.
        static const std::optional<Xlib> loaded = []() -> std::optional<Xlib> {
            void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr) return std::nullopt;
            Xlib x;
            auto find = [&](const char* name, auto& function) {
                // dlsym gives a void pointer; the cast takes its type from the field passed in, so
                // name and field must belong together in the list below.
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

// A program of PATH that gets no descriptor of the test's, with further environment.
ProcessOptions x_client_options(ProcessOptions::Environment environment) {
    ProcessOptions options;
    options.from_path = true;
    options.only_descriptors = std::vector<int>{};
    options.environment = std::move(environment);
    return options;
}

// Ends a server the test started: asked first, killed when it does not end within the limit.
// Gives what it wrote to standard error.
std::string stop_server(RunningProcess& server) {
    // kill with 0 or a negative number would signal whole groups of processes, the test's own
    // among them, so a server that never started is left out here.
    if (server.pid <= 0) return "";
    kill(server.pid, SIGTERM);
    std::optional<ProcessResult> ended = finish_process_within(server, kXStartLimit);
    return (ended ? *ended : end_process(server)).err;
}

// Xvfb writes the display's number and a line end to the descriptor it was given.
std::string read_display_number(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kXStartLimit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        // The time left is cut to whole milliseconds, and the one added makes up for the part
        // lost. A poll that times out comes round again and ends at the deadline.
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count()) + 1) < 0) return "";
        if ((ready.revents & (POLLIN | POLLHUP)) == 0) continue;
        char c = 0;
        // Reading byte by byte stops right at the line end. When Xvfb has died, the hangup wakes
        // poll and read gives 0, so the caller gets an empty name without waiting for the limit.
        if (read(fd, &c, 1) != 1) return "";
        // The digits get the colon of a display name: "99" and a line end give ":99".
        if (c == '\n') return number.empty() ? "" : ":" + number;
        number.push_back(c);
    }
}

bool request_close(const std::string& display_name, unsigned long window) {
    const Xlib* x = Xlib::load();
    if (x == nullptr) return false;
    Display* display = x->open_display(display_name.c_str());
    if (display == nullptr) return false;
    XEvent event{};
    // This is the message a window manager sends when its close button is pressed, so the program
    // may still ask or refuse, which destroying the window would not allow.
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x->intern_atom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x->intern_atom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // A true result says that the event was sent, not that the window has closed.
    const bool sent = x->send_event(display, window, False, NoEventMask, &event) != 0;
    // Waits until the server has handled the request before the connection goes.
    x->sync(display, False);
    x->close_display(display);
    return sent;
}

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
    // One flat array with per_key keysyms for each key code from first on: with first 8 and
    // per_key 7, the row of key 10 begins at index 14.
    KeySym* map =
        x->get_keyboard_mapping(display, static_cast<KeyCode>(first), last - first + 1, &per_key);
    bool bound = false;
    for (int key = last; map != nullptr && !bound && key >= first; --key) {
        const KeySym* row = map + static_cast<std::ptrdiff_t>(key - first) * per_key;
        // Only a key with no symbol in any column is spare. The search goes down from the highest
        // code, and the function gives false when no such key is left.
        if (std::all_of(row, row + per_key, [](KeySym k) { return k == NoSymbol; })) {
            // The keysym fills every column, so the key gives it whatever shift state or group is
            // active.
            std::vector<KeySym> symbols(static_cast<std::size_t>(per_key), keysym);
            x->change_keyboard_mapping(display, key, per_key, symbols.data(), 1);
            bound = true;
        }
    }
    if (map != nullptr) x->free(map);
    // The server has the new mapping when this returns, so an xdotool started afterwards finds the
    // key.
    x->sync(display, False);
    x->close_display(display);
    return bound;
}

// A 32-bit property of a window, each value as Xlib hands it, in a long; empty when the window
// has no such property.
std::vector<unsigned long> window_property(const std::string& display_name, unsigned long window,
                                           const char* name) {
    constexpr long kWholeProperty = 1L << 24;  // in 32-bit units: more than any icon holds
    const Xlib* x = Xlib::load();
    if (x == nullptr) return {};
    Display* display = x->open_display(display_name.c_str());
    if (display == nullptr) return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    const int status = x->get_window_property(display, window, x->intern_atom(display, name, False),
                                              0, kWholeProperty, False, AnyPropertyType, &type,
                                              &format, &count, &after, &data);
    // A missing property is also reported with Success, but with format 0, so the format has to be
    // checked as well.
    if (status == Success && format == 32 && data != nullptr) {
        // Xlib stores values of format 32 as longs, which take 8 bytes on 64-bit Linux; reading
        // them as 32-bit integers would give wrong values.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    // Freed whatever the format was, since Xlib allocates the data for other formats too.
    if (data != nullptr) x->free(data);
    x->close_display(display);
    return values;
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::string& size) {
    int fds[2];
    if (pipe(fds) != 0) return;
    ProcessOptions options = x_client_options({});
    // Xvfb inherits the write end alone, under the same number that -displayfd names.
    options.only_descriptors = std::vector<int>{fds[1]};
    // With -displayfd the server picks a free display number itself. -noreset keeps it from
    // resetting when its last client leaves, which would undo the key bindings made over short
    // connections.
    server_ = start_process("Xvfb",
                            {"-displayfd", std::to_string(fds[1]), "-screen", "0", size + "x24",
                             "-nolisten", "tcp", "-noreset"},
                            "/", options);
    // Must come before the read: while the test holds a write end itself, the pipe shows no hangup
    // if Xvfb ends early.
    close(fds[1]);
    name_ = read_display_number(fds[0]);
    close(fds[0]);
}

std::string VirtualDisplay::log() const {
    // While the server runs, its output so far is read; after stop the text kept in said_ is
    // given.
    return server_.pid > 0 ? err_so_far(server_) : said_;
}

void VirtualDisplay::stop() {
    if (server_.pid > 0) said_ = stop_server(server_);
}

WindowManager::WindowManager(const VirtualDisplay& display) {
    // Openbox names itself on the root window before it takes the map requests of new
    // windows: a window that asks to be shown in between is never shown (and SDL waits for it
    // for ever). The start-up command runs once the manager is ready for windows.
    manager_ =
        start_process("openbox", {"--sm-disable", "--startup", "touch " + home_.file("ready")}, "/",
                      x_client_options({{"DISPLAY", display.name()},
                                        {"HOME", home_.path()},
                                        {"XDG_CONFIG_HOME", home_.file("config")}}));
    up_ = poll_until([&] { return home_.exists("ready"); }, kXStartLimit);
}

WindowManager::~WindowManager() {
    stop_server(manager_);
}

ToolResult run_x_tool(const VirtualDisplay& display, const std::vector<std::string>& argv) {
    // argv holds the program's name first, so it must not be empty.
    const std::vector<std::string> args(argv.begin() + 1, argv.end());
    RunningProcess tool =
        start_process(argv.front(), args, "/",
                      x_client_options({{"DISPLAY", display.name()}, {"LC_ALL", "C.UTF-8"}}));
    const std::optional<ProcessResult> ended = finish_process_within(tool, kXToolLimit);
    if (!ended) {
        // A tool past its limit is ended here, so that it does not outlive the call.
        end_process(tool);
        return {};
    }
    // Ending by a signal counts as failure even if the status reads 0.
    return {ended->status == 0 && ended->signal == 0, ended->out};
}

XWindow::XWindow(const VirtualDisplay& display, const std::string& window_class)
    : display_(display) {
    ToolResult found;
    poll_until(
        [&] {
            // --sync lets xdotool wait for a match by itself; the poll around it starts the search
            // again when it fails.
            found = xdotool({"search", "--sync", "--onlyvisible", "--class", window_class});
            return found.ok;
        },
        kXStartLimit);
    // xdotool prints one id a line and stoul stops at the first line end, so the first match is
    // taken.
    if (found.ok) id_ = std::stoul(found.out);
}

ToolResult XWindow::xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return run_x_tool(display_, args);
}

bool XWindow::focus() {
    return xdotool({"windowfocus", "--sync", std::to_string(id_)}).ok;
}

bool XWindow::type(std::vector<std::string> keys) {
    // No window is named, so xdotool sends the keys to whichever window has the focus: call focus
    // first.
    keys.insert(keys.begin(), {"key", "--delay", "30"});
    return xdotool(keys).ok;
}

bool XWindow::type_key(const std::string& name) {
    return xdotool({"key", "--delay", "0", name}).ok;
}

bool XWindow::type_text(std::string_view text) {
    while (!text.empty()) {
        const format::Utf8Char c = format::decode_utf8(text);
        // Invalid UTF-8 ends the typing with false, but the characters before it have been typed
        // by then.
        if (c.status != format::Utf8Status::kValid) return false;
        text.remove_prefix(c.length);
        // Latin-1 keysyms are the code points; the others are Unicode keysyms.
        const KeySym keysym = c.code < 0x100 ? c.code : 0x1000000 | c.code;
        // The binding has to be in place before the key is typed, and it stays afterwards. Each
        // character takes another spare key, a repeated one too, so a long text can run out of
        // them.
        if (!bind_spare_key(display_.name(), keysym)) return false;
        char name[16];
        // xdotool accepts a code point as a key name, at least four digits long: U+3042 is
        // "U3042".
        std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(c.code));
        if (!type({name})) return false;
    }
    return true;
}

bool XWindow::resize(int width, int height) {
    // Success means that xdotool ran, not that the window has its new size yet; wait_for_geometry
    // waits for that.
    return xdotool(
               {"windowsize", std::to_string(id_), std::to_string(width), std::to_string(height)})
        .ok;
}

bool XWindow::request_close() {
    // The qualified name reaches the free function above; the bare name would find this method.
    return jot::test::request_close(display_.name(), id_);
}

std::string XWindow::title() {
    std::string name = xdotool({"getwindowname", std::to_string(id_)}).out;
    // Takes off only the line end that xdotool adds, so blanks at the end of the title stay.
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

std::string XWindow::wait_for_title(const std::string& wanted) {
    std::string now;
    // The assignment inside the test keeps the last title seen, which is returned even when the
    // wait fails.
    poll_until([&] { return (now = title()) == wanted; });
    return now;
}

std::string XWindow::geometry() {
    const ToolResult r = xdotool({"getwindowgeometry", "--shell", std::to_string(id_)});
    std::map<std::string, std::string> values;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        // With --shell each line has the form NAME=value, and lines without an equals sign are
        // skipped.
        const auto equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    // Gives a text such as "640x400+10+20". A name that was not printed reads as empty, so a
    // failed call gives "x++", which matches no real geometry.
    return values["WIDTH"] + "x" + values["HEIGHT"] + "+" + values["X"] + "+" + values["Y"];
}

std::string XWindow::wait_for_geometry(const std::string& wanted) {
    // A wanted text without '+', such as "640x400", leaves the position open, so what was seen is
    // cut at its first '+' before comparing.
    const bool size_only = wanted.find('+') == std::string::npos;
    std::string seen;
    poll_until([&] {
        seen = geometry();
        if (size_only) seen = seen.substr(0, seen.find('+'));
        return seen == wanted;
    });
    return seen;
}

std::vector<unsigned long> XWindow::wait_for_property(const char* name) {
    std::vector<unsigned long> values;
    poll_until([&] {
        values = window_property(display_.name(), id_, name);
        // An empty result means the property is not set yet, so the poll looks again; when the
        // limit passes, the caller gets the empty list.
        return !values.empty();
    });
    return values;
}

// Defined here so that the class can hold a connection without its users needing the types and
// macros of Xlib.
struct RootWindowEvents::Connection {
    const Xlib* x = nullptr;
    Display* display = nullptr;
    int type = 0;
};

RootWindowEvents::RootWindowEvents(const VirtualDisplay& display, Watch watch)
    : connection_(std::make_unique<Connection>()) {
    Connection& c = *connection_;
    const bool shown = watch == Watch::kWindowsShown;
    c.type = shown ? MapNotify : MapRequest;
    c.x = Xlib::load();
    if (c.x == nullptr) return;
    c.display = c.x->open_display(display.name().c_str());
    if (c.display == nullptr) return;
    // SubstructureRedirectMask puts the watcher in a window manager's place: it gets the map
    // requests and the windows stay unmapped. X grants it to one client at a time, so that watch
    // needs a display without a manager.
    c.x->select_input(c.display, c.x->default_root_window(c.display),
                      shown ? SubstructureNotifyMask : SubstructureRedirectMask);
    // The selection is in force once this returns, so a window that appears after construction is
    // not missed.
    c.x->sync(c.display, False);
}

RootWindowEvents::~RootWindowEvents() {
    close();
}

bool RootWindowEvents::up() const {
    return connection_->display != nullptr;
}

int RootWindowEvents::count() {
    Connection& c = *connection_;
    if (c.display == nullptr) return count_;
    // Brings in the events of all that the server has handled so far, so that pending sees them
    // and next_event does not block.
    c.x->sync(c.display, False);
    while (c.x->pending(c.display) > 0) {
        XEvent event{};
        c.x->next_event(c.display, &event);
        // The mask also delivers other changes, such as windows being moved or destroyed, so only
        // the type chosen at construction counts. The sum carries on from call to call.
        if (event.type == c.type) ++count_;
    }
    return count_;
}

bool RootWindowEvents::wait_for_one() {
    return poll_until([&] { return count() > 0; }, kXStartLimit);
}

void RootWindowEvents::close() {
    Connection& c = *connection_;
    if (c.display != nullptr) c.x->close_display(c.display);
    // Marks the connection as closed, so that the destructor may call close again and count goes
    // on giving the last sum.
    c.display = nullptr;
}

}  // namespace jot::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/terminal_tty.hpp"

#include <dlfcn.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace jot::frontend {
namespace {

// The renderer writes CUP as ESC [ row ; column H; a terminal must read it the same way.
constexpr int kProbeRow = 4;
constexpr int kProbeColumn = 9;
constexpr std::string_view kAnsiProbe = "\x1b[5;10H";

// The renderer writes reverse video as SGR 7; terminfo may have a delay after it (vt100 does).
constexpr std::string_view kAnsiReverse = "\x1b[7m";
// The other capabilities the renderer may use, each probed with these arguments and taken only
// when terminfo gives it in the ANSI form the renderer writes.
constexpr int kProbeCount = 3;
constexpr int kProbeTop = 2;
constexpr int kProbeBottom = 9;
constexpr std::string_view kAnsiInsertProbe = "\x1b[3@";
constexpr std::string_view kAnsiDeleteProbe = "\x1b[3P";
constexpr std::string_view kAnsiInsertLinesProbe = "\x1b[3L";
constexpr std::string_view kAnsiDeleteLinesProbe = "\x1b[3M";
constexpr std::string_view kAnsiRegionProbe = "\x1b[3;10r";
constexpr std::string_view kAnsiInsertModeOn = "\x1b[4h";
constexpr std::string_view kAnsiInsertModeOff = "\x1b[4l";
constexpr std::string_view kAnsiIndex = "\n";
constexpr std::string_view kAnsiReverseIndex = "\x1bM";
constexpr std::string_view kAnsiSaveCursor = "\x1b\x37";     // ESC 7
constexpr std::string_view kAnsiRestoreCursor = "\x1b\x38";  // ESC 8

constexpr std::string_view kAnsiAlternateScreen = "\x1b[?1049h";
constexpr std::string_view kAnsiNormalScreen = "\x1b[?1049l";
// The kitty keyboard protocol's "disambiguate" flag, pushed and popped, and xterm's
// modifyOtherKeys level 2 and its reset. Either one reports Ctrl+I apart from Tab.
constexpr std::string_view kKeyboardProtocolsOn = "\x1b[>1u\x1b[>4;2m";
constexpr std::string_view kKeyboardProtocolsOff = "\x1b[<u\x1b[>4m";
// Bracketed paste: a paste comes between ESC[200~ and ESC[201~, so that it is text, not keys.
constexpr std::string_view kBracketedPasteOn = "\x1b[?2004h";
constexpr std::string_view kBracketedPasteOff = "\x1b[?2004l";
constexpr std::string_view kShowCursorPlain = "\x1b[?25h\x1b[m";
// The Linux console knows none of these and would take parts of them for other commands.
constexpr std::string_view kLinuxConsole = "linux";

constexpr int kTerminfoOk = 0;        // OK of curses, whose other names would crowd ours
constexpr int kOutputStallMs = 1000;  // how long a write waits for a full terminal to drain

// The libraries that may hold terminfo, in the order they are tried. The library is loaded for
// the few questions asked at the start and let go again, so that the editing that follows does
// not keep it mapped.
constexpr auto kTerminfoLibraries = std::to_array<const char*>(
    {"libtinfo.so.6", "libtinfow.so.6", "libncursesw.so.6", "libncurses.so.6"});
static_assert(kTerminfoLibraries.size() == 4);

// terminfo keeps a few start-up allocations for the process's life and never frees them, by
// design. Once the library is let go, nothing points at them any more, and LeakSanitizer
// cannot tell them from a leak of ours. So under AddressSanitizer the library stays mapped,
// and LeakSanitizer still finds them reachable.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kTerminfoOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
#else
constexpr int kTerminfoOpenFlags = RTLD_NOW | RTLD_LOCAL;
#endif

class TerminfoLibrary {
  public:
    TerminfoLibrary() {
        for (const char* name : kTerminfoLibraries) {
            handle_ = dlopen(name, kTerminfoOpenFlags);
            if (handle_ != nullptr && find_all()) return;
            if (handle_ != nullptr) dlclose(handle_);
            handle_ = nullptr;
        }
    }
    ~TerminfoLibrary() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    TerminfoLibrary(const TerminfoLibrary&) = delete;
    TerminfoLibrary& operator=(const TerminfoLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    std::string capability(const char* name) const {
        char* value = tigetstr_(name);
        if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
        return value;
    }

    // Whether the capability, given the arguments, reads as expected. tiparm's result lives in
    // the terminal's data, so it is compared at once.
    bool expands_to(const char* name, std::string_view expected, int first, int second = 0) const {
        const std::string value = capability(name);
        const char* expanded = value.empty() ? nullptr : tiparm_(value.c_str(), first, second);
        return expanded != nullptr && expected == expanded;
    }
    bool is(const char* name, std::string_view expected) const {
        const std::string value = capability(name);
        return !value.empty() && value == expected;
    }

    decltype(&setupterm) setupterm_ = nullptr;
    decltype(&tigetstr) tigetstr_ = nullptr;
    decltype(&tiparm) tiparm_ = nullptr;
    decltype(&del_curterm) del_curterm_ = nullptr;
    TERMINAL** cur_term_ = nullptr;

  private:
    template <typename T>
    bool find(const char* name, T& target) {
        target = reinterpret_cast<T>(dlsym(handle_, name));
        return target != nullptr;
    }
    bool find_all() {
        return find("setupterm", setupterm_) && find("tigetstr", tigetstr_) &&
               find("tiparm", tiparm_) && find("del_curterm", del_curterm_) &&
               find("cur_term", cur_term_);
    }

    void* handle_ = nullptr;
};

// The renderer's insert and delete of characters and lines, insert mode, scroll region and the
// cursor saved and restored, where terminfo has them as the renderer writes them.
TerminalAbilities abilities_of(const TerminfoLibrary& terminfo) {
    TerminalAbilities abilities;
    abilities.insert_characters = terminfo.expands_to("ich", kAnsiInsertProbe, kProbeCount);
    abilities.delete_characters = terminfo.expands_to("dch", kAnsiDeleteProbe, kProbeCount);
    abilities.insert_mode =
        terminfo.is("smir", kAnsiInsertModeOn) && terminfo.is("rmir", kAnsiInsertModeOff);
    abilities.insert_delete_lines = terminfo.expands_to("il", kAnsiInsertLinesProbe, kProbeCount) &&
                                    terminfo.expands_to("dl", kAnsiDeleteLinesProbe, kProbeCount);
    abilities.scroll_region =
        terminfo.expands_to("csr", kAnsiRegionProbe, kProbeTop, kProbeBottom) &&
        terminfo.is("ind", kAnsiIndex) && terminfo.is("ri", kAnsiReverseIndex);
    abilities.saved_cursor =
        terminfo.is("sc", kAnsiSaveCursor) && terminfo.is("rc", kAnsiRestoreCursor);
    return abilities;
}

}  // namespace

std::optional<TerminalModes> terminal_modes(int out_fd, std::string& why_not) {
    const char* term = std::getenv("TERM");
    const std::string name = term != nullptr ? term : "";
    TerminalModes modes{std::string(kAnsiAlternateScreen), {}, true, {}};
    std::string normal_screen(kAnsiNormalScreen);
    int error = 0;
    const TerminfoLibrary terminfo;
    if (!name.empty() && terminfo.loaded() &&
        terminfo.setupterm_(name.c_str(), out_fd, &error) == kTerminfoOk) {
        const std::string cup = terminfo.capability("cup");
        // tiparm's result lives in the terminal's data: compare it before that goes.
        const char* probe =
            cup.empty() ? nullptr : terminfo.tiparm_(cup.c_str(), kProbeRow, kProbeColumn);
        const bool ansi = probe != nullptr && kAnsiProbe == probe;
        const std::string rev = terminfo.capability("rev");
        modes.reverse_video =
            (rev.empty() ? terminfo.capability("smso") : rev).starts_with(kAnsiReverse);
        modes.enter = terminfo.capability("smcup");
        modes.abilities = abilities_of(terminfo);
        normal_screen = terminfo.capability("rmcup");
        terminfo.del_curterm_(*terminfo.cur_term_);
        if (!ansi) {
            why_not = "the terminal " + name + " cannot place its cursor as ANSI terminals do";
            return std::nullopt;
        }
    } else if (name == "dumb") {
        why_not = "a dumb terminal cannot show the screen";
        return std::nullopt;
    }
    if (name.rfind(kLinuxConsole, 0) != 0) {
        modes.enter += kKeyboardProtocolsOn;
        modes.enter += kBracketedPasteOn;
        modes.leave += kKeyboardProtocolsOff;
        modes.leave += kBracketedPasteOff;
    }
    modes.leave += kShowCursorPlain;
    modes.leave += normal_screen;
    return modes;
}

std::unique_ptr<RawTerminal> RawTerminal::open(int in_fd, int out_fd, TerminalModes modes,
                                               std::string& why_not) {
    if (!isatty(in_fd) || !isatty(out_fd)) {
        why_not = "standard input and output must be a terminal";
        return nullptr;
    }
    termios saved{};
    if (tcgetattr(in_fd, &saved) != 0) {
        why_not = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
        return nullptr;
    }
    termios raw_modes = saved;
    raw_modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                                ICRNL | IXON | IXOFF);
    raw_modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw_modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw_modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw_modes.c_cflag |= CS8;
    raw_modes.c_cc[VMIN] = 1;
    raw_modes.c_cc[VTIME] = 0;
    if (tcsetattr(in_fd, TCSANOW, &raw_modes) != 0) {
        why_not = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<RawTerminal> terminal(new RawTerminal(in_fd, out_fd, saved, std::move(modes)));
    terminal->raw_ = true;
    terminal->write_all(terminal->modes_.enter);
    return terminal;
}

void RawTerminal::restore() {
    if (!raw_) return;
    raw_ = false;
    write_all(modes_.leave);
    tcsetattr(in_fd_, TCSANOW, &saved_);
}

bool RawTerminal::write_all(std::string_view bytes) {
    while (!gone_ && !bytes.empty()) {
        const ssize_t n = ::write(out_fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out{out_fd_, POLLOUT, 0};
            if (poll(&out, 1, kOutputStallMs) > 0) continue;
        }
        gone_ = true;
    }
    return !gone_;
}

RawTerminal::ReadResult RawTerminal::read(std::span<std::uint8_t> buffer) {
    if (buffer.empty()) return {};
    const ssize_t n = ::read(in_fd_, buffer.data(), buffer.size());
    if (n > 0) return {static_cast<std::size_t>(n), false};
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return {};
    return {0, true};  // end of file, or EIO once the terminal has hung up
}

std::optional<TerminalSize> RawTerminal::size() const {
    winsize ws{};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
        return std::nullopt;
    return TerminalSize{ws.ws_col, ws.ws_row};
}

}  // namespace jot::frontend

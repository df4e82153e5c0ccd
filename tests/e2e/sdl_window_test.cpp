// The real window: jot --frontend=sdl on a virtual X server (Xvfb), typed into with xdotool.
// What the window shows (read back through JOT_SDL_SHOT) must be the headless screen for the
// same keys, pixel for pixel after scaling and in the palette; closing the window is F3; a
// lost X server ends the run in order.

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
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frontend/sdl/sdl_picture.hpp"
#include "machine/rom_font.hpp"
#include "support/c_drive.hpp"
#include "support/jot_process.hpp"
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
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 200;
constexpr int kScreenLineBytes = kScreenWidth / 8;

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
// limit.
std::optional<int> wait_for_exit(pid_t pid, milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(kRetryPause);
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
    const std::optional<int> status = wait_for_exit(pid, kToolLimit);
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
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "2400x1400x24",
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

// Asks a window to close the way a window manager does, with WM_DELETE_WINDOW. Xlib is looked
// up at run time so that the tests need not link it, and stays loaded.
bool request_close(const std::string& display_name, unsigned long window) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (xlib == nullptr) return false;
    const auto open_display =
        reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(xlib, "XOpenDisplay"));
    const auto intern_atom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(xlib, "XInternAtom"));
    const auto send_event = reinterpret_cast<decltype(&XSendEvent)>(dlsym(xlib, "XSendEvent"));
    const auto sync = reinterpret_cast<decltype(&XSync)>(dlsym(xlib, "XSync"));
    const auto close_display =
        reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(xlib, "XCloseDisplay"));
    bool sent = false;
    if (open_display && intern_atom && send_event && sync && close_display) {
        if (Display* display = open_display(display_name.c_str())) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = intern_atom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] =
                static_cast<long>(intern_atom(display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            sent = send_event(display, window, False, NoEventMask, &event) != 0;
            sync(display, False);
            close_display(display);
        }
    }
    return sent;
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

// A window shot: the binary PPM the window writes.
struct Shot {
    int width = 0;
    int height = 0;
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
    Shot shot;
    int maxval = 0;
    if (!(in >> magic >> shot.width >> shot.height >> maxval) || magic != "P6" || maxval != 255 ||
        shot.width <= 0 || shot.height <= 0)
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
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"}) {
            if (!in_path(tool))
                GTEST_SKIP() << tool << " is not installed: install the packages xvfb and "
                             << "xdotool to run the window tests";
        }
        make_c_drive(c_, {.lines = {"かんじ /漢字/"}});
        display_ = std::make_unique<VirtualDisplay>();
        ASSERT_TRUE(display_->up()) << "Xvfb did not start:\n" << display_->log();
    }

    void TearDown() override {
        if (jot_ > 0) end_process(jot_);
    }

    // Starts the editor's window on memo.txt and gives it the keyboard.
    void open_window(std::vector<std::string> options = {}) { open_window_in(work_, options); }

    void open_window_in(const TempDir& work, std::vector<std::string> options = {}) {
        std::vector<std::string> argv{std::string(JOT_BINARY_DIR) + "/jot", "--frontend=sdl",
                                      "--data=" + c_.path()};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"--", "memo.txt"});
        jot_ = spawn(argv,
                     {{"DISPLAY", display_->name()},
                      {"SDL_VIDEODRIVER", "x11"},
                      {"JOT_SDL_SHOT", shot_file()}},
                     work.path(), scratch_.file("jot.out"), scratch_.file("jot.err"));
        // By its class: the title holds the file's name and the indicators, in Japanese, which
        // xdotool's search by name does not read.
        const ToolResult found = xdotool({"search", "--sync", "--class", "^jot$"});
        ASSERT_TRUE(found.ok) << "no window came up; jot said:\n" << scratch_.read("jot.err");
        window_ = std::stoul(found.out);
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", std::to_string(window_)}).ok);
    }

    // In a UTF-8 locale, so that xdotool types Japanese text and reads the title as it is.
    ToolResult xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return run_tool(args, {{"DISPLAY", display_->name()}, {"LC_ALL", "C.UTF-8"}}, scratch_);
    }

    // Types text as xdotool does for characters of no key: through a spare key it maps to each,
    // so that the window gets their text as an input method would give it. The mapping lasts
    // for the delay after the key: long, so that the window reads the key while it holds.
    void type_text(const std::string& text) {
        ASSERT_TRUE(xdotool({"type", "--delay", "500", text}).ok);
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

    void close_window() { ASSERT_TRUE(request_close(display_->name(), window_)); }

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

    TempDir c_;
    TempDir work_;
    TempDir scratch_;
    std::unique_ptr<VirtualDisplay> display_;
    pid_t jot_ = -1;
    unsigned long window_ = 0;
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

// Text an input method gives (xdotool types it so) goes in as it is, in kana mode too, as a key
// script's own characters do; a character without a code is left out, and the title says so.
// xdotool maps a spare key for each character it types: one character at a time, each awaited,
// so that no mapping changes under a key the window has not read yet.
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
        "jot \u2014 memo.txt 修正 \u2014 かな 学習ON \u2014 1 left out: no Shift-JIS code";
    EXPECT_EQ(wait_for_title(noted), noted);
    type_text("ト");
    EXPECT_EQ(wait_for_picture("日本語ト"), "");
    EXPECT_EQ(wait_for_title("jot \u2014 memo.txt 修正 \u2014 かな 学習ON"),
              "jot \u2014 memo.txt 修正 \u2014 かな 学習ON");
    type({"F2", "y"});
    EXPECT_EQ(wait_for_picture("日本語ト{F2}y"), "");
    EXPECT_EQ(work_.read("memo.txt"), "\x93\xFA\x96\x7B\x8C\xEA\x83\x67");
    close_window();
    EXPECT_EQ(exit_status(wait_for_end()), 0) << scratch_.read("jot.err");
}

// The title shows the file's name and the indicators the program lights, always current.
TEST_F(SdlWindowTest, TheTitleShowsTheIndicators) {
    open_window();
    EXPECT_EQ(wait_for_title("jot \u2014 memo.txt \u2014 かな 学習ON"),
              "jot \u2014 memo.txt \u2014 かな 学習ON");
    type({"F10", "a"});
    EXPECT_EQ(wait_for_title("jot \u2014 memo.txt 修正 \u2014 直接 学習ON"),
              "jot \u2014 memo.txt 修正 \u2014 直接 学習ON");
    type({"F4"});
    EXPECT_EQ(wait_for_title("jot \u2014 memo.txt 修正 \u2014 直接 学習OFF"),
              "jot \u2014 memo.txt 修正 \u2014 直接 学習OFF");
    type({"F2", "y"});
    EXPECT_EQ(wait_for_title("jot \u2014 memo.txt \u2014 直接 学習OFF"),
              "jot \u2014 memo.txt \u2014 直接 学習OFF");
    close_window();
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

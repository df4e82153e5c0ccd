// SPDX-License-Identifier: GPL-3.0-or-later
// The real window: jot --frontend=sdl on a virtual X server (Xvfb), typed into with xdotool.
// What the window shows (read back through JOT_SDL_SHOT) must be the headless screen for the
// same keys, pixel for pixel after scaling and in the palette; closing the window is F3; a
// lost X server ends the run in order. The window opens centred at a scale the screen holds,
// carries the icon installed beside the data, and goes to full screen and back on Alt+Enter
// under a window manager, which is what grants full screen on X. Every key of the key cases
// (support/key_steps.hpp) and every key of a random editing session is typed alone and compared
// once the shot's key count says the window has handed it over: the frame after every key is
// the headless screen, and the saved text and the dictionary are the key script's. The X side
// (the server, the window manager, xdotool, Xlib) is support/x_display.hpp; the pictures
// compared are support/window_shot.hpp.

#include <signal.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "format/utf8.hpp"
#include "frontend/headless/key_script.hpp"
#include "frontend/pictures/image_input.hpp"
#include "frontend/pictures/window_picture.hpp"
#include "frontend/sdl/sdl_shot.hpp"
#include "machine/hardware/rom_font.hpp"
#include "support/c_drive.hpp"
#include "support/host_setup.hpp"
#include "support/jot_process.hpp"
#include "support/key_steps.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"
#include "support/window_shot.hpp"
#include "support/x_display.hpp"

namespace jot::test {
namespace {

using frontend::Argb;
using frontend::Palette;
using std::chrono::milliseconds;
using ::testing::HasSubstr;
using ::testing::Not;

// Between looks at a shot's header: quick, and the window tests type one key at a time.
constexpr milliseconds kShotPollPause{5};
// The virtual screen: large enough for the tallest window the tests open, unless a test asks
// for a smaller one.
constexpr const char* kLargeScreen = "2400x1400";

const ScreenPlacement kAtScale2{1280, 400, 0, 0, 2, 2};

// The exit status of a run that ended by itself, or -1 (a signal ended it, or it never ended).
int exit_status(const std::optional<ProcessResult>& end) {
    return end && end->signal == 0 ? end->status : -1;
}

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

    void TearDown() override { end_process(jot_); }

    // Starts jot with the arguments in cwd, on the display, getting none of the test's
    // descriptors (an X connection the test holds stays the test's); in the C locale, as the
    // headless runs the window is compared with have it.
    void start_jot(const std::vector<std::string>& args, const std::string& cwd,
                   ProcessOptions::Environment environment) {
        environment.insert(environment.begin(), {"DISPLAY", display_->name()});
        ProcessOptions options;
        options.environment = std::move(environment);
        options.only_descriptors = std::vector<int>{};
        jot_ = start_process("jot", args, cwd, options);
    }

    // Starts the editor's window on memo.txt and gives it the keyboard.
    void open_window(std::vector<std::string> options = {}) {
        open_window_in(work_, std::move(options));
    }

    // On drive C: of drive, when given, instead of the test's.
    void open_window_in(const TempDir& work, std::vector<std::string> options = {},
                        const TempDir* drive = nullptr, const std::string& file = "memo.txt") {
        std::vector<std::string> args{"--frontend=sdl",
                                      "--data=" + (drive != nullptr ? drive : &c_)->path()};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"--", file});
        // A shot left by an earlier window must not pass for this one's.
        std::filesystem::remove(shot_file());
        start_jot(args, work.path(),
                  {{"SDL_VIDEODRIVER", "x11"},
                   {"JOT_SDL_SHOT", shot_file()},
                   // A save's notice says this time and stays.
                   {"JOT_TEST_CLOCK", "14:05"}});
        // The first frame is presented once the window is shown: looked for first, the window
        // is there for xdotool's first search, whose own retries are half a second apart.
        poll_until([&] { return std::filesystem::exists(shot_file()); }, kXStartLimit,
                   kShotPollPause);
        // By its class: the title holds the file's name and the indicators, in Japanese, which
        // xdotool's search by name does not read.
        window_.emplace(*display_, "^jot$");
        ASSERT_TRUE(window_->found()) << "no window came up; jot said:\n" << jot_said();
        ASSERT_TRUE(window_->focus());
    }

    XWindow& window() { return *window_; }
    void type(std::vector<std::string> keys) { ASSERT_TRUE(window_->type(std::move(keys))); }
    void type_key(const std::string& name) { ASSERT_TRUE(window_->type_key(name)); }
    void type_text(std::string_view text) { ASSERT_TRUE(window_->type_text(text)); }
    void close_window() { ASSERT_TRUE(window_->request_close()); }

    std::string shot_file() const { return scratch_.file("shot.ppm"); }

    // Whether the window has handed the program that many keys and shown the frame after
    // them, as the shot's header says, within the limit.
    bool wait_for_keys(std::uint64_t keys) {
        return poll_until([&] { return shot_keys(shot_file()).value_or(0) >= keys; }, kXChangeLimit,
                          kShotPollPause);
    }

    // The headless screen after the same keys, on the same drive, from a fresh memo.txt.
    HeadlessScreen headless_screen(const std::string& keys) {
        TempDir work;
        const std::string pbm = work.file("screen.pbm");
        run_process("jot",
                    {"--frontend=headless", "--keys=" + keys, "--screen=" + pbm,
                     "--data=" + c_.path(), "--", "memo.txt"},
                    work.path());
        std::optional<HeadlessScreen> screen = read_pbm(pbm);
        EXPECT_TRUE(screen) << "the headless run wrote no screen";
        return screen.value_or(HeadlessScreen::blank());
    }

    // Waits until the window shows what the headless front end shows after the keys; what
    // still differs when it never does.
    std::string wait_for_picture(const std::string& keys, const ScreenPlacement& at = kAtScale2,
                                 const Palette& palette = frontend::kLcdPalette,
                                 const std::vector<Argb>* legend = nullptr) {
        const HeadlessScreen want = headless_screen(keys);
        std::string why = "the window wrote no shot";
        const bool shown = poll_until([&] {
            const std::optional<WindowShot> shot = read_ppm(shot_file());
            if (shot) why = difference(*shot, want, at, palette, legend);
            return shot && why.empty();
        });
        return shown ? "" : "after " + keys + ": " + why;
    }

    // The editor's end once it has ended by itself; nothing while it still runs at the limit.
    std::optional<ProcessResult> wait_for_end() {
        std::optional<ProcessResult> end = finish_process_within(jot_, kXStartLimit);
        if (end) jot_end_ = *end;
        return end;
    }

    // What the editor has written to standard error: so far while it runs, all once it ended.
    std::string jot_said() const { return jot_.pid > 0 ? err_so_far(jot_) : jot_end_.err; }

    const std::string screen_size_;
    TempDir c_;
    TempDir work_;
    TempDir scratch_;
    std::unique_ptr<VirtualDisplay> display_;
    RunningProcess jot_;
    ProcessResult jot_end_;
    std::optional<XWindow> window_;
};

// A screen too small for some of the scales a window may ask for.
constexpr const char* kSmallScreen = "1600x900";
const ScreenPlacement kFullSmallScreen{1600, 900, 160, 250, 2, 2};

class SdlWindowOnASmallScreen : public SdlWindowTest {
  protected:
    SdlWindowOnASmallScreen() : SdlWindowTest(kSmallScreen) {}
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
    const std::optional<ProcessResult> status = wait_for_end();
    ASSERT_TRUE(status) << "closing the window did not end the unchanged text";
    EXPECT_EQ(exit_status(status), 0) << jot_said();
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
    const std::optional<ProcessResult> status = wait_for_end();
    ASSERT_TRUE(status) << "the answer did not end the editing";
    EXPECT_EQ(exit_status(status), 0) << jot_said();
    EXPECT_EQ(work_.read("memo.txt"), "hi");
}

TEST_F(SdlWindowTest, AResizedWindowKeepsTheTallCgaPictureWholeScaledAndCentred) {
    open_window({"--scale=2", "--tall", "--palette=cga"});
    type({"F10"});
    // Tall: a scan line is four window lines at scale 2.
    EXPECT_EQ(wait_for_picture("{F10}", {1280, 800, 0, 0, 2, 4}, frontend::kCgaPalette), "");
    ASSERT_TRUE(window().resize(1400, 900));
    EXPECT_EQ(wait_for_picture("{F10}", {1400, 900, 60, 50, 2, 4}, frontend::kCgaPalette), "");
    ASSERT_TRUE(window().resize(2000, 1300));
    EXPECT_EQ(wait_for_picture("{F10}", {2000, 1300, 40, 50, 3, 6}, frontend::kCgaPalette), "");
    close_window();
    EXPECT_EQ(exit_status(wait_for_end()), 0) << jot_said();
}

TEST_F(SdlWindowTest, AnEndingSignalEndsTheRunInOrderAndKeepsTheChangedText) {
    for (const int signal_number : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal_number));
        TempDir work;
        open_window_in(work);
        type({"F10", "q"});
        EXPECT_EQ(wait_for_picture("{F10}q"), "");
        ASSERT_EQ(kill(jot_.pid, signal_number), 0);
        const std::optional<ProcessResult> status = wait_for_end();
        ASSERT_TRUE(status) << "the editor kept running after the signal";
        ASSERT_EQ(status->signal, 0) << "ended by signal " << status->signal;
        EXPECT_FALSE(work.exists("memo.txt"));
        EXPECT_EQ(work.read("memo.txt.save"), "q") << jot_said();
    }
}

TEST_F(SdlWindowTest, LosingTheXServerEndsTheRunInOrder) {
    open_window();
    type({"F10", "q"});
    EXPECT_EQ(wait_for_picture("{F10}q"), "");
    display_->stop();
    const std::optional<ProcessResult> status = wait_for_end();
    ASSERT_TRUE(status) << "the editor kept running without its X server";
    // Xlib's own answer would be exit(1) on the spot, with the changed text lost; the run must
    // instead end through the entry, as when keys run out, where the text can be rescued.
    ASSERT_EQ(status->signal, 0) << "ended by signal " << status->signal;
    EXPECT_NE(status->status, 1);
    EXPECT_THAT(jot_said(), Not(HasSubstr("X connection")));
    EXPECT_EQ(work_.read("memo.txt.save"), "q") << jot_said();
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
    const std::vector<unsigned long> shown = window().wait_for_property("_NET_WM_ICON");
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
    EXPECT_EQ(window().wait_for_title(noted), noted);
    type_text("ト");
    EXPECT_EQ(wait_for_picture("日本語ト"), "");
    EXPECT_EQ(window().wait_for_title("jot \u2014 memo.txt 修正 \u2014 かな 学習ON \u2014 1:5"),
              "jot \u2014 memo.txt 修正 \u2014 かな 学習ON \u2014 1:5");
    type({"F2", "y"});
    EXPECT_EQ(wait_for_picture("日本語ト{F2}y"), "");
    EXPECT_EQ(work_.read("memo.txt"), "\x93\xFA\x96\x7B\x8C\xEA\x83\x67");
    close_window();
    EXPECT_EQ(exit_status(wait_for_end()), 0) << jot_said();
}

TEST_F(SdlWindowOnASmallScreen, AScaleTheScreenCannotHoldShrinksToOneItCanAndTheWindowIsCentred) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        ScreenPlacement at;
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
        EXPECT_EQ(window().wait_for_geometry(c.geometry), c.geometry);
        close_window();
        EXPECT_EQ(exit_status(wait_for_end()), 0) << jot_said();
    }
}

TEST_F(SdlWindowUnderAWindowManager, AltEnterGoesToFullScreenAndBackAndTypesNothing) {
    open_window();
    type({"F10"});
    EXPECT_EQ(wait_for_picture("{F10}"), "");
    type({"alt+Return"});
    // The whole screen, with the picture at the largest whole scale that fits it, centred.
    EXPECT_EQ(window().wait_for_geometry("1600x900+0+0"), "1600x900+0+0");
    EXPECT_EQ(wait_for_picture("{F10}", kFullSmallScreen), "");
    type({"alt+KP_Enter"});
    EXPECT_EQ(window().wait_for_geometry("1280x400"), "1280x400");
    EXPECT_EQ(wait_for_picture("{F10}"), "");
    // Had an Enter reached the program, the text would be changed and F3 would ask about it.
    type({"F3"});
    const std::optional<ProcessResult> status = wait_for_end();
    ASSERT_TRUE(status) << "F3 did not end the unchanged text";
    EXPECT_EQ(exit_status(status), 0) << jot_said();
    EXPECT_FALSE(work_.exists("memo.txt"));
}

// The window comes up once, drawn: not shown first and then replaced by the one the renderer
// needs, which would flash on the screen and, under a window manager, come up twice.
TEST_F(SdlWindowTest, TheWindowComesUpOnce) {
    RootWindowEvents shown(*display_, RootWindowEvents::Watch::kWindowsShown);
    ASSERT_TRUE(shown.up());
    open_window();
    EXPECT_EQ(wait_for_picture(""), "");
    EXPECT_EQ(shown.count(), 1);
    close_window();
    EXPECT_EQ(exit_status(wait_for_end()), 0) << jot_said();
}

// A display lost while the window waits to be shown ends the run (nothing is edited yet),
// instead of leaving it turning in Xlib's wait for ever.
TEST_F(SdlWindowTest, ADisplayLostBeforeTheWindowIsShownEndsTheRun) {
    RootWindowEvents manager(*display_, RootWindowEvents::Watch::kShowRequests);
    ASSERT_TRUE(manager.up());
    start_jot({"--frontend=sdl", "--data=" + c_.path(), "--", "memo.txt"}, work_.path(),
              {{"SDL_VIDEODRIVER", "x11"}});
    ASSERT_TRUE(manager.wait_for_one()) << jot_said();
    manager.close();
    display_->stop();
    const std::optional<ProcessResult> status = wait_for_end();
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
        return run_x_tool(*display_, {"xclip", "-o", "-selection", "clipboard"}).out;
    };
    poll_until([&] { return clipboard() == "abc\nde"; });
    EXPECT_EQ(clipboard(), "abc\nde");
    // Another program's copy: xclip keeps serving it until the X server ends. Its server takes
    // the clipboard after the command has ended, so Ctrl+V waits until the clipboard gives it.
    scratch_.write("desktop.txt", "外の文\n");
    ASSERT_TRUE(run_x_tool(*display_,
                           {"xclip", "-i", "-selection", "clipboard", scratch_.file("desktop.txt")})
                    .ok);
    ASSERT_TRUE(poll_until([&] { return clipboard() == "外の文\n"; })) << clipboard();
    type({"ctrl+v"});
    EXPECT_EQ(wait_for_picture(copied + "外の文{Enter}"), "");
    type({"F2", "y"});
    EXPECT_EQ(wait_for_picture(copied + "外の文{Enter}{F2}y"), "");
    EXPECT_EQ(work_.read("memo.txt"), sjis("abc\r\nde外の文\r\n"));
    close_window();
    EXPECT_EQ(exit_status(wait_for_end()), 0) << jot_said();
}

// The title shows the file's name, the indicators the program lights and the cursor's line
// and column, always current.
TEST_F(SdlWindowTest, TheTitleShowsTheIndicators) {
    open_window();
    EXPECT_EQ(window().wait_for_title("jot \u2014 memo.txt \u2014 かな 学習ON \u2014 1:1"),
              "jot \u2014 memo.txt \u2014 かな 学習ON \u2014 1:1");
    type({"F10", "a"});
    EXPECT_EQ(window().wait_for_title("jot \u2014 memo.txt 修正 \u2014 直接 学習ON \u2014 1:2"),
              "jot \u2014 memo.txt 修正 \u2014 直接 学習ON \u2014 1:2");
    type({"F4"});
    EXPECT_EQ(window().wait_for_title("jot \u2014 memo.txt 修正 \u2014 直接 学習OFF \u2014 1:2"),
              "jot \u2014 memo.txt 修正 \u2014 直接 学習OFF \u2014 1:2");
    type({"F2", "y"});
    EXPECT_EQ(window().wait_for_title(
                  "jot \u2014 memo.txt \u2014 直接 学習OFF \u2014 1:2 \u2014 保存しました 14:05"),
              "jot \u2014 memo.txt \u2014 直接 学習OFF \u2014 1:2 \u2014 保存しました 14:05");
    close_window();
    EXPECT_EQ(exit_status(wait_for_end()), 0) << jot_said();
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
    EXPECT_EQ(window().wait_for_title(start + "1:1"), start + "1:1");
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
    // A case may leave the title as it was (Esc leaves Ctrl+L's prompt): the title is read once
    // the window has handed over the case's keys, each of which is one key of the program's.
    std::uint64_t typed = 0;
    for (const Case& c : cases) {
        type(c.keys);
        typed += c.keys.size();
        ASSERT_TRUE(wait_for_keys(typed)) << "the window never handed over key " << typed;
        const std::string title = (c.direct_mode ? direct : start) + c.position;
        EXPECT_EQ(window().wait_for_title(title), title);
    }
    type({"F3"});
    EXPECT_EQ(exit_status(wait_for_end()), 0) << jot_said();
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
        EXPECT_EQ(window().wait_for_title(modified), modified);
        type({"F3", "y"});
        EXPECT_EQ(exit_status(wait_for_end()), 0) << jot_said();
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
    EXPECT_EQ(window().wait_for_title(read_only), read_only);
    type({"F10", "a", "shift+F2", "c", "o", "p", "y", "period", "t", "x", "t", "Return"});
    // Told as any save is, with its time.
    const std::string saved_as =
        "jot \u2014 copy.txt \u2014 直接 学習ON \u2014 1:2 \u2014 保存しました 14:05";
    EXPECT_EQ(window().wait_for_title(saved_as), saved_as);
    type({"F3"});
    EXPECT_EQ(exit_status(wait_for_end()), 0) << jot_said();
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
        EXPECT_EQ(window().wait_for_title(before), before);
        type({"F2", "y"});
        EXPECT_EQ(window().wait_for_title(c.told), c.told);
        type({"z"});
        EXPECT_EQ(window().wait_for_title(c.after_next_key), c.after_next_key);
        EXPECT_EQ(work.exists("memo.txt"), c.options.empty());
        type({"F3", "n"});
        EXPECT_EQ(exit_status(wait_for_end()), 0) << jot_said();
    }
}

// A text kept by an earlier run is named in the title all along, as on the message line.
TEST_F(SdlWindowTest, TheTitleNamesATextKeptByAnEarlierRun) {
    work_.write("memo.txt.save", "kept");
    open_window();
    const std::string named =
        "jot \u2014 memo.txt \u2014 かな 学習ON \u2014 1:1 \u2014 前回の退避: memo.txt.save";
    EXPECT_EQ(window().wait_for_title(named), named);
    type({"F10", "x"});
    const std::string still =
        "jot \u2014 memo.txt 修正 \u2014 直接 学習ON \u2014 1:2 \u2014 前回の退避: memo.txt.save";
    EXPECT_EQ(window().wait_for_title(still), still);
    type({"F3", "n"});
    EXPECT_EQ(exit_status(wait_for_end()), 0) << jot_said();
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
    const ScreenPlacement with_legend{1280, 400 + 2 * frontend::kLegendLines, 0, 0, 2, 2};
    EXPECT_EQ(wait_for_picture("{F10}", with_legend, frontend::kLcdPalette, &legend), "");
    close_window();
    EXPECT_EQ(exit_status(wait_for_end()), 0) << jot_said();
}

// What a headless run of a key script leaves: the screen at its last wait, the text saved and
// the dictionary (which learning rewrites).
struct Outcome {
    HeadlessScreen screen;
    std::string text;
    std::string dictionary;
};

std::size_t keys_in(const std::string& script) {
    const auto parsed = frontend::parse_key_script(script);
    const auto* keys = std::get_if<std::vector<frontend::ScriptKey>>(&parsed);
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
        std::optional<HeadlessScreen> screen = read_pbm(pbm);
        EXPECT_TRUE(screen) << "the headless run wrote no screen after " << keys;
        return {screen.value_or(HeadlessScreen::blank()), work.read("memo.txt"),
                c.read("dic/jisyo.dic")};
    }

    // The window's frame once it has handed the program `keys` keys; nothing when it never
    // does within the limit.
    std::optional<WindowShot> shot_after(std::size_t keys) {
        std::optional<WindowShot> shot;
        poll_until(
            [&] {
                // The header alone, until it says the frame has come.
                if (shot_keys(shot_file()).value_or(0) < keys) return false;
                shot = read_ppm(shot_file());
                return shot && shot->keys_read >= keys;
            },
            kXChangeLimit, kShotPollPause);
        if (shot && shot->keys_read < keys) return std::nullopt;
        return shot;
    }

    // Nothing when the window after the script's keys shows what the headless run does.
    std::string compare_after(const std::string& script) {
        const std::size_t keys = keys_in(script);
        const std::optional<WindowShot> shot = shot_after(keys);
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
            const std::optional<ProcessResult> status = wait_for_end();
            ASSERT_TRUE(status) << "the run did not end after " << script;
            EXPECT_EQ(exit_status(status), 0) << jot_said();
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
    void end_window() { end_process(jot_); }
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
    ProcessOptions options;
    options.environment = {{"DISPLAY", std::nullopt},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"SDL_VIDEODRIVER", std::nullopt}};
    RunningProcess jot = start_process(
        "jot", {"--frontend=sdl", "--data=" + c.path(), "--", "memo.txt"}, work.path(), options);
    const std::optional<ProcessResult> status = finish_process_within(jot, kXStartLimit);
    if (!status) end_process(jot);
    ASSERT_TRUE(status) << "jot waited for keys that no window can give";
    EXPECT_EQ(status->signal, 0);
    EXPECT_NE(status->status, 0);
    EXPECT_THAT(status->err, HasSubstr("no display to show a window on"));
    EXPECT_FALSE(work.exists("memo.txt"));
}

}  // namespace
}  // namespace jot::test

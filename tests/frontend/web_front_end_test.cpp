// SPDX-License-Identifier: GPL-3.0-or-later
// The page's front end over a page that types scripted key-downs: the picture it shows, the keys
// it delivers, the end it asks for when another text is opened, and a whole session of the
// program in which a save reaches the user as a download and learning is stored.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/edition.hpp"
#include "frontend/web/web_front_end.hpp"
#include "machine/hardware/keyboard.hpp"
#include "machine/machine.hpp"
#include "shell/program.hpp"
#include "support/c_drive.hpp"
#include "support/sjis.hpp"
#include "support/temp_dir.hpp"

namespace jot::frontend {
namespace {

using machine::Key;
using machine::VideoMemory;

// Each wait types the next key-down; a wait with none left ends the keys, as a headless script
// that ran out does.
class ScriptedPage final : public PageLink {
  public:
    explicit ScriptedPage(std::vector<DomKeyDown> keys) : keys_(std::move(keys)) {}

    void show(std::span<const std::uint8_t> rgba, int width, int height) override {
        shown.assign(rgba.begin(), rgba.end());
        shown_width = width;
        shown_height = height;
        ++shows;
    }
    void wait() override {
        ++waits;
        shows_at_wait.push_back(shows);
        stored_before_wait.push_back(stores_at_wait_pending);
        stores_at_wait_pending = false;
        if (next_ == keys_.size() || front_end == nullptr) throw machine::NoMoreKeys();
        front_end->key_down(keys_[next_++]);
    }
    void saved(const std::string& name, std::string_view bytes) override {
        saves.emplace_back(name, std::string(bytes));
    }
    void store() override {
        ++stores;
        stores_at_wait_pending = true;
    }
    void status(std::string_view text) override { statuses.emplace_back(text); }
    void copy(std::string_view text) override { copies.emplace_back(text); }

    WebFrontEnd* front_end = nullptr;
    std::vector<std::uint8_t> shown;
    int shown_width = 0;
    int shown_height = 0;
    int shows = 0;
    int waits = 0;
    std::vector<int> shows_at_wait;
    std::vector<std::pair<std::string, std::string>> saves;
    int stores = 0;
    // Whether the page was asked to store what was written before each wait.
    std::vector<bool> stored_before_wait;
    bool stores_at_wait_pending = false;
    std::vector<std::string> statuses;
    std::vector<std::string> copies;

  private:
    std::vector<DomKeyDown> keys_;
    std::size_t next_ = 0;
};

DomKeyDown key(const char* k, const char* code) {
    return {k, code};
}

std::vector<DomKeyDown> typed(const char* letters) {
    static const char* const kCodes[26] = {"KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG",
                                           "KeyH", "KeyI", "KeyJ", "KeyK", "KeyL", "KeyM", "KeyN",
                                           "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS", "KeyT", "KeyU",
                                           "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ"};
    static const char* const kLetters[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                             "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                             "s", "t", "u", "v", "w", "x", "y", "z"};
    std::vector<DomKeyDown> keys;
    for (const char* c = letters; *c != 0; ++c)
        keys.push_back(key(kLetters[*c - 'a'], kCodes[*c - 'a']));
    return keys;
}

std::array<std::uint8_t, 4> rgba_at(const std::vector<std::uint8_t>& picture, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * VideoMemory::kWidth + static_cast<std::size_t>(x)) * 4;
    return {picture[i], picture[i + 1], picture[i + 2], picture[i + 3]};
}

std::array<std::uint8_t, 4> rgba_of(Argb c) {
    return {red(c), green(c), blue(c), 0xFF};
}

TEST(WebFrontEnd, ThePictureIsVideoMemoryInThePaletteEveryLineTwiceWhenTall) {
    VideoMemory video;
    video.set_pixel(0, 0, true);
    video.set_pixel(639, 199, true);
    video.set_pixel(17, 101, true);
    std::vector<Argb> colours;
    std::vector<std::uint8_t> rgba;
    picture_rgba(video, {.cga_palette = false, .tall = true}, colours, rgba);
    ASSERT_EQ(rgba.size(), 640u * 400u * 4u);
    const auto ink = rgba_of(kLcdPalette.ink);
    const auto paper = rgba_of(kLcdPalette.paper);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            const auto want = video.pixel(x, y / 2) ? ink : paper;
            ASSERT_EQ(rgba_at(rgba, x, y), want) << x << "," << y;
        }
    }
    picture_rgba(video, {.cga_palette = true, .tall = false}, colours, rgba);
    ASSERT_EQ(rgba.size(), 640u * 200u * 4u);
    EXPECT_EQ(rgba_at(rgba, 17, 101), rgba_of(kCgaPalette.ink));
    EXPECT_EQ(rgba_at(rgba, 17, 100), rgba_of(kCgaPalette.paper));
    EXPECT_EQ(rgba_at(rgba, 639, 199), rgba_of(kCgaPalette.ink));
}

TEST(WebFrontEnd, EachWaitShowsTheScreenFirstAndKeysComeInOrder) {
    test::TempDir dir;
    VideoMemory video;
    const machine::Indicators indicators;
    ScriptedPage page(
        {key("x", "KeyX"), key("F1", "F1"), key("Shift", "ShiftLeft"), key("Enter", "Enter")});
    WebFrontEnd front_end(video, indicators, page, {}, dir.file("MEMO.TXT"), "memo.txt");
    page.front_end = &front_end;
    EXPECT_EQ(front_end.wait_key(), (Key{'x', 0x2D}));
    EXPECT_EQ(front_end.wait_key(), (Key{0, 0x3B}));
    EXPECT_EQ(front_end.poll_key(), std::nullopt);
    // Shift types nothing: the wait goes on to the next key-down.
    EXPECT_EQ(front_end.wait_key(), (Key{0x0D, 0x1C}));
    EXPECT_EQ(page.waits, 4);
    EXPECT_EQ(page.shows_at_wait, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(page.shown_width, 640);
    EXPECT_EQ(page.shown_height, 400);
    EXPECT_THROW(front_end.wait_key(), machine::NoMoreKeys);
    EXPECT_TRUE(page.saves.empty());
}

// A region the program copied or cut reaches the page at the next wait, once, as UTF-8 with
// LF line ends, for the browser's clipboard.
TEST(WebFrontEnd, ACopyGoesToThePageAtTheNextWait) {
    test::TempDir dir;
    VideoMemory video;
    const machine::Indicators indicators;
    machine::Clipboard clipboard;
    ScriptedPage page({key("x", "KeyX"), key("y", "KeyY"), key("z", "KeyZ")});
    WebFrontEnd front_end(video, indicators, page, {}, dir.file("MEMO.TXT"), "memo.txt");
    front_end.join_clipboard(clipboard);
    page.front_end = &front_end;
    front_end.wait_key();
    EXPECT_TRUE(page.copies.empty());
    const std::string copied = test::sjis("日本\r\n語");
    clipboard.put(std::span(reinterpret_cast<const std::uint8_t*>(copied.data()), copied.size()));
    front_end.wait_key();
    front_end.wait_key();
    EXPECT_EQ(page.copies, (std::vector<std::string>{"日本\n語"}));
}

TEST(WebFrontEnd, KeysTypedAheadWaitInTheBufferForAPoll) {
    test::TempDir dir;
    VideoMemory video;
    const machine::Indicators indicators;
    ScriptedPage page({});
    WebFrontEnd front_end(video, indicators, page, {}, dir.file("MEMO.TXT"), "memo.txt");
    EXPECT_EQ(front_end.key_down(key("a", "KeyA")), KeyDownOutcome::kKept);
    EXPECT_EQ(front_end.key_down(key("b", "KeyB")), KeyDownOutcome::kKept);
    EXPECT_EQ(front_end.key_down(key("Shift", "ShiftLeft")), KeyDownOutcome::kLeft);
    EXPECT_EQ(front_end.poll_key(), (Key{'a', 0x1E}));
    EXPECT_EQ(front_end.wait_key(), (Key{'b', 0x30}));
    EXPECT_EQ(page.waits, 0);
}

// Ctrl+V is the browser's paste: it types nothing itself, so that a paste of the clipboard's
// text is not also a line insert; given again as declined (the clipboard had no text), it is
// the editor's Ctrl+V.
TEST(WebFrontEnd, CtrlVLeavesThePasteToTheBrowserUnlessItBringsNoText) {
    test::TempDir dir;
    VideoMemory video;
    const machine::Indicators indicators;
    ScriptedPage page({});
    WebFrontEnd front_end(video, indicators, page, {}, dir.file("MEMO.TXT"), "memo.txt");
    DomKeyDown paste = key("v", "KeyV");
    paste.ctrl = true;
    EXPECT_EQ(front_end.key_down(paste), KeyDownOutcome::kPasted);
    EXPECT_EQ(front_end.poll_key(), std::nullopt);
    paste.paste_declined = true;
    EXPECT_EQ(front_end.key_down(paste), KeyDownOutcome::kKept);
    EXPECT_EQ(front_end.poll_key(), (Key{0x16, 0x2F}));
    EXPECT_EQ(front_end.poll_key(), std::nullopt);
}

TEST(WebFrontEnd, AnotherTextToOpenEndsTheEditorAsF3AfterTheKeysTypedBefore) {
    test::TempDir dir;
    VideoMemory video;
    const machine::Indicators indicators;
    ScriptedPage page({key("n", "KeyN")});
    WebFrontEnd front_end(video, indicators, page, {}, dir.file("MEMO.TXT"), "memo.txt");
    page.front_end = &front_end;
    front_end.key_down(key("y", "KeyY"));
    front_end.request_end();
    EXPECT_EQ(front_end.poll_key(), (Key{'y', 0x15}));
    EXPECT_EQ(front_end.poll_key(), std::nullopt);  // a flush does not take the request
    EXPECT_EQ(front_end.wait_key(), machine::key_by_name("F3"));
    // Once only: the user may answer the editor's question with Esc and go on.
    EXPECT_EQ(front_end.wait_key(), (Key{'n', 0x31}));
}

TEST(WebFrontEnd, ASaveReachesTheUserAndLearningIsStored) {
    test::TempDir dir;
    test::make_c_drive(dir, {.lines = {"かんじ /感じ/漢字/"}}, "jot/c");
    dir.write("jot/d/MEMO.TXT", test::sjis("メモ\r\n"));
    const std::string dictionary_before = dir.read("jot/c/dic/jisyo.dic");

    auto machine = std::make_unique<machine::Machine>();
    ASSERT_TRUE(machine->rom_font().load(test::build_data("font/rom8x8.fnt")));
    machine->files().map_drive('C', dir.file("jot/c"));
    machine->files().map_drive('D', dir.file("jot/d"));
    machine->files().set_current_drive('D');
    // かんじ, Space twice for the second candidate, Enter, then save and end.
    std::vector<DomKeyDown> keys = typed("kanji");
    for (const DomKeyDown& k : {key(" ", "Space"), key(" ", "Space"), key("Enter", "Enter"),
                                key("F2", "F2"), key("y", "KeyY"), key("F3", "F3")})
        keys.push_back(k);
    ScriptedPage page(keys);
    WebFrontEnd front_end(machine->video(), machine->indicators(), page, {},
                          dir.file("jot/d/MEMO.TXT"), "memo.txt");
    page.front_end = &front_end;
    machine->keyboard().attach(&front_end);
    shell::Program program(*machine, display::Edition::kDisk);
    const std::vector<std::string> args{"C:\\JOT.EXE", "MEMO.TXT"};
    int status = -1;
    ASSERT_NO_THROW(status = program.run(args)) << "the session asked for more keys";
    front_end.check_disk();
    EXPECT_EQ(status, 0);

    ASSERT_EQ(page.saves.size(), 1u);
    EXPECT_EQ(page.saves[0].first, "memo.txt");
    EXPECT_EQ(page.saves[0].second, test::sjis("漢字メモ\r\n"));
    EXPECT_EQ(dir.read("jot/d/MEMO.TXT"), page.saves[0].second);
    EXPECT_NE(dir.read("jot/c/dic/jisyo.dic"), dictionary_before);
    // Before every key wait the page is asked to store what the program wrote: the
    // dictionary's learned line among it, which keeps the file's size.
    EXPECT_EQ(dir.read("jot/c/dic/jisyo.dic").size(), dictionary_before.size());
    EXPECT_EQ(page.stored_before_wait, std::vector<bool>(page.stored_before_wait.size(), true));
    EXPECT_EQ(page.stored_before_wait.size(), keys.size());
    // Beside the canvas: the modes from the first wait on, the modified text once the
    // candidate went in, and unmodified again after the save.
    EXPECT_EQ(page.statuses,
              (std::vector<std::string>{"かな 学習ON", "かな 学習ON 修正", "かな 学習ON"}));
}

// Shift+F2 saves the text under another name: from then on that file is the one handed to the
// user, under its name, and the first file stays as it was.
TEST(WebFrontEnd, ASaveUnderAnotherNameReachesTheUserUnderThatName) {
    test::TempDir dir;
    test::make_c_drive(dir, {.lines = {"かんじ /感じ/漢字/"}}, "jot/c");
    dir.write("jot/d/MEMO.TXT", "memo\r\n");
    auto machine = std::make_unique<machine::Machine>();
    ASSERT_TRUE(machine->rom_font().load(test::build_data("font/rom8x8.fnt")));
    machine::DosFiles& files = machine->files();
    files.map_drive('C', dir.file("jot/c"));
    files.map_drive('D', dir.file("jot/d"));
    files.set_current_drive('D');
    DomKeyDown shift_f2 = key("F2", "F2");
    shift_f2.shift = true;
    std::vector<DomKeyDown> keys = {key("F10", "F10"), key("x", "KeyX"), shift_f2};
    for (const DomKeyDown& k : typed("copy"))
        keys.push_back(k);
    for (const DomKeyDown& k : {key("Enter", "Enter"), key("y", "KeyY"), key("F2", "F2"),
                                key("y", "KeyY"), key("F3", "F3")})
        keys.push_back(k);
    ScriptedPage page(keys);
    WebFrontEnd front_end(machine->video(), machine->indicators(), page, {},
                          dir.file("jot/d/MEMO.TXT"), "memo.txt");
    front_end.follow_saves_as(
        [&files](std::string_view dos_path) { return files.host_path(dos_path); });
    page.front_end = &front_end;
    machine->keyboard().attach(&front_end);
    shell::Program program(*machine, display::Edition::kDisk);
    const std::vector<std::string> args{"C:\\JOT.EXE", "MEMO.TXT"};
    int status = -1;
    ASSERT_NO_THROW(status = program.run(args)) << "the session asked for more keys";
    front_end.check_disk();
    EXPECT_EQ(status, 0);
    ASSERT_EQ(page.saves.size(), 2u);
    EXPECT_EQ(page.saves[0], (std::pair<std::string, std::string>{"copy", "xmemo\r\n"}));
    EXPECT_EQ(page.saves[1], (std::pair<std::string, std::string>{"copy", "xymemo\r\n"}));
    EXPECT_EQ(dir.read("jot/d/MEMO.TXT"), "memo\r\n");
}

// A paste or an input method's composition is text from outside: keys of scan code 0, a
// two-byte character as its lead and its trail byte; what has no code is counted and noted
// beside the canvas until the next key after the note was shown.
TEST(WebFrontEnd, TextFromThePageIsTypedAsTextAndWhatIsLeftOutIsNoted) {
    test::TempDir dir;
    VideoMemory video;
    machine::Indicators indicators;
    ScriptedPage page({key("x", "KeyX")});
    WebFrontEnd front_end(video, indicators, page, {}, dir.file("MEMO.TXT"), "memo.txt");
    page.front_end = &front_end;
    indicators.set(machine::Indicator::kKanaMode, false);
    EXPECT_EQ(front_end.text_input("\xE6\x97\xA5"
                                   "a\r\n\xC3\xA9"),
              1u);
    const std::vector<Key> want = {{0x93, 0}, {0xFA, 0}, {'a', 0}, {0x0D, 0}};
    for (const Key& k : want)
        EXPECT_EQ(front_end.wait_key(), k);
    EXPECT_EQ(page.waits, 0);
    EXPECT_EQ(page.statuses.back(), "直接 学習OFF \u2014 1 left out: no Shift-JIS code");
    EXPECT_EQ(front_end.wait_key(), (Key{'x', 0x2D}));
    EXPECT_EQ(page.statuses.back(), "直接 学習OFF \u2014 1 left out: no Shift-JIS code");
    EXPECT_THROW(front_end.wait_key(), machine::NoMoreKeys);
    EXPECT_EQ(page.statuses.back(), "直接 学習OFF");
}

}  // namespace
}  // namespace jot::frontend

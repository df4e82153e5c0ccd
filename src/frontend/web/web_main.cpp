// SPDX-License-Identifier: GPL-3.0-or-later
// jot in the browser: the machine and the program compiled to WebAssembly, shown by the page
// (page/index.html, page/jot_page.js). The program's key reads block. Under Asyncify, a wait
// for a key unwinds to the browser's event loop, and resumes when the page has an event. So an
// idle page runs nothing at all.
//
// The page mounts its stored directory (the browser's IndexedDB) before main runs, and keeps it
// in step when told to. Each run of the program is a session: a fresh machine over the same
// drives, with the text the page has open. At a session's end comes either the next text the
// user opened, or the page's notice that the editor ended, with a button to start again. The
// text is kept under its own name. It is given to the program as the native entry gives it:
// through its alias, and converted from and to its encoding and line ends by the DOS layer.

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/edition.hpp"
#include "format/data_files.hpp"
#include "format/exit_status.hpp"
#include "format/screen_layout.hpp"
#include "frontend/pictures/window_picture.hpp"
#include "frontend/web/web_files.hpp"
#include "frontend/web/web_front_end.hpp"
#include "host/host_text_setup.hpp"
#include "host/user_drive.hpp"
#include "machine/machine.hpp"
#include "shell/program.hpp"
#include "text/text_model.hpp"

// The page's side of PageLink, in page/jot_page.js.
EM_JS(void, jot_page_show, (const std::uint8_t* rgba, int width, int height),
      { Module.jotPage.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });
EM_ASYNC_JS(void, jot_page_wait, (), { await Module.jotPage.nextEvent(); });
EM_JS(void, jot_page_saved, (const char* name, const char* bytes, int length),
      { Module.jotPage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length)); });
EM_JS(void, jot_page_store, (), { Module.jotPage.storeAtKeyWait(); });
EM_JS(void, jot_page_status, (const char* text), { Module.jotPage.status(UTF8ToString(text)); });
EM_JS(void, jot_page_copy, (const char* text), { Module.jotPage.copy(UTF8ToString(text)); });
EM_JS(void, jot_page_started, (const char* alias, const char* name),
      { Module.jotPage.started(UTF8ToString(alias), UTF8ToString(name)); });
EM_JS(void, jot_page_refused, (const char* why), { Module.jotPage.refused(UTF8ToString(why)); });
EM_JS(void, jot_page_ended, (int status, const char* why),
      { Module.jotPage.ended(status, UTF8ToString(why)); });

namespace jot::frontend {
namespace {

// Where the page mounts its stored directory, and what lies in it and in the shipped data.
constexpr const char* kStoredRoot = "/persist";
constexpr const char* kShippedData = "/data";
constexpr const char* kSampleText = "/data/SAMPLE.TXT";
constexpr const char* kSampleName = "SAMPLE.TXT";
constexpr const char* kTextDrive = "/persist/jot/d";
constexpr const char* kTextRecord = "/persist/jot/text";
// Where a text the user opened waits while it is checked, outside the stored directory.
constexpr const char* kOpenedText = "/tmp/jot-opened";

class BrowserPage final : public PageLink {
  public:
    void show(std::span<const std::uint8_t> rgba, int width, int height) override {
        jot_page_show(rgba.data(), width, height);
    }
    void wait() override { jot_page_wait(); }
    void saved(const std::string& download_name, std::string_view bytes) override {
        jot_page_saved(download_name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    }
    void store() override { jot_page_store(); }
    void status(std::string_view text) override { jot_page_status(std::string(text).c_str()); }
    void copy(std::string_view text) override { jot_page_copy(std::string(text).c_str()); }
};

struct OpenRequest {
    std::string file_name;
    std::string bytes;
};

// What the page's calls reach between and during sessions.
struct Page {
    BrowserPage link;
    WebFrontEnd* front_end = nullptr;  // the running session's
    const shell::Program* program = nullptr;
    PictureSettings picture;
    std::optional<OpenRequest> open;
    bool start_again = false;
};

Page& page() {
    static Page p;
    return p;
}

std::string text_path(const std::string& name) {
    return std::string(kTextDrive) + "/" + name;
}

// A message for the page: one line, without the line end standard error would have.
std::string one_message(const std::string& text) {
    return text.substr(0, text.find_last_not_of('\n') + 1);
}

// Whether a text the user opens can be the program's, judged as the native editor judges a
// file before it starts. When it cannot, the page says why, and the editor goes on with the
// text it has.
bool opened_text_fits(const OpenRequest& open) {
    std::error_code ec;
    std::filesystem::create_directories(kOpenedText, ec);
    const std::string checked = std::string(kOpenedText) + "/" + stored_name_for(open.file_name);
    if (!write_whole(checked, open.bytes)) return true;  // the storage's trouble, told later
    const auto refusal =
        host::text_file_refusal(checked, open.file_name, machine::EncodingChoice::kAuto);
    std::filesystem::remove(checked, ec);
    if (refusal) jot_page_refused(one_message(*refusal).c_str());
    return !refusal;
}

// The text this session edits: one the user just opened, else the one open last time, else a
// fresh copy of the sample.
std::optional<PageText> choose_text(std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(kTextDrive, ec);
    const std::optional<PageText> last = read_page_text(kTextRecord);
    if (auto& open = page().open) {
        const PageText text{stored_name_for(open->file_name), open->file_name};
        const bool written =
            write_whole(text_path(text.name), open->bytes) && write_page_text(kTextRecord, text);
        page().open.reset();
        if (!written) {
            error = "cannot keep " + text.download_name + " in the browser's storage";
            return std::nullopt;
        }
        // Only the open text is kept: the one before went back to the user when it was saved.
        if (last && last->name != text.name) std::filesystem::remove(text_path(last->name), ec);
        return text;
    }
    if (last && std::filesystem::exists(text_path(last->name), ec)) return last;
    const PageText sample{kSampleName, kSampleName};
    const auto bytes = read_whole(kSampleText);
    if (!bytes || !write_whole(text_path(sample.name), *bytes) ||
        !write_page_text(kTextRecord, sample)) {
        error = "cannot copy the sample text into the browser's storage";
        return std::nullopt;
    }
    return sample;
}

int run_session(std::string& error) {
    std::vector<std::string> notes;
    const auto c_drive = host::prepare_user_drive(kShippedData, error, notes);
    for (const std::string& note : notes)
        std::cerr << "jot: " << note << "\n";
    if (!c_drive) return kExitMachineError;
    const auto text = choose_text(error);
    if (!text) return kExitMachineError;
    // The drive's first copy, a text just opened and the record of it are stored now. What the
    // program writes is stored as it commits it (emscripten stores a file system on fsync), at
    // every key wait, and when the page is hidden or closed.
    jot_page_store();

    auto machine = std::make_unique<machine::Machine>();
    const std::string rom_font =
        std::string(kShippedData) + "/" + std::string(format::kRomFontFile.host());
    if (!machine->rom_font().load(rom_font)) {
        error = "cannot read the ROM font " + rom_font;
        return kExitMachineError;
    }
    machine::DosFiles& files = machine->files();
    files.map_drive('C', *c_drive);
    files.map_drive('D', kTextDrive);
    files.set_current_drive('D');
    // The program sees the text by its alias, and gets it converted from and to its own form,
    // as the native editor does.
    const auto dos_path = files.dos_path_of(text_path(text->name));
    if (!dos_path) {
        error = "no DOS name can carry " + text->name;
        return kExitMachineError;
    }
    std::string refusal;
    if (!host::set_up_text_file(*dos_path, text->download_name, machine::EncodingChoice::kAuto,
                                files, refusal)) {
        error = one_message(refusal);
        return kExitMachineError;
    }

    WebFrontEnd front_end(machine->video(), machine->indicators(), page().link, page().picture,
                          text_path(text->name), text->download_name);
    front_end.follow_saves_as(
        [&files](std::string_view dos_path) { return files.host_path(dos_path); });
    front_end.join_clipboard(machine->clipboard());
    machine->keyboard().attach(&front_end);
    page().front_end = &front_end;
    const std::string alias = dos_path->substr(dos_path->find_last_of('\\') + 1);
    jot_page_started(alias.c_str(), text->name.c_str());

    auto program = std::make_unique<shell::Program>(*machine, display::Edition::kDisk);
    page().program = program.get();
    const std::vector<std::string> args{std::string(format::kProgramPath), *dos_path};
    const int status = program->run(args);
    page().program = nullptr;
    // The last save (F3, then y) has no key wait after it.
    front_end.check_disk();
    front_end.present();
    page().front_end = nullptr;
    return status;
}

}  // namespace
}  // namespace jot::frontend

using jot::frontend::page;

// Calls from the page. Each runs while the program waits for a key (or between sessions), and
// wakes the wait by resolving the page's promise afterwards.
extern "C" {

// Returns 0 when the browser may act on the key, 1 when the key is kept from the browser, and
// 2 when the browser pastes. When the paste brings no text, the page gives the key again, with
// kPasteDeclined.
EMSCRIPTEN_KEEPALIVE int jot_key_down(const char* key, const char* code, int flags) {
    enum : int { kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8, kComposing = 16, kPasteDeclined = 32 };
    if (page().front_end == nullptr) return 0;
    const jot::frontend::DomKeyDown event{key,
                                          code,
                                          (flags & kShift) != 0,
                                          (flags & kCtrl) != 0,
                                          (flags & kAlt) != 0,
                                          (flags & kMeta) != 0,
                                          (flags & kComposing) != 0,
                                          (flags & kPasteDeclined) != 0};
    return static_cast<int>(page().front_end->key_down(event));
}

// Where the cursor bar stands on the picture, in video pixels (x, y of its top; 640 x 200).
// The page puts an input method's composition there. Gives -1, -1 while no editor runs.
EMSCRIPTEN_KEEPALIVE const int* jot_cursor_place() {
    static int place[2];
    place[0] = place[1] = -1;
    if (page().program != nullptr) {
        const auto& cursor = page().program->inspect().model.cursor;
        place[0] = jot::format::kTextLeft + cursor.x;
        place[1] = jot::format::kTextTop + cursor.y;
    }
    return place;
}

// Text pasted or composed on the page. Returns the count of characters left out for want of a
// code.
EMSCRIPTEN_KEEPALIVE int jot_text_input(const char* utf8) {
    if (page().front_end == nullptr) return 0;
    return static_cast<int>(page().front_end->text_input(utf8));
}

// A text the user opened. Returns 1 when it is to replace the open one, and 0 when it was
// refused (the page was told why).
EMSCRIPTEN_KEEPALIVE int jot_open_text(const char* file_name, const char* bytes, int length) {
    jot::frontend::OpenRequest open{file_name,
                                    std::string(bytes, static_cast<std::size_t>(length))};
    if (!jot::frontend::opened_text_fits(open)) return 0;
    page().open = std::move(open);
    if (page().front_end != nullptr) page().front_end->request_end();
    return 1;
}

// Whether the running editor holds changes not saved, for the page to ask before it is left.
EMSCRIPTEN_KEEPALIVE int jot_text_modified() {
    return page().program != nullptr && page().program->inspect().model.modified ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void jot_cancel_open() {
    page().open.reset();
}

EMSCRIPTEN_KEEPALIVE void jot_start_again() {
    page().start_again = true;
}

EMSCRIPTEN_KEEPALIVE void jot_set_picture(int cga_palette, int tall) {
    page().picture = {cga_palette != 0, tall != 0};
    if (page().front_end != nullptr) page().front_end->set_picture(page().picture);
}

// The picture's place in an area of width x height device pixels, as the window fits it:
// x, y, width, height.
EMSCRIPTEN_KEEPALIVE const int* jot_fit_picture(int width, int height, int tall) {
    static int rect[4];
    const jot::frontend::PictureRect r = jot::frontend::fit_picture(width, height, tall != 0);
    rect[0] = r.x;
    rect[1] = r.y;
    rect[2] = r.width;
    rect[3] = r.height;
    return rect;
}

}  // extern "C"

int main() {
    // The user drive is made below the stored directory.
    ::setenv("XDG_DATA_HOME", jot::frontend::kStoredRoot, 1);
    for (;;) {
        std::string error;
        const int status = jot::frontend::run_session(error);
        if (page().open) continue;
        jot_page_ended(status, error.c_str());
        page().start_again = false;
        while (!page().start_again && !page().open)
            jot_page_wait();
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary pair: arbitrary jisyo.idx and jisyo.dic bytes, then searches for arbitrary
// keys (a line found must begin with the key and a blank), entry reads at arbitrary offsets
// with their write-back, and an editing session in kana mode whose conversions use the pair.
// Input: a 16-bit length and that many index bytes, a 16-bit length and that many dictionary
// bytes, then the search keys, separated by FFh, up to a 00h byte; the keys of the session
// after it. The dictionary bytes are also the user dictionary's (C:\DIC\USER.DIC, the same
// line format): each key is looked up there, then registered, learned and removed with the
// first word of its line, and the file must hold what the dictionary holds, within its bound.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "format/data_files.hpp"
#include "format/jisyo.hpp"
#include "harness/editing_session.hpp"
#include "harness/fuzz_input.hpp"
#include "harness/scratch_drive.hpp"
#include "harness/session_keys.hpp"
#include "input/dictionary.hpp"
#include "input/user_dictionary.hpp"
#include "machine/machine.hpp"
#include "shared/discard_console.hpp"

namespace {

using namespace jot;

constexpr std::uint8_t kKeySeparator = 0xFF;
constexpr std::uint8_t kEndOfKeys = 0x00;
constexpr std::uint8_t kBlank = 0x20;
constexpr std::string_view kIndexPath = format::kIndexFile.on_c();
constexpr std::string_view kDictionaryPath = format::kDictionaryFile.on_c();
constexpr std::string_view kUserFile = "dic/USER.DIC";

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "dictionary: %s\n", what);
    std::abort();
}

void search_each(input::Dictionary& dictionary, std::span<const std::uint8_t> keys) {
    input::LineBuffer line{};
    while (!keys.empty()) {
        const auto separator = std::find(keys.begin(), keys.end(), kKeySeparator);
        const auto key = keys.first(static_cast<std::size_t>(separator - keys.begin()));
        keys = keys.subspan(std::min(keys.size(), key.size() + 1));
        const std::int32_t found = dictionary.search(key);
        if (found < 0) continue;
        if (dictionary.read_entry(line, found) < 0) fail("a line found cannot be read");
        const auto length =
            static_cast<std::size_t>(std::find(line.begin(), line.end(), 0) - line.begin());
        // A line longer than the buffer is cut there: a key that long cannot be seen in it.
        const bool line_cut = length == line.size() - 1;
        if (key.size() >= length) {
            if (!line_cut) fail("the line found is shorter than the key");
        } else if (!std::equal(key.begin(), key.end(), line.begin()) ||
                   line[key.size()] != kBlank) {
            fail("the line found does not begin with the key and a blank");
        }
        // Learning the first candidate writes the line back where it was read, unchanged.
        const auto body = std::span<const std::uint8_t>(line.data(), length);
        const auto open =
            std::find(body.begin() + static_cast<std::ptrdiff_t>(std::min(key.size(), length)),
                      body.end(), '/');
        const auto close = open == body.end() ? body.end() : std::find(open + 1, body.end(), '/');
        if (close != body.end()) {
            dictionary.learn(dictionary.line_start(), body,
                             std::span<const std::uint8_t>(open + 1, close), true);
        }
        // Reads at offsets around the line found, inside and outside the window.
        for (const std::int32_t offset : {found - 1, found + 1, found + 1024, -1})
            dictionary.read_entry(line, offset);
    }
}

// The word a change used: the line's first, or a word of the key's own bytes.
std::span<const std::uint8_t> word_of(std::span<const std::uint8_t> line, std::size_t key_size) {
    const auto body = line.subspan(std::min(line.size(), key_size + 2));
    const auto end = std::find(body.begin(), body.end(), '/');
    return body.first(static_cast<std::size_t>(end - body.begin()));
}

void check_user_line(std::span<const std::uint8_t> line, std::span<const std::uint8_t> key) {
    if (line.empty()) return;
    if (line.size() <= key.size() || !std::equal(key.begin(), key.end(), line.begin()) ||
        line[key.size()] != kBlank)
        fail("the user line found does not begin with the key and a blank");
}

void check_user_file(const harness::ScratchDrive& drive, const input::UserDictionary& user,
                     input::UserChange result) {
    if (user.bytes().size() > input::kUserDictionarySize) fail("the user dictionary overflowed");
    if (result != input::UserChange::kDone) return;
    const std::string file = drive.read(kUserFile);
    if (file != std::string(user.bytes().begin(), user.bytes().end()))
        fail("USER.DIC does not hold what the user dictionary holds");
}

void change_each(const harness::ScratchDrive& drive, input::UserDictionary& user,
                 std::span<const std::uint8_t> keys) {
    while (!keys.empty()) {
        const auto separator = std::find(keys.begin(), keys.end(), kKeySeparator);
        const auto key = keys.first(static_cast<std::size_t>(separator - keys.begin()));
        keys = keys.subspan(std::min(keys.size(), key.size() + 1));
        const auto line = user.line_of(key);
        check_user_line(line, key);
        const auto word = line.empty() ? key : word_of(line, key.size());
        std::array<std::uint8_t, format::kLineBufferSize> held{};
        std::copy_n(word.begin(), std::min(word.size(), held.size()), held.begin());
        const std::span<const std::uint8_t> copy(held.data(), std::min(word.size(), held.size()));
        check_user_file(drive, user, user.add(key, copy));
        check_user_line(user.line_of(key), key);
        check_user_file(drive, user, user.learn(key, copy));
        check_user_file(drive, user, user.remove(key, copy));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const harness::ScratchDrive drive;
    static shared::DiscardConsole quiet;
    harness::FuzzInput input(data, size);
    drive.reset();
    drive.write(harness::kIndexFile, harness::FuzzInput::chars(input.take(input.take_u16())));
    const auto dictionary_bytes = harness::FuzzInput::chars(input.take(input.take_u16()));
    drive.write(harness::kDictionaryFile, dictionary_bytes);
    drive.write(kUserFile, dictionary_bytes);
    const auto rest = input.rest();
    const auto end_of_keys = std::find(rest.begin(), rest.end(), kEndOfKeys);
    const auto searches = rest.first(static_cast<std::size_t>(end_of_keys - rest.begin()));
    const auto session = rest.subspan(std::min(rest.size(), searches.size() + 1));
    {
        machine::Machine machine;
        drive.attach(machine);
        machine.console().attach(&quiet);
        input::Dictionary dictionary(machine.files(), machine.arena(), machine.console());
        if (dictionary.load(kIndexPath, kDictionaryPath)) fail("the pair did not load");
        search_each(dictionary, searches);
        input::UserDictionary user(machine.files(), machine.arena());
        user.load();
        change_each(drive, user, searches);
    }
    harness::ByteKeys keys(session, {.end_of_editing = true});
    harness::CheckingObserver checks(harness::CheckingObserver::OnViolation::kAbort);
    harness::run_sessions(drive, display::Edition::kRam, keys, &checks, 4);
    return 0;
}

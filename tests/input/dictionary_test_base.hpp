// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A dictionary loaded from a test's own pair of files on drive C:.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "input/dictionary.hpp"
#include "machine/machine.hpp"
#include "shared/discard_console.hpp"
#include "support/dictionary_files.hpp"
#include "support/temp_dir.hpp"

namespace jot::input {

inline std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// One machine and dictionary over the drive; a new one for each pair of files.
struct LoadedDictionary {
    explicit LoadedDictionary(const test::TempDir& drive,
                              const machine::MachineSettings& settings = {})
        : machine(settings), dictionary(machine.files(), machine.arena(), machine.console()) {
        machine.console().attach(&discard);
        machine.files().map_drive('C', drive.path());
    }

    StepResult load() { return dictionary.load(test::kIndexPath, test::kDictionaryPath); }
    std::int32_t search(std::string_view key) { return dictionary.search(bytes_of(key)); }

    shared::DiscardConsole discard;
    machine::Machine machine;
    Dictionary dictionary;
};

class DictionaryTestBase : public ::testing::Test {
  protected:
    // Writes the pair and loads a fresh dictionary from it.
    LoadedDictionary& load(const test::DictionaryBytes& bytes) {
        test::write_dictionary_bytes(drive, bytes);
        loaded = std::make_unique<LoadedDictionary>(drive);
        EXPECT_FALSE(loaded->load().has_value());
        return *loaded;
    }

    test::TempDir drive;
    std::unique_ptr<LoadedDictionary> loaded;
};

}  // namespace jot::input

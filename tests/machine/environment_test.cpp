// SPDX-License-Identifier: GPL-3.0-or-later
// The DOS environment the front end sets before the program starts: names in any letter case,
// a value replaced in place, and a block of fixed size that refuses what does not fit.

#include "machine/dos/environment.hpp"

#include <gtest/gtest.h>

#include <string>

namespace jot::machine {
namespace {

TEST(EnvironmentTest, ValuesAreFoundByTheirNameInAnyLetterCase) {
    Environment env;
    EXPECT_EQ(env.value("JOTNOTE"), "");
    ASSERT_TRUE(env.set("jotnote", "\x81\x79note"));
    ASSERT_TRUE(env.set("PATH", "C:\\"));
    EXPECT_EQ(env.value("JOTNOTE"), "\x81\x79note");
    EXPECT_EQ(env.value("JotNote"), "\x81\x79note");
    EXPECT_EQ(env.value("PATH"), "C:\\");
    EXPECT_EQ(env.value("PAT"), "");
    EXPECT_EQ(env.value("PATHS"), "");
}

TEST(EnvironmentTest, ASecondValueReplacesTheFirstAndTheOthersStay) {
    Environment env;
    ASSERT_TRUE(env.set("A", "one"));
    ASSERT_TRUE(env.set("B", "two"));
    ASSERT_TRUE(env.set("a", "three"));
    EXPECT_EQ(env.value("A"), "three");
    EXPECT_EQ(env.value("B"), "two");
    ASSERT_TRUE(env.set("B", ""));
    EXPECT_EQ(env.value("B"), "");
    EXPECT_EQ(env.value("A"), "three");
}

TEST(EnvironmentTest, WhatCannotBeAStringOfTheBlockIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        std::string name;
        std::string value;
    };
    const Case cases[] = {
        {"an empty name", "", "v"},
        {"a name with =", "A=B", "v"},
        {"a name with a zero byte", std::string("A\0B", 3), "v"},
        {"a value with a zero byte", "A", std::string("v\0w", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Environment env;
        ASSERT_TRUE(env.set("A", "kept"));
        EXPECT_FALSE(env.set(c.name, c.value));
        EXPECT_EQ(env.value("A"), "kept");
    }
}

TEST(EnvironmentTest, TheBlockTakesStringsUpToItsSizeAndItsLastZeroByte) {
    // "A=" and the value's zero byte, then the zero byte that ends the block.
    const std::string fills(Environment::kBlockSize - 4, 'x');
    Environment env;
    ASSERT_TRUE(env.set("A", fills));
    EXPECT_EQ(env.value("A"), fills);
    EXPECT_FALSE(env.set("B", ""));
    EXPECT_FALSE(env.set("A", fills + "x"));
    EXPECT_EQ(env.value("A"), fills);
    // The value it replaces makes room for itself.
    ASSERT_TRUE(env.set("A", "short"));
    EXPECT_TRUE(env.set("B", "also"));
    EXPECT_EQ(env.value("A"), "short");
    EXPECT_EQ(env.value("B"), "also");
}

}  // namespace
}  // namespace jot::machine

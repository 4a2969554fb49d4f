#pragma once

// A test that needs something of the machine besides our code (a font, SDL's
// stand-in display or sound driver) says so when it is missing:
//
//   if (!HaveFont())
//       KAV_MISSING_DEPENDENCY() << "no font at " << path;
//
// Run by hand, the test is skipped with that one line. The test command
// (scripts/test.sh, which CI runs) sets KAV_TEST_REQUIRE_DEPENDENCIES=1:
// there the test fails instead, so "all tests passed" never hides a part of
// the suite that did not run because a package is missing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace kavtest {

inline bool DependenciesRequired() {
    const char* value = std::getenv("KAV_TEST_REQUIRE_DEPENDENCIES");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

struct MissingDependency {
    void operator=(const ::testing::Message& why) const {
        if (DependenciesRequired()) {
            ADD_FAILURE() << "missing dependency (scripts/install-deps.sh installs it): " << why;
            return;
        }
        GTEST_SKIP() << "missing dependency: " << why;
    }
};

}  // namespace kavtest

// Ends the test: skipped by hand, failed in the test command.
#define KAV_MISSING_DEPENDENCY() return ::kavtest::MissingDependency() = ::testing::Message()

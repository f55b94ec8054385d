#pragma once
// A test that needs a service of the machine (a font, a display, a sound server) skips where it is missing.
// Under CI (CI=true) scripts/setup has installed every one of them, so a missing service is a broken set-up
// and the test fails instead of hiding it behind a skip.

#include <cstdlib>
#include <gtest/gtest.h>
#include <string_view>

namespace tavirex::test_support {

inline bool running_under_ci() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

} // namespace tavirex::test_support

// Ends the current test (or its SetUp) as skipped, or as failed under CI, with the reason streamed in:
// TAVIREX_SKIP_MISSING_SERVICE("no font: " << name).
#define TAVIREX_SKIP_MISSING_SERVICE(reason)                                                                 \
    do {                                                                                                     \
        if (::tavirex::test_support::running_under_ci())                                                     \
            GTEST_FAIL() << "missing under CI (CI=true), where scripts/setup installs it: " << reason;       \
        else                                                                                                 \
            GTEST_SKIP() << reason;                                                                          \
    } while (false)

// SPDX-License-Identifier: MIT
#include "support/fake_misuse.h"

#ifdef VELLUM_TEST_KIT_GTEST
#include <gtest/gtest.h>
#else
#include <cstdio>
#include <cstdlib>
#endif

// Under gtest the failure is recorded and the call returns, so the test goes on running. Otherwise
// the message goes to standard error and the process aborts.
void FakeMisuse(const std::string& what) {
#ifdef VELLUM_TEST_KIT_GTEST
    ADD_FAILURE() << what;
#else
    std::fprintf(stderr, "misuse of a fake: %s\n", what.c_str());
    std::abort();
#endif
}

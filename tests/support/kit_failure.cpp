// SPDX-License-Identifier: MIT
#include "support/kit_failure.h"

#ifdef VELLUM_TEST_KIT_GTEST
#include <gtest/gtest.h>
#else
#include <cstdio>
#include <cstdlib>
#endif

void KitFailure(const std::string& what) {
#ifdef VELLUM_TEST_KIT_GTEST
    // The failure is recorded and control returns to the test; without gtest the message goes to
    // stderr and abort ends the process.
    ADD_FAILURE() << what;
#else
    std::fprintf(stderr, "test kit: %s\n", what.c_str());
    std::abort();
#endif
}

// SPDX-License-Identifier: MIT
// Placeholder until the command runner lands.
#include <cstdio>

int main() {
    std::puts("vellum-cli STEP...");
    return 0;
}

// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellum {

// Copies the leading pixels of `from` to `to` (which must not overlap) with
// bytes 0 and 2 of each pixel exchanged, a whole number of vectors, and
// returns how many; the caller does the rest. `streaming` stores past the
// caches, for pictures too large to stay in them.
std::size_t SwapRedBlueVector(const std::uint8_t* from, std::size_t pixels, std::uint8_t* to,
                              bool streaming);

}  // namespace vellum

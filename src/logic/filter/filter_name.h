// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The filter's file name as the Filter group shows it, lengths counted in
// characters (not UTF-8 bytes): whole up to 60 characters; otherwise "..." and the tail from the
// first path separator
// ('/' or '\') within the last 60 characters when that tail is at least 20
// characters long, else "..." and the last 60 characters.
std::string ShortenFilterName(const std::string& name);

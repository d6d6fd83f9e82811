// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vellum {

// The file name without its folder: what follows the last '/' or '\'.
std::string FileNamePart(const std::string& path);
// The characters after the last dot of the file name, lower-cased; empty
// when the name has no dot.
std::string LowerCaseExtension(const std::string& path);

}  // namespace vellum

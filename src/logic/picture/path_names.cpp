// SPDX-License-Identifier: MIT
#include "logic/picture/path_names.h"

namespace vellum {

// Both separators are searched, so Windows and forward-slash paths split alike; a path with
// neither comes back whole, and one ending in a separator gives an empty name.
std::string FileNamePart(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string LowerCaseExtension(const std::string& path) {
    const std::string name = FileNamePart(path);
    // The dot is sought in the file name only, so "a.b/c" has no extension, while "archive.tar.gz"
    // gives "gz".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    std::string extension = name.substr(dot + 1);
    // Only ASCII capitals are lowered, byte by byte: "PHOTO.JPG" gives "jpg", and bytes of UTF-8
    // letters pass unchanged.
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

}  // namespace vellum

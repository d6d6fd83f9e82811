// SPDX-License-Identifier: MIT
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace vellum::python {

// A file path from str, bytes or any os.PathLike; TypeError otherwise.
std::string FilePath(const pybind11::object& path);

// Raises OSError for a file that cannot be read or written, with the text and
// the path; FileNotFoundError (no such file to read, no folder to write in)
// or IsADirectoryError where the path tells why.
enum class FileUse { kRead, kWrite };
[[noreturn]] void RaiseFileError(const std::string& path, FileUse use, const std::string& text);

}  // namespace vellum::python

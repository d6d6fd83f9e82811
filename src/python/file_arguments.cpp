// SPDX-License-Identifier: MIT
#include "python/file_arguments.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace py = pybind11;

namespace vellum::python {

namespace {

bool Missing(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found;
}

// The error number that a missing file (or folder, for a write) or a folder
// in the file's place stands for; 0 when the path does not tell.
int ErrorNumberFor(const std::string& path, FileUse use) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return EISDIR;
    }
    if (use == FileUse::kRead) {
        return Missing(path) ? ENOENT : 0;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return !folder.empty() && Missing(folder) ? ENOENT : 0;
}

}  // namespace

std::string FilePath(const py::object& path) {
    py::object text;
    try {
        text = py::module_::import("os").attr("fspath")(path);
    } catch (const py::error_already_set&) {
        throw py::type_error("path expects a str, bytes or os.PathLike object");
    }
    // bytes are the file name's own bytes; str is taken as UTF-8.
    return text.cast<std::string>();
}

void RaiseFileError(const std::string& path, FileUse use, const std::string& text) {
    const py::object osError = py::reinterpret_borrow<py::object>(PyExc_OSError);
    const int number = ErrorNumberFor(path, use);
    // OSError(errno, text, path) becomes the subclass of that number.
    py::object error = number != 0 ? osError(number, text, path) : osError(text);
    if (number == 0) {
        error.attr("filename") = path;
    }
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
    throw py::error_already_set();
}

}  // namespace vellum::python

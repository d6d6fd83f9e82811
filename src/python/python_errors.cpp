// SPDX-License-Identifier: MIT
#include "python/python_errors.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace vellum::python {

namespace {

// Made once with the module and kept for the life of the interpreter.
PyObject* g_designWarning = nullptr;

}  // namespace

void RegisterErrorTranslators() {
    // The exception is rethrown to test its type. Only NoMemory is handled here, so any other
    // exception goes on to pybind11's other translators.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) {
                std::rethrow_exception(thrown);
            }
        } catch (const NoMemory& error) {
            PyErr_SetString(PyExc_MemoryError, error.what());
        }
    });
}

void AddDesignWarning(py::module_& module) {
    // The class is created once and stored globally, so WarnAboutDesign can issue it later.
    g_designWarning = PyErr_NewExceptionWithDoc(
        "vellum.DesignWarning",
        "What a design must tell its user, such as taps that saturated when made integers.",
        PyExc_UserWarning, nullptr);
    if (g_designWarning == nullptr) {
        throw py::error_already_set();
    }
    module.add_object("DesignWarning", py::handle(g_designWarning));
}

void WarnAboutDesign(const std::string& text) {
    // A negative result means warning filters turned the warning into an error; error_already_set
    // carries that Python error out.
    if (PyErr_WarnEx(g_designWarning, text.c_str(), 1) < 0) {
        throw py::error_already_set();
    }
}

}  // namespace vellum::python

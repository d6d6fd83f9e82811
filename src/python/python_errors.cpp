// SPDX-License-Identifier: MIT
#include "python/python_errors.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace vellum::python {

void RegisterErrorTranslators() {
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

}  // namespace vellum::python

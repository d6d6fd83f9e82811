// SPDX-License-Identifier: MIT
#pragma once

#include <pybind11/pybind11.h>

namespace vellum::python {

// Each adds its functions to the module `vellum._vellum`.
void AddPictureFunctions(pybind11::module_& module);
void AddPassFunctions(pybind11::module_& module);
void AddFilterFunctions(pybind11::module_& module);
void AddDesignFunctions(pybind11::module_& module);
void AddFixedPointFunctions(pybind11::module_& module);
void AddAnalysisFunctions(pybind11::module_& module);

// A docstring written as a raw string that starts on the line after R"(:
// without that first line end, help() shows no blank line too many.
constexpr const char* Doc(const char* text) {
    return text[0] == '\n' ? text + 1 : text;
}

}  // namespace vellum::python

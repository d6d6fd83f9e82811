// SPDX-License-Identifier: MIT
#pragma once

#include <pybind11/pybind11.h>

namespace vellum::python {

// Each adds its functions to the module `vellum._vellum`.
void AddPictureFunctions(pybind11::module_& module);
void AddPassFunctions(pybind11::module_& module);
void AddFilterFunctions(pybind11::module_& module);
void AddDesignFunctions(pybind11::module_& module);

}  // namespace vellum::python

// SPDX-License-Identifier: MIT
// The extension module vellum._vellum, which the package `vellum` re-exports.
#include <pybind11/pybind11.h>

#include "python/module_parts.h"
#include "python/python_errors.h"

PYBIND11_MODULE(_vellum, module) {
    module.doc() = "Vellum's engine, filter designs and picture files for NumPy arrays.";
    // The error translators are registered before any function is added; each Add call then
    // defines its own group of functions on this single module.
    vellum::python::RegisterErrorTranslators();
    vellum::python::AddPictureFunctions(module);
    vellum::python::AddPassFunctions(module);
    vellum::python::AddFilterFunctions(module);
    vellum::python::AddDesignFunctions(module);
    vellum::python::AddFixedPointFunctions(module);
    vellum::python::AddAnalysisFunctions(module);
}

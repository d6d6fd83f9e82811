// SPDX-License-Identifier: MIT
#pragma once

#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>

namespace vellum::python {

// Thrown where the program would say it has no memory for the work; the
// module turns it into MemoryError with this text.
class NoMemory : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Makes NoMemory reach Python as MemoryError.
void RegisterErrorTranslators();

// Adds vellum.DesignWarning, a UserWarning, to the module.
void AddDesignWarning(pybind11::module_& module);

// Issues a DesignWarning with the program's text ("3 taps saturated at 10
// bits"); throws error_already_set when the caller's filters make warnings
// errors. Needs the GIL.
void WarnAboutDesign(const std::string& text);

}  // namespace vellum::python

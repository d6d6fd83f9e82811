// SPDX-License-Identifier: MIT
#pragma once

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

}  // namespace vellum::python

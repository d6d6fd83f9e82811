// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The line passes and plane kernels have a plain scalar form and vector forms
// for the instruction sets of the machine, chosen at run time. Every form
// gives the same bits; the choice only changes the speed.
//
// VELLUM_SCALAR set to anything but "0" forces the scalar forms.

bool VectorKernelsEnabled();
// Overrides VELLUM_SCALAR (for tests and benchmarks).
void ForceScalarKernels(bool scalar);

// The instruction sets the vector kernels can use on this machine, best
// first (for example "AVX3", "AVX2", "SSE4").
std::vector<std::string> VectorInstructionSets();
// Restricts the vector kernels to one of them; an empty name returns to the
// best. False for a name not in the list. Not while a pass runs.
bool SelectInstructionSet(const std::string& name);
// The instruction set the vector kernels use now.
std::string ActiveInstructionSet();

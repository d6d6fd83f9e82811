// SPDX-License-Identifier: MIT
#include "core/lines/kernel_paths.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "hwy/highway.h"
#include "hwy/targets.h"

namespace {

// -1: not decided yet; 0: scalar; 1: vector.
std::atomic<int> g_vector{-1};

// Unset, empty or exactly "0" keeps the vector forms; any other text, such as "1" or "00", asks
// for the scalar forms.
bool ScalarRequested() {
    const char* text = std::getenv("VELLUM_SCALAR");
    return text != nullptr && *text != '\0' && std::strcmp(text, "0") != 0;
}

// The portable fallbacks are left out: the scalar forms serve instead.
bool IsVectorTarget(std::int64_t target) {
    return target != HWY_EMU128 && target != HWY_SCALAR;
}

// The one instruction set the tests asked for; 0: the best there is.
std::int64_t g_selected = 0;

// Hands Highway the one target chosen by the tests as the only supported one (0 lifts the
// override, so detection decides again) and refreshes the dispatch, so the next vector call uses
// it.
void ApplySelection() {
    hwy::SetSupportedTargetsForTest(g_selected);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
}

}  // namespace

// The environment is read only on the first call and cached in g_vector; ForceScalarKernels later
// overwrites that cache.
bool VectorKernelsEnabled() {
    int state = g_vector.load();
    if (state < 0) {
        state = ScalarRequested() ? 0 : 1;
        g_vector.store(state);
    }
    return state == 1;
}

void ForceScalarKernels(bool scalar) {
    // Passing false does not force the vectors on: a VELLUM_SCALAR that asks for scalar still
    // wins.
    g_vector.store(scalar ? 0 : (ScalarRequested() ? 0 : 1));
}

std::vector<std::string> VectorInstructionSets() {
    // The override is lifted first so the list covers everything this machine and build offer, not
    // just the current selection; ApplySelection then puts the selection back.
    hwy::SetSupportedTargetsForTest(0);
    std::vector<std::string> names;
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        if (IsVectorTarget(target)) {
            names.emplace_back(hwy::TargetName(target));
        }
    }
    ApplySelection();
    return names;
}

bool SelectInstructionSet(const std::string& name) {
    hwy::SetSupportedTargetsForTest(0);
    std::int64_t chosen = 0;
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        if (IsVectorTarget(target) && name == hwy::TargetName(target)) {
            chosen = target;
        }
    }
    // An empty name leaves chosen at 0, which means the best set; an unknown name keeps the
    // previous selection, which is still reapplied.
    const bool known = name.empty() || chosen != 0;
    if (known) {
        g_selected = chosen;
    }
    ApplySelection();
    return known;
}

// Takes the first vector entry of Highway's list under the current selection, the best one;
// "scalar" when only the portable fallbacks remain.
std::string ActiveInstructionSet() {
    const std::vector<std::int64_t> targets = hwy::SupportedAndGeneratedTargets();
    for (std::int64_t target : targets) {
        if (IsVectorTarget(target)) {
            return hwy::TargetName(target);
        }
    }
    return "scalar";
}

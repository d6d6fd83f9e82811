// SPDX-License-Identifier: MIT
#pragma once

#include "cli/batch_plan.h"

class SettingsStore;

// Runs a batch: one fresh dialog a picture, `plan.jobs` pictures at once,
// each dialog starting from the default file names in `stored` (which the
// batch leaves as they are). Returns the exit status: 0 when every picture
// was saved, 1 when any failed, 2 when OUTDIR cannot be made (nothing is
// touched then).
int RunBatch(const BatchPlan& plan, SettingsStore& stored);

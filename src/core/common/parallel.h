// SPDX-License-Identifier: MIT
#pragma once

// Which way to spread work over threads:
//
// - SplitLines (core/lines/line_split.h) for a pass over the lines of a
//   plane or picture that may keep its caller waiting: chunks go to the
//   threads as they become free, each thread has line buffers of its own,
//   and the calling thread reports progress. The FIR passes and the median.
// - SplitWork (thread_pool.h) for a quick loop over rows or samples whose
//   parts all cost the same: one part per thread, and small work stays on
//   the calling thread. Conversions, blends, snapshots, BMP rows.
// - ParallelFor (thread_pool.h) for a few unequal jobs that each run once
//   (two trial compressions, one compressor per thread).
// - WorkerRing (worker_ring.h) for one helper thread running a few rows
//   ahead of the thread that reads or writes a file, through a ring of
//   buffers, where the calling thread does a row itself rather than wait.
//
// A part must not spread its own work with ParallelFor, SplitWork or
// SplitLines again: such a call from inside a part gets no threads of its
// own and runs every one of its parts on the part's thread, one after the
// other. Split the work once, at the outermost loop.

#include "core/common/thread_pool.h"
#include "core/common/worker_ring.h"

// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>

namespace vellum {

// (parallel.h says which of these and the other parallel helpers to use.)
//
// A small pool of worker threads for the line passes. The calling thread
// takes part in the work and returns only when every part is done, so a pass
// still runs to its end before the next one can start. Each calling thread
// has its own workers: parallel calls made on K threads at once use up to
// K x ThreadCount() threads, so such callers lower the count first. A
// child of fork() has none of its parent's workers: it starts its own on its
// first parallel call.
//
// The number of threads comes from VELLUM_THREADS when it is set to a number
// from 1 to 64, else from the hardware; SetThreadCount overrides both.

// Threads a parallel call may use (1 means the calling thread alone).
int ThreadCount();

// 0 returns to the default. Not to be called while a parallel call runs.
void SetThreadCount(int count);

// Runs work(part) for part = 0 .. parts - 1, each once, spread over the
// threads; parts run in no particular order. When parts throw, every part
// still runs and the first exception is thrown here afterwards, on one
// thread as on several. A call from inside a part runs all its parts on
// that part's thread.
void ParallelFor(int parts, const std::function<void(int part)>& work);

// Runs work(first, count) over parts of 0 .. total - 1 (rows or samples),
// each a multiple of `grain` long but the last, one part per thread, where
// each unit holds `samplesPerUnit` samples; work too small to be worth a
// thread's hand-over runs on the calling thread alone.
void SplitWork(std::size_t total, std::size_t samplesPerUnit, std::size_t grain,
               const std::function<void(std::size_t first, std::size_t count)>& work);

}  // namespace vellum

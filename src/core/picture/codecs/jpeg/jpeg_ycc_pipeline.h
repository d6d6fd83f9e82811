// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "core/common/worker_ring.h"
#include "core/picture/codecs/jpeg/jpeg_ycc_rows.h"

namespace vellum {

// A worker thread converting the picture to Y, Cb and Cr a few iMCU rows
// ahead of the thread that compresses them, through a small ring of row
// blocks: the two work at once and no plane of the whole picture is held.
// When the row the compressor needs next is not ready (on a busy machine the
// worker may wait long for a processor) the compressor converts it itself
// rather than wait.
class YccPipeline {
  public:
    YccPipeline(const YccLayout& layout, const std::uint8_t* const* rows);
    // Stops the worker, even in the middle of the picture.
    ~YccPipeline();
    YccPipeline(const YccPipeline&) = delete;
    YccPipeline& operator=(const YccPipeline&) = delete;

    // Starts the worker; false when no thread could be started. Without
    // it the calling thread converts every row in Acquire.
    bool Start();

    // Returns the luma, Cb and Cr row tables of iMCU row `imcuRow` (asked
    // for in order, from 0), converted by the worker or, when the worker has
    // not finished it, on the calling thread; valid until Release(imcuRow).
    std::uint8_t** const* Acquire(int imcuRow);
    void Release(int imcuRow);

  private:
    static constexpr int kSlots = 4;

    void Work();
    std::uint8_t** const* Slot(int imcuRow);

    YccLayout m_layout;
    YccRowConverter m_workerConverter;
    YccRowConverter m_ownConverter;
    std::vector<std::uint8_t> m_samples;
    // Per slot and the spare: 16 luma, 8 Cb and 8 Cr row pointers, then the
    // three tables.
    std::vector<std::uint8_t*> m_rowPointers;
    std::vector<std::uint8_t**> m_planes;

    // iMCU rows are the ring's items; these change under its lock.
    WorkerRing m_ring;
    int m_released = 0;  // iMCU rows the compressor is done with
    // The iMCU row each slot holds complete, or -1.
    std::vector<int> m_ready;
};

}  // namespace vellum

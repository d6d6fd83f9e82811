// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/picture/codecs/jpeg_ycc_rows.h"

namespace vellum {

// A worker thread converting the picture to Y, Cb and Cr a few iMCU rows
// ahead of the thread that compresses them, through a small ring of row
// blocks: the two work at once and no plane of the whole picture is held.
class YccPipeline {
  public:
    YccPipeline(const YccLayout& layout, const std::uint8_t* const* rows);
    // Stops the worker, even in the middle of the picture.
    ~YccPipeline();
    YccPipeline(const YccPipeline&) = delete;
    YccPipeline& operator=(const YccPipeline&) = delete;

    // False when no thread could be started.
    bool Start();

    // Waits for iMCU row `imcuRow` (asked for in order, from 0) and returns
    // its luma, Cb and Cr row tables, valid until Release(imcuRow).
    std::uint8_t** const* Acquire(int imcuRow);
    void Release(int imcuRow);

  private:
    static constexpr int kSlots = 4;

    void Work();

    YccLayout m_layout;
    YccRowConverter m_converter;
    std::vector<std::uint8_t> m_samples;
    // Per slot: 16 luma, 8 Cb and 8 Cr row pointers, then the three tables.
    std::vector<std::uint8_t*> m_rowPointers;
    std::vector<std::uint8_t**> m_planes;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_converted = 0;  // iMCU rows ready
    int m_released = 0;   // iMCU rows the compressor is done with
    bool m_stopping = false;
    std::thread m_worker;
};

}  // namespace vellum

// SPDX-License-Identifier: MIT
#include "core/picture/codecs/jpeg_ycc_pipeline.h"

#include <cstddef>
#include <system_error>

namespace vellum {

namespace {

// Each slot holds one iMCU row: 16 luma rows, 8 Cb rows and 8 Cr rows.
constexpr int kRowsPerSlot = kLumaRowsPerImcu + 2 * kChromaRowsPerImcu;

// Rows start on cache lines, so neither thread writes into a line the
// other reads.
constexpr std::size_t kRowAlignment = 64;

// Rounds up to a multiple of 64: 100 becomes 128, and 128 stays 128.
std::size_t Aligned(std::size_t bytes) {
    return (bytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

}  // namespace

// Each thread has its own converter, because each converter keeps its own scratch rows and the
// caller and the worker may convert at the same time. m_ready holds, per slot, the iMCU row
// converted into it, or -1 for none.
YccPipeline::YccPipeline(const YccLayout& layout, const std::uint8_t* const* rows)
    : m_layout(layout),
      m_workerConverter(layout, rows),
      m_ownConverter(layout, rows),
      m_ready(kSlots, -1) {
    const std::size_t lumaStride = Aligned(layout.lumaColumns);
    const std::size_t chromaStride = Aligned(layout.chromaColumns);
    const std::size_t slotBytes =
        kLumaRowsPerImcu * lumaStride + 2 * kChromaRowsPerImcu * chromaStride;
    // The extra 64 bytes let the start move forward to the first aligned address: an address 16
    // past a boundary moves by 48, and an aligned one by 0.
    m_samples.resize(kSlots * slotBytes + kRowAlignment);
    std::uint8_t* next = m_samples.data();
    next +=
        (kRowAlignment - reinterpret_cast<std::uintptr_t>(next) % kRowAlignment) % kRowAlignment;
    m_rowPointers.resize(kSlots * kRowsPerSlot);
    m_planes.resize(kSlots * 3);
    for (int slot = 0; slot < kSlots; ++slot) {
        std::uint8_t** pointers = m_rowPointers.data() + slot * kRowsPerSlot;
        for (int row = 0; row < kRowsPerSlot; ++row) {
            pointers[row] = next;
            next += row < kLumaRowsPerImcu ? lumaStride : chromaStride;
        }
        m_planes[3 * slot] = pointers;
        m_planes[3 * slot + 1] = pointers + kLumaRowsPerImcu;
        m_planes[3 * slot + 2] = pointers + kLumaRowsPerImcu + kChromaRowsPerImcu;
    }
}

// Setting m_stopping wakes a waiting worker and makes it return; joinable is false when Start
// failed or was never called.
YccPipeline::~YccPipeline() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

bool YccPipeline::Start() {
    try {
        m_worker = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

std::uint8_t** const* YccPipeline::Slot(int imcuRow) {
    return m_planes.data() + 3 * (imcuRow % kSlots);
}

std::uint8_t** const* YccPipeline::Acquire(int imcuRow) {
    std::uint8_t** const* planes = Slot(imcuRow);
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A row the worker has claimed is waited for until its slot marks it ready. Otherwise the
        // caller claims the row and converts it here, so it never waits on a row the worker has
        // not begun.
        if (m_claimed > imcuRow) {
            m_changed.wait(lock, [&] { return m_ready[imcuRow % kSlots] == imcuRow; });
            return planes;
        }
        m_claimed = imcuRow + 1;
    }
    m_ownConverter.Convert(imcuRow, planes[0], planes[1], planes[2]);
    return planes;
}

void YccPipeline::Release(int imcuRow) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Raising m_released frees the slot for the worker's next claim, and -1 marks the slot
        // empty.
        m_released = imcuRow + 1;
        m_ready[imcuRow % kSlots] = -1;
    }
    m_changed.notify_all();
}

void YccPipeline::Work() {
    for (;;) {
        int imcuRow = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The worker claims a row only while fewer than kSlots rows are claimed but not
            // released, so it never writes a slot still in use: with 4 slots and 2 rows released,
            // it stops after claiming row 5.
            m_changed.wait(lock, [&] {
                return m_stopping || m_claimed >= m_layout.imcuRows ||
                       m_claimed - m_released < kSlots;
            });
            if (m_stopping || m_claimed >= m_layout.imcuRows) {
                return;
            }
            // Claiming under the lock keeps the caller and the worker from converting the same
            // row.
            imcuRow = m_claimed++;
        }
        std::uint8_t** const* planes = Slot(imcuRow);
        m_workerConverter.Convert(imcuRow, planes[0], planes[1], planes[2]);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Published under the lock, so Acquire sees the row as ready only after its samples
            // are written.
            m_ready[imcuRow % kSlots] = imcuRow;
        }
        m_changed.notify_all();
    }
}

}  // namespace vellum

// SPDX-License-Identifier: MIT
#include "core/picture/codecs/jpeg/jpeg_ycc_pipeline.h"

#include <cstddef>

namespace vellum {

namespace {

constexpr int kRowsPerSlot = kLumaRowsPerImcu + 2 * kChromaRowsPerImcu;

// Rows start on cache lines, so neither thread writes into a line the
// other reads.
constexpr std::size_t kRowAlignment = 64;

std::size_t Aligned(std::size_t bytes) {
    return (bytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

}  // namespace

YccPipeline::YccPipeline(const YccLayout& layout, const std::uint8_t* const* rows)
    : m_layout(layout),
      m_workerConverter(layout, rows),
      m_ownConverter(layout, rows),
      m_ready(kSlots, -1) {
    m_ring.Begin(layout.imcuRows);
    const std::size_t lumaStride = Aligned(layout.lumaColumns);
    const std::size_t chromaStride = Aligned(layout.chromaColumns);
    const std::size_t slotBytes =
        kLumaRowsPerImcu * lumaStride + 2 * kChromaRowsPerImcu * chromaStride;
    // The ring's slots and one spare for the compressing thread.
    constexpr int kBlocks = kSlots + 1;
    m_samples.resize(kBlocks * slotBytes + kRowAlignment);
    std::uint8_t* next = m_samples.data();
    next +=
        (kRowAlignment - reinterpret_cast<std::uintptr_t>(next) % kRowAlignment) % kRowAlignment;
    m_rowPointers.resize(kBlocks * kRowsPerSlot);
    m_planes.resize(kBlocks * 3);
    for (int slot = 0; slot < kBlocks; ++slot) {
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

YccPipeline::~YccPipeline() {
    m_ring.Stop();
}

bool YccPipeline::Start() {
    return m_ring.StartWorker([this] { Work(); });
}

std::uint8_t** const* YccPipeline::Slot(int imcuRow) {
    return m_planes.data() + 3 * (imcuRow % kSlots);
}

std::uint8_t** const* YccPipeline::Acquire(int imcuRow) {
    // When the worker is behind (it may have lost its processor on a busy
    // machine, perhaps in the middle of this row or of an older one still in
    // the ring), converting the row again into the spare block, which only
    // this thread writes, costs less than waiting.
    if (!m_ring.TakeOver(imcuRow, [&] { return m_ready[imcuRow % kSlots] == imcuRow; })) {
        return Slot(imcuRow);
    }
    std::uint8_t** const* spare = m_planes.data() + 3 * kSlots;
    m_ownConverter.Convert(imcuRow, spare[0], spare[1], spare[2]);
    return spare;
}

void YccPipeline::Release(int imcuRow) {
    m_ring.Update([&] {
        m_released = imcuRow + 1;
        m_ready[imcuRow % kSlots] = -1;
        return true;
    });
}

void YccPipeline::Work() {
    const auto slotFree = [&](int next) { return next - m_released < kSlots; };
    for (;;) {
        const int imcuRow = m_ring.WaitToClaim(slotFree, slotFree);
        if (imcuRow < 0) {
            return;
        }
        std::uint8_t** const* planes = Slot(imcuRow);
        m_workerConverter.Convert(imcuRow, planes[0], planes[1], planes[2]);
        // The compressor never waits for a row, so there is no one to wake.
        m_ring.Update([&] {
            m_ready[imcuRow % kSlots] = imcuRow;
            return false;
        });
    }
}

}  // namespace vellum

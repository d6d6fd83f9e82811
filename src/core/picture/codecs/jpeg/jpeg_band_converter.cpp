// SPDX-License-Identifier: MIT
#include "core/picture/codecs/jpeg/jpeg_band_converter.h"

#include <algorithm>
#include <new>

#include "core/picture/codecs/jpeg/jpeg_colour_rows.h"

namespace vellum {

namespace {

constexpr std::size_t kChromaRowsPerBand = 8;

// Spare samples after each buffer row, for loops that read a little past it.
constexpr std::size_t kRowSlack = 64;

}  // namespace

bool JpegBandConverter::Start(const JpegBandLayout& layout, std::uint8_t* const* pictureRows,
                              bool threaded) noexcept {
    m_layout = layout;
    m_pictureRows = pictureRows;
    m_slots = std::max(1, std::min(kMostSlots, layout.bands));
    const std::size_t slots = static_cast<std::size_t>(m_slots);
    const std::size_t lumaRows = kChromaRowsPerBand * static_cast<std::size_t>(layout.tall);
    const std::size_t lumaSize = layout.lumaStride + kRowSlack;
    const std::size_t chromaSize = layout.chromaStride + kRowSlack;
    const std::size_t slotSize = lumaRows * lumaSize + 2 * kChromaRowsPerBand * chromaSize;
    try {
        m_samples.assign(slots * slotSize, 0);
        m_rowTables.resize(slots * (lumaRows + 2 * kChromaRowsPerBand));
        m_planeTables.resize(slots * 3);
        // Cb and Cr at full width for the worker, and for the caller.
        m_stretched.assign(4 * (2 * layout.chromaWidth + kRowSlack), 0);
        m_bandDone.assign(static_cast<std::size_t>(std::max(layout.bands, 0)), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::uint8_t* sample = m_samples.data();
    std::uint8_t** row = m_rowTables.data();
    for (std::size_t slot = 0; slot < slots; ++slot) {
        for (int component = 0; component < 3; ++component) {
            const std::size_t rows = component == 0 ? lumaRows : kChromaRowsPerBand;
            const std::size_t size = component == 0 ? lumaSize : chromaSize;
            m_planeTables[slot * 3 + component] = row;
            for (std::size_t r = 0; r < rows; ++r, sample += size) {
                *row++ = sample;
            }
        }
    }
    m_ring.Begin(layout.bands);
    if (threaded) {
        // Without a thread the bands are converted on this one instead.
        m_ring.StartWorker([this] { WorkerLoop(); });
    }
    return true;
}

int JpegBandConverter::BandsNeededFor(int band) const {
    // Smoothing between chroma rows reads the first row of the next band.
    return m_layout.tall == 2 ? std::min(band + 2, m_layout.bands) : band + 1;
}

bool JpegBandConverter::CanConvert(int band) const {
    return BandsNeededFor(band) <= m_arrived;
}

void JpegBandConverter::MarkConverted(int band) {
    m_ring.Update([&] {
        m_bandDone[static_cast<std::size_t>(band)] = 1;
        while (m_doneInOrder < m_layout.bands &&
               m_bandDone[static_cast<std::size_t>(m_doneInOrder)] != 0) {
            ++m_doneInOrder;
        }
        // The first band not yet converted still reads the one before it.
        m_released = m_layout.tall == 2 ? std::max(m_doneInOrder - 1, 0) : m_doneInOrder;
        return true;
    });
}

void JpegBandConverter::ConvertClaimableBands(std::uint8_t* scratch) {
    for (;;) {
        const int band = m_ring.TryClaim([&](int next) { return CanConvert(next); });
        if (band < 0) {
            return;
        }
        ConvertBand(band, scratch);
        MarkConverted(band);
    }
}

std::uint8_t*** JpegBandConverter::NextBand() noexcept {
    // Only this thread changes m_arrived.
    const int band = m_arrived;
    std::uint8_t* scratch = m_stretched.data() + m_stretched.size() / 2;
    for (;;) {
        // When the band's slot is still in use and the worker is behind (or
        // has no processor), convert the oldest band here rather than wait.
        const int oldest = m_ring.ClaimUnless([&] { return band - m_slots < m_released; },
                                              [&](int next) { return CanConvert(next); });
        if (oldest < 0) {
            break;
        }
        ConvertBand(oldest, scratch);
        MarkConverted(oldest);
    }
    return &m_planeTables[static_cast<std::size_t>(band % m_slots) * 3];
}

void JpegBandConverter::BandArrived() noexcept {
    m_ring.Update([&] {
        ++m_arrived;
        return m_arrived >= m_wanted;
    });
    if (!m_ring.HasWorker()) {
        ConvertClaimableBands(m_stretched.data());
    }
}

void JpegBandConverter::Finish() noexcept {
    // Every band has arrived: the caller takes its share of the rest.
    ConvertClaimableBands(m_stretched.data() + m_stretched.size() / 2);
    m_ring.Join();
}

void JpegBandConverter::Stop() noexcept {
    m_ring.Stop();
}

void JpegBandConverter::WorkerLoop() {
    std::uint8_t* scratch = m_stretched.data();
    const auto canConvert = [&](int next) { return CanConvert(next); };
    // Asleep, the worker waits for a batch of bands rather than one.
    const auto batchArrived = [&](int next) {
        m_wanted = std::min(BandsNeededFor(next) + kBatch - 1, m_layout.bands);
        return m_arrived >= m_wanted;
    };
    for (;;) {
        const int band = m_ring.WaitToClaim(canConvert, batchArrived);
        if (band < 0) {
            return;
        }
        ConvertBand(band, scratch);
        MarkConverted(band);
    }
}

std::uint8_t* JpegBandConverter::ChromaRow(int component, std::size_t row) const {
    const std::size_t band = row / kChromaRowsPerBand;
    return m_planeTables[(band % static_cast<std::size_t>(m_slots)) * 3 +
                         static_cast<std::size_t>(component)][row % kChromaRowsPerBand];
}

void JpegBandConverter::ConvertBand(int band, std::uint8_t* scratch) {
    const JpegBandLayout& l = m_layout;
    const std::size_t bandRows = kChromaRowsPerBand * static_cast<std::size_t>(l.tall);
    const std::size_t first = static_cast<std::size_t>(band) * bandRows;
    const std::size_t end = std::min(first + bandRows, l.height);
    std::uint8_t* const* luma = m_planeTables[static_cast<std::size_t>(band % m_slots) * 3];
    std::uint8_t* cbWide = scratch;
    std::uint8_t* crWide = scratch + m_stretched.size() / 4;
    // The library smooths only rows of more than two chroma samples.
    const bool smooth = l.chromaWidth > 2;
    for (std::size_t y = first; y < end; ++y) {
        const std::uint8_t* cb;
        const std::uint8_t* cr;
        if (l.tall == 2) {
            // The neighbour above the first chroma row and below the last is
            // that row itself.
            const std::size_t nearer = y / 2;
            std::size_t farther = nearer;
            if (y % 2 == 0 && nearer > 0) {
                farther = nearer - 1;
            } else if (y % 2 == 1 && nearer + 1 < l.chromaHeight) {
                farther = nearer + 1;
            }
            for (int c = 1; c <= 2; ++c) {
                std::uint8_t* wide = c == 1 ? cbWide : crWide;
                if (smooth) {
                    StretchRowsSmooth(ChromaRow(c, nearer), ChromaRow(c, farther), l.chromaWidth,
                                      wide);
                } else {
                    StretchRowRepeat(ChromaRow(c, nearer), l.chromaWidth, wide);
                }
            }
            cb = cbWide;
            cr = crWide;
        } else if (l.wide == 2) {
            for (int c = 1; c <= 2; ++c) {
                std::uint8_t* wide = c == 1 ? cbWide : crWide;
                if (smooth) {
                    StretchRowSmooth(ChromaRow(c, y), l.chromaWidth, wide);
                } else {
                    StretchRowRepeat(ChromaRow(c, y), l.chromaWidth, wide);
                }
            }
            cb = cbWide;
            cr = crWide;
        } else {
            cb = ChromaRow(1, y);
            cr = ChromaRow(2, y);
        }
        YccRowToBgra(luma[y - first], cb, cr, l.width, m_pictureRows[y]);
    }
}

}  // namespace vellum

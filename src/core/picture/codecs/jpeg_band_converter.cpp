// SPDX-License-Identifier: MIT
#include "core/picture/codecs/jpeg_band_converter.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "core/picture/codecs/jpeg_colour_rows.h"

namespace vellum {

namespace {

// A band is eight chroma rows, which cover 8 * tall picture rows.
constexpr std::size_t kChromaRowsPerBand = 8;

// Spare samples after each buffer row, for loops that read a little past it.
constexpr std::size_t kRowSlack = 64;

}  // namespace

// Lays a ring of m_slots band buffers over one sample block and builds each slot's three row
// tables. It returns false only when the memory cannot be had, and it starts the worker only when
// threaded is set and a thread can be made. With tall 2, a luma stride of 1024 and a chroma stride
// of 512, a slot holds 16 rows of 1088 samples and 16 of 576, 26624 bytes in all.
bool JpegBandConverter::Start(const JpegBandLayout& layout, std::uint8_t* const* pictureRows,
                              bool threaded) noexcept {
    m_layout = layout;
    m_pictureRows = pictureRows;
    // At least one slot, at most kMostSlots, and no more slots than bands.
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
        // Two stretched rows, Cb then Cr, each twice the chroma width plus slack.
        m_stretched.assign(2 * (2 * layout.chromaWidth + kRowSlack), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::uint8_t* sample = m_samples.data();
    std::uint8_t** row = m_rowTables.data();
    for (std::size_t slot = 0; slot < slots; ++slot) {
        for (int component = 0; component < 3; ++component) {
            const std::size_t rows = component == 0 ? lumaRows : kChromaRowsPerBand;
            const std::size_t size = component == 0 ? lumaSize : chromaSize;
            // Each component's table points into this slot's run of rows: luma first, then Cb,
            // then Cr.
            m_planeTables[slot * 3 + component] = row;
            for (std::size_t r = 0; r < rows; ++r, sample += size) {
                *row++ = sample;
            }
        }
    }
    // Set only once the thread exists, so Finish and Stop join only a worker that was started.
    m_threaded = false;
    if (threaded) {
        try {
            m_worker = std::thread([this] { WorkerLoop(); });
            m_threaded = true;
        } catch (const std::system_error&) {
            // Converted on this thread instead.
        }
    }
    return true;
}

// With tall 2 and 5 bands, band 1 can be converted once 3 bands have arrived, and band 4 once all
// 5 have.
int JpegBandConverter::BandsNeededFor(int band) const {
    // Smoothing between chroma rows reads the first row of the next band.
    return m_layout.tall == 2 ? std::min(band + 2, m_layout.bands) : band + 1;
}

// Returns the row tables of the slot the next band is written into; with a worker it first waits
// until the band that last used that slot is released. With 4 slots, band 6 waits until m_released
// reaches 3, which frees slot 2.
std::uint8_t*** JpegBandConverter::NextBand() noexcept {
    // Only this thread changes m_arrived.
    const int band = m_arrived;
    if (m_threaded) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return band - m_slots < m_released; });
    }
    return &m_planeTables[static_cast<std::size_t>(band % m_slots) * 3];
}

void JpegBandConverter::BandArrived() noexcept {
    bool wake;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_arrived;
        // The worker sets m_wanted, so it is woken once per batch of bands rather than once per
        // band.
        wake = m_arrived >= m_wanted;
    }
    if (!m_threaded) {
        // Without a worker, each band is converted as soon as its context has arrived.
        ConvertReadyBands();
    } else if (wake) {
        m_changed.notify_all();
    }
}

void JpegBandConverter::ConvertReadyBands() {
    // Converts in order and stops at the first band whose context has not arrived, which with tall
    // 2 includes the next band.
    while (m_converted < m_layout.bands && BandsNeededFor(m_converted) <= m_arrived) {
        ConvertBand(m_converted++);
    }
    // With tall 2 the last converted band stays held, because the next band reads its bottom
    // chroma row; max keeps the count at 0 before any band is converted.
    m_released = m_layout.tall == 2 ? std::max(m_converted - 1, 0) : m_converted;
}

// With a worker, the join returns only after the worker has converted the last band; without one,
// the bands still waiting are converted here.
void JpegBandConverter::Finish() noexcept {
    if (m_threaded) {
        m_worker.join();
        m_threaded = false;
    } else {
        ConvertReadyBands();
    }
}

// Wakes a worker that is waiting for bands and makes it return without converting the rest; does
// nothing when there is no worker.
void JpegBandConverter::Stop() noexcept {
    if (!m_threaded) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_worker.join();
    m_threaded = false;
}

void JpegBandConverter::WorkerLoop() {
    for (int band = 0; band < m_layout.bands; ++band) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            const int needed = BandsNeededFor(band);
            if (m_arrived < needed) {
                // Waits for a batch, kBatch - 1 bands beyond those this band needs and capped at
                // the band count, so the decoding thread signals less often.
                m_wanted = std::min(needed + kBatch - 1, m_layout.bands);
                m_changed.wait(lock, [&] { return m_stopping || m_arrived >= m_wanted; });
            }
            // Checked even when no wait was needed, so Stop takes effect before the next band.
            if (m_stopping) {
                return;
            }
        }
        // Converted outside the lock, so the decoding thread can keep handing over bands
        // meanwhile.
        ConvertBand(band);
        {
            // The band just converted still serves the next one as context.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = m_layout.tall == 2 ? band : band + 1;
        }
        m_changed.notify_all();
    }
}

// Maps a chroma row of the whole picture to its place in the ring: with 4 slots, row 37 is row 5
// of band 4, which lives in slot 0.
std::uint8_t* JpegBandConverter::ChromaRow(int component, std::size_t row) const {
    const std::size_t band = row / kChromaRowsPerBand;
    return m_planeTables[(band % static_cast<std::size_t>(m_slots)) * 3 +
                         static_cast<std::size_t>(component)][row % kChromaRowsPerBand];
}

void JpegBandConverter::ConvertBand(int band) {
    const JpegBandLayout& l = m_layout;
    const std::size_t bandRows = kChromaRowsPerBand * static_cast<std::size_t>(l.tall);
    const std::size_t first = static_cast<std::size_t>(band) * bandRows;
    // The last band may be short, since end is clamped to the picture height.
    const std::size_t end = std::min(first + bandRows, l.height);
    // This band's luma rows are indexed from its first picture row.
    std::uint8_t* const* luma = m_planeTables[static_cast<std::size_t>(band % m_slots) * 3];
    // m_stretched is split into two halves, Cb then Cr.
    std::uint8_t* cbWide = m_stretched.data();
    std::uint8_t* cbWideEnd = cbWide + m_stretched.size() / 2;
    std::uint8_t* crWide = cbWideEnd;
    // The library smooths only rows of more than two chroma samples.
    const bool smooth = l.chromaWidth > 2;
    for (std::size_t y = first; y < end; ++y) {
        const std::uint8_t* cb;
        const std::uint8_t* cr;
        if (l.tall == 2) {
            // The neighbour above the first chroma row and below the last is
            // that row itself.
            const std::size_t nearer = y / 2;
            // Even picture rows take the chroma row above as the farther row and odd rows take the
            // one below. Row 10 uses chroma rows 5 and 4, row 11 uses rows 5 and 6, and row 0 uses
            // row 0 twice.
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
        // Writes picture row y from its luma row and the chroma prepared for that row.
        YccRowToBgra(luma[y - first], cb, cr, l.width, m_pictureRows[y]);
    }
}

}  // namespace vellum

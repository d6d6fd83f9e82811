// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/common/worker_ring.h"

namespace vellum {

// Where the decoder's raw rows sit: a band is what the library delivers at a
// time, 8 chroma rows and 8 or 16 luma rows, each row padded to whole blocks.
struct JpegBandLayout {
    std::size_t width = 0;  // the picture's
    std::size_t height = 0;
    std::size_t lumaStride = 0;  // samples in a delivered row
    std::size_t chromaStride = 0;
    std::size_t chromaWidth = 0;  // real chroma samples
    std::size_t chromaHeight = 0;
    int wide = 1;  // picture columns for each chroma column: 1 or 2
    int tall = 1;  // picture rows for each chroma row: 1 or 2
    int bands = 0;
};

// Turns bands of Y, Cb and Cr rows into the picture's blue, green, red and
// 255 rows on a thread of its own, a few bands behind the decoder, through a
// ring of band buffers. The decoder's thread asks for a band's buffers, has
// the library fill them and hands them over; the worker converts a band once
// the band below it (whose first chroma row it needs) has arrived too. When
// the ring is full because the worker lags (another program has its
// processor), the decoder's thread converts the oldest band itself instead
// of waiting, so a busy machine costs no more than one thread doing it all.
//
// No method throws or holds a lock when it returns, so the decoder's thread
// may leave through a longjmp between any two calls; Stop, which the
// destructor calls too, then ends and joins the worker.
class JpegBandConverter {
  public:
    JpegBandConverter() = default;
    JpegBandConverter(const JpegBandConverter&) = delete;
    JpegBandConverter& operator=(const JpegBandConverter&) = delete;
    ~JpegBandConverter() { Stop(); }

    // Sets up the ring and the worker (without `threaded`, or when no
    // thread can be had, the bands are converted on the caller's thread as
    // they become ready). False when the memory cannot be had.
    bool Start(const JpegBandLayout& layout, std::uint8_t* const* pictureRows,
               bool threaded) noexcept;

    // Row tables of the next band's Y, Cb and Cr buffers, in the form the
    // library's raw reading takes; waits while the worker still needs them.
    std::uint8_t*** NextBand() noexcept;

    // The band asked for last is filled.
    void BandArrived() noexcept;

    // Waits until every band is converted.
    void Finish() noexcept;

    // Ends the worker after its current band and joins it.
    void Stop() noexcept;

  private:
    // The worker, when it runs out of bands, sleeps until several more have
    // arrived rather than one: waking a thread takes long on a virtual
    // machine. The ring holds twice that many, so the decoder goes on filling
    // while the worker wakes, with the two bands it reads as context and the
    // one the decoder fills; never more bands than the picture has.
    static constexpr int kBatch = 8;
    static constexpr int kMostSlots = 2 * kBatch + 4;

    int BandsNeededFor(int band) const;
    std::uint8_t* ChromaRow(int component, std::size_t row) const;
    // Under the ring's lock: `band` has arrived with its context.
    bool CanConvert(int band) const;
    void MarkConverted(int band);
    void ConvertClaimableBands(std::uint8_t* scratch);
    void ConvertBand(int band, std::uint8_t* scratch);
    void WorkerLoop();

    JpegBandLayout m_layout;
    std::uint8_t* const* m_pictureRows = nullptr;
    int m_slots = 1;
    std::vector<std::uint8_t> m_samples;
    std::vector<std::uint8_t*> m_rowTables;     // every slot's rows, component by component
    std::vector<std::uint8_t**> m_planeTables;  // three for each slot
    std::vector<std::uint8_t> m_stretched;      // Cb and Cr at full width, for each thread
    std::vector<char> m_bandDone;

    // Bands are the ring's items; these counts change under its lock.
    WorkerRing m_ring;
    int m_arrived = 0;      // bands filled
    int m_doneInOrder = 0;  // bands converted, up to the first that is not
    int m_released = 0;     // bands whose buffers may be filled again
    int m_wanted = 0;       // bands the sleeping worker waits for
};

}  // namespace vellum

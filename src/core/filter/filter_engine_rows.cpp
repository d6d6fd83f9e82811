// SPDX-License-Identifier: MIT
// The runner's last Apply along rows: no plane at all. A row's checked
// channels go into lines of their own, are filtered and composed into the
// row at once, so the work stays in the caches and no fresh memory is
// touched. Each row is filtered from its own samples alone, so the picture
// is the one the planes would give, bit for bit.
#include "core/filter/filter_engine.h"
#include "core/filter/fir_pass.h"
#include "core/filter/plane_kernels.h"
#include "core/lines/line_progress.h"
#include "core/lines/line_split.h"

namespace vellum {

bool FilterEngine::ApplyFIRAlongRowsWithoutPlanes(const double* taps, int count,
                                                  bool eraseUnchecked, float originalWeight,
                                                  float filteredWeight) {
    DropPlanes();  // any left from an earlier picture
    const int width = m_width;
    const std::size_t lineSamples = static_cast<std::size_t>(width);
    LineBuffers buffers;
    if (!buffers.Allocate(width, count / 2, 3 * lineSamples)) {
        return false;
    }
    std::uint8_t* const* rows = m_bitmap->GetRowTable();
    const MissingPlanes missing =
        eraseUnchecked ? MissingPlanes::kZeros : MissingPlanes::kReadFromPicture;
    LineProgress progress(m_progressFactory, m_height);
    progress.RunInAnyOrder(m_height, [&](const LinesDone& done) {
        SplitLines(
            m_height, 1, buffers,
            [&](int first, int number, LineBuffers& own) {
                float* line[3];
                for (int p = 0; p < 3; ++p) {
                    line[p] = m_channelOn[p] ? own.Scratch() + p * lineSamples : nullptr;
                }
                for (int y = first; y < first + number; ++y) {
                    ReadPlanes(&rows[y], width, 1, m_matrix, line[0], line[1], line[2]);
                    for (float* samples : line) {
                        if (samples != nullptr) {
                            FilterRows(samples, width, 0, 1, taps, count, own);
                        }
                    }
                    ComposeRows(&rows[y], width, 1, line[0], line[1], line[2], m_matrix,
                                originalWeight, filteredWeight, missing);
                }
            },
            0, &done);
    });
    return true;
}

}  // namespace vellum

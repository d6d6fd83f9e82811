// SPDX-License-Identifier: MIT
#include "core/lines/line_progress.h"

LineProgress::LineProgress(ProgressFactory* factory, std::int64_t totalLines) {
    // Ranges above 65535 are divided by a ceiling factor: 10,000,000 lines give high 100000, scale
    // 2 and a range of 0 .. 50000.
    const std::int64_t high = totalLines > 0 ? totalLines / 100 : 0;
    if (high > kMaxRange) {
        m_scale = (high + kMaxRange - 1) / kMaxRange;
    }
    if (factory) {
        m_receiver = factory->CreateProgress();
    }
    if (m_receiver) {
        m_receiver->SetRange(0, static_cast<int>(high / m_scale));
        m_receiver->Show();
    }
}

LineProgress::~LineProgress() = default;

void LineProgress::ReportAt(std::int64_t done) {
    if (m_receiver) {
        // The same division as the range, so the last position meets its end.
        m_receiver->SetPos(static_cast<int>(done / 100 / m_scale));
    }
}

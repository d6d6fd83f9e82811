// SPDX-License-Identifier: MIT
#include "cli/batch_progress.h"

#include <cmath>

namespace {

// Back to the start of the line and clear it.
constexpr const char* kClearLine = "\r\033[K";

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::string FormatDuration(double seconds) {
    // Negative, NaN and huge values all become 0 before llround, which keeps the rounding in
    // range; 65.4 gives "1:05" and 3725 gives "1:02:05".
    const long long whole = seconds > 0 && seconds < 1e9 ? std::llround(seconds) : 0;
    const long long hours = whole / 3600;
    const long long minutes = whole / 60 % 60;
    const long long rest = whole % 60;
    char text[48];
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, rest);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", minutes, rest);
    }
    return text;
}

BatchProgress::BatchProgress(std::FILE* out, int total, bool terminal)
    : m_out(out), m_total(total), m_terminal(terminal), m_start(std::chrono::steady_clock::now()) {
    // On a terminal the line "0 of N done, 0 failed" appears at once, before any picture finishes.
    if (m_terminal) {
        std::lock_guard<std::mutex> lock(m_mutex);
        DrawProgress();
    }
}

void BatchProgress::PictureDone(const std::string& picture,
                                const std::optional<std::string>& failure) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_done;
    if (failure) {
        ++m_failed;
        // On a terminal the failure line first clears the progress line it overwrites, and then a
        // fresh progress line is drawn under it.
        std::fprintf(m_out, "%s%s: %s\n", m_terminal ? kClearLine : "", picture.c_str(),
                     failure->c_str());
    }
    if (m_terminal) {
        DrawProgress();
    }
    std::fflush(m_out);
}

void BatchProgress::Finish() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_terminal) {
        return;
    }
    // The summary replaces the progress line and ends it with a newline; the saved count is done
    // minus failed.
    std::fprintf(m_out, "%s%d saved, %d failed, %s\n", kClearLine, m_done - m_failed, m_failed,
                 FormatDuration(SecondsSince(m_start)).c_str());
    std::fflush(m_out);
}

int BatchProgress::Failed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed;
}

void BatchProgress::DrawProgress() {
    std::string left;
    // An estimate needs at least one finished picture and some left: with 4 of 10 done in 20 s,
    // each takes 5 s, and 6 remain, giving ", 0:30 left".
    if (m_done > 0 && m_done < m_total) {
        const double perPicture = SecondsSince(m_start) / m_done;
        left = ", " + FormatDuration(perPicture * (m_total - m_done)) + " left";
    }
    // No newline is written, so the next draw's clear sequence overwrites this line in place.
    std::fprintf(m_out, "%s%d of %d done, %d failed%s", kClearLine, m_done, m_total, m_failed,
                 left.c_str());
    std::fflush(m_out);
}

// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

// What a batch tells the person who runs it. Each failure is one line
// "PICTURE: message" at once. On a terminal a progress line (pictures done of
// the total, failures so far, time left) is redrawn in place and a summary
// ends the batch; anywhere else (a script, a pipe, a log) the failure lines
// are all. Safe to call from several threads.
class BatchProgress {
  public:
    BatchProgress(std::FILE* out, int total, bool terminal);

    void PictureDone(const std::string& picture, const std::optional<std::string>& failure);
    // Ends the progress line with the summary (on a terminal).
    void Finish();
    int Failed() const;

  private:
    void DrawProgress();  // with m_mutex held

    std::FILE* m_out;
    const int m_total;
    const bool m_terminal;
    const std::chrono::steady_clock::time_point m_start;
    mutable std::mutex m_mutex;
    int m_done = 0;
    int m_failed = 0;
};

// Minutes and seconds ("1:05"), with hours when there are any ("2:01:05").
std::string FormatDuration(double seconds);

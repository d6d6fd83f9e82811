// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/common/message_sink.h"
#include "core/response/plot_painting.h"
#include "logic/app/frame_window.h"

// Keeps every message instead of showing it.
class RecordingMessages : public MessageSink {
  public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    // The messages since the last call.
    std::vector<std::string> Take() { return std::exchange(messages, {}); }

    std::vector<std::string> messages;
};

// Records what a paint of the picture window draws. It reads every byte of
// each bitmap it is handed, so a paint with a freed bitmap shows under the
// sanitizers.
class RecordingSurface : public PictureSurface {
  public:
    void DrawBitmap(const Bitmap& bitmap, int x, int y) override;
    struct Draw {
        const Bitmap* bitmap;
        int x, y;
        std::uint32_t byteSum;  // of every byte of the bitmap's rows
    };
    std::vector<Draw> draws;
};

// Records what a plot painting draws, in order.
class RecordingCanvas : public PlotCanvas {
  public:
    struct Segment {
        int x1, y1, x2, y2;
        bool operator==(const Segment&) const = default;
    };
    struct Text {
        int x, y;
        std::string text;
        bool operator==(const Text&) const = default;
    };

    void DrawSegment(int x1, int y1, int x2, int y2) override;
    void SelectFont(int height, int width, const std::string& face) override;
    void RestoreFont() override;
    void TextOut(int x, int y, const std::string& text) override;

    bool Has(const Segment& s) const;
    // Every call as a line, in order: "segment 43,52 43,52", "font 5x4 Times
    // New Roman", "restore font", "text 2,10  3.00".
    std::vector<std::string> Calls() const;

    std::vector<Segment> segments;
    std::vector<Text> texts;
    std::vector<std::string> fonts;  // "5x4 Times New Roman"
    std::string log;                 // one letter a call: s, f, r, t
};

std::ostream& operator<<(std::ostream& out, const RecordingCanvas::Segment& s);
std::ostream& operator<<(std::ostream& out, const RecordingCanvas::Text& t);

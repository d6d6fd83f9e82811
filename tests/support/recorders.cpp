// SPDX-License-Identifier: MIT
#include "support/recorders.h"

#include <algorithm>

#include "core/picture/bitmap.h"

// Sums GetStride() bytes of each of the GetHeight() rows, reading each row through its pointer in
// GetRowTable(). The uint32 sum wraps modulo 2^32, so it can match two bitmaps with the same bytes
// but cannot prove they are equal.
void RecordingSurface::DrawBitmap(const Bitmap& bitmap, int x, int y) {
    std::uint32_t sum = 0;
    for (int row = 0; row < bitmap.GetHeight(); ++row) {
        const std::uint8_t* bytes = bitmap.GetRowTable()[row];
        for (std::size_t i = 0; i < bitmap.GetStride(); ++i) {
            sum += bytes[i];
        }
    }
    // Only the address of the bitmap is kept, so the pointer in a Draw is valid only while the
    // caller's bitmap lives.
    draws.push_back({&bitmap, x, y, sum});
}

std::ostream& operator<<(std::ostream& out, const RecordingCanvas::Segment& s) {
    return out << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

std::ostream& operator<<(std::ostream& out, const RecordingCanvas::Text& t) {
    return out << "(" << t.x << "," << t.y << ") \"" << t.text << "\"";
}

// Each drawing call appends to its own vector and one letter to log. Calls() depends on both
// growing together.
void RecordingCanvas::DrawSegment(int x1, int y1, int x2, int y2) {
    segments.push_back({x1, y1, x2, y2});
    log.push_back('s');
}

void RecordingCanvas::SelectFont(int height, int width, const std::string& face) {
    // For example, SelectFont(5, 4, "Times New Roman") stores "5x4 Times New Roman".
    fonts.push_back(std::to_string(height) + "x" + std::to_string(width) + " " + face);
    log.push_back('f');
}

void RecordingCanvas::RestoreFont() {
    log.push_back('r');
}

void RecordingCanvas::TextOut(int x, int y, const std::string& text) {
    texts.push_back({x, y, text});
    log.push_back('t');
}

// The defaulted == compares all four coordinates exactly, so a segment with its endpoints swapped
// does not match.
bool RecordingCanvas::Has(const RecordingCanvas::Segment& s) const {
    return std::find(segments.begin(), segments.end(), s) != segments.end();
}

// Replays log with one cursor per vector. The n-th 's' takes segments[n], and 'f' and 't' work the
// same way. Entries pushed straight into the vectors without a letter shift this pairing.
std::vector<std::string> RecordingCanvas::Calls() const {
    std::vector<std::string> calls;
    std::size_t segment = 0, font = 0, text = 0;
    for (const char call : log) {
        switch (call) {
            case 's': {
                const Segment& s = segments[segment++];
                calls.push_back("segment " + std::to_string(s.x1) + "," + std::to_string(s.y1) +
                                " " + std::to_string(s.x2) + "," + std::to_string(s.y2));
                break;
            }
            case 'f':
                calls.push_back("font " + fonts[font++]);
                break;
            case 'r':
                calls.push_back("restore font");
                break;
            // Handles 't', and also any other letter, by taking the next entry of texts.
            default: {
                const Text& t = texts[text++];
                calls.push_back("text " + std::to_string(t.x) + "," + std::to_string(t.y) + " " +
                                t.text);
                break;
            }
        }
    }
    return calls;
}

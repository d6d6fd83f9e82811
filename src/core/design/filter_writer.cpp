// SPDX-License-Identifier: MIT
#include "core/design/filter_writer.h"

#include <cmath>

#include "core/common/c_format.h"
#include "core/common/file_io.h"

namespace vellum {

std::string FormatTap(double value) {
    // One digit before the point and 16 after: 17 significant digits, enough to restore any
    // double.
    return FormatNumber("%.16E", value);
}

std::string FormatFilterFile(const std::vector<double>& taps,
                             const std::vector<std::string>& comments) {
    std::string text;
    // Each comment is taken by value, so replacing its line feeds leaves the caller's strings as
    // they were.
    for (std::string comment : comments) {
        // A line feed (a file name may hold one) would end the comment and
        // start a line the reader takes as a coefficient, and a line longer
        // than the reader's buffer comes back in pieces that do not start
        // with ";": keep every comment on lines of its own, each short.
        for (char& c : comment) {
            c = c == '\n' || c == '\r' ? ' ' : c;
        }
        constexpr std::size_t kPiece = 1000;
        // The start == 0 test keeps even an empty comment as one "; " line. A 2500-character
        // comment becomes three lines, cut at 0, 1000 and 2000.
        for (std::size_t start = 0; start == 0 || start < comment.size(); start += kPiece) {
            text += "; " + comment.substr(start, kPiece) + "\n";
        }
    }
    for (double tap : taps) {
        text += FormatTap(tap) + "\n";
    }
    return text;
}

namespace {

// Appends a parameter line, the integers packed onto lines, the sum line, then each warning of the
// quantizer, in that order.
void AddFixedPointComments(const FixedPointParams& fixedPoint, const QuantizedTaps& quantized,
                           std::vector<std::string>& comments) {
    const std::string power = "2^" + std::to_string(fixedPoint.fraction);
    comments.push_back("fixed point: " + std::to_string(fixedPoint.bits) + " bits, " +
                       std::to_string(fixedPoint.fraction) + " fraction bits, rounding " +
                       RoundingName(fixedPoint.rounding) + ", sum " +
                       (fixedPoint.keepSum ? "kept" : "not kept") + "; each tap is integer / " +
                       power);
    std::string line;
    for (std::size_t t = 0; t < quantized.integers.size(); ++t) {
        line += (line.empty() ? "" : " ") + std::to_string(quantized.integers[t]);
        // A line is flushed once it passes 64 characters or at the last integer, so lines run a
        // little over 64. No integers means no integers line.
        if (line.size() > 64 || t + 1 == quantized.integers.size()) {
            comments.push_back("integers: " + line);
            line.clear();
        }
    }
    std::string sum = "integer sum " + std::to_string(quantized.sum);
    // A sum of exactly 2^F, unity gain, is marked: F = 8 and sum 256 gives "integer sum 256 =
    // 2^8".
    if (quantized.sum == (std::int64_t{1} << fixedPoint.fraction)) {
        sum += " = " + power;
    }
    // The target is shown only when the integers do not reach it, that is, when keeping the sum
    // was off or failed.
    if (quantized.sum != quantized.target) {
        sum += ", round(ideal sum x " + power + ") = " + std::to_string(quantized.target);
    }
    comments.push_back(sum);
    for (const std::string& warning : quantized.warnings) {
        comments.push_back("warning: " + warning);
    }
}

}  // namespace

std::vector<std::string> DesignComments(const DesignParams& params, const DesignedFilter& filter) {
    // This sums the taps as written, which are the quantized values when the design is quantized.
    double sum = 0.0;
    for (double tap : filter.taps) {
        sum += tap;
    }
    std::vector<std::string> comments = {
        "Vellum filter design: " + std::string(DesignTypeTitle(params.type)),
        "design " + FormatDesign(params),
    };
    for (const std::string& note : filter.notes) {
        comments.push_back(note);
    }
    // "7 of 13": counted from 1, as a reader counts the coefficient lines.
    const std::string count = std::to_string(filter.taps.size());
    if (filter.isQuantized) {
        AddFixedPointComments(params.fixedPoint, filter.quantized, comments);
    }
    // The centre is size / 2 + 1 counted from 1. 13 taps give 7; 12 taps give 7 too, the upper of
    // the two middle taps.
    comments.push_back(count + " taps, centre tap " + std::to_string(filter.taps.size() / 2 + 1) +
                       " of " + count + ", sum " + FormatNumber("%.16E", sum));
    return comments;
}

bool WriteDesignedFilter(const std::string& path, const DesignParams& params,
                         const DesignedFilter& filter, std::string& why) {
    // All taps are checked before any text is formed, so a NaN or infinite tap writes nothing at
    // all.
    for (double tap : filter.taps) {
        if (!std::isfinite(tap)) {
            why = "the design has a tap that is not a finite number";
            return false;
        }
    }
    const std::string text = FormatFilterFile(filter.taps, DesignComments(params, filter));
    // WriteFileReplacing takes raw bytes; the text is passed unchanged, with no terminator.
    return WriteFileReplacing(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                              why);
}

}  // namespace vellum

// SPDX-License-Identifier: MIT
#include "core/filter/filter_spec.h"

#include <new>

#include "core/common/decimal_number.h"
#include "core/common/file_io.h"
#include "core/filter/filter_file_lines.h"

namespace vellum {

namespace {

// Counts the coefficient lines; -1 when a coefficient line is too long.
long long CountCoefficientLines(const char* data, std::size_t size) {
    // Uses the same splitting and classification as the second pass in ReadMemory, so the count
    // matches the number of values pushed there.
    FilterFileLines lines(data, size);
    const char* begin = nullptr;
    std::size_t length = 0;
    long long count = 0;
    while (lines.Next(begin, length)) {
        switch (ClassifyFilterLine(begin, length)) {
            case FilterLineKind::kTooLong:
                // One too-long line rejects the whole file, even after coefficient lines were
                // counted.
                return -1;
            case FilterLineKind::kCoefficient:
                ++count;
                break;
            default:
                break;
        }
    }
    return count;
}

}  // namespace

FilterSpec::~FilterSpec() = default;

bool FilterSpec::Read(const std::string& path) {
    // Clearing first means any failure below leaves an empty filter.
    Clear();
    FileBytes bytes;
    std::string why;
    // The read is capped at kMaxFileBytes; any read failure just returns false.
    if (!ReadWholeFile(path, kMaxFileBytes, bytes, why)) {
        return false;
    }
    return ReadMemory(bytes.data(), bytes.size(), path);
}

bool FilterSpec::ReadMemory(const std::uint8_t* data, std::size_t size, const std::string& name) {
    Clear();
    const char* text = reinterpret_cast<const char*>(data);
    if (size == 0) {
        return false;
    }
    // First count the lines, then read exactly those lines into an array of
    // that size.
    const long long count = CountCoefficientLines(text, size);
    // Needs at least 3 coefficient lines, and the count must fit both the vector and the int
    // m_count; the -1 for a too-long line also fails here.
    if (count < 3 || count > static_cast<long long>(m_coefficients.max_size()) ||
        count > 0x7fffffffLL) {
        return false;
    }
    try {
        // Reserving the exact count keeps push_back from reallocating; an allocation failure
        // returns false with the filter still empty.
        m_coefficients.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    FilterFileLines lines(text, size);
    const char* begin = nullptr;
    std::size_t length = 0;
    while (lines.Next(begin, length)) {
        if (ClassifyFilterLine(begin, length) == FilterLineKind::kCoefficient) {
            // Each coefficient line, line end included, is handed to ParseDecimalPrefix.
            m_coefficients.push_back(ParseDecimalPrefix(begin, begin + length));
        }
    }
    // Equals m_coefficients.size(), because the same bytes were classified the same way in both
    // passes.
    m_count = static_cast<int>(count);
    m_fileName = name;
    return true;
}

void FilterSpec::Clear() {
    m_coefficients.clear();
    // Also releases the capacity that clear alone keeps.
    m_coefficients.shrink_to_fit();
    m_count = 0;
    m_fileName.clear();
}

int FilterSpec::GetLength() const {
    return m_count;
}

double FilterSpec::GetGain() const {
    double gain = 0.0;
    for (double c : m_coefficients) {
        gain += c;
    }
    return gain;
}

const double* FilterSpec::GetCoefficients() const {
    // Callers get null rather than a pointer into an empty vector.
    return m_coefficients.empty() ? nullptr : m_coefficients.data();
}

const std::string& FilterSpec::GetFileName() const {
    return m_fileName;
}

}  // namespace vellum

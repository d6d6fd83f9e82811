// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vellum {

// A filter: its FIR coefficients in file order and the file they came from.
class FilterSpec {
  public:
    // Filter files larger than this are refused: no sensible filter comes
    // near it, and it bounds the coefficient array a hostile file can ask for.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

    virtual ~FilterSpec();

    // Replaces the filter with the one in the file; false (and an empty
    // filter) when the file cannot be opened or is not a valid filter file.
    bool Read(const std::string& path);
    // The same rules over bytes in memory.
    bool ReadMemory(const std::uint8_t* data, std::size_t size, const std::string& name);
    void Clear();

    int GetLength() const;
    double GetGain() const;                 // c[0] + c[1] + ... in order, in double precision
    const double* GetCoefficients() const;  // null when empty
    const std::string& GetFileName() const;

  private:
    std::string m_fileName;
    int m_count = 0;
    std::vector<double> m_coefficients;
};

}  // namespace vellum

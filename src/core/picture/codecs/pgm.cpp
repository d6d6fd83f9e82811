// SPDX-License-Identifier: MIT
// Grey pictures in the portable grey map format: "P5" (binary samples of one
// byte, or two bytes high byte first when the maximum is above 255) and "P2"
// (decimal samples). Samples are scaled from 0..maximum to 0..255, rounded.
#include <cstdint>
#include <string>

#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/signatures.h"
#include "core/picture/picture_limits.h"

namespace {

// These are the six white-space characters of the C locale.
bool IsSpace(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads decimal numbers separated by white space and "#" comments.
class Tokens {
  public:
    Tokens(const std::uint8_t* data, std::size_t size, std::size_t at)
        : m_data(data), m_size(size), m_at(at) {}

    // False when no number follows, or it exceeds `limit`.
    bool Number(std::uint32_t limit, std::uint32_t& value) {
        // White space and "#" comments before the digits are passed over first.
        SkipSpaceAndComments();
        if (m_at == m_size || m_data[m_at] < '0' || m_data[m_at] > '9') {
            return false;
        }
        std::uint64_t number = 0;
        while (m_at < m_size && m_data[m_at] >= '0' && m_data[m_at] <= '9') {
            number = number * 10 + (m_data[m_at++] - '0');
            // The limit is checked after each digit, so the number stays at most limit before the
            // next multiply and cannot overflow 64 bits.
            if (number > limit) {
                return false;
            }
        }
        value = static_cast<std::uint32_t>(number);
        return true;
    }

    // After the maximum comes exactly one white-space byte, then the raster.
    bool SkipOneSpace() {
        // Only one byte is skipped, since the first binary sample may itself be a byte such as 10.
        if (m_at == m_size || !IsSpace(m_data[m_at])) {
            return false;
        }
        ++m_at;
        return true;
    }

    std::size_t Position() const { return m_at; }

  private:
    void SkipSpaceAndComments() {
        while (m_at < m_size) {
            if (IsSpace(m_data[m_at])) {
                ++m_at;
            } else if (m_data[m_at] == '#') {
                // The comment runs to the line's end, and the '\n' or '\r' is then skipped as
                // space.
                while (m_at < m_size && m_data[m_at] != '\n' && m_data[m_at] != '\r') {
                    ++m_at;
                }
            } else {
                break;
            }
        }
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at;
};

}  // namespace

bool ReadPgm(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why) {
    if (!IsPgmFile(data, size)) {
        return Fail(why, "not a PGM file");
    }
    const bool binary = StartsWith(data, size, kPgmBinarySignature);
    // Parsing starts after the two-byte signature.
    Tokens tokens(data, size, 2);
    std::uint32_t width = 0, height = 0, maximum = 0;
    if (!tokens.Number(1u << 30, width) || !tokens.Number(1u << 30, height) ||
        !tokens.Number(65535, maximum) || !tokens.SkipOneSpace()) {
        return Fail(why, "the header is not width, height and a maximum of at most 65535");
    }
    // The maximum divides the scaling below, so 0 must be refused.
    if (maximum == 0) {
        return Fail(why, "the maximum sample value is 0");
    }
    if (!PictureSizeAllowed(width, height, why)) {
        return false;
    }
    const std::size_t pixels = std::size_t{width} * height;
    const std::size_t sampleBytes = maximum > 255 ? 2 : 1;
    const std::size_t available = size - tokens.Position();
    // Binary samples take sampleBytes each; decimal ones at least one digit.
    const std::size_t needed = binary ? pixels * sampleBytes : pixels;
    // When width is 0, needed is 0, so this branch and its division by rowBytes are not reached.
    // available / rowBytes counts the whole rows present.
    if (available < needed) {
        const std::size_t rowBytes = binary ? width * sampleBytes : width;
        return Fail(why, "the file ends after " + std::to_string(available / rowBytes) + " of " +
                             std::to_string(height) + " rows");
    }

    if (!bitmap.TryCreate(static_cast<int>(width), static_cast<int>(height), 32, false, why)) {
        return false;
    }
    const std::uint8_t* in = data + tokens.Position();
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* out = bitmap.GetRowTable()[y];
        for (std::uint32_t x = 0; x < width; ++x, out += 4) {
            std::uint32_t sample = 0;
            if (!binary) {
                // The earlier length check is only a lower bound for decimal samples, so a
                // shortage is caught here.
                if (!tokens.Number(65535, sample)) {
                    return Fail(why, "row " + std::to_string(y + 1) + " of " +
                                         std::to_string(height) + " is missing samples");
                }
            } else if (sampleBytes == 2) {
                sample = (std::uint32_t{in[0]} << 8) | in[1];
                in += 2;
            } else {
                sample = *in++;
            }
            // A byte may exceed a maximum below 255, and a decimal sample may reach 65535 whatever
            // the maximum.
            if (sample > maximum) {
                return Fail(why, "the sample " + std::to_string(sample) + " is above the maximum " +
                                     std::to_string(maximum));
            }
            // This rounds to the nearest value. With maximum 1023, sample 512 gives (130560 + 511)
            // / 1023 = 128, and with maximum 1, sample 1 gives 255. The product is at most 65535 x
            // 255, which fits in 32 bits.
            const auto grey = static_cast<std::uint8_t>((sample * 255 + maximum / 2) / maximum);
            out[0] = out[1] = out[2] = grey;
            out[3] = 255;
        }
    }
    return true;
}

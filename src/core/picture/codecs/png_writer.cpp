// SPDX-License-Identifier: MIT
// Writes 8-bit RGBA PNG files. The rows are filtered here, each with the
// filter that suits it best, and deflated with libdeflate: the top and the
// bottom band of rows on two threads at once, joined into one zlib stream.
#include <zlib.h>

#include <libdeflate.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/common/thread_pool.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/png_rows.h"

namespace vellum {

namespace {

// libdeflate has no strategy for filtered image data: on noisy pictures its
// quickest level, which seldom looks for long matches, gives the smallest
// files, on smooth ones a thorough level does. A sample of each band decides.
constexpr int kQuickLevel = 1;
constexpr int kThoroughLevel = 8;
constexpr std::size_t kSampleBytes = std::size_t{1} << 20;
// Image data goes out in chunks of this many bytes.
constexpr std::size_t kChunkData = std::size_t{1} << 20;
// Below this many bytes of image data one band does it all.
constexpr std::size_t kBandedBytes = std::size_t{1} << 20;
// The top band's share of the rows, in percent: its thread also walks its
// stream once more to find the last block (see JoinableEnd).
constexpr std::size_t kTopBandPercent = 44;

template <typename Bytes>
void PutBig32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutChunk(FileBytes& out, const char* type, const std::uint8_t* data, std::size_t length) {
    PutBig32(out, static_cast<std::uint32_t>(length));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + length);
    PutBig32(out, libdeflate_crc32(0, out.data() + start, length + 4));
}

// Appends the zlib stream, handed over in pieces, as IDAT chunks of
// kChunkData bytes (the last one shorter), so the stream is never put
// together on its own first.
class IdatWriter {
  public:
    explicit IdatWriter(FileBytes& out) : m_out(out) {}

    void Add(const std::uint8_t* data, std::size_t size) {
        while (size > 0) {
            if (m_filled == 0) {
                m_start = m_out.size();
                PutBig32(m_out, static_cast<std::uint32_t>(kChunkData));  // the length, for now
                m_out.insert(m_out.end(), {'I', 'D', 'A', 'T'});
            }
            const std::size_t take = std::min(size, kChunkData - m_filled);
            m_out.insert(m_out.end(), data, data + take);
            m_filled += take;
            data += take;
            size -= take;
            if (m_filled == kChunkData) {
                EndChunk();
            }
        }
    }

    void Finish() {
        if (m_filled > 0) {
            EndChunk();
        }
    }

  private:
    void EndChunk() {
        for (int i = 0; i < 4; ++i) {
            m_out[m_start + i] = static_cast<std::uint8_t>(m_filled >> (24 - 8 * i));
        }
        PutBig32(m_out, libdeflate_crc32(0, m_out.data() + m_start + 4, m_filled + 4));
        m_filled = 0;
    }

    FileBytes& m_out;
    std::size_t m_start = 0;   // where the open chunk's length is
    std::size_t m_filled = 0;  // its data so far; 0: no chunk open
};

// One band of rows, filtered into `filtered` (a filter byte and the row,
// red, green, blue, alpha) and deflated on its own.
struct Band {
    std::size_t firstRow = 0;
    std::size_t rows = 0;
    FileBytes deflated;  // grows without being zero-filled first
    std::uint32_t adler = 1;
    bool ok = false;
};

// Red, green, blue and alpha of one picture row; without alpha, opaque
// whatever the fourth byte holds.
void RgbaRow(const std::uint8_t* pixel, std::size_t width, bool keepAlpha, std::uint8_t* out) {
    for (std::size_t x = 0; x < width; ++x, pixel += 4, out += 4) {
        out[0] = pixel[2];
        out[1] = pixel[1];
        out[2] = pixel[0];
        out[3] = keepAlpha ? pixel[3] : 0xFF;
    }
}

bool FilterBand(const Bitmap& bitmap, Band& band, std::uint8_t* filtered) {
    const std::size_t width = static_cast<std::size_t>(bitmap.GetWidth());
    const std::size_t bytes = 4 * width;
    const bool keepAlpha = bitmap.HasAlpha();
    std::unique_ptr<std::uint8_t[]> work(new (std::nothrow) std::uint8_t[6 * bytes + 1]());
    if (!work) {
        return false;
    }
    std::uint8_t* previous = work.get();  // zeros above the top row
    std::uint8_t* current = previous + bytes;
    std::uint8_t* scratch = current + bytes;
    const std::uint8_t* const* rows = bitmap.GetRowTable();
    if (band.firstRow > 0) {
        RgbaRow(rows[band.firstRow - 1], width, keepAlpha, previous);
    }
    for (std::size_t y = band.firstRow; y < band.firstRow + band.rows; ++y) {
        RgbaRow(rows[y], width, keepAlpha, current);
        FilterPngRow(current, previous, bytes, filtered + (y - band.firstRow) * (bytes + 1),
                     scratch);
        std::swap(previous, current);
    }
    return true;
}

// The bytes of deflating `data` at `level`; 0 when that fails.
std::size_t DeflatedSize(int level, const std::uint8_t* data, std::size_t size, FileBytes& out) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    if (compressor == nullptr) {
        return 0;
    }
    std::size_t used = 0;
    try {
        out.resize(libdeflate_deflate_compress_bound(compressor, size));
        used = libdeflate_deflate_compress(compressor, data, size, out.data(), out.size());
    } catch (const std::bad_alloc&) {
    }
    libdeflate_free_compressor(compressor);
    return used;
}

// The level that makes the smaller stream of a sample from the middle.
int ChooseLevel(const std::uint8_t* filtered, std::size_t size) {
    if (size <= 2 * kSampleBytes) {
        return kThoroughLevel;
    }
    const std::uint8_t* sample = filtered + (size - kSampleBytes) / 2;
    FileBytes scratch;
    const std::size_t quick = DeflatedSize(kQuickLevel, sample, kSampleBytes, scratch);
    const std::size_t thorough = DeflatedSize(kThoroughLevel, sample, kSampleBytes, scratch);
    return quick != 0 && quick <= thorough ? kQuickLevel : kThoroughLevel;
}

// Deflates the band raw (no zlib header or sum) into band.deflated.
bool DeflateBand(Band& band, const std::uint8_t* filtered, std::size_t size) {
    const std::size_t used =
        DeflatedSize(ChooseLevel(filtered, size), filtered, size, band.deflated);
    band.deflated.resize(used);
    band.adler = libdeflate_adler32(1, filtered, size);
    return used > 0;
}

// libdeflate ends every stream with a final block. For a stream that more
// blocks follow, that block's "final" bit is cleared and an empty stored
// block brings the stream to a byte boundary, as parallel gzip tools join
// their pieces. zlib's inflate, stopping at every block boundary, tells
// where the last block starts and how many bits of the last byte are unused.
bool JoinableEnd(FileBytes& deflated, std::size_t rawSize) {
    z_stream stream = {};
    if (inflateInit2(&stream, -15) != Z_OK) {
        return false;
    }
    std::unique_ptr<std::uint8_t[]> sink(new (std::nothrow) std::uint8_t[1 << 16]);
    stream.next_in = deflated.data();
    stream.avail_in = static_cast<uInt>(deflated.size());
    std::size_t lastHeaderByte = 0;
    int lastHeaderBit = 0;
    int unusedAtEnd = -1;
    int result = Z_OK;
    while (sink && result == Z_OK) {
        stream.next_out = sink.get();
        stream.avail_out = 1 << 16;
        result = inflate(&stream, Z_BLOCK);
        if (result != Z_OK || (stream.data_type & 128) == 0) {
            continue;
        }
        // At a block boundary. After the last block: the stream ends here.
        const int unused = stream.data_type & 7;
        if ((stream.data_type & 64) != 0) {
            if (stream.total_in == deflated.size()) {
                unusedAtEnd = unused;
            }
            break;
        }
        // Before another block: its header starts at the next unread bit.
        const std::size_t consumed = stream.total_in;
        lastHeaderByte = unused > 0 ? consumed - 1 : consumed;
        lastHeaderBit = unused > 0 ? 8 - unused : 0;
    }
    const bool whole = unusedAtEnd >= 0 && stream.total_out == rawSize;
    inflateEnd(&stream);
    if (!whole || deflated.empty()) {
        return false;
    }
    deflated[lastHeaderByte] &= static_cast<std::uint8_t>(~(1u << lastHeaderBit));
    // The unused bits are zeros; an empty stored block is three zero bits,
    // then zeros up to the byte boundary, then its length 0 and the length's
    // complement.
    deflated.back() &= static_cast<std::uint8_t>(0xFFu >> unusedAtEnd);
    if (unusedAtEnd < 3) {
        deflated.push_back(0);
    }
    deflated.insert(deflated.end(), {0x00, 0x00, 0xFF, 0xFF});
    return true;
}

}  // namespace

bool EncodePng(const Bitmap& bitmap, FileBytes& file, std::string& why) {
    if (bitmap.GetBitsPerPixel() != 32) {
        return Fail(why, "only 32-bit pictures can be written as PNG");
    }
    const std::size_t width = static_cast<std::size_t>(bitmap.GetWidth());
    const std::size_t height = static_cast<std::size_t>(bitmap.GetHeight());
    if (width == 0 || height == 0) {
        return Fail(why, "encoding the PNG file failed: a PNG picture has at least one pixel");
    }
    const std::size_t line = 4 * width + 1;
    const std::size_t total = line * height;
    std::unique_ptr<std::uint8_t[]> filtered(new (std::nothrow) std::uint8_t[total + 1]);
    if (!filtered) {
        return Fail(why, "encoding the PNG file failed: out of memory");
    }

    Band bands[2];
    const bool banded = total >= kBandedBytes && height >= 2 && ThreadCount() > 1;
    bands[0].rows = banded ? std::max<std::size_t>(1, height * kTopBandPercent / 100) : height;
    bands[1].firstRow = bands[0].rows;
    bands[1].rows = height - bands[0].rows;
    const int count = banded ? 2 : 1;
    ParallelFor(count, [&](int b) {
        Band& band = bands[b];
        std::uint8_t* start = filtered.get() + band.firstRow * line;
        const std::size_t size = band.rows * line;
        // Nothing may leave a worker thread but the result.
        try {
            band.ok = FilterBand(bitmap, band, start) && DeflateBand(band, start, size) &&
                      (b == count - 1 || JoinableEnd(band.deflated, size));
        } catch (const std::bad_alloc&) {
            band.ok = false;
        }
    });
    if (!bands[0].ok || (banded && !bands[1].ok)) {
        return Fail(why, "encoding the PNG file failed: out of memory");
    }
    filtered.reset();

    try {
        std::size_t streamBytes = 2 + 4;
        for (int b = 0; b < count; ++b) {
            streamBytes += bands[b].deflated.size();
        }
        file.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
        file.reserve(streamBytes + (streamBytes / kChunkData + 1) * 12 + 128);
        std::vector<std::uint8_t> header;
        PutBig32(header, static_cast<std::uint32_t>(width));
        PutBig32(header, static_cast<std::uint32_t>(height));
        header.insert(header.end(),
                      {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filters, no interlace
        PutChunk(file, "IHDR", header.data(), header.size());
        if (bitmap.HasAlpha()) {
            const std::uint8_t significant[4] = {8, 8, 8, 8};
            PutChunk(file, "sBIT", significant, 4);
        }
        // The zlib stream: header (deflate, 32 KiB window, default level), the
        // bands' blocks, and the sum of all the data.
        IdatWriter idat(file);
        const std::uint8_t zlibHeader[2] = {0x78, 0x9C};
        idat.Add(zlibHeader, 2);
        std::uint32_t adler = bands[0].adler;
        for (int b = 0; b < count; ++b) {
            idat.Add(bands[b].deflated.data(), bands[b].deflated.size());
            bands[b].deflated = FileBytes();
            if (b > 0) {
                adler = static_cast<std::uint32_t>(adler32_combine(
                    adler, bands[b].adler, static_cast<z_off_t>(bands[b].rows * line)));
            }
        }
        std::vector<std::uint8_t> sum;
        PutBig32(sum, adler);
        idat.Add(sum.data(), sum.size());
        idat.Finish();
        PutChunk(file, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
        return Fail(why, "encoding the PNG file failed: out of memory");
    }
    return true;
}

}  // namespace vellum

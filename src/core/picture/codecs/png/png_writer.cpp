// SPDX-License-Identifier: MIT
// Writes 8-bit RGBA PNG files. The rows are filtered here, each with the
// filter that suits it best, and deflated with libdeflate in pieces of about
// a mebibyte, several at once on the pool's threads. The pieces join into one
// zlib stream, and each goes into the file as an IDAT chunk of its own as soon
// as the pieces before it are in: neither the filtered rows nor the deflated
// stream are ever held whole, which spares the fresh memory that costs more
// than the compressing on a large picture.
#include <zlib.h>

#include <libdeflate.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "core/common/thread_pool.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/png/png_private.h"

namespace vellum {

namespace {

// libdeflate has no strategy for filtered image data: on noisy pictures its
// quickest level, which seldom looks for long matches, gives the smallest
// files, on smooth ones a thorough level does. The middle piece decides.
constexpr int kQuickLevel = 1;
constexpr int kThoroughLevel = 8;
// Filtered bytes a piece aims at. Each piece starts with an empty window,
// which costs a few hundred bytes of the file; smaller pieces cost more.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
// An empty stored block, which may bring a piece to a byte boundary, and the
// zlib header and sum around the stream.
constexpr std::size_t kJoinBytes = 5;
constexpr std::size_t kZlibHeaderBytes = 2;
constexpr std::size_t kZlibSumBytes = 4;
// A chunk's length, type and CRC.
constexpr std::size_t kChunkFrameBytes = 12;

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

// Filters rows of the picture into PNG's row format: a filter byte, then
// red, green, blue and alpha.
class RowFilter {
  public:
    explicit RowFilter(const Bitmap& bitmap)
        : m_bitmap(bitmap),
          m_bytes(4 * static_cast<std::size_t>(bitmap.GetWidth())),
          m_work(new std::uint8_t[6 * m_bytes + 1]) {}

    void Filter(std::size_t firstRow, std::size_t rows, std::uint8_t* out) {
        const std::size_t width = m_bytes / 4;
        const bool keepAlpha = m_bitmap.HasAlpha();
        std::uint8_t* previous = m_work.get();
        std::uint8_t* current = previous + m_bytes;
        std::uint8_t* scratch = current + m_bytes;
        const std::uint8_t* const* table = m_bitmap.GetRowTable();
        if (firstRow > 0) {
            RgbaRow(table[firstRow - 1], width, keepAlpha, previous);
        } else {
            std::fill(previous, previous + m_bytes, 0);  // zeros above the top row
        }
        for (std::size_t y = firstRow; y < firstRow + rows; ++y, out += m_bytes + 1) {
            RgbaRow(table[y], width, keepAlpha, current);
            FilterPngRow(current, previous, m_bytes, out, scratch);
            std::swap(previous, current);
        }
    }

  private:
    const Bitmap& m_bitmap;
    std::size_t m_bytes;
    std::unique_ptr<std::uint8_t[]> m_work;
};

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;

Compressor MakeCompressor(int level) {
    Compressor compressor(libdeflate_alloc_compressor(level));
    if (!compressor) {
        throw std::bad_alloc();
    }
    return compressor;
}

// Deflates `data` raw (no zlib header or sum) into `out`; false when that
// fails.
bool Deflate(libdeflate_compressor* compressor, const std::uint8_t* data, std::size_t size,
             FileBytes& out) {
    out.resize(libdeflate_deflate_compress_bound(compressor, size) + kJoinBytes);
    const std::size_t used =
        libdeflate_deflate_compress(compressor, data, size, out.data(), out.size() - kJoinBytes);
    out.resize(used);
    return used > 0;
}

constexpr const char* kOutOfMemory = "out of memory";

// zlib's words for what stopped it.
std::string ZlibReason(const z_stream& stream, int result) {
    if (stream.msg != nullptr) {
        return stream.msg;
    }
    return result == Z_MEM_ERROR ? kOutOfMemory : zError(result);
}

// libdeflate ends every stream with a final block. For a piece that more
// follow, that block's "final" bit is cleared and an empty stored block
// brings the piece to a byte boundary, as parallel gzip tools join their
// pieces. zlib's inflate, stopping at every block boundary, tells where the
// last block starts and how many bits of the last byte are unused. False
// with the reason when the piece cannot be joined.
bool JoinableEnd(FileBytes& deflated, std::size_t rawSize, std::string& why) {
    z_stream stream = {};
    const int started = inflateInit2(&stream, -15);
    if (started != Z_OK) {
        why = "zlib cannot start: " + ZlibReason(stream, started);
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
    if (!sink) {
        why = kOutOfMemory;
    } else if (result != Z_OK && result != Z_STREAM_END) {
        why = "a deflated piece does not inflate back: " + ZlibReason(stream, result);
    } else if (!whole || deflated.empty()) {
        why = "a deflated piece does not inflate back to its rows";
    }
    inflateEnd(&stream);
    if (!why.empty()) {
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

// The picture's rows cut into pieces of whole rows.
struct Pieces {
    std::size_t line = 0;  // filtered bytes a row
    std::size_t height = 0;
    std::size_t rowsEach = 0;
    std::size_t count = 0;

    Pieces(std::size_t width, std::size_t rows)
        : line(4 * width + 1),
          height(rows),
          rowsEach(std::max<std::size_t>(1, kPieceBytes / line)),
          count((rows + rowsEach - 1) / rowsEach) {}

    std::size_t FirstRow(std::size_t piece) const { return piece * rowsEach; }
    std::size_t Rows(std::size_t piece) const {
        return std::min(rowsEach, height - FirstRow(piece));
    }
    std::size_t Bytes(std::size_t piece) const { return Rows(piece) * line; }
};

// The level that makes the smaller stream of the middle piece, both tried at
// once; pictures of one or two pieces take the thorough level.
int ChooseLevel(const Bitmap& bitmap, const Pieces& pieces) {
    if (pieces.count <= 2) {
        return kThoroughLevel;
    }
    const std::size_t middle = pieces.count / 2;
    std::unique_ptr<std::uint8_t[]> sample(new std::uint8_t[pieces.Bytes(middle)]);
    RowFilter(bitmap).Filter(pieces.FirstRow(middle), pieces.Rows(middle), sample.get());
    const int levels[2] = {kQuickLevel, kThoroughLevel};
    std::size_t sizes[2] = {0, 0};
    ParallelFor(2, [&](int which) {
        try {
            FileBytes out;
            if (Deflate(MakeCompressor(levels[which]).get(), sample.get(), pieces.Bytes(middle),
                        out)) {
                sizes[which] = out.size();
            }
        } catch (const std::bad_alloc&) {
        }
    });
    return sizes[0] != 0 && sizes[0] <= sizes[1] ? kQuickLevel : kThoroughLevel;
}

// Hands out the pieces in order to the threads that deflate them, and puts
// the deflated pieces into the file in order, whichever thread finishes
// first: the thread that brings the next piece due writes it, and every piece
// after it that is waiting. A few output blocks more than threads let a
// thread that is ahead go on with its next piece instead of waiting for the
// one before; beyond them it waits until a block is written out.
class PieceLine {
  public:
    PieceLine(FileBytes& file, const Pieces& pieces, std::size_t blocks)
        : m_file(file), m_pieces(pieces), m_done(pieces.count), m_blocksToMake(blocks) {}

    // The next piece to deflate and a block for its output; false when
    // there is none left or a piece failed.
    bool Take(std::size_t& piece, FileBytes& out) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] {
            return m_failed || m_nextToTake == m_pieces.count || !m_spares.empty() ||
                   m_blocksToMake > 0;
        });
        if (m_failed || m_nextToTake == m_pieces.count) {
            return false;
        }
        piece = m_nextToTake++;
        if (!m_spares.empty()) {
            out = std::move(m_spares.back());
            m_spares.pop_back();
        } else {
            --m_blocksToMake;  // `out` grows into a new one
        }
        return true;
    }

    // The first failure's reason; later ones only follow from it.
    void Fail(const std::string& why) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_failed) {
            m_failed = true;
            m_why = why;
        }
        m_changed.notify_all();
    }

    // Hands in a deflated piece with the Adler-32 sum of its raw bytes.
    void Give(std::size_t piece, FileBytes out, std::uint32_t adler) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done[piece] = Done{std::move(out), adler, true};
        while (!m_failed && m_nextToWrite < m_pieces.count && m_done[m_nextToWrite].ready) {
            Done& next = m_done[m_nextToWrite];
            WriteChunk(m_nextToWrite, next);
            next.deflated.clear();
            m_spares.push_back(std::move(next.deflated));
            ++m_nextToWrite;
        }
        m_changed.notify_all();
    }

    bool Finished() const { return !m_failed && m_nextToWrite == m_pieces.count; }
    // Why it did not finish; read after every thread is done.
    const std::string& Why() const { return m_why; }

  private:
    struct Done {
        FileBytes deflated;
        std::uint32_t adler = 1;
        bool ready = false;
    };

    // One IDAT chunk: the zlib header before the first piece, the stream's
    // sum after the last.
    void WriteChunk(std::size_t piece, const Done& done) {
        const bool first = piece == 0;
        const bool last = piece + 1 == m_pieces.count;
        m_adler = first ? done.adler
                        : static_cast<std::uint32_t>(adler32_combine(
                              m_adler, done.adler, static_cast<z_off_t>(m_pieces.Bytes(piece))));
        const std::size_t length =
            done.deflated.size() + (first ? kZlibHeaderBytes : 0) + (last ? kZlibSumBytes : 0);
        PutBig32(m_file, static_cast<std::uint32_t>(length));
        const std::size_t start = m_file.size();
        m_file.insert(m_file.end(), {'I', 'D', 'A', 'T'});
        if (first) {
            m_file.insert(m_file.end(), {0x78, 0x9C});  // deflate, 32 KiB window, default level
        }
        m_file.insert(m_file.end(), done.deflated.begin(), done.deflated.end());
        if (last) {
            PutBig32(m_file, m_adler);
        }
        PutBig32(m_file, libdeflate_crc32(0, m_file.data() + start, length + 4));
    }

    FileBytes& m_file;
    const Pieces& m_pieces;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Done> m_done;
    std::vector<FileBytes> m_spares;  // output blocks written out, to be reused
    std::size_t m_blocksToMake;       // output blocks not made yet
    std::size_t m_nextToTake = 0;
    std::size_t m_nextToWrite = 0;
    std::uint32_t m_adler = 1;
    bool m_failed = false;
    std::string m_why;
};

// One thread's share: filters and deflates pieces until none is left.
void DeflatePieces(const Bitmap& bitmap, const Pieces& pieces, int level, PieceLine& line) {
    RowFilter filter(bitmap);
    const Compressor compressor = MakeCompressor(level);
    std::unique_ptr<std::uint8_t[]> filtered(new std::uint8_t[pieces.Bytes(0)]);
    std::size_t piece = 0;
    FileBytes out;
    std::string why;
    while (line.Take(piece, out)) {
        const std::size_t size = pieces.Bytes(piece);
        filter.Filter(pieces.FirstRow(piece), pieces.Rows(piece), filtered.get());
        if (!Deflate(compressor.get(), filtered.get(), size, out)) {
            line.Fail("libdeflate could not compress rows " +
                      std::to_string(pieces.FirstRow(piece)) + " to " +
                      std::to_string(pieces.FirstRow(piece) + pieces.Rows(piece) - 1) +
                      " into the room it asked for");
            return;
        }
        if (piece + 1 < pieces.count && !JoinableEnd(out, size, why)) {
            line.Fail(why);
            return;
        }
        line.Give(piece, std::move(out), libdeflate_adler32(1, filtered.get(), size));
        out = FileBytes();
    }
}

// The file's size at most: the headers and every piece at libdeflate's bound.
std::size_t FileBound(const Pieces& pieces) {
    std::size_t bytes = 128;
    for (std::size_t piece = 0; piece < pieces.count; ++piece) {
        bytes += libdeflate_deflate_compress_bound(nullptr, pieces.Bytes(piece)) + kJoinBytes +
                 kChunkFrameBytes;
    }
    return bytes + kZlibHeaderBytes + kZlibSumBytes;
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
    const Pieces pieces(width, height);
    try {
        file.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
        file.reserve(FileBound(pieces));  // address space only, until written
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

        const int level = ChooseLevel(bitmap, pieces);
        const int threads = static_cast<int>(std::min<std::size_t>(ThreadCount(), pieces.count));
        PieceLine line(file, pieces, 2 * static_cast<std::size_t>(threads));
        ParallelFor(threads, [&](int) {
            // Nothing may leave a worker thread.
            try {
                DeflatePieces(bitmap, pieces, level, line);
            } catch (const std::bad_alloc&) {
                line.Fail(kOutOfMemory);
            } catch (const std::exception& error) {
                line.Fail(error.what());
            }
        });
        if (!line.Finished()) {
            return Fail(why, "encoding the PNG file failed: " + line.Why());
        }
        PutChunk(file, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
        return Fail(why, std::string("encoding the PNG file failed: ") + kOutOfMemory);
    }
    return true;
}

}  // namespace vellum

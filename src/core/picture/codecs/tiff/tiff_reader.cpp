// SPDX-License-Identifier: MIT
// TIFF files through libtiff, first image only. The common layouts (bilevel,
// grey, palette and RGB at 1, 2, 4, 8 or 16 bits a sample, with or without
// an alpha sample, in strips or tiles, contiguous or in separate planes) are
// read sample by sample as stored, so alpha never touches the colours. Other
// photometrics (YCbCr, CMYK, Lab, LogLuv ...) go through libtiff's RGBA
// interface and come out opaque.
//
// Row 0 of the bitmap is the picture's top row whatever the Orientation
// field says. Samples wider than 8 bits keep their high byte; narrower ones
// are scaled to 0..255. Associated (premultiplied) alpha is divided out,
// since the bitmap holds straight colours; an extra sample the file does not
// declare as alpha is ignored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/tiff/tiff_memory_stream.h"
#include "core/picture/picture_limits.h"

namespace vellum {

namespace {

// The four ways the hand-read path turns a sample into colour. Every photometric other than
// white-is-zero, palette and RGB is filed as kMinIsBlack here. ReadableByHand decides on its own
// whether the file is read by hand at all.
enum class ColourKind { kMinIsBlack, kMinIsWhite, kPalette, kRgb };

struct TiffLayout {
    // Width and height have no libtiff default, so they stay 0 when the file lacks them.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bitsPerSample = 1;
    std::uint16_t samplesPerPixel = 1;
    std::uint16_t photometric = 0;
    std::uint16_t planarConfig = PLANARCONFIG_CONTIG;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    ColourKind kind = ColourKind::kMinIsBlack;
    // This is 3 only for RGB and 1 otherwise. Together with hasAlpha it gives the number of
    // samples a pixel is decoded from; any further samples are skipped.
    int colourSamples = 1;
    // Both flags describe only the first extra sample.
    bool hasAlpha = false;
    bool associatedAlpha = false;
};

// These are exactly the depths that SampleAt unpacks and ToByte scales.
bool SupportedDepth(std::uint16_t bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

void ReadLayout(TIFF* tiff, TiffLayout& layout) {
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samplesPerPixel);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &layout.planarConfig);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &layout.sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &layout.orientation);
    // A file without a Photometric field is judged by its sample count: three or more samples read
    // as RGB, fewer as black-is-zero grey.
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric) != 1) {
        layout.photometric = layout.samplesPerPixel >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    }
    std::uint16_t extraCount = 0;
    std::uint16_t* extraKinds = nullptr;
    // Only the first extra sample is looked at. If that sample is unspecified, hasAlpha stays
    // false even when a later extra sample is alpha.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
    if (extraCount > 0 && extraKinds != nullptr) {
        layout.hasAlpha =
            extraKinds[0] == EXTRASAMPLE_ASSOCALPHA || extraKinds[0] == EXTRASAMPLE_UNASSALPHA;
        layout.associatedAlpha = extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    // Only RGB gets three colour samples. For grey and palette pictures the second sample is
    // therefore taken as alpha by SamplePlacer.
    switch (layout.photometric) {
        case PHOTOMETRIC_MINISWHITE:
            layout.kind = ColourKind::kMinIsWhite;
            break;
        case PHOTOMETRIC_PALETTE:
            layout.kind = ColourKind::kPalette;
            break;
        case PHOTOMETRIC_RGB:
            layout.kind = ColourKind::kRgb;
            layout.colourSamples = 3;
            break;
        default:
            layout.kind = ColourKind::kMinIsBlack;
            break;
    }
}

// True when the samples can be read as stored; the rest goes through the
// RGBA interface.
bool ReadableByHand(const TiffLayout& layout) {
    const bool knownPhotometric = layout.photometric == PHOTOMETRIC_MINISWHITE ||
                                  layout.photometric == PHOTOMETRIC_MINISBLACK ||
                                  layout.photometric == PHOTOMETRIC_PALETTE ||
                                  layout.photometric == PHOTOMETRIC_RGB;
    const bool unsignedSamples =
        layout.sampleFormat == SAMPLEFORMAT_UINT || layout.sampleFormat == SAMPLEFORMAT_VOID;
    // A 16-bit palette picture fails this test and goes to the RGBA path.
    const bool depthOk = SupportedDepth(layout.bitsPerSample) &&
                         (layout.kind != ColourKind::kPalette || layout.bitsPerSample <= 8);
    // The pixel must hold every sample Place will be given. For example, RGB with alpha needs at
    // least 4 samples; an RGB file with 2 samples a pixel goes to the RGBA path.
    return knownPhotometric && unsignedSamples && depthOk &&
           layout.samplesPerPixel >= layout.colourSamples + (layout.hasAlpha ? 1 : 0) &&
           (layout.planarConfig == PLANARCONFIG_CONTIG ||
            layout.planarConfig == PLANARCONFIG_SEPARATE);
}

std::string LibraryReason(const TiffMemoryFile& file, const char* fallback) {
    // Uses the error the memory file recorded from libtiff when there is one, and the fixed text
    // otherwise.
    return file.HasError() ? file.Reason() : std::string(fallback);
}

// Palette entries as blue, green, red bytes. Most files hold 16-bit
// entries; some writers put 8-bit values in them, which are taken as they are.
bool ReadPalette(TIFF* tiff, std::uint16_t bits, std::vector<std::uint8_t>& bgr, std::string& why) {
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) != 1 || red == nullptr ||
        green == nullptr || blue == nullptr) {
        why = "the TIFF palette picture has no colour map";
        return false;
    }
    // The colour map has 1 << bits entries in each channel, for example 256 at 8 bits.
    const std::size_t entries = std::size_t{1} << bits;
    // One entry above 255 marks the whole map as 16-bit, and then every entry keeps its high byte,
    // so 0xFF00 becomes 0xFF. A map with all values at most 255 is copied as it is, so 200 stays
    // 200.
    bool sixteenBit = false;
    for (std::size_t i = 0; i < entries; ++i) {
        if (red[i] > 255 || green[i] > 255 || blue[i] > 255) {
            sixteenBit = true;
            break;
        }
    }
    const int shift = sixteenBit ? 8 : 0;
    // Three bytes an entry, in the same blue, green, red order as the bitmap's pixel bytes, so
    // Place copies them straight across.
    bgr.resize(entries * 3);
    for (std::size_t i = 0; i < entries; ++i) {
        bgr[3 * i + 0] = static_cast<std::uint8_t>(blue[i] >> shift);
        bgr[3 * i + 1] = static_cast<std::uint8_t>(green[i] >> shift);
        bgr[3 * i + 2] = static_cast<std::uint8_t>(red[i] >> shift);
    }
    return true;
}

// Sample `index` of a row of packed samples, most significant bits first for
// depths below 8, in the machine's byte order at 16 bits (libtiff swaps).
unsigned SampleAt(const std::uint8_t* row, std::size_t index, std::uint16_t bits) {
    switch (bits) {
        case 16: {
            std::uint16_t value;
            // Copied through memcpy because row + 2 * index need not be aligned for a 16-bit load.
            std::memcpy(&value, row + 2 * index, 2);
            return value;
        }
        case 8:
            return row[index];
        default: {
            // At 4 bits, index 3 gives bit 12, so byte row[1] with shift 8 - 4 - 4 = 0, which is
            // the low nibble. At 2 bits, index 1 gives bit 2, so row[0] with shift 4, which is
            // bits 5 and 4.
            const std::size_t bit = index * bits;
            const unsigned byte = row[bit / 8];
            const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
            return (byte >> shift) & ((1u << bits) - 1);
        }
    }
}

// At 16 bits the high byte is kept, so 0xABCD gives 0xAB. Below 8 bits the largest value is scaled
// to 255: 4-bit 10 gives 10 * 255 / 15 = 170, and 1-bit 1 gives 255.
std::uint8_t ToByte(unsigned value, std::uint16_t bits) {
    switch (bits) {
        case 16:
            return static_cast<std::uint8_t>(value >> 8);
        case 8:
            return static_cast<std::uint8_t>(value);
        default:
            return static_cast<std::uint8_t>(value * 255 / ((1u << bits) - 1));
    }
}

// Puts sample `sample` of a pixel, as stored in the file, into the pixel's
// blue, green, red, alpha bytes.
struct SamplePlacer {
    const TiffLayout& layout;
    const std::vector<std::uint8_t>& palette;

    void Place(std::uint8_t* pixel, int sample, unsigned value) const {
        // Any sample index at or past colourSamples is alpha and goes to byte 3: sample 1 for
        // grey, sample 3 for RGB. DecodeSamples only passes indices below usedSamples.
        if (sample >= layout.colourSamples) {
            pixel[3] = ToByte(value, layout.bitsPerSample);
            return;
        }
        switch (layout.kind) {
            case ColourKind::kPalette:
                // The value is below 1 << bitsPerSample, so it stays inside the palette that
                // ReadPalette built for the same depth.
                pixel[0] = palette[3 * value + 0];
                pixel[1] = palette[3 * value + 1];
                pixel[2] = palette[3 * value + 2];
                break;
            case ColourKind::kMinIsWhite:
                // Inverted after scaling, so a 1-bit 0 becomes 255, which is white.
                pixel[0] = pixel[1] = pixel[2] =
                    static_cast<std::uint8_t>(255 - ToByte(value, layout.bitsPerSample));
                break;
            case ColourKind::kMinIsBlack:
                pixel[0] = pixel[1] = pixel[2] = ToByte(value, layout.bitsPerSample);
                break;
            case ColourKind::kRgb:
                // Red, sample 0, goes to byte 2 and blue, sample 2, to byte 0, giving the bitmap's
                // blue, green, red order.
                pixel[2 - sample] = ToByte(value, layout.bitsPerSample);
                break;
        }
    }
};

// Geometry of the pieces the samples are stored in: strips are pieces as
// wide as the picture.
struct Pieces {
    bool tiled = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The decoded size of one piece as libtiff reports it. DecodeSamples sizes its only buffer
    // from it.
    tmsize_t bytes = 0;
};

bool ReadPieces(TIFF* tiff, const TiffLayout& layout, Pieces& pieces, std::string& why) {
    pieces.tiled = TIFFIsTiled(tiff) != 0;
    if (pieces.tiled) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &pieces.width);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &pieces.height);
        pieces.bytes = TIFFTileSize(tiff);
    } else {
        std::uint32_t rowsPerStrip = 0;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        pieces.width = layout.width;
        // A RowsPerStrip of 0, or one larger than the picture, means a single strip for all rows.
        // For example, height 100 with 500 rows a strip gives pieces 100 high.
        pieces.height = rowsPerStrip == 0 ? layout.height : std::min(rowsPerStrip, layout.height);
        pieces.bytes = TIFFStripSize(tiff);
    }
    // A zero width or height would keep DecodeSamples' loops from advancing, since they step by
    // these sizes.
    if (pieces.width == 0 || pieces.height == 0 || pieces.bytes <= 0) {
        why = "the TIFF file has no valid strip or tile layout";
        return false;
    }
    // This caps the single buffer that DecodeSamples allocates.
    if (pieces.bytes > kMaxTiffSingleAllocation) {
        why = "a strip or tile of the TIFF file is too large";
        return false;
    }
    return true;
}

// Reads each piece plane by plane, then top to bottom and left to right, into one reused buffer.
// Its samples are placed straight into the bitmap's rows. It relies on ReadableByHand having
// accepted the layout and on the bitmap having been created at the picture's size.
bool DecodeSamples(TIFF* tiff, TiffMemoryFile& file, const TiffLayout& layout, Bitmap& bitmap,
                   std::string& why) {
    // Stays empty for kinds other than palette; Place reads it only for kPalette.
    std::vector<std::uint8_t> palette;
    if (layout.kind == ColourKind::kPalette &&
        !ReadPalette(tiff, layout.bitsPerSample, palette, why)) {
        return false;
    }
    Pieces pieces;
    if (!ReadPieces(tiff, layout, pieces, why)) {
        return false;
    }
    const int usedSamples = layout.colourSamples + (layout.hasAlpha ? 1 : 0);
    const bool separate = layout.planarConfig == PLANARCONFIG_SEPARATE;
    // With separate planes only the first usedSamples planes are decoded, each giving one sample a
    // pixel. Planes of undeclared extra samples are never read.
    const int planes = separate ? usedSamples : 1;
    const std::uint64_t samplesPerPiecePixel = separate ? 1 : layout.samplesPerPixel;
    // Bytes in one row of a piece, rounded up to a whole byte. A width of 10 in RGB at 4 bits
    // gives (10*3*4+7)/8 = 15 when contiguous and (10*4+7)/8 = 5 in separate planes.
    const std::uint64_t rowBytes =
        (std::uint64_t{pieces.width} * samplesPerPiecePixel * layout.bitsPerSample + 7) / 8;
    const SamplePlacer placer{layout, palette};
    std::uint8_t* const* rows = bitmap.GetRowTable();
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(pieces.bytes));

    for (int plane = 0; plane < planes; ++plane) {
        for (std::uint32_t top = 0; top < layout.height; top += pieces.height) {
            for (std::uint32_t left = 0; left < layout.width; left += pieces.width) {
                const auto planeIndex = static_cast<std::uint16_t>(plane);
                // The piece's top-left corner and plane are turned into libtiff's piece number,
                // and that piece is decoded into the buffer.
                const tmsize_t got =
                    pieces.tiled
                        ? TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, left, top, 0, planeIndex),
                                              buffer.data(), pieces.bytes)
                        : TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, top, planeIndex),
                                               buffer.data(), pieces.bytes);
                if (got < 0) {
                    why = LibraryReason(file, "a strip or tile of the TIFF file cannot be read");
                    return false;
                }
                // Edge pieces are clipped to the picture. With height 100 and strips of 32, the
                // piece at top 96 gives 4 rows. Tiles past the right edge give fewer columns, but
                // their rows keep the full tile width in rowBytes.
                const std::uint32_t rowCount = std::min(pieces.height, layout.height - top);
                const std::uint32_t columnCount = std::min(pieces.width, layout.width - left);
                // A decode that yields fewer bytes than the used rows need stops the read, so rows
                // are never taken from beyond the decoded bytes.
                if (static_cast<std::uint64_t>(got) < rowBytes * rowCount) {
                    why = "a strip or tile of the TIFF file holds fewer rows than it should";
                    return false;
                }
                for (std::uint32_t r = 0; r < rowCount; ++r) {
                    const std::uint8_t* source = buffer.data() + rowBytes * r;
                    // Each pixel is 4 bytes, so the row write starts at byte 4 * left of the
                    // bitmap row.
                    std::uint8_t* pixel = rows[top + r] + std::size_t{4} * left;
                    for (std::uint32_t c = 0; c < columnCount; ++c, pixel += 4) {
                        if (separate) {
                            // In separate planes the plane number is the sample index, so each
                            // pass over a plane fills one kind of byte in every pixel.
                            placer.Place(pixel, plane, SampleAt(source, c, layout.bitsPerSample));
                            continue;
                        }
                        // A contiguous pixel's samples start at c * samplesPerPixel. Samples past
                        // usedSamples are stepped over by this stride.
                        const std::size_t first = std::size_t{c} * layout.samplesPerPixel;
                        for (int s = 0; s < usedSamples; ++s) {
                            placer.Place(pixel, s,
                                         SampleAt(source, first + static_cast<std::size_t>(s),
                                                  layout.bitsPerSample));
                        }
                    }
                }
            }
        }
    }
    return true;
}

std::uint8_t Unpremultiply(std::uint8_t colour, std::uint8_t alpha) {
    // Rounds to the nearest value and clamps. Colour 64 with alpha 128 gives (16320+64)/128 = 128;
    // colour 200 with alpha 100 gives 510, clamped to 255. The alpha must not be 0.
    const unsigned straight = (colour * 255u + alpha / 2u) / alpha;
    return static_cast<std::uint8_t>(std::min(straight, 255u));
}

void FinishAlpha(const TiffLayout& layout, Bitmap& bitmap) {
    std::uint8_t* const* rows = bitmap.GetRowTable();
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        std::uint8_t* pixel = rows[y];
        for (int x = 0; x < bitmap.GetWidth(); ++x, pixel += 4) {
            // Without alpha, Place never writes byte 3, so it is made opaque here.
            if (!layout.hasAlpha) {
                pixel[3] = 255;
            } else if (layout.associatedAlpha && pixel[3] != 0) {
                for (int i = 0; i < 3; ++i) {
                    pixel[i] = Unpremultiply(pixel[i], pixel[3]);
                }
            }
        }
    }
}

// Puts the first stored row at the bottom and/or the first stored column at
// the right, as the Orientation field says, so that row 0 is the top row.
// The transposed orientations (5 to 8) are taken as their unrotated
// counterparts, as libtiff's RGBA interface takes them.
void ApplyOrientation(std::uint16_t orientation, Bitmap& bitmap) {
    const bool mirror = orientation == ORIENTATION_TOPRIGHT ||
                        orientation == ORIENTATION_BOTRIGHT ||
                        orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
    const bool upsideDown =
        orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
        orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
    std::uint8_t* const* rows = bitmap.GetRowTable();
    const int width = bitmap.GetWidth();
    const int height = bitmap.GetHeight();
    // Swaps pixels 4 bytes at a time from both ends of each row; the middle column of an odd width
    // stays where it is.
    if (mirror) {
        for (int y = 0; y < height; ++y) {
            for (int left = 0, right = width - 1; left < right; ++left, --right) {
                std::swap_ranges(rows[y] + 4 * left, rows[y] + 4 * left + 4, rows[y] + 4 * right);
            }
        }
    }
    // Swaps whole rows end for end. The mirror and the flip touch different axes, so their order
    // does not change the result. Orientations in neither list leave the bitmap unchanged.
    if (upsideDown) {
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(rows[top], rows[top] + 4 * std::size_t(width), rows[bottom]);
        }
    }
}

// libtiff's RGBA interface for the photometrics not read by hand. It writes
// the whole raster bottom row first, which is how the bitmap's block stores
// its rows, so it fills the block in place.
bool DecodeThroughRgba(TIFF* tiff, TiffMemoryFile& file, const TiffLayout& layout, Bitmap& bitmap,
                       std::string& why) {
    char message[1024] = {};
    // TIFFRGBAImageOK writes its reason into message; the fixed text is used when it leaves that
    // empty.
    if (TIFFRGBAImageOK(tiff, message) != 1) {
        why = message[0] != '\0' ? message : "this kind of TIFF file is not supported";
        return false;
    }
    // Created without alpha, to match the opaque result written below.
    if (!bitmap.TryCreate(static_cast<int>(layout.width), static_cast<int>(layout.height), 32,
                          false, why)) {
        return false;
    }
    // The raster starts at the bitmap's last row, which is the start of a block stored bottom row
    // first. ORIENTATION_BOTLEFT puts the picture's bottom row there, so row 0 ends up as the top
    // row.
    auto* raster = reinterpret_cast<std::uint32_t*>(bitmap.GetRowTable()[layout.height - 1]);
    if (TIFFReadRGBAImageOriented(tiff, layout.width, layout.height, raster, ORIENTATION_BOTLEFT,
                                  1) != 1) {
        why = LibraryReason(file, "the TIFF picture cannot be decoded");
        return false;
    }
    const std::size_t count = std::size_t{layout.width} * layout.height;
    // Each packed value is read before its own 4 bytes are rewritten as blue, green, red, 255, so
    // the in-place rewrite loses nothing.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t packed = raster[i];
        std::uint8_t* pixel = reinterpret_cast<std::uint8_t*>(raster + i);
        pixel[0] = static_cast<std::uint8_t>(TIFFGetB(packed));
        pixel[1] = static_cast<std::uint8_t>(TIFFGetG(packed));
        pixel[2] = static_cast<std::uint8_t>(TIFFGetR(packed));
        pixel[3] = 255;
    }
    return true;
}

}  // namespace

bool ReadTiff(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why) {
    try {
        TiffMemoryFile file(data, size);
        if (!file.Open()) {
            why = file.Reason();
            return false;
        }
        TIFF* tiff = file.Handle();
        TiffLayout layout;
        ReadLayout(tiff, layout);
        // The size is checked before any bitmap memory is asked for.
        if (!PictureSizeAllowed(layout.width, layout.height, why)) {
            return false;
        }
        if (!ReadableByHand(layout)) {
            // This path creates its own bitmap. It skips FinishAlpha and ApplyOrientation, since
            // libtiff has already oriented the raster and it is opaque.
            return DecodeThroughRgba(tiff, file, layout, bitmap, why);
        }
        if (!bitmap.TryCreate(static_cast<int>(layout.width), static_cast<int>(layout.height), 32,
                              layout.hasAlpha, why)) {
            return false;
        }
        if (!DecodeSamples(tiff, file, layout, bitmap, why)) {
            return false;
        }
        // Alpha is finished only after every sample is placed. Orientation comes last, so it moves
        // finished pixels.
        FinishAlpha(layout, bitmap);
        ApplyOrientation(layout.orientation, bitmap);
        return true;
    } catch (const std::exception& error) {
        // Exceptions that carry a text pass it on as the reason; anything else is reported as
        // running out of memory.
        why = error.what();
    } catch (...) {
        why = "out of memory for the TIFF picture";
    }
    return false;
}

}  // namespace vellum

// SPDX-License-Identifier: MIT
#include "support/dialog_session.h"

#include "core/picture/codecs/codec.h"
#include "core/picture/picture_files.h"

namespace vellum {

// Members are built in declaration order (m_dir, m_ui, m_dialog, m_main), so m_ui exists before
// the dialog and the main window take it. m_main gets the dialog as its handler, and OnInitDialog
// then runs once, as when a real window opens.
DialogSession::DialogSession() : m_dialog(m_ui), m_main(m_ui, kMainTemplate, m_dialog) {
    m_dialog.OnInitDialog(m_main);
}

DialogSession::~DialogSession() = default;

std::string DialogSession::WritePicture(const std::string& name, int width, int height,
                                        const std::function<std::uint32_t(int, int)>& colour) {
    // The bitmap is 32-bit and not flagged for alpha, so each pixel takes four bytes in blue,
    // green, red, alpha order.
    Bitmap bitmap;
    bitmap.Create(width, height, 32, false);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.GetRowTable()[y];
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            // The low byte of 0xRRGGBB is blue. For example, colour 0x112233 writes the bytes 33
            // 22 11 FF.
            row[4 * x + 0] = static_cast<std::uint8_t>(c);
            row[4 * x + 1] = static_cast<std::uint8_t>(c >> 8);
            row[4 * x + 2] = static_cast<std::uint8_t>(c >> 16);
            // Alpha is always 255, so only the colour callback decides what differs between
            // pictures.
            row[4 * x + 3] = 255;
        }
    }
    const std::string path = m_dir.File(name);
    WritePictureFile(path, EncodeBmp, bitmap);
    return path;
}

std::string DialogSession::WriteTestPicture(const std::string& name, int width, int height) {
    return WritePicture(name, width, height, [](int x, int y) {
        const std::uint32_t r = (x * 37 + y * 11) % 256;
        const std::uint32_t g = (x * x * 13 + y * 71) % 256;
        // The blue term can go negative once x grows. With x = 7 and y = 0, 200 - 203 = -3, and -3
        // % 256 is -3 in C++. Adding 256 and reducing again gives 253. With the default width of
        // 7, x stops at 6 and the term stays positive.
        const std::uint32_t b = ((200 - x * 29 + y * y * 7) % 256 + 256) % 256;
        return (r << 16) | (g << 8) | b;
    });
}

std::string DialogSession::WriteFilter(const std::string& name, const std::string& text) {
    return m_dir.Write(name, text);
}

void DialogSession::ReadPicture(const std::string& path, Bitmap& bitmap) {
    PictureReader().ReadFile(path, bitmap);
}

// The bytes are copied row by row, top row first, and each row gives exactly 4 * width bytes. Any
// bytes past that in a row are left out, so two bitmaps of equal size compare by their pixels
// alone.
std::vector<std::uint8_t> DialogSession::Pixels(const Bitmap& bitmap) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        const std::uint8_t* row = bitmap.GetRowTable()[y];
        pixels.insert(pixels.end(), row, row + 4 * bitmap.GetWidth());
    }
    return pixels;
}

}  // namespace vellum

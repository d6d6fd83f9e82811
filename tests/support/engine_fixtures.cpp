// SPDX-License-Identifier: MIT
#include "support/engine_fixtures.h"

#include <stdexcept>

namespace vellum {

Bitmap MakePicture(int width, int height, const std::vector<Rgb>& pixels) {
    // The count is worked out in size_t, so width * height cannot overflow int here. A 3 x 2
    // picture needs exactly 6 entries, or the call throws.
    if (pixels.size() != static_cast<std::size_t>(width) * height) {
        throw std::invalid_argument("MakePicture: wrong number of pixels");
    }
    Bitmap picture;
    picture.Create(width, height, 32, false);
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* pixel = picture.GetRowTable()[y];
        // i walks the whole vector row by row while pixel moves 4 bytes at a time through the
        // current row.
        for (int x = 0; x < width; ++x, ++i, pixel += 4) {
            // The bytes are stored as blue, green, red, which is the order PixelAt reads back.
            pixel[0] = pixels[i].b;
            pixel[1] = pixels[i].g;
            pixel[2] = pixels[i].r;
            // Byte 3 gets the marker value, so AlphaUntouched can later detect any write to it.
            pixel[3] = kFixtureAlpha;
        }
    }
    return picture;
}

Rgb PixelAt(const Bitmap& picture, int x, int y) {
    const std::uint8_t* pixel = picture.GetRowTable()[y] + 4 * x;
    // The bytes are read in the reverse of the order MakePicture wrote them, which gives red,
    // green, blue.
    return {pixel[2], pixel[1], pixel[0]};
}

std::vector<Rgb> AllPixels(const Bitmap& picture) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            pixels.push_back(PixelAt(picture, x, y));
        }
    }
    return pixels;
}

// This returns false at the first pixel whose byte 3 differs from kFixtureAlpha. An empty picture
// returns true.
bool AlphaUntouched(const Bitmap& picture) {
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            if (picture.GetRowTable()[y][4 * x + 3] != kFixtureAlpha) {
                return false;
            }
        }
    }
    return true;
}

namespace {

// Each call appends one string to the factory's shared events vector. The destructor adds
// "destroy", so the moment a pass releases its receiver shows up in order.
class RecordingReceiver : public ProgressReceiver {
  public:
    explicit RecordingReceiver(std::vector<std::string>& events) : m_events(events) {}
    ~RecordingReceiver() override { m_events.push_back("destroy"); }
    void SetRange(int low, int high) override {
        m_events.push_back("range " + std::to_string(low) + " " + std::to_string(high));
    }
    void Show() override { m_events.push_back("show"); }
    void SetPos(int position) override { m_events.push_back("pos " + std::to_string(position)); }

  private:
    std::vector<std::string>& m_events;
};

}  // namespace

std::unique_ptr<ProgressReceiver> RecordingProgressFactory::CreateProgress() {
    // "create" is logged before the receiver exists, so it always comes before that receiver's own
    // events.
    events.push_back("create");
    return std::make_unique<RecordingReceiver>(events);
}

// The range top is total / 100, and there is one "pos" for each 100 lines started. For total =
// 250: create, range 0 2, show, pos 0, pos 1, pos 2, destroy. For total = 0 there is no pos at
// all.
std::vector<std::string> ExpectedProgress(long long total) {
    std::vector<std::string> events = {"create", "range 0 " + std::to_string(total / 100), "show"};
    for (long long done = 0; done < total; done += 100) {
        events.push_back("pos " + std::to_string(done / 100));
    }
    events.push_back("destroy");
    return events;
}

}  // namespace vellum

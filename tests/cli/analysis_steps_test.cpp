// SPDX-License-Identifier: MIT
// vellum-cli --spectrum and --compare end to end: the files and lines hold
// the core's own figures, alone and in a batch.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli_fixture.h"
#include "core/analysis/picture_comparison.h"
#include "core/analysis/picture_spectrum.h"
#include "core/analysis/spectrum_text.h"
#include "core/common/c_format.h"

namespace vellum {

namespace fs = std::filesystem;

namespace {

// Computes the CSV that --spectrum should write for the file by running the core's own reader and
// spectrum code with all three channels on.
std::string ExpectedCsv(const std::string& picturePath, ColorMatrix matrix, bool horizontal) {
    Bitmap picture;
    PictureReader().ReadFile(picturePath, picture);
    const bool all[3] = {true, true, true};
    PictureSpectrum spectrum;
    EXPECT_TRUE(ComputePictureSpectrum(picture, matrix, horizontal, all, spectrum));
    return SpectrumCsv(spectrum);
}

// Builds the three lines that --compare should print for first against second, one per channel in
// R, G, B order, with mse to 6 decimals, psnr to 4 and ssim to 6.
std::string ExpectedLines(const std::string& first, const std::string& second) {
    Bitmap a;
    Bitmap b;
    PictureReader().ReadFile(first, a);
    PictureReader().ReadFile(second, b);
    PictureComparison comparison;
    EXPECT_TRUE(ComparePictures(a, b, comparison));
    std::string text;
    for (int c = 0; c < 3; ++c) {
        const ChannelComparison& figures = comparison.channel[c];
        // "RGB"[c] picks the channel letter for index c.
        text += std::string(1, "RGB"[c]) + " mse=" + FormatNumber("%.6f", figures.mse) +
                " psnr=" + FormatNumber("%.4f", figures.psnr) +
                " ssim=" + FormatNumber("%.6f", figures.ssim) + "\n";
    }
    return text;
}

}  // namespace

// Compares the spectrum before a 3-tap filter with the one after it, and YUV with vertical.
TEST_F(CliTest, SpectrumBeforeAndAfterAFilterAlongTheChosenDirection) {
    const std::string picture = WritePicture("a.bmp", 300, 40);
    const std::string filter = m_dir.Write("f.txt", "0.25\n0.5\n0.25\n");
    const std::string before = m_dir.File("before.csv");
    const std::string after = m_dir.File("after.csv");
    const std::string saved = m_dir.File("after.bmp");
    RunResult run = Run({"--load", picture, "--spectrum", before, "--filter", filter, "--apply",
                         "--spectrum", after, "--save", saved});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Text(before), ExpectedCsv(picture, ColorMatrix::kRgb, true));
    // The expected spectrum after the filter comes from the saved file, so it reflects exactly the
    // pixels the run kept after --apply.
    EXPECT_EQ(Text(after), ExpectedCsv(saved, ColorMatrix::kRgb, true));
    // Makes sure the filter changed something, so the two files matching the core's output is not
    // the same check done twice.
    EXPECT_NE(Text(before), Text(after));

    run = Run({"--load", picture, "--yuv", "--vertical", "--spectrum", before});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Text(before), ExpectedCsv(picture, ColorMatrix::kYuv, false));
    // A rfind at position 0 is a prefix test: under YUV the header names the Y, U and V columns,
    // and the first data row is frequency 0.
    EXPECT_EQ(Text(before).rfind("frequency,Y,U,V\n0,", 0), 0u);
}

TEST_F(CliTest, CompareWritesOneLineAChannel) {
    const std::string a = WritePicture("a.bmp", 30, 20, 0);
    const std::string b = WritePicture("b.bmp", 30, 20, 9);
    // The second --compare, a against itself, prints zero error, infinite psnr and ssim 1 after
    // the lines for a against b.
    RunResult run = Run({"--load", a, "--compare", b, "--compare", a});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ExpectedLines(a, b) +
                           "R mse=0.000000 psnr=inf ssim=1.000000\n"
                           "G mse=0.000000 psnr=inf ssim=1.000000\n"
                           "B mse=0.000000 psnr=inf ssim=1.000000\n");
}

// Each case must exit with 1, print a message that starts as expected and print nothing on stdout.
// The picture is 15 pixels wide, one short of the 16 that a row spectrum needs.
TEST_F(CliTest, SpectrumAndCompareRefusals) {
    const std::string picture = WritePicture("a.bmp", 15, 40);
    const std::string out = m_dir.File("s.csv");
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--spectrum", out}, "No valid picture file loaded\n"},
        {{"--compare", picture}, "No valid picture file loaded\n"},
        {{"--load", picture, "--spectrum", out},
         "No spectrum: the picture's rows are shorter than 16 pixels\n"},
        {{"--load", picture, "--compare", WritePicture("b.bmp", 15, 41)},
         "Cannot compare pictures of different sizes: the picture is 15 x 40, b.bmp is 15 x 41\n"},
        {{"--load", picture, "--compare", m_dir.Write("c.bmp", "not a picture")},
         "Error decoding c.bmp Decoder error: "},
        {{"--load", picture, "--vertical", "--spectrum", m_dir.File("none/s.csv")},
         "Could not write " + m_dir.File("none/s.csv") + ": "},
    };
    for (const auto& c : cases) {
        const RunResult run = Run(c.args);
        EXPECT_EQ(run.status, 1) << c.says;
        // Only the prefix is compared, because decoding and write failures add a reason from the
        // system after it.
        EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // No refused --spectrum leaves its output behind.
    EXPECT_FALSE(fs::exists(out));
}

// In a batch, each spectrum file name gets the picture's stem and a dash: sp/before.csv becomes
// sp/a-before.csv for a.bmp.
TEST_F(CliTest, BatchWritesASpectrumForEachPicture) {
    const std::string a = WritePicture("in/a.bmp", 40, 30, 1);
    const std::string b = WritePicture("in/b.bmp", 40, 30, 2);
    const std::string filter = m_dir.Write("f.txt", "0.25\n0.5\n0.25\n");
    fs::create_directories(m_dir.File("sp"));
    RunResult run = Run({"--batch", "out", "--spectrum", "sp/before.csv", "--filter", filter,
                         "--apply", "--spectrum", "sp/after.csv", "--", a, b});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"a", "b"}) {
        const std::string input = m_dir.File(std::string("in/") + name + ".bmp");
        const std::string output = m_dir.File(std::string("out/") + name + ".bmp");
        // The spectrum before comes from the input and the one after from that picture's batch
        // output.
        EXPECT_EQ(Text(m_dir.File(std::string("sp/") + name + "-before.csv")),
                  ExpectedCsv(input, ColorMatrix::kRgb, true));
        EXPECT_EQ(Text(m_dir.File(std::string("sp/") + name + "-after.csv")),
                  ExpectedCsv(output, ColorMatrix::kRgb, true));
    }

    // A spectrum over a picture, and --compare (which prints) is no batch step.
    WritePicture("in/a-y.bmp", 40, 30, 3);
    // With in/y.bmp as the spectrum name, picture a's spectrum would be in/a-y.bmp, which is the
    // second input. The run is refused as a usage error, status 2, before any picture.
    run = Run({"--batch", "out", "--spectrum", "in/y.bmp", "--", a, m_dir.File("in/a-y.bmp")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("would replace"), std::string::npos) << run.err;
    // --compare prints to stdout, so a batch rejects it as a step.
    run = Run({"--batch", "out", "--compare", a, "--", b});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--compare cannot be a batch step"), std::string::npos) << run.err;
}

}  // namespace vellum

// SPDX-License-Identifier: MIT
// The designer's Export... and Import... over the test kit's user interface.
#include "logic/design/tap_file_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

// Parses the text into params and designs from them; a failure records the reason as a test
// failure but still returns the filter, and params keeps what ParseDesign wrote.
DesignedFilter Design(const std::string& text, DesignParams& params) {
    DesignedFilter filter;
    std::string why;
    EXPECT_TRUE(ParseDesign(text, params, why)) << why;
    EXPECT_TRUE(DesignFilter(params, filter, why)) << why;
    return filter;
}

// Reads the whole file in binary and returns an empty string when it cannot be opened, so a
// missing export compares as empty text.
std::string Text(const std::string& path) {
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            text.append(buffer, got);
        }
        std::fclose(file);
    }
    return text;
}

TEST(TapFileCommands, ExportPicksTheFormatByTheNameAndIntegersWhenQuantized) {
    TempDir dir;
    FakeUi ui;
    DesignParams params;
    const DesignedFilter quantized = Design("box:taps=3,bits=8,fraction=6", params);
    // 64 / 3 = 21.33: 21 21 21 is 63, so the centre takes the step.
    ui.Answer(dir.File("Box.H"));
    ASSERT_TRUE(ExportDesignTaps(ui, params, quantized, "box"));
    EXPECT_EQ(ui.fileRequests.back().initialName, "box");
    EXPECT_FALSE(ui.fileRequests.back().open);
    // An upper-case .H still selects the header format, and the macro and array take the file's
    // stem "Box", not the design name "box".
    EXPECT_NE(Text(dir.File("Box.H"))
                  .find("#define Box_SHIFT 6\n\nstatic const int8_t Box[3] = "
                        "{\n    21, 22, 21\n};"),
              std::string::npos)
        << Text(dir.File("Box.H"));
    ui.Answer(dir.File("box.coe"));
    ASSERT_TRUE(ExportDesignTaps(ui, params, quantized, "box"));
    EXPECT_EQ(Text(dir.File("box.coe")),
              "; 3 taps written by Vellum\nradix=10;\ncoefdata=\n21,\n22,\n21;\n");

    const DesignedFilter ideal = Design("box:taps=3", params);
    ui.Answer(dir.File("box.csv"));
    ASSERT_TRUE(ExportDesignTaps(ui, params, ideal, "box"));
    // Without bits the taps stay doubles, written in full round-trip precision on one
    // comma-separated line.
    EXPECT_EQ(Text(dir.File("box.csv")),
              "0.33333333333333331,0.33333333333333331,0.33333333333333331\n");

    // Cancel writes nothing; a failed write says so.
    ui.Answer(std::nullopt);
    EXPECT_FALSE(ExportDesignTaps(ui, params, ideal, "box"));
    ui.Answer(dir.File("missing/folder/box.txt"));
    // The folder does not exist, so the write fails and produces the single message checked below.
    EXPECT_FALSE(ExportDesignTaps(ui, params, ideal, "box"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind(
                  "Could not export the taps to " + dir.File("missing/folder/box.txt") + ": ", 0),
              0u);
    // Only the three successful exports left files; the cancel and the failed write created none.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST(TapFileCommands, ImportMakesATapsDesignKeepingItsFixedPoint) {
    FakeUi ui;
    DesignParams params;
    // Only params is used: it carries the fixed-point settings that the import keeps.
    Design("lowpass:taps=15,cutoff=0.2,bits=10,fraction=8", params);
    ui.Answer("/data/h.coe");
    ASSERT_TRUE(ChooseTapsDesign(ui, params));
    // The first import makes a taps design scaled by sum, keeping bits, fraction, rounding and
    // keepsum from the lowpass.
    EXPECT_EQ(FormatDesign(params),
              "taps:file=/data/h.coe,scale=sum,bits=10,fraction=8,rounding=nearest,keepsum=yes");
    EXPECT_TRUE(ui.fileRequests.back().open);
    // A second import keeps the scale chosen for the first.
    params.tapScaleBySum = false;
    params.tapFraction = 8;
    ui.Answer("/data/g.h");
    ASSERT_TRUE(ChooseTapsDesign(ui, params));
    EXPECT_EQ(FormatDesign(params),
              "taps:file=/data/g.h,scale=2^8,bits=10,fraction=8,rounding=nearest,keepsum=yes");
    ui.Answer(std::nullopt);
    EXPECT_FALSE(ChooseTapsDesign(ui, params));
    // Cancelling keeps the previously chosen file.
    EXPECT_EQ(params.tapFile, "/data/g.h");
}

}  // namespace

}  // namespace vellum

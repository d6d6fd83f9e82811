// SPDX-License-Identifier: MIT
// vellum-cli end to end: sessions run as a script runs them, with the saved
// files compared with the core's own results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "cli/cli_fixture.h"
#include "core/common/c_format.h"
#include "core/design/design_filter.h"
#include "core/effects/band_swap.h"
#include "core/filter/filter_engine.h"
#include "core/filter/filter_spec.h"
#include "core/picture/bitmap.h"
#include "core/picture/picture_files.h"
#include "core/response/curve_data.h"
#include "core/response/frequency_response.h"
#include "support/temp_dir.h"

namespace vellum {

// A filter session must save exactly what FilterEngine produces with the same settings.
TEST_F(CliTest, FilterSessionSavesWhatTheCoreComputes) {
    const std::string picture = WritePicture("photo.bmp", 12, 9);
    // The filter file uses CRLF line ends, which the reader must accept.
    const std::string filter = m_dir.Write("lowpass.txt", "0.25\r\n0.5\r\n0.25\r\n");
    const std::string out = m_dir.File("out.png");
    const RunResult run = Run({"--load", picture, "--filter", filter, "--yuv", "--channels", "Y",
                               "--vertical", "--original", "0.25", "--apply", "--save", out});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Picture saved as PNG\n");
    EXPECT_EQ(run.out, "");

    Bitmap expected;
    Read(picture, expected);
    FilterSpec spec;
    ASSERT_TRUE(spec.Read(filter));
    FilterEngine engine;
    engine.Attach(expected);
    // Y only, as --channels Y selects under --yuv.
    engine.SelectYUV(1, 0, 0);
    // 0.25 and 1.0 are the original and filtered weights. 0.25 matches --original, and the
    // filtered weight stays at its default.
    engine.ApplyFIR(spec.GetCoefficients(), spec.GetLength(), false, false, 0.25f, 1.0f);
    Bitmap saved;
    Read(out, saved);
    EXPECT_EQ(Pixels(saved), Pixels(expected));

    // The picture's name is kept in the settings folder the test chose.
    const std::string settings = Text(m_dir.File("config/Quorvex/Vellum.conf"));
    EXPECT_NE(settings.find("DefaultMediaFileName=" + picture), std::string::npos) << settings;
    EXPECT_NE(settings.find("DefaultFilterFileName=" + filter), std::string::npos) << settings;
}

// The first Apply leaves its planes for the second, which filters Y twice
// and U once; only the last Apply, followed by the save alone, keeps none.
TEST_F(CliTest, ASecondApplyFiltersThePlanesTheFirstLeft) {
    const std::string picture = WritePicture("photo.bmp", 12, 9);
    const std::string filter = m_dir.Write("lowpass.txt", "0.25\n0.5\n0.25\n");
    const std::string out = m_dir.File("out.bmp");
    const RunResult run = Run({"--load", picture, "--filter", filter, "--yuv", "--channels", "Y",
                               "--apply", "--channels", "YU", "--apply", "--save", out});
    EXPECT_EQ(run.status, 0) << run.err;

    Bitmap expected;
    Read(picture, expected);
    FilterSpec spec;
    ASSERT_TRUE(spec.Read(filter));
    FilterEngine engine;
    engine.Attach(expected);
    // First apply: Y only.
    engine.SelectYUV(1, 0, 0);
    engine.ApplyFIR(spec.GetCoefficients(), spec.GetLength(), true, false, 0.0f, 1.0f);
    // Second apply: Y and U, on the planes the first apply left.
    engine.SelectYUV(1, 1, 0);
    engine.ApplyFIR(spec.GetCoefficients(), spec.GetLength(), true, false, 0.0f, 1.0f);
    Bitmap saved;
    Read(out, saved);
    EXPECT_EQ(Pixels(saved), Pixels(expected));
}

// --undo reverts the coring, so the expected picture has only the median and the swap.
TEST_F(CliTest, EffectsAndUndoSession) {
    const std::string picture = WritePicture("a.bmp", 10, 7);
    const std::string out = m_dir.File("b.bmp");
    const RunResult run = Run({"--load", picture, "--median", "5", "--swap", "rb", "--coring",
                               "40,0,255", "--undo", "--save", out});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Picture saved as BMP\n");

    Bitmap expected;
    Read(picture, expected);
    FilterEngine engine;
    engine.Attach(expected);
    engine.SelectRGB(1, 1, 1);
    engine.MedianFilter(5, true);
    engine.SwapBands(SwapPair::kRedBlue);
    Bitmap saved;
    Read(out, saved);
    EXPECT_EQ(Pixels(saved), Pixels(expected));
}

// Each bad argument comes after --save, so the missing output shows that parsing rejects the whole
// line before any step runs.
TEST_F(CliTest, UsageErrorsExitWithTwoBeforeAnyStep) {
    const std::string picture = WritePicture("a.bmp", 4, 4);
    const std::string out = m_dir.File("never.bmp");
    // The cases: no steps, an unknown step, median sizes 4 and 35, coring with two values or a
    // value of 256, the pair br, weights abc and inf, the channel letter X, an on|off value of
    // yes, a plot width of 0 and --save with no file.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--load", picture, "--save", out, "--frobnicate"},
        {"--load", picture, "--save", out, "--median", "4"},
        {"--load", picture, "--save", out, "--median", "35"},
        {"--load", picture, "--save", out, "--coring", "1,2"},
        {"--load", picture, "--save", out, "--coring", "1,2,256"},
        {"--load", picture, "--save", out, "--swap", "br"},
        {"--load", picture, "--save", out, "--original", "abc"},
        {"--load", picture, "--save", out, "--filtered", "inf"},
        {"--load", picture, "--save", out, "--channels", "RX"},
        {"--load", picture, "--save", out, "--erase-unchecked", "yes"},
        {"--load", picture, "--save", out, "--plot", "p.png", "0", "10"},
        {"--load", picture, "--save"},
    };
    for (const auto& args : cases) {
        const RunResult run = Run(args);
        // The last argument names the case in a failure message, and an empty case prints nothing.
        EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args.back());
        EXPECT_NE(run.err.find("usage: vellum-cli STEP..."), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// A step that fails at run time ends the run with status 1 and that step's message.
TEST_F(CliTest, AFailingStepEndsTheRunWithOneAndItsMessage) {
    const std::string out = m_dir.File("out.bmp");
    RunResult run = Run({"--apply", "--save", out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "No valid picture file loaded\n");

    run = Run({"--load", m_dir.File("missing.bmp"), "--save", out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("Error decoding missing.bmp Decoder error: ", 0), 0u) << run.err;
    // A failed load prints exactly one line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    EXPECT_FALSE(std::filesystem::exists(out));

    const std::string picture = WritePicture("a.bmp", 4, 4);
    run = Run({"--load", picture, "--undo", "--save", out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Nothing to Undo\n");

    // "1\n2\n" is rejected as a filter. A note then explains that short integer lines were
    // skipped, and --response never runs.
    run = Run({"--filter", m_dir.Write("bad.txt", "1\n2\n"), "--response", m_dir.File("r.csv")});
    EXPECT_EQ(run.status, 1);
    // The message, then the note on the integer lines that were skipped.
    EXPECT_EQ(run.err,
              "Invalid filter specification\nnote: line 1 \"1\" is shorter than 4 bytes and was "
              "skipped; an integer tap list can be read with --design taps:file=...,scale=...\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("r.csv")));

    // --swap none with nothing loaded fails with "Nothing selected".
    run = Run({"--swap", "none"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Nothing selected\n");
}

// Saving a project, then loading it and saving again, gives the same text. The status stays 0
// after "Project saved".
TEST_F(CliTest, ProjectRoundTripDoesNotStopOnProjectSaved) {
    const std::string filter = m_dir.Write("f.txt", "0.25\n0.5\n0.25\n");
    const std::string project = m_dir.File("p.vlp");
    RunResult run = Run({"--filter", filter, "--yuv", "--erase-unchecked", "on", "--filtered",
                         "0.37", "--save-project", project});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Project saved\n");
    // Setting lines begin with ';', followed by the taps in exponent notation.
    EXPECT_EQ(Text(project),
              ";CM=0\n;CR=1\n;CG=1\n;CB=1\n;CY=1\n;CU=1\n;CV=1\n;CE=1\n;DH=1\n;MO=0.000000\n"
              ";MF=0.370000\n2.500000E-001\n5.000000E-001\n2.500000E-001\n");

    const std::string copy = m_dir.File("copy.vlp");
    run = Run({"--load-project", project, "--save-project", copy});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Text(copy), Text(project));
}

// The response CSV holds 1024 rows: index, then the plot's curves 1 and 2.
TEST_F(CliTest, ResponseIsTheCurvesThePlotWouldShow) {
    const std::string filter = m_dir.Write("f.txt", "0.25\n0.5\n0.25\n0.1\n");
    const std::string csv = m_dir.File("f.csv");
    const RunResult run = Run({"--filter", filter, "--response", csv});
    EXPECT_EQ(run.status, 0) << run.err;

    FilterSpec spec;
    ASSERT_TRUE(spec.Read(filter));
    ResponseBuffers buffers;
    // Discards any message that ComputeResponse shows.
    struct Quiet : MessageSink {
        void ShowMessage(const std::string&) override {}
    } quiet;
    ComputeResponse(spec.GetCoefficients(), spec.GetLength(), buffers, quiet);
    CurveData curves;
    SetPlotCurves(buffers, curves);
    std::string expected;
    for (int k = 0; k < 1024; ++k) {
        // %.17g prints enough digits that the text matches only when the doubles are identical.
        expected += std::to_string(k) + "," + FormatNumber("%.17g", curves.GetCurve(1)[k]) + "," +
                    FormatNumber("%.17g", curves.GetCurve(2)[k]) + "\n";
    }
    EXPECT_EQ(Text(csv), expected);

    // A one-sample delay: 0 dB everywhere, the phase falling by 2 pi k / 2048.
    const std::string delay = m_dir.Write("delay.txt", "0.0\n1.0\n0.0\n");
    ASSERT_EQ(Run({"--filter", delay, "--response", csv}).status, 0);
    std::istringstream lines(Text(csv));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        int k = 0;
        double magnitude = 0, phase = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%lf,%lf", &k, &magnitude, &phase), 3) << line;
        EXPECT_EQ(k, count);
        EXPECT_NEAR(magnitude, 0.0, 1e-9);
        EXPECT_NEAR(phase, -2 * M_PI * k / 2048, 1e-9);
        ++count;
    }
    EXPECT_EQ(count, 1024);
}

// --clipboard writes the packed DIB that PackDib makes.
TEST_F(CliTest, ClipboardWritesThePackedPicture) {
    const std::string picture = WritePicture("a.bmp", 3, 2);
    const std::string dib = m_dir.File("a.dib");
    const RunResult run = Run({"--load", picture, "--clipboard", dib});
    EXPECT_EQ(run.status, 0) << run.err;
    Bitmap loaded;
    Read(picture, loaded);
    const FileBytes written = ReadBytes(dib);
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), PackDib(loaded));
    // The size is a 40-byte header plus 3 x 2 pixels at 4 bytes each.
    EXPECT_EQ(written.size(), 40u + 24u);
}

TEST_F(CliTest, PlotIsRenderedAtTheOuterSize) {
    const std::string png = m_dir.File("plot.png");
    const RunResult run = Run({"--plot", png, "350", "250"});
    EXPECT_EQ(run.status, 0) << run.err;
    Bitmap plot;
    Read(png, plot);
    EXPECT_EQ(plot.GetWidth(), 350);
    EXPECT_EQ(plot.GetHeight(), 250);
    // Packs a pixel's blue, green and red bytes as 0xRRGGBB.
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = plot.GetRowTable()[y] + 4 * x;
        return (p[2] << 16) | (p[1] << 8) | p[0];
    };
    EXPECT_EQ(pixel(43, 50), 0x000000);    // the magnitude area's vertical axis
    EXPECT_EQ(pixel(200, 157), 0x000000);  // the phase baseline of the empty filter
    EXPECT_EQ(pixel(345, 245), 0xFFFFFF);  // background
}

// The painting is a module loaded only for a plot: a runner without it still
// runs every other step, and a plot says why it failed and writes nothing.
TEST_F(CliTest, RunnerWithoutItsPaintingModule) {
    const std::string alone = m_dir.File("alone/vellum-cli");
    std::filesystem::create_directories(m_dir.File("alone"));
    // Only the executable is copied, so the copy runs from a folder that holds nothing else.
    std::filesystem::copy_file(VELLUM_CLI_PATH, alone);
    const std::string picture = WritePicture("in.bmp", 4, 3);
    const RunResult saved = RunProgram(alone, {"--load", picture, "--save", m_dir.File("out.bmp")});
    EXPECT_EQ(saved.status, 0) << saved.err;

    const std::string png = m_dir.File("plot.png");
    const RunResult plotted = RunProgram(alone, {"--plot", png, "350", "250"});
    EXPECT_EQ(plotted.status, 1);
    // Only the prefix is checked, because the loader's reason follows it.
    EXPECT_EQ(plotted.err.rfind("Could not paint the plot: ", 0), 0u) << plotted.err;
    EXPECT_FALSE(std::filesystem::exists(png));
}

// --help must list every step, each indented by two spaces.
TEST_F(CliTest, HelpListsEveryStep) {
    const RunResult run = Run({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* step : {"--load FILE",
                             "--reload",
                             "--save FILE",
                             "--clipboard FILE",
                             "--mix FILE",
                             "--filter FILE",
                             "--design DESIGN FILE",
                             "--export-taps FORMAT FILE",
                             "--clear-filter",
                             "--save-project FILE",
                             "--load-project FILE",
                             "--rgb",
                             "--yuv",
                             "--channels LETTERS",
                             "--horizontal",
                             "--vertical",
                             "--erase-unchecked on|off",
                             "--original W",
                             "--filtered W",
                             "--default",
                             "--apply",
                             "--median N",
                             "--swap rb|rg|gb|none",
                             "--coring A,B,C",
                             "--undo",
                             "--redo",
                             "--response FILE",
                             "--plot FILE W H",
                             "--spectrum FILE",
                             "--compare REFERENCE"}) {
        EXPECT_NE(run.out.find(std::string("  ") + step), std::string::npos) << step;
    }
}

// Only in first place does --help (or -h) ask for the help; anywhere else it
// is what that place takes, a step or a picture's name.
TEST_F(CliTest, HelpOnlyInFirstPlace) {
    WritePicture("a.bmp", 4, 4);
    for (const char* first : {"--help", "-h"}) {
        // In first place, --help and -h print the help and exit with 0, even with steps after
        // them.
        const RunResult run = Run({first, "--load", "a.bmp"});
        EXPECT_EQ(run.status, 0) << first;
        EXPECT_NE(run.out.find("usage: vellum-cli STEP..."), std::string::npos) << first;
    }
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Elsewhere --help is an unknown step with status 2. After --load, or after -- in a batch, it
    // is a file name that fails to decode, with status 1.
    const std::vector<Case> cases = {
        {{"--load", "a.bmp", "--help"}, 2, "vellum-cli: unknown step --help\n"},
        {{"--load", "-h"}, 1, "Error decoding -h"},
        {{"--batch", "out", "--", "--help"}, 1, "--help: Error decoding --help"},
        {{"--batch", "out", "--", "a.bmp", "-h"}, 1, "-h: Error decoding -h"},
    };
    for (const Case& c : cases) {
        const RunResult run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << c.says;
        EXPECT_EQ(run.out, "") << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // In the last batch, a.bmp is still saved although -h failed.
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("out/a.bmp")));
}

// A failed save prints its fixed message, then the same with the system's
// reason.
TEST_F(CliTest, AFailedSaveSaysWhy) {
    // This checks what happens when a save fails.
    const std::string picture = WritePicture("a.bmp", 40, 40);
    // A file size limit of 512 bytes, whose signal is ignored, makes the
    // write fail as a full disk does.
    const RunResult run =
        RunProgram("sh", {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", VELLUM_CLI_PATH,
                          "--load", picture, "--save", "big.bmp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error saving big.bmp\nError saving big.bmp: File too large\n");
    // The failed save leaves no partial file under the output's name.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("big.bmp")));
}

// Checks --mix, --reload and the other setting steps, and that a failing --redo at the end still
// leaves both saves done.
TEST_F(CliTest, MixReloadAndTheOtherButtonsReachTheirCommands) {
    const std::string first = WritePicture("a.bmp", 6, 5);
    const std::string second = WritePicture("b.bmp", 6, 5);
    // Make the second picture differ: swap its red and blue with a run.
    ASSERT_EQ(Run({"--load", second, "--swap", "rb", "--save", second}).status, 0);
    const std::string mixed = m_dir.File("mixed.png");
    const std::string reloaded = m_dir.File("reloaded.png");
    const RunResult run = Run({"--load", first, "--original", "0.5", "--filtered", "0.5", "--mix",
                               second, "--save", mixed, "--default", "--rgb", "--horizontal",
                               "--clear-filter", "--reload", "--save", reloaded, "--redo"});
    // --redo fails with nothing to redo, so the status is 1 after both saves.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Picture saved as PNG\nPicture saved as PNG\nNothing to Redo\n");

    Bitmap expected;
    Read(first, expected);
    Bitmap other;
    Read(second, other);
    FilterEngine engine;
    engine.Attach(expected);
    engine.SelectRGB(1, 1, 1);
    engine.MixPicture(other, 0.5f, 0.5f);
    Bitmap saved;
    Read(mixed, saved);
    EXPECT_EQ(Pixels(saved), Pixels(expected));

    // --reload restored the loaded file, so the second save equals the first picture as read.
    Bitmap original;
    Read(first, original);
    Read(reloaded, saved);
    EXPECT_EQ(Pixels(saved), Pixels(original));
}

// --design writes the taps to the file, selects it as the filter and uses it for the next --apply.
TEST_F(CliTest, DesignWritesTheFilterAndSelectsIt) {
    const std::string picture = WritePicture("photo.bmp", 12, 9);
    const std::string filter = m_dir.File("blur.txt");
    const std::string out = m_dir.File("out.png");
    const RunResult run = Run({"--load", picture, "--design", "gaussian:sigma=1.5", filter, "--yuv",
                               "--channels", "Y", "--apply", "--save", out});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Picture saved as PNG\n");

    // The file holds the design's taps exactly, and the picture was filtered with them.
    DesignParams params;
    std::string why;
    ASSERT_TRUE(ParseDesign("gaussian:sigma=1.5", params, why));
    DesignedFilter designed;
    ASSERT_TRUE(DesignFilter(params, designed, why));
    FilterSpec read;
    ASSERT_TRUE(read.Read(filter));
    // This design gives 13 taps, and the file must hold them exactly.
    ASSERT_EQ(read.GetLength(), 13);
    EXPECT_EQ(std::vector<double>(read.GetCoefficients(), read.GetCoefficients() + 13),
              designed.taps);
    Bitmap expected;
    Read(picture, expected);
    FilterEngine engine;
    engine.Attach(expected);
    engine.SelectYUV(1, 0, 0);
    engine.ApplyFIR(designed.taps.data(), 13, true, false, 0.0f, 1.0f);
    Bitmap saved;
    Read(out, saved);
    EXPECT_EQ(Pixels(saved), Pixels(expected));
    // Select Filter ran: the file became the default filter name.
    const std::string settings = Text(m_dir.File("config/Quorvex/Vellum.conf"));
    EXPECT_NE(settings.find("DefaultFilterFileName=" + filter), std::string::npos) << settings;
}

// Design failures: strings that do not parse, designs that cannot be made, and files that cannot
// be written.
TEST_F(CliTest, DesignErrors) {
    const std::string filter = m_dir.File("f.txt");
    // What does not parse is a usage error before any step.
    for (const char* design : {"notch:taps=5", "lowpass:taps=30,cutoff=0.2", "lowpass:taps=31",
                               "lowpass:taps=31,cutoff=0.2,size=3", "gaussian:sigma="}) {
        // Strings that do not parse exit with 2 before any step and create no file.
        const RunResult run = Run({"--design", design, filter});
        EXPECT_EQ(run.status, 2) << design;
        EXPECT_EQ(run.err.rfind("vellum-cli: --design ", 0), 0u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(filter));
    }
    // --design without a file name is also a usage error.
    EXPECT_EQ(Run({"--design", "box:taps=3"}).status, 2);

    // What parses but cannot be designed says why, ends the run and writes nothing.
    const std::string old = m_dir.Write("old.txt", "1\n2\n3\n");
    // The 0.7 cutoff parses but cannot be designed. The run ends with 1, the old file keeps its
    // text and --response never runs.
    const RunResult run =
        Run({"--design", "lowpass:taps=31,cutoff=0.7", old, "--response", m_dir.File("r.csv")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "The cutoff must lie between 0 and 0.5 cycles/sample (0.7 given).\n");
    EXPECT_EQ(Text(old), "1\n2\n3\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("r.csv")));

    // A design whose folder does not exist fails with status 1 and "Could not write".
    const RunResult unwritable =
        Run({"--design", "box:taps=3", m_dir.File("no/such/folder/f.txt")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err.rfind("Could not write ", 0), 0u) << unwritable.err;
}

}  // namespace vellum

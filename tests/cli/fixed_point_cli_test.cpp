// SPDX-License-Identifier: MIT
// Integer taps through the runner: quantized designs, tap files out and in,
// and the note on integer lists given to --filter.
#include <filesystem>

#include "cli_fixture.h"

namespace vellum {

namespace {

TEST_F(CliTest, QuantizedDesignWarnsExportsAndImportsAgain) {
    const std::string filter = m_dir.File("lp.txt");
    const std::string header = m_dir.File("lp.h");
    const std::string coe = m_dir.File("lp.coe");
    const RunResult run = Run({"--design", "lowpass:taps=15,cutoff=0.2,bits=10,fraction=8", filter,
                               "--export-taps", "c:8", header, "--export-taps", "coe:8", coe,
                               "--export-taps", "csv", m_dir.File("lp.csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(Text(filter).find("; integers: 0 2 0 -9 -10 20 74 102 74 20 -10 -9 0 2 0\n"
                                "; integer sum 256 = 2^8\n"),
              std::string::npos)
        << Text(filter);
    EXPECT_NE(Text(header).find("#define lp_TAPS 15\n#define lp_SHIFT 8\n"), std::string::npos);
    EXPECT_NE(Text(header).find("static const int8_t lp[15] = {"), std::string::npos);

    // Each file read back as a design gives the same filter file taps.
    for (const std::string& file : {header, coe, m_dir.File("lp.csv")}) {
        const std::string scale = file == m_dir.File("lp.csv") ? "1" : "8";
        const std::string again = m_dir.File("again.txt");
        const RunResult imported =
            Run({"--design", "taps:file=" + file + ",scale=" + scale, again});
        ASSERT_EQ(imported.status, 0) << imported.err;
        const std::string original = Text(filter);
        const std::string copy = Text(again);
        EXPECT_EQ(original.substr(original.find("15 taps, centre tap")),
                  copy.substr(copy.find("15 taps, centre tap")))
            << file;
    }

    // Saturation is a warning, said once, and the run goes on.
    const RunResult saturated =
        Run({"--design", "box:taps=3,bits=3,fraction=4", filter, "--response", m_dir.File("r")});
    EXPECT_EQ(saturated.status, 0);
    EXPECT_EQ(saturated.err,
              "warning: 3 taps saturated at 3 bits\nwarning: the sum could not be kept: the "
              "integers sum to 9, not 16\n");
    EXPECT_NE(Text(filter).find("; warning: 3 taps saturated at 3 bits\n"), std::string::npos);
}

TEST_F(CliTest, TapFileErrorsEndTheRunAndWriteNothing) {
    const std::string old = m_dir.Write("old.txt", "0.25\n0.50\n0.25\n");
    m_dir.Write("bad.txt", "1, 2\n3, x4\n");
    const RunResult bad =
        Run({"--design", "taps:file=" + m_dir.File("bad.txt") + ",scale=sum", old});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "The taps in " + m_dir.File("bad.txt") +
                           " cannot be read: line 2: \"x4\" is not a number.\n");
    EXPECT_EQ(Text(old), "0.25\n0.50\n0.25\n");

    const RunResult zero = Run({"--design", "box:taps=3,bits=8,fraction=0", old});
    EXPECT_EQ(zero.status, 1);
    EXPECT_EQ(zero.err, "Every tap rounds to 0 with 0 fraction bits; give more fraction bits.\n");

    // Not integers at 2^8, no filter at all, a malformed format.
    const std::string header = m_dir.Write("old.h", "kept\n");
    const RunResult notIntegers = Run({"--filter", old, "--export-taps", "c:1", header});
    EXPECT_EQ(notIntegers.status, 1);
    EXPECT_EQ(notIntegers.err, "Could not export the taps to " + header +
                                   ": tap 1 (0.25) times 2^1 is 0.5, not an integer; nothing "
                                   "was written\n");
    const RunResult none = Run({"--export-taps", "txt", header});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no filter is loaded"), std::string::npos) << none.err;
    EXPECT_EQ(Text(header), "kept\n");
    EXPECT_EQ(Run({"--filter", old, "--export-taps", "h", header}).status, 2);
}

TEST_F(CliTest, FilterNotesAnIntegerListWhoseLinesWereSkipped) {
    // "64\n" is 3 bytes: skipped, as every short line is; the taps read are
    // the long lines alone.
    const std::string integers = m_dir.Write("ints.txt", "; taps\n-12\n100\n64\n-12\n");
    const RunResult run = Run({"--filter", integers, "--response", m_dir.File("r.csv")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "note: line 4 \"64\" is shorter than 4 bytes and was skipped; an integer tap list "
              "can be read with --design taps:file=...,scale=...\n");
    // With too few long lines the reader's own message comes first, and the
    // status is the one it always was.
    const std::string tiny = m_dir.Write("tiny.txt", "1\r\n2\n1\n");
    const RunResult refused = Run({"--filter", tiny});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("\nnote: line 1 \"1\" is shorter than 4 bytes"), std::string::npos)
        << refused.err;
    const std::string fine = m_dir.Write("fine.txt", "0.25\n0.50\n\n0.25\n");
    const RunResult quiet = Run({"--filter", fine});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
}

}  // namespace

}  // namespace vellum

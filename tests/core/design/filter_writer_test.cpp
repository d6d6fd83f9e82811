// SPDX-License-Identifier: MIT
#include "core/design/filter_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "core/filter/filter_file_lines.h"
#include "core/filter/filter_spec.h"
#include "design_test_helpers.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

// Compares bit patterns rather than values. Plain == would count -0.0 equal to 0.0 and would never
// count a NaN equal to itself.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One digit before the point and sixteen after makes seventeen significant digits. The exponent
// has at least two digits and grows to three for -1e-300.
TEST(FilterWriter, WritesSeventeenDigitsInExponentForm) {
    EXPECT_EQ(FormatTap(-0.012345678901234567), "-1.2345678901234567E-02");
    EXPECT_EQ(FormatTap(0.0), "0.0000000000000000E+00");
    EXPECT_EQ(FormatTap(0.25), "2.5000000000000000E-01");
    EXPECT_EQ(FormatTap(-1e-300), "-1.0000000000000000E-300");
}

TEST(FilterWriter, EveryValueReadsBackToTheSameDouble) {
    // Zero ends (never skipped as short lines), negative zero, the smallest
    // subnormal, three-digit exponents, values that need all 17 digits.
    const std::vector<double> taps = {0.0,
                                      -0.0,
                                      1.0 / 3.0,
                                      -2.0 / 3.0,
                                      0.1,
                                      0.30000000000000004,
                                      std::numeric_limits<double>::denorm_min(),
                                      -std::numeric_limits<double>::min(),
                                      -1.7976931348623157e308,
                                      1e-300,
                                      123456789.12345678,
                                      0.0};
    // The comment lines are passed in as well, so the classification below also meets
    // non-coefficient lines and must not count them as taps.
    const std::string text = FormatFilterFile(taps, {"a comment", "design lowpass:taps=3"});
    // Every coefficient line is longer than 3 bytes and at most 25.
    FilterFileLines lines(text.data(), text.size());
    const char* begin = nullptr;
    std::size_t length = 0;
    int coefficientLines = 0;
    // Walks the text line by line. A coefficient line that was short or too long would be
    // rejected, so the length of every line is checked here.
    while (lines.Next(begin, length)) {
        const FilterLineKind kind = ClassifyFilterLine(begin, length);
        EXPECT_NE(kind, FilterLineKind::kShort);
        EXPECT_NE(kind, FilterLineKind::kTooLong);
        coefficientLines += kind == FilterLineKind::kCoefficient;
    }
    // Counting exactly one line per tap shows that the two zero ends were written and kept.
    EXPECT_EQ(coefficientLines, static_cast<int>(taps.size()));

    FilterSpec spec;
    // Parses from memory with a display name, without touching the file system.
    ASSERT_TRUE(spec.ReadMemory(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                "designed.txt"));
    ASSERT_EQ(spec.GetLength(), static_cast<int>(taps.size()));
    for (std::size_t i = 0; i < taps.size(); ++i) {
        EXPECT_TRUE(SameBits(spec.GetCoefficients()[i], taps[i]))
            << i << ": " << FormatTap(taps[i]);
    }
}

TEST(FilterWriter, ADesignedFileRecordsItsDesignAndLoadsExactly) {
    TempDir dir;
    DesignParams params;
    std::string why;
    ASSERT_TRUE(ParseDesign("lowpass:taps=21,cutoff=0.15,window=hann", params, why));
    DesignedFilter filter;
    ASSERT_TRUE(DesignFilter(params, filter, why));
    const std::string path = dir.File("designed.txt");
    ASSERT_TRUE(WriteDesignedFilter(path, params, filter, why)) << why;

    FilterSpec read;
    ASSERT_TRUE(read.Read(path));
    // Checks the tap count first, so the loop below reads no coefficient past the end.
    ASSERT_EQ(read.GetLength(), 21);  // the Hann window's zero ends are taps too
    for (int i = 0; i < 21; ++i) {
        EXPECT_TRUE(SameBits(read.GetCoefficients()[i], filter.taps[static_cast<std::size_t>(i)]));
    }
    const auto bytes = ReadBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    // rfind with position 0 can only match at the start, so comparing its result to 0 tests that
    // the text begins with these lines.
    EXPECT_EQ(text.rfind("; Vellum filter design: Low-pass (window method)\n"
                         "; design lowpass:taps=21,cutoff=0.15,window=hann\n"
                         "; 21 taps, centre tap 11 of 21, sum ",
                         0),
              0u)
        << text;
    // The recorded design reads back as the same design.
    const std::size_t start = text.find("; design ") + 9;
    // The substring runs from just past "; design " (9 characters) up to the end of that line.
    DesignParams recorded;
    ASSERT_TRUE(ParseDesign(text.substr(start, text.find('\n', start) - start), recorded, why));
    // Parsing the recorded text must rebuild params exactly, so the header is enough to repeat the
    // design.
    EXPECT_TRUE(recorded == params);
}

TEST(FilterWriter, AFailedWriteLeavesTheOldFile) {
    TempDir dir;
    DesignParams params;
    std::string why;
    ASSERT_TRUE(ParseDesign("box:taps=3", params, why));
    DesignedFilter filter;
    ASSERT_TRUE(DesignFilter(params, filter, why));
    // A folder that does not exist makes the write fail, and why must then carry a reason.
    EXPECT_FALSE(WriteDesignedFilter(dir.File("missing/folder/f.txt"), params, filter, why));
    EXPECT_FALSE(why.empty());
    // old.txt holds 6 bytes: "1\n2\n3\n".
    const std::string old = dir.Write("old.txt", std::string("1\n2\n3\n"));
    filter.taps[1] = std::numeric_limits<double>::quiet_NaN();
    // A NaN tap must make the write fail. The old file still holding 6 bytes shows that a failed
    // write neither truncates nor replaces it.
    EXPECT_FALSE(WriteDesignedFilter(old, params, filter, why));
    EXPECT_EQ(ReadBytes(old).size(), 6u);
}

}  // namespace

}  // namespace vellum

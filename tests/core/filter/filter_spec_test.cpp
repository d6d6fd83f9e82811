// SPDX-License-Identifier: MIT
#include "core/filter/filter_spec.h"

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vellum {

namespace {

// Expected value of coefficients that overflow double.
const double kInf = std::numeric_limits<double>::infinity();

// Bytes of a literal, embedded NUL bytes included.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
    // N - 1 drops only the literal's final NUL; building from a plain const char* would stop at
    // the first embedded one.
    return std::string(text, N - 1);
}

std::vector<double> Coefficients(const FilterSpec& spec) {
    const double* c = spec.GetCoefficients();
    // A filter with no coefficients yields an empty vector, matching an invalid case's expected
    // list.
    return c ? std::vector<double>(c, c + spec.GetLength()) : std::vector<double>{};
}

// The name passed here is what GetFileName reports after a successful read.
bool ReadText(FilterSpec& spec, const std::string& text) {
    return spec.ReadMemory(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                           "memory.txt");
}

struct ReaderCase {
    const char* what;
    std::string bytes;
    std::vector<double> expected;  // empty: the file is invalid
};

// Worked line lengths: "1\r\n" is 3 bytes and is skipped while "1.0\r\n" is 5 and counts; "0.5"
// plus 21 spaces plus LF is 25 bytes and is read, and one more space makes the file invalid. Fewer
// than three coefficients is invalid too. comment2046 is a semicolon plus 2045 bytes, so a longer
// line is read as pieces and the piece after it is judged on its own.
TEST(FilterSpecReader, FollowsTheLineRules) {
    const std::string comment2046 = ";" + std::string(2045, 'x');
    const ReaderCase cases[] = {
        {"CR LF line ends", "0.25\r\n0.5\r\n0.25\r\n", {0.25, 0.5, 0.25}},
        {"3-byte lines are skipped", "1\r\n2\r\n1\r\n", {}},
        {"4-byte lines count", "1.0\r\n2.0\r\n1.0\r\n", {1.0, 2.0, 1.0}},
        {"LF alone makes 12 a short line", "12\n0.5\n0.5\n0.5\n", {0.5, 0.5, 0.5}},
        {"25 bytes are accepted", "0.5" + std::string(21, ' ') + "\n1.0\n1.0\n", {0.5, 1.0, 1.0}},
        {"26 bytes make the file invalid", "0.5" + std::string(22, ' ') + "\n1.0\n1.0\n", {}},
        {"a long comment is skipped",
         ";" + std::string(299, 'c') + "\n1.0\n2.0\n3.0\n",
         {1.0, 2.0, 3.0}},
        {"comments anywhere", ";a\n0.1\n;b\n\n0.2\n;c\n0.3\n;d", {0.1, 0.2, 0.3}},
        {"two coefficients", "0.5\n0.5\n", {}},
        {"only comments", ";one\n;two\n;three\n;four\n", {}},
        {"an empty file", "", {}},
        {"letters count as 0", "abc\n-.5e1\n0.25 low pass\n", {0.0, -5.0, 0.25}},
        {"a last line without line end counts its own bytes",
         "1.0\n2.0\n3.0\n0.5",
         {1.0, 2.0, 3.0}},
        {"a 5-byte last line without line end", "1.0\n2.0\n0.125", {1.0, 2.0, 0.125}},
        {"a comment piece of 2046 bytes, then a number piece",
         comment2046 + "0.75\n1.0\n1.0\n",
         {0.75, 1.0, 1.0}},
        {"a long second piece makes the file invalid",
         comment2046 + std::string(30, 'x') + "\n1.0\n1.0\n1.0\n",
         {}},
        {"a line end after 2046 bytes is a short piece",
         comment2046 + "\n1.0\n1.0\n1.0\n",
         {1.0, 1.0, 1.0}},
        {"NUL bytes count in the length", Bytes("0.5\0\0\0\n\0\0\0\0\n1.0\n"), {0.5, 0.0, 1.0}},
        {"NUL bytes can make a line too long",
         Bytes("0.5\0xxxxxxxxxxxxxxxxxxxxxxxxx\n1.0\n1.0\n1.0\n"),
         {}},
        {"CR alone does not end a line", "0.25\r0.5\r0.25\r", {}},
        {"a byte order mark is part of the first line",
         "\xEF\xBB\xBF"
         "0.25\n0.5\n0.25\n",
         {0.0, 0.5, 0.25}},
        {"no inf or nan, but overflow", "1e400\n-1e400\nnan\ninf\n", {kInf, -kInf, 0.0, 0.0}},
    };
    for (const ReaderCase& c : cases) {
        FilterSpec spec;
        // Success exactly when coefficients are expected; on failure the length is 0, the
        // coefficients null and the file name empty.
        EXPECT_EQ(ReadText(spec, c.bytes), !c.expected.empty()) << c.what;
        EXPECT_EQ(Coefficients(spec), c.expected) << c.what;
        EXPECT_EQ(spec.GetLength(), static_cast<int>(c.expected.size())) << c.what;
        EXPECT_EQ(spec.GetFileName(), c.expected.empty() ? "" : "memory.txt") << c.what;
    }
}

TEST(FilterSpecReader, SumsTheGainInFileOrder) {
    FilterSpec spec;
    ASSERT_TRUE(ReadText(spec, "0.25\r\n0.5\r\n0.25\r\n"));
    EXPECT_EQ(spec.GetGain(), 1.0);
    // (1e16 + 1) - 1e16 is 0 in double; another order would give 1.
    ASSERT_TRUE(ReadText(spec, "1e16\n1.0\n-1e16\n"));
    EXPECT_EQ(spec.GetGain(), 0.0);
    // Clear resets gain, length and coefficients alike.
    spec.Clear();
    EXPECT_EQ(spec.GetGain(), 0.0);
    EXPECT_EQ(spec.GetLength(), 0);
    EXPECT_EQ(spec.GetCoefficients(), nullptr);
}

TEST(FilterSpecReader, DoesNotDependOnTheLocale) {
    // The locale is restored before any expectation, so a failure below does not leave de_DE in
    // force; if setting it fails, nothing was changed.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 is not installed";
    FilterSpec spec;
    const bool valid = ReadText(spec, "0.5\n0,5\n1.25e-1\n");
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_TRUE(valid);
    // With a comma as decimal separator in force, "0,5" still reads as 0 and the dots still parse.
    EXPECT_EQ(Coefficients(spec), (std::vector<double>{0.5, 0.0, 0.125}));
}

TEST(FilterSpecReader, ReadsFilesAndEmptiesTheFilterOnFailure) {
    TempDir dir;
    FilterSpec spec;
    const std::string good = dir.Write("low pass.flt", "; smoothing\r\n0.25\r\n0.5\r\n0.25\r\n");
    ASSERT_TRUE(spec.Read(good));
    EXPECT_EQ(spec.GetFileName(), good);
    EXPECT_EQ(Coefficients(spec), (std::vector<double>{0.25, 0.5, 0.25}));

    const std::string bad = dir.Write("short.flt", "0.5\n0.5\n");
    // Three ways to fail: too few coefficients, a file that does not exist, and a directory.
    const std::string failures[] = {bad, dir.File("missing.flt"), dir.Path().string()};
    for (const std::string& path : failures) {
        // The good filter is loaded first each time, so the checks show that a failed Read empties
        // a filter already in place.
        ASSERT_TRUE(spec.Read(good));
        EXPECT_FALSE(spec.Read(path)) << path;
        EXPECT_EQ(spec.GetLength(), 0) << path;
        EXPECT_EQ(spec.GetCoefficients(), nullptr) << path;
        EXPECT_EQ(spec.GetFileName(), "") << path;
    }
}

}  // namespace

}  // namespace vellum

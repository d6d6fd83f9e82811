// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "core/design/design_filter.h"
#include "core/design/tap_export.h"
#include "core/design/tap_import.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

// Parses the format text first and stops there if it is bad, so `why` then holds the format
// message and `FormatTapExport` is never called. The default name "taps" is only the identifier
// used by the C form.
bool Export(const std::vector<double>& taps, const std::string& format, std::string& text,
            std::string& why, const std::string& name = "taps") {
    TapExportFormat parsed;
    if (!ParseTapExportFormat(format, parsed, why)) {
        return false;
    }
    return FormatTapExport(taps, parsed, name, text, why);
}

// Clears the output when parsing fails, so a failure always comes back as an empty vector. The
// failure tests rely on this: a successful parse holds at least 3 numbers, so an empty result can
// only mean failure.
std::vector<double> Parse(const std::string& text, std::string& why) {
    std::vector<double> taps;
    if (!ParseTapList(text.data(), text.size(), taps, why)) {
        taps.clear();
    }
    return taps;
}

// Doubles that need all 17 digits, a negative zero and a tiny value.
const std::vector<double> kDoubles = {-0.0, 1.0 / 3.0, -2.0 / 3.0,
                                      0.1,  1e-300,    0.30000000000000004};
// A quantized design: integers / 2^8.
const std::vector<double> kQuantized = {-3.0 / 256, 0.0, 40.0 / 256, 182.0 / 256,
                                        40.0 / 256, 0.0, -3.0 / 256};

// Runs each of the four formats twice: once with full doubles and once as integers with 8 fraction
// bits. Every tap must come back bit for bit, including the sign of -0.0 and the 17-digit values.
TEST(TapFiles, EveryFormatReadsBackExactly) {
    for (const char* kind : {"txt", "csv", "c", "coe"}) {
        for (bool integers : {false, true}) {
            const std::vector<double>& taps = integers ? kQuantized : kDoubles;
            // Gives, for example, "coe" for the doubles and "coe:8" for the quantized taps.
            const std::string format = std::string(kind) + (integers ? ":8" : "");
            std::string text;
            std::string why;
            ASSERT_TRUE(Export(taps, format, text, why)) << format << ": " << why;
            std::vector<double> back = Parse(text, why);
            ASSERT_EQ(back.size(), taps.size()) << format << ": " << why << "\n" << text;
            for (std::size_t t = 0; t < taps.size(); ++t) {
                // The integer forms hold each tap times 2^8, for example 182 for 182/256. Scaling
                // back by 2^-8 is exact, so the values can be compared with `EXPECT_EQ`.
                const double value = integers ? std::ldexp(back[t], -8) : back[t];
                EXPECT_EQ(value, taps[t]) << format << " tap " << t;
                EXPECT_EQ(std::signbit(value), std::signbit(taps[t])) << format << " tap " << t;
            }
        }
    }
}

// Checks the exact text of each form. In these cases the C element type widens with the integers
// written: up to ±64 gives int8_t, 182 gives int16_t, and 0.25 times 2^20 = 262144 or the 32-bit
// ends give int32_t.
TEST(TapFiles, WritesTheFormsOtherToolsRead) {
    std::string text;
    std::string why;
    // The name given here becomes the array name and the prefix of both macros, "lp7_TAPS" and
    // "lp7_SHIFT".
    ASSERT_TRUE(Export(kQuantized, "c:8", text, why, "lp7"));
    EXPECT_NE(text.find("#define lp7_TAPS 7\n#define lp7_SHIFT 8\n"), std::string::npos) << text;
    EXPECT_NE(text.find("static const int16_t lp7[7] = {\n    -3, 0, 40, 182, 40, 0, -3\n};"),
              std::string::npos)
        << text;
    ASSERT_TRUE(Export({0.25, -0.5, 0.25}, "c:7", text, why, "small"));
    EXPECT_NE(text.find("static const int8_t small[3] = {\n    32, -64, 32\n};"),
              std::string::npos);
    ASSERT_TRUE(Export({0.25, -0.5, 0.25}, "c:20", text, why, "big"));
    EXPECT_NE(text.find("static const int32_t big[3]"), std::string::npos);
    // The whole 32-bit range, both ends.
    ASSERT_TRUE(Export({-2147483648.0, 2147483647.0, 0.0}, "c:0", text, why, "ends"));
    EXPECT_NE(text.find("static const int32_t ends[3] = {\n    -2147483648, 2147483647, 0\n};"),
              std::string::npos)
        << text;
    // Without ":F" the C form writes doubles, and no SHIFT macro is emitted.
    ASSERT_TRUE(Export({0.25, -0.5, 0.25}, "c", text, why, "d"));
    EXPECT_NE(text.find("static const double d[3] = {\n    0.25, -0.5, 0.25\n};"),
              std::string::npos);
    EXPECT_EQ(text.find("_SHIFT"), std::string::npos);
    // With two fraction bits, 0.25, -0.5 and 0.25 become 1, -2 and 1. COE puts each value on its
    // own line, separated by commas, and ends the list with ";".
    ASSERT_TRUE(Export({0.25, -0.5, 0.25}, "coe:2", text, why));
    EXPECT_EQ(text, "; 3 taps written by Vellum\nradix=10;\ncoefdata=\n1,\n-2,\n1;\n");
    ASSERT_TRUE(Export({0.25, -0.5, 0.25}, "csv:2", text, why));
    EXPECT_EQ(text, "1,-2,1\n");
    // Without a shift the text form writes 17 significant digits in scientific notation, which is
    // what the read-back test needs for exact doubles.
    ASSERT_TRUE(Export({0.25, -0.5, 0.25}, "txt", text, why));
    EXPECT_EQ(text, "2.5000000000000000E-01\n-5.0000000000000000E-01\n2.5000000000000000E-01\n");
}

// Each case gives the exact message expected. Tap numbers in the messages count from 1: 0.1 is
// element 0 and is reported as "tap 1", because 0.1 times 256 is 25.6. Range checks apply even at
// shift 0, where 4e9 exceeds 32 bits.
TEST(TapFiles, ExportRefusesWhatIsNotAsAsked) {
    struct Case {
        std::vector<double> taps;
        const char* format;
        const char* why;
    };
    const Case cases[] = {
        {{0.1, 0.5, 0.1},
         "c:8",
         "tap 1 (0.10000000000000001) times 2^8 is 25.600000000000001, not an integer; nothing "
         "was written"},
        {{0.75, 1.0, 0.75},
         "txt:1",
         "tap 1 (0.75) times 2^1 is 1.5, not an integer; nothing was written"},
        {{1.0, 4e9, 1.0},
         "csv:0",
         "tap 2 (4000000000) times 2^0 is too large for 32 bits; nothing was written"},
        {{1.0, INFINITY, 1.0}, "csv", "tap 2 is not a finite number; nothing was written"},
        {{1.0, 1.0, 1.0},
         "xml",
         "expects txt, csv, c or coe, optionally with :F for integers (c:8)"},
        {{1.0, 1.0, 1.0}, "c:31", "expects :F with F from 0 to 30 after the format"},
        {{1.0, 1.0, 1.0}, "c:", "expects :F with F from 0 to 30 after the format"},
    };
    for (const Case& c : cases) {
        std::string text = "untouched";
        std::string why;
        EXPECT_FALSE(Export(c.taps, c.format, text, why)) << c.format;
        EXPECT_EQ(why, c.why) << c.format;
    }
}

// The identifier comes from the file name without its directory and last extension. Other
// characters become '_', including each byte of the two-byte UTF-8 "é". A name starting with a
// digit or underscore gains a "taps" prefix, and the keyword "int" gains a "_taps" suffix.
TEST(TapFiles, CNamesComeFromTheFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"out/lowpass.h", "lowpass"}, {"my taps-v2.coeffs.h", "my_taps_v2_coeffs"},
        {"3tap.h", "taps_3tap"},      {"_x.h", "taps_x"},
        {"int.h", "int_taps"},        {"dir.d/.h", "taps_h"},
        {"caf\xc3\xa9.h", "caf__"},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(CIdentifierFor(path), name) << path;
    }
}

// The reader accepts commas, tabs and CRLF as separators. ";", "#" and "//" end a line's numbers,
// so the 9s after them are not read. In C text only the numbers between the braces count, not
// "[3]", the block comment or "x = 9". COE keys match regardless of case, and keys after the list
// are ignored.
TEST(TapFiles, ImportReadsListsCInitializersAndCoe) {
    const std::pair<const char*, std::vector<double>> cases[] = {
        {"1, 2,3\n4\t5\r\n", {1, 2, 3, 4, 5}},
        {"; a comment 9 9\n# another 9\n1 // 9 9\n-2.5e-1\n3;9\n", {1, -0.25, 3}},
        {"/* 9 taps */\nconst int f[3] = { 1, // one\n -2, 3 };\nint x = 9;\n", {1, -2, 3}},
        {"; COE\nRadix = 10;\nCoefData = 5,\n-6,\n7;\ncoefficient_width=16;\n", {5, -6, 7}},
    };
    for (const auto& [text, expected] : cases) {
        std::string why;
        EXPECT_EQ(Parse(text, why), expected) << text << ": " << why;
    }
}

// Errors name the line (counted from 1) and quote the token. In "1,2,,0x10" the empty field is
// skipped and the hex token is refused. Fewer than 3 numbers, a value that overflows, or a COE
// radix other than 10 are refused. An unprintable byte shows as '?', and a quoted token is cut to
// 40 characters plus "...".
TEST(TapFiles, ImportNamesTheLineAndTheToken) {
    const std::pair<std::string, std::string> cases[] = {
        {"1\n2\n3x\n4\n", "line 3: \"3x\" is not a number"},
        {"1,2,,0x10\n", "line 1: \"0x10\" is not a number"},
        {"1\n2\n", "holds 2 numbers; a filter needs at least 3"},
        {"", "holds 0 numbers; a filter needs at least 3"},
        {"1 2 1e999\n", "line 1: \"1e999\" is too large"},
        {"radix=16;\ncoefdata=1,2,3;\n", "line 1: radix 16 is not read; only radix=10 is"},
        {"coefdata 1,2,3;\n", "line 1: \"coefdata\" has no \"=\""},
        {"\n\nint f[] = {1, 2, 3\n", "line 3: the list after \"{\" has no \"}\""},
        {"1 2 \x01\xff" + std::string(60, 'z'),
         "line 1: \"??" + std::string(38, 'z') + "...\" is not a number"},
    };
    for (const auto& [text, expected] : cases) {
        std::string why;
        EXPECT_TRUE(Parse(text, why).empty()) << text;
        EXPECT_EQ(why, expected) << text;
    }
    // 1002 numbers are one over the 1001-tap limit, and the message points at the first extra
    // line.
    std::string many;
    for (int i = 0; i < 1002; ++i) {
        many += "1\n";
    }
    std::string why;
    EXPECT_TRUE(Parse(many, why).empty());
    EXPECT_EQ(why,
              "more than 1001 numbers (line 1002: \"1\" is one too many); a design has at most "
              "1001 taps");
}

// With scale by sum, "1, 6, 1" is divided by its sum 8. With power 3 it is divided by 2^3 = 8,
// giving the same taps. With neither it is kept as read.
TEST(TapFiles, ImportScalesAndRefusesBadFiles) {
    TempDir dir;
    const std::string path = dir.File("taps.csv");
    std::ofstream(path) << "1, 6, 1\n";
    std::vector<double> taps;
    std::string why;
    ASSERT_TRUE(ImportTaps(path, true, 0, taps, why)) << why;
    EXPECT_EQ(taps, (std::vector<double>{0.125, 0.75, 0.125}));
    ASSERT_TRUE(ImportTaps(path, false, 3, taps, why));
    EXPECT_EQ(taps, (std::vector<double>{0.125, 0.75, 0.125}));
    ASSERT_TRUE(ImportTaps(path, false, 0, taps, why));
    EXPECT_EQ(taps, (std::vector<double>{1, 6, 1}));

    // -1 + 2 - 1 = 0, so scaling by the sum is refused instead of dividing by zero.
    std::ofstream(dir.File("zero.txt")) << "-1 2 -1\n";
    EXPECT_FALSE(ImportTaps(dir.File("zero.txt"), true, 0, taps, why));
    EXPECT_EQ(why, "The taps in " + dir.File("zero.txt") +
                       " sum to 0, so scale=sum cannot divide by their sum.");
    EXPECT_FALSE(ImportTaps(dir.File("missing.txt"), true, 0, taps, why));
    EXPECT_EQ(why.rfind("Could not read the taps in " + dir.File("missing.txt") + ": ", 0), 0u);
    // Too large to be a tap list: refused before it is read.
    std::ofstream(dir.File("big.txt")) << std::string(kMaxTapFileBytes + 1, ' ');
    EXPECT_FALSE(ImportTaps(dir.File("big.txt"), true, 0, taps, why));
    // 31 is outside 0..30, and `taps` still holds {1, 6, 1} from the last successful import: none
    // of the failed calls touched it.
    EXPECT_FALSE(ImportTaps(path, false, 31, taps, why));
    EXPECT_EQ(why, "The scale's power of two must lie between 0 and 30 (31 given).");
    EXPECT_EQ(taps, (std::vector<double>{1, 6, 1}));
}

// The header as a C compiler sees it: it compiles without a warning, and the
// program that prints the array prints the integers written.
TEST(TapFiles, CHeaderCompiles) {
    // "lp 7.h" is included twice in main.c, so the header must survive a second inclusion under
    // -Werror. The expected output is 7 taps, shift 8, and -3 + 0 + 40 + 182 + 40 + 0 - 3 = 256.
    // The element size is 2 bytes for int16_t, and 1/3 + 6 prints as 6.333333333333333.
    TempDir dir;
    std::string text;
    std::string why;
    ASSERT_TRUE(Export(kQuantized, "c:8", text, why, CIdentifierFor("lp 7.h")));
    std::ofstream(dir.File("lp 7.h")) << text;
    ASSERT_TRUE(Export(kDoubles, "c", text, why, CIdentifierFor("doubles.h")));
    std::ofstream(dir.File("doubles.h")) << text;
    std::ofstream(dir.File("main.c"))
        << "#include <stdio.h>\n#include \"lp 7.h\"\n#include \"lp 7.h\"\n#include \"doubles.h\"\n"
           "int main(void) {\n"
           "    int sum = 0;\n"
           "    for (int t = 0; t < lp_7_TAPS; ++t) sum += lp_7[t];\n"
           "    printf(\"%d %d %d %zu %.17g\\n\", lp_7_TAPS, lp_7_SHIFT, sum, sizeof lp_7[0],\n"
           "           doubles[1] + (double)doubles_TAPS);\n"
           "    return 0;\n"
           "}\n";
    // Every path is put in single quotes because the file names contain a space. With -Werror, any
    // warning makes the command fail, so the exit status must be 0.
    const std::string command = std::string("'") + VELLUM_C_COMPILER +
                                "' -std=c99 -Wall -Wextra -Werror -o '" + dir.File("main") + "' '" +
                                dir.File("main.c") + "' && '" + dir.File("main") + "' > '" +
                                dir.File("out.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream out(dir.File("out.txt"));
    std::string line;
    std::getline(out, line);
    EXPECT_EQ(line, "7 8 256 2 6.333333333333333");
}

}  // namespace

}  // namespace vellum

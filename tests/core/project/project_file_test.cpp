// SPDX-License-Identifier: MIT
#include "core/project/project_file.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/common/decimal_number.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

// Three taps used as the coefficient array, with count 3, in most tests below.
const double kLowPass[] = {0.25, 0.5, 0.25};

// Exact bytes FormatProjectFile writes for default ProjectSettings and kLowPass. Nine on/off keys
// come first (all 1 but CE), then both weights with six decimals, then one coefficient per line in
// FormatCoefficient's form.
const char kDefaultLowPassFile[] =
    ";CM=1\n;CR=1\n;CG=1\n;CB=1\n;CY=1\n;CU=1\n;CV=1\n;CE=0\n;DH=1\n"
    ";MO=0.000000\n;MF=1.000000\n"
    "2.500000E-001\n5.000000E-001\n2.500000E-001\n";

// Fails the current test when ParseProjectSettings returns false, yet still returns what was read
// so the callers can chain on it.
ProjectSettingsRead Parse(const std::string& text) {
    ProjectSettingsRead read;
    EXPECT_TRUE(ParseProjectSettings(text.data(), text.size(), read));
    return read;
}

// Splits only on '\n', so a trailing line feed adds no empty last line and carriage returns stay
// inside the lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(FormatProjectFile, DefaultSettingsWithALowPass) {
    EXPECT_EQ(FormatProjectFile(ProjectSettings{}, kLowPass, 3), kDefaultLowPassFile);

    ProjectSettings yuv;
    yuv.rgb = 0;
    yuv.r = yuv.g = yuv.b = 0;
    yuv.eraseUnchecked = 1;
    yuv.horizontal = 0;
    yuv.originalWeight = 0.05f;
    yuv.filteredWeight = -12.5f;
    // With a null array and count 0 only the eleven setting lines are written; 0.05f prints as
    // 0.050000 because six decimals round away the float error.
    EXPECT_EQ(FormatProjectFile(yuv, nullptr, 0),
              ";CM=0\n;CR=0\n;CG=0\n;CB=0\n;CY=1\n;CU=1\n;CV=1\n;CE=1\n;DH=0\n"
              ";MO=0.050000\n;MF=-12.500000\n");
}

TEST(FormatProjectFile, NeverFollowsTheLocale) {
    // setlocale returns null when this locale is not installed; the checks then run under the
    // current locale, and "C" is restored only if it was changed. Under a decimal-comma locale a
    // locale-following formatter would write 0,500000.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(FormatProjectFile(ProjectSettings{}, kLowPass, 3), kDefaultLowPassFile);
    // Reading ignores the locale too: "0.37" still gives 0.37f, not 0.
    EXPECT_EQ(*Parse(";MF=0.37\n").filteredWeight, 0.37f);
    if (german) {
        std::setlocale(LC_NUMERIC, "C");
    }
}

TEST(FormatCoefficient, ThreeExponentDigitsAndReadableExtremes) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    // The exponent always has three digits. 9.9999999 rounds at six decimals to 10, so the carry
    // moves into the exponent: 1.000000E+001. Infinities are written with exponent 999, which is
    // beyond double range and so reads back as infinity. NaN has only "NAN".
    const Case cases[] = {
        {0.25, "2.500000E-001"},
        {-0.25, "-2.500000E-001"},
        {0.0, "0.000000E+000"},
        {12345.678, "1.234568E+004"},
        {9.9999999, "1.000000E+001"},
        {1e100, "1.000000E+100"},
        {-DBL_MAX, "-1.797693E+308"},
        {4.9406564584124654e-324, "4.940656E-324"},
        {inf, "1.000000E+999"},
        {-inf, "-1.000000E+999"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const Case& c : cases) {
        const std::string text = FormatCoefficient(c.value);
        EXPECT_EQ(text, c.text) << c.value;
        // As a filter file's coefficient line: longer than 3 bytes, at most
        // 25, and read back as the number (NaN has none and reads as 0).
        const std::size_t length = text.size() + 1;
        EXPECT_GT(length, 3u);
        EXPECT_LE(length, 25u);
        const double back = ParseDecimalPrefix(text.data(), text.data() + text.size());
        if (std::isnan(c.value)) {
            EXPECT_EQ(back, 0.0);
        } else if (std::isinf(c.value)) {
            EXPECT_EQ(back, c.value);
        } else {
            // A relative tolerance of 1e-6 fits seven significant digits; for 0.0 it is zero, and
            // "0.000000E+000" must read back exactly.
            EXPECT_NEAR(back, c.value, std::fabs(c.value) * 1e-6) << text;
        }
    }
}

TEST(FormatProjectFile, ReadsAsAFilterFileOfTheSameCoefficients) {
    // Setting lines are comments to the filter reader; every other line is
    // one coefficient of up to 25 bytes. Both exponent widths read alike.
    const std::vector<std::string> lines = Lines(FormatProjectFile({}, kLowPass, 3));
    // 14 = nine on/off lines + two weight lines + three coefficients.
    ASSERT_EQ(lines.size(), 14u);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(lines[i][0], ';');
    }
    for (int i = 0; i < 3; ++i) {
        const std::string& line = lines[11 + i];
        EXPECT_EQ(ParseDecimalPrefix(line.data(), line.data() + line.size()), kLowPass[i]);
        std::string twoDigits = line;
        // Drops the first of the three exponent digits: "2.500000E-001" has 13 characters, and
        // erasing index 10 leaves "2.500000E-01".
        twoDigits.erase(twoDigits.size() - 3, 1);
        EXPECT_EQ(twoDigits.substr(twoDigits.size() - 4), "E-01");
        EXPECT_EQ(ParseDecimalPrefix(twoDigits.data(), twoDigits.data() + twoDigits.size()),
                  kLowPass[i]);
    }
}

TEST(FormatProjectFile, NonFiniteWeightsReadBackAsThemselves) {
    ProjectSettings settings;
    settings.originalWeight = std::numeric_limits<float>::infinity();
    settings.filteredWeight = -std::numeric_limits<float>::infinity();
    const std::string text = FormatProjectFile(settings, nullptr, 0);
    // Infinite weights are written in the coefficient form so they read back. A plain "inf" would
    // read as 0, as the LineRules cases show.
    EXPECT_NE(text.find(";MO=1.000000E+999\n;MF=-1.000000E+999\n"), std::string::npos);
    const ProjectSettingsRead read = Parse(text);
    EXPECT_EQ(*read.originalWeight, std::numeric_limits<float>::infinity());
    EXPECT_EQ(*read.filteredWeight, -std::numeric_limits<float>::infinity());

    settings.originalWeight = std::numeric_limits<float>::quiet_NaN();
    // A NaN weight does not survive: it reads back as 0.
    EXPECT_EQ(*Parse(FormatProjectFile(settings, nullptr, 0)).originalWeight, 0.0f);
}

TEST(ParseProjectSettings, ReadsEveryKeyOfItsOwnFiles) {
    // Turning off g and v, while r, b, y and u keep their default on, shows each key is read into
    // its own field.
    ProjectSettings settings;
    settings.rgb = 0;
    settings.g = 0;
    settings.v = 0;
    settings.eraseUnchecked = 1;
    settings.horizontal = 0;
    settings.originalWeight = 0.05f;
    settings.filteredWeight = 0.95f;
    const ProjectSettingsRead read = Parse(FormatProjectFile(settings, kLowPass, 3));
    EXPECT_EQ(read.rgb, false);
    EXPECT_EQ(read.r, true);
    EXPECT_EQ(read.g, false);
    EXPECT_EQ(read.b, true);
    EXPECT_EQ(read.y, true);
    EXPECT_EQ(read.u, true);
    EXPECT_EQ(read.v, false);
    EXPECT_EQ(read.eraseUnchecked, true);
    EXPECT_EQ(read.horizontal, false);
    EXPECT_EQ(read.originalWeight, 0.05f);  // 0.050000 reads back as the same float
    EXPECT_EQ(read.filteredWeight, 0.95f);
}

// A setting line is ';' followed by a two-letter upper-case key at positions 1 and 2. Position 3
// is skipped and the value starts at position 4. Lines shorter than five characters, counting the
// line feed, are ignored. An on/off key is on only when position 4 holds '1'.
TEST(ParseProjectSettings, LineRules) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::string text;
        std::optional<bool> rgb;
        std::optional<float> filtered;
    };
    // A weight is read from position 4 as a leading decimal number. Spaces may come first, and
    // reading stops at the first character that cannot continue it. Text with no number, including
    // "nan" and "inf", gives 0. Values beyond float range become ±infinity, and 1e-50 underflows
    // to 0.
    const Case cases[] = {
        {";CM=0\n", false, {}},
        {";CMx1\n", true, {}},  // position 3 is not examined
        {";cm=1\n", {}, {}},    // keys are upper case
        {";C\n", {}, {}},
        {";CM\n", {}, {}},      // 4 characters with the line feed: skipped
        {";CM1\n", false, {}},  // 5: position 4 holds the line feed, so off
        {";CM=\n", false, {}},  // a line feed at position 4 counts as off
        {";CM=1", true, {}},    // a last line without a line feed
        {";CM=11\n", true, {}},
        {";CM= 1\n", false, {}},
        {"CM=1\n", {}, {}},      // a coefficient line
        {";CM\r\n", {}, {}},     // CR LF is one line feed: 4 characters, skipped
        {";CM\r1\n", true, {}},  // a lone carriage return stays a character
        {std::string(";CM\0"
                     "1\n",
                     6),
         true,
         {}},  // NUL bytes count as characters
        {";MF=12\n", {}, 12.0f},
        {";MF=0.37\n", {}, 0.37f},
        {";MF=-0.37\n", {}, -0.37f},
        {";MF=  -.5e1xyz\n", {}, -5.0f},
        {";MF=2.5E-001\r\n", {}, 0.25f},
        {std::string(";MF=0.5\0"
                     "7\n",
                     10),
         {},
         0.5f},
        {";MF=abc\n", {}, 0.0f},
        {";MF=\n", {}, 0.0f},
        {";MF=nan\n", {}, 0.0f},
        {";MF=inf\n", {}, 0.0f},
        {";MF=1e308\n", {}, inf},
        {";MF=-1e308\n", {}, -inf},
        {";MF=3.4028235e38\n", {}, FLT_MAX},
        {";MF=3.40282356e38\n", {}, FLT_MAX},  // rounds down to the largest float
        {";MF=3.4028236e38\n", {}, inf},
        {";MF=1e-50\n", {}, 0.0f},
        {";CM=0\n;MF=2\n; a comment\n0.5\n;CM=1\n;MF=3\n", true, 3.0f},  // the last one wins
    };
    for (const Case& c : cases) {
        const ProjectSettingsRead read = Parse(c.text);
        EXPECT_EQ(read.rgb, c.rgb) << '"' << c.text << '"';
        EXPECT_EQ(read.filteredWeight, c.filtered) << '"' << c.text << '"';
        // Every text starts from an empty read, so keys that no case holds stay unset.
        EXPECT_FALSE(read.originalWeight.has_value());
        EXPECT_FALSE(read.horizontal.has_value());
    }
    // MO follows the same overflow rule as MF.
    EXPECT_EQ(*Parse(";MO=-1e308\n").originalWeight, -inf);
}

TEST(ParseProjectSettings, CommentsBetweenSettingLinesChangeNothing) {
    // ";;" and ";" are too short to be settings. "; my…" and "; tuned…" carry no known key. The
    // coefficient lines between settings reset nothing.
    const std::string text =
        "; my low pass\n;CR=0\n0.25\n;;\n;\n;CG=0\n; tuned for scans, 2026\n;DH=0\n0.5\n0.25\n";
    const ProjectSettingsRead read = Parse(text);
    EXPECT_EQ(read.r, false);
    EXPECT_EQ(read.g, false);
    EXPECT_EQ(read.horizontal, false);
    EXPECT_FALSE(read.rgb.has_value());
    EXPECT_FALSE(read.b.has_value());
}

TEST(ParseProjectSettings, LongLinesComeInPiecesOf2046) {
    // The first piece of a long comment is judged alone; the rest of the
    // physical line starts a piece of its own.
    const std::string longComment = ";CE=1" + std::string(2041, 'x');
    EXPECT_EQ(Parse(longComment + ";CM=0\n").rgb, false);
    EXPECT_EQ(Parse(longComment + ";CM=0\n").eraseUnchecked, true);
    // longComment is 5 + 2041 = 2046 characters, so ";CM=0" opens the next piece and is read,
    // while ";CE=1" at the start of the first piece is read too. One more 'x' makes the second
    // piece begin "x;CM=0", a coefficient line.
    EXPECT_FALSE(Parse(longComment + "x;CM=0\n").rgb.has_value());
}

TEST(ReadProjectFile, RoundTripThroughAFile) {
    TempDir dir;
    // A space in the name checks that such paths are written and read.
    const std::string path = dir.File("low pass.vlp");
    ProjectSettings settings;
    settings.rgb = 0;
    settings.filteredWeight = 0.75f;
    std::string why;
    ASSERT_TRUE(WriteProjectFile(path, settings, kLowPass, 3, why)) << why;
    ProjectSettingsRead read;
    ASSERT_TRUE(ReadProjectFile(path, read));
    EXPECT_EQ(read.rgb, false);
    EXPECT_EQ(read.filteredWeight, 0.75f);
    // The default weight 0 is written as 0.000000 and reads back as a set value of 0.
    EXPECT_EQ(read.originalWeight, 0.0f);

    // Saving again replaces the file without a question.
    ASSERT_TRUE(WriteProjectFile(path, ProjectSettings{}, kLowPass, 3, why)) << why;
    const FileBytes bytes = ReadBytes(path);
    // After the second save the file holds exactly the default bytes, with nothing left from the
    // first save.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kDefaultLowPassFile);
}

TEST(ReadProjectFile, WindowsLineEndsReadAlike) {
    TempDir dir;
    std::string crlf;
    // Each '\n' becomes "\r\n".
    for (char c : std::string(kDefaultLowPassFile)) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    ProjectSettingsRead read;
    ASSERT_TRUE(ReadProjectFile(dir.Write("windows.vlp", crlf), read));
    EXPECT_EQ(read.rgb, true);
    // CR LF counts as one line feed, so ";CE=0\r\n" still has '0' at position 4 and reads as off.
    EXPECT_EQ(read.eraseUnchecked, false);
    EXPECT_EQ(read.filteredWeight, 1.0f);
}

TEST(ReadProjectFile, OnlyAFileThatCannotBeOpenedFails) {
    TempDir dir;
    ProjectSettingsRead read;
    // Preset so a failed read can be seen to leave read as it was.
    read.rgb = true;
    EXPECT_FALSE(ReadProjectFile(dir.File("missing.vlp"), read));
    EXPECT_FALSE(ReadProjectFile(dir.Path().string(), read));  // a folder
    EXPECT_EQ(read.rgb, true);                                 // untouched

    ASSERT_TRUE(ReadProjectFile(dir.Write("plain.txt", "0.25\n0.5\n0.25\n"), read));
    // A successful read starts over: the preset rgb is gone.
    EXPECT_FALSE(read.rgb.has_value());  // a plain filter file sets nothing
    // An empty file opens, so it succeeds with nothing set.
    ASSERT_TRUE(ReadProjectFile(dir.Write("empty.vlp", ""), read));
}

TEST(WriteProjectFile, AFailedSaveSaysWhyAndKeepsTheOldFile) {
    TempDir dir;
    std::string why;
    // The parent folder does not exist, so the file cannot be created.
    EXPECT_FALSE(
        WriteProjectFile(dir.File("no such folder/p.vlp"), ProjectSettings{}, kLowPass, 3, why));
    EXPECT_FALSE(why.empty());

    const std::string folder = dir.File("folder.vlp");
    std::filesystem::create_directory(folder);
    why.clear();
    EXPECT_FALSE(WriteProjectFile(folder, ProjectSettings{}, kLowPass, 3, why));
    EXPECT_FALSE(why.empty());
    // A folder at the target path makes the save fail and is left in place.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace

}  // namespace vellum

// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The dialog's setting as a project file holds it.
struct ProjectSettings {
    int rgb = 1;  // CM: 1 RGB, 0 YUV
    int r = 1, g = 1, b = 1, y = 1, u = 1, v = 1;
    int eraseUnchecked = 0;  // CE
    int horizontal = 1;      // DH
    float originalWeight = 0.0f;
    float filteredWeight = 1.0f;
};

// What the setting lines of a project file say; a key that is missing stays
// empty and leaves its control or weight as it was.
struct ProjectSettingsRead {
    std::optional<bool> rgb, r, g, b, y, u, v, eraseUnchecked, horizontal;
    std::optional<float> originalWeight, filteredWeight;
};

// The file's text: eleven setting lines, then one "%E" line per coefficient
// with a three-digit exponent (2.500000E-001). Lines end in a line feed
// alone. An infinite value is written as an overflowing decimal
// (1.000000E+999 or -1.000000E+999), which every decimal reader turns back
// into infinity; a NaN is written as NAN (a coefficient) or nan (a weight),
// which reads back as 0.
std::string FormatProjectFile(const ProjectSettings& settings, const double* coefficients,
                              int count);
// One coefficient line's number without its line feed, e.g. "-2.500000E-001".
std::string FormatCoefficient(double value);

// Writes the file beside the target and renames it over the target; false
// with `why` set when that fails (the old file is then untouched).
bool WriteProjectFile(const std::string& path, const ProjectSettings& settings,
                      const double* coefficients, int count, std::string& why);

// False (and `settings` unchanged) when the file cannot be opened; otherwise
// `settings` holds what the setting lines say.
bool ReadProjectFile(const std::string& path, ProjectSettingsRead& settings);
// Applies the setting lines of a file's bytes to `settings`, every line in
// turn, so the last occurrence of a key wins. Carriage return and line feed
// count as one line feed. Any bytes are a readable project: the result is
// always true.
bool ParseProjectSettings(const char* data, std::size_t size, ProjectSettingsRead& settings);

// True for a line as the program writes its settings: ";", a known key of
// two letters, "=" and a value (";CM=1", ";MO=0.000000").
bool IsProjectSettingLine(std::string_view line);

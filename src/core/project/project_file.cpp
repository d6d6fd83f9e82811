// SPDX-License-Identifier: MIT
#include "core/project/project_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "core/common/c_format.h"
#include "core/common/decimal_number.h"
#include "core/common/file_io.h"

namespace {

// One line read takes at most this many characters, line feed included; a
// longer line comes in pieces, each judged by itself.
constexpr std::size_t kMaxLineLength = 2046;

// An overflowing decimal: any reader of decimal numbers makes it infinite
// again, where "inf" would read as 0.
constexpr const char* kInfinityText = "1.000000E+999";

std::string FormatWeight(float weight) {
    if (std::isinf(weight)) {
        return weight < 0 ? std::string("-") + kInfinityText : kInfinityText;
    }
    if (std::isnan(weight)) {
        return "nan";
    }
    return FormatNumber("%f", static_cast<double>(weight));
}

void AppendLine(std::string& text, const char* key, const std::string& value) {
    text += ';';
    text += key;
    text += '=';
    text += value;
    text += '\n';
}

// The double as a float, rounded to nearest; values beyond the float range
// become infinite without relying on an out-of-range conversion.
float NarrowToFloat(double value) {
    // Halfway between the largest float and 2^128: from here on the value
    // rounds to infinity.
    const double overflow = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
    if (value >= overflow) {
        return std::numeric_limits<float>::infinity();
    }
    if (value <= -overflow) {
        return -std::numeric_limits<float>::infinity();
    }
    if (std::fabs(value) > std::numeric_limits<float>::max()) {
        return value < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    }
    return static_cast<float>(value);
}

constexpr std::string_view kSettingKeys[] = {"CM", "CR", "CG", "CB", "CY", "CU",
                                             "CV", "CE", "DH", "MO", "MF"};

// Applies one line, as one line read gives it.
void ApplyLine(std::string_view line, ProjectSettingsRead& settings) {
    if (line.size() <= 4 || line[0] != ';') {
        return;  // coefficient lines and short comments
    }
    // Position 3 holds "=" in the files the program writes; it is not checked.
    const std::string_view key = line.substr(1, 2);
    const bool on = line[4] == '1';
    const auto number = [&] {
        return NarrowToFloat(ParseDecimalPrefix(line.data() + 4, line.data() + line.size()));
    };
    if (key == "CM") {
        settings.rgb = on;
    } else if (key == "CR") {
        settings.r = on;
    } else if (key == "CG") {
        settings.g = on;
    } else if (key == "CB") {
        settings.b = on;
    } else if (key == "CY") {
        settings.y = on;
    } else if (key == "CU") {
        settings.u = on;
    } else if (key == "CV") {
        settings.v = on;
    } else if (key == "CE") {
        settings.eraseUnchecked = on;
    } else if (key == "DH") {
        settings.horizontal = on;
    } else if (key == "MO") {
        settings.originalWeight = number();
    } else if (key == "MF") {
        settings.filteredWeight = number();
    }
}

}  // namespace

bool IsProjectSettingLine(std::string_view line) {
    if (line.size() < 5 || line[0] != ';' || line[3] != '=') {
        return false;
    }
    for (const std::string_view key : kSettingKeys) {
        if (line.substr(1, 2) == key) {
            return true;
        }
    }
    return false;
}

std::string FormatCoefficient(double value) {
    if (std::isinf(value)) {
        return value < 0 ? std::string("-") + kInfinityText : kInfinityText;
    }
    if (std::isnan(value)) {
        return "NAN";
    }
    // The C library writes at least two exponent digits; the program's files
    // carry at least three.
    std::string text = FormatNumber("%E", value);
    const std::size_t e = text.find('E');
    if (e != std::string::npos && e + 2 < text.size()) {
        const std::size_t digits = text.size() - (e + 2);
        if (digits < 3) {
            text.insert(e + 2, 3 - digits, '0');
        }
    }
    return text;
}

std::string FormatProjectFile(const ProjectSettings& settings, const double* coefficients,
                              int count) {
    std::string text;
    AppendLine(text, "CM", std::to_string(settings.rgb));
    AppendLine(text, "CR", std::to_string(settings.r));
    AppendLine(text, "CG", std::to_string(settings.g));
    AppendLine(text, "CB", std::to_string(settings.b));
    AppendLine(text, "CY", std::to_string(settings.y));
    AppendLine(text, "CU", std::to_string(settings.u));
    AppendLine(text, "CV", std::to_string(settings.v));
    AppendLine(text, "CE", std::to_string(settings.eraseUnchecked));
    AppendLine(text, "DH", std::to_string(settings.horizontal));
    AppendLine(text, "MO", FormatWeight(settings.originalWeight));
    AppendLine(text, "MF", FormatWeight(settings.filteredWeight));
    for (int i = 0; coefficients && i < count; ++i) {
        text += FormatCoefficient(coefficients[i]);
        text += '\n';
    }
    return text;
}

bool WriteProjectFile(const std::string& path, const ProjectSettings& settings,
                      const double* coefficients, int count, std::string& why) {
    const std::string text = FormatProjectFile(settings, coefficients, count);
    return WriteFileReplacing(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                              why);
}

bool ReadProjectFile(const std::string& path, ProjectSettingsRead& settings) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(path, kMaxInputFileBytes, bytes, why)) {
        return false;
    }
    ProjectSettingsRead read;
    ParseProjectSettings(reinterpret_cast<const char*>(bytes.data()), bytes.size(), read);
    settings = read;
    return true;
}

bool ParseProjectSettings(const char* data, std::size_t size, ProjectSettingsRead& settings) {
    // Read as a text file is read on Windows: carriage return and line feed
    // become one line feed, a carriage return elsewhere stays.
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') {
            continue;
        }
        text += data[i];
    }
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t limit = std::min(text.size(), start + kMaxLineLength);
        std::size_t end = limit;
        const std::size_t lineFeed = text.find('\n', start);
        if (lineFeed != std::string::npos && lineFeed < limit) {
            end = lineFeed + 1;
        }
        ApplyLine(std::string_view(text).substr(start, end - start), settings);
        start = end;
    }
    return true;
}

// SPDX-License-Identifier: MIT
#include "core/project/project_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "core/common/c_format.h"
#include "core/common/decimal_number.h"
#include "core/common/file_io.h"

namespace vellum {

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

void AppendLine(std::string& text, std::string_view key, const std::string& value) {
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

// One setting line: its key and the field it carries, a switch written as 0
// or 1 or a weight written as a number. The table's order is the order the
// program writes the lines in.
struct SettingLine {
    std::string_view key;
    int ProjectSettings::*flag;
    std::optional<bool> ProjectSettingsRead::*readFlag;
    float ProjectSettings::*weight;
    std::optional<float> ProjectSettingsRead::*readWeight;
};

constexpr SettingLine Flag(std::string_view key, int ProjectSettings::*flag,
                           std::optional<bool> ProjectSettingsRead::*readFlag) {
    return {key, flag, readFlag, nullptr, nullptr};
}

constexpr SettingLine Weight(std::string_view key, float ProjectSettings::*weight,
                             std::optional<float> ProjectSettingsRead::*readWeight) {
    return {key, nullptr, nullptr, weight, readWeight};
}

constexpr SettingLine kSettingLines[] = {
    Flag("CM", &ProjectSettings::rgb, &ProjectSettingsRead::rgb),
    Flag("CR", &ProjectSettings::r, &ProjectSettingsRead::r),
    Flag("CG", &ProjectSettings::g, &ProjectSettingsRead::g),
    Flag("CB", &ProjectSettings::b, &ProjectSettingsRead::b),
    Flag("CY", &ProjectSettings::y, &ProjectSettingsRead::y),
    Flag("CU", &ProjectSettings::u, &ProjectSettingsRead::u),
    Flag("CV", &ProjectSettings::v, &ProjectSettingsRead::v),
    Flag("CE", &ProjectSettings::eraseUnchecked, &ProjectSettingsRead::eraseUnchecked),
    Flag("DH", &ProjectSettings::horizontal, &ProjectSettingsRead::horizontal),
    Weight("MO", &ProjectSettings::originalWeight, &ProjectSettingsRead::originalWeight),
    Weight("MF", &ProjectSettings::filteredWeight, &ProjectSettingsRead::filteredWeight),
};

const SettingLine* SettingLineFor(std::string_view key) {
    for (const SettingLine& setting : kSettingLines) {
        if (setting.key == key) {
            return &setting;
        }
    }
    return nullptr;
}

// Applies one line, as one line read gives it.
void ApplyLine(std::string_view line, ProjectSettingsRead& settings) {
    if (line.size() <= 4 || line[0] != ';') {
        return;  // coefficient lines and short comments
    }
    // Position 3 holds "=" in the files the program writes; it is not checked.
    const SettingLine* setting = SettingLineFor(line.substr(1, 2));
    if (setting == nullptr) {
        return;
    }
    if (setting->readFlag != nullptr) {
        settings.*setting->readFlag = line[4] == '1';
    } else {
        settings.*setting->readWeight =
            NarrowToFloat(ParseDecimalPrefix(line.data() + 4, line.data() + line.size()));
    }
}

}  // namespace

bool IsProjectSettingLine(std::string_view line) {
    return line.size() >= 5 && line[0] == ';' && line[3] == '=' &&
           SettingLineFor(line.substr(1, 2)) != nullptr;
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
    for (const SettingLine& setting : kSettingLines) {
        AppendLine(text, setting.key,
                   setting.flag != nullptr ? std::to_string(settings.*setting.flag)
                                           : FormatWeight(settings.*setting.weight));
    }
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
    FileBytes bytes;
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

}  // namespace vellum

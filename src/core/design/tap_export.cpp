// SPDX-License-Identifier: MIT
#include "core/design/tap_export.h"

#include <cmath>
#include <cstdint>
#include <set>

#include "core/common/c_format.h"
#include "core/design/filter_writer.h"
#include "core/design/fixed_point.h"

namespace vellum {

namespace {

bool IsCKeyword(const std::string& name) {
    // These are words a tap array may not be named after. Besides C and C++ keywords, the list
    // holds the stdint names and NULL that the generated header brings in.
    static const std::set<std::string> keywords = {
        "auto",     "bool",     "break",   "case",    "char",      "const",    "continue",
        "default",  "do",       "double",  "else",    "enum",      "extern",   "false",
        "float",    "for",      "goto",    "if",      "inline",    "int",      "long",
        "register", "restrict", "return",  "short",   "signed",    "sizeof",   "static",
        "struct",   "switch",   "true",    "typedef", "union",     "unsigned", "void",
        "volatile", "while",    "alignas", "alignof", "constexpr", "nullptr",  "static_assert",
        "typeof",   "int8_t",   "int16_t", "int32_t", "int64_t",   "NULL",     "thread_local"};
    return keywords.count(name) != 0;
}

// Integers of the taps x 2^F; false with `why` naming the first that is not one.
bool ToIntegers(const std::vector<double>& taps, int fraction, std::vector<std::int64_t>& integers,
                std::string& why) {
    for (std::size_t t = 0; t < taps.size(); ++t) {
        // ldexp scales by 2^F exactly, so a tap that really is an integer over 2^F passes. With F
        // = 8, tap 0.25 gives 64; tap 0.001 gives 0.256 and is refused.
        const double scaled = std::ldexp(taps[t], fraction);
        // The test is written negated, so a NaN also fails it.
        if (!(std::trunc(scaled) == scaled && scaled >= -2147483648.0 && scaled <= 2147483647.0)) {
            why = "tap " + std::to_string(t + 1) + " (" + FormatNumber("%.17g", taps[t]) +
                  ") times 2^" + std::to_string(fraction) + " is " +
                  (std::trunc(scaled) == scaled
                       ? "too large for 32 bits"
                       : FormatNumber("%.17g", scaled) + ", not an integer") +
                  "; nothing was written";
            return false;
        }
        // Integers are appended, so the caller passes an empty vector.
        integers.push_back(static_cast<std::int64_t>(scaled));
    }
    return true;
}

const char* SmallestIntType(const std::vector<std::int64_t>& integers) {
    // Starting both bounds at 0 means an empty list, or all values of one sign, still gets a range
    // that includes 0: values -200..100 give int16_t.
    std::int64_t low = 0;
    std::int64_t high = 0;
    for (std::int64_t k : integers) {
        low = k < low ? k : low;
        high = k > high ? k : high;
    }
    if (low >= -128 && high <= 127) {
        return "int8_t";
    }
    return low >= -32768 && high <= 32767 ? "int16_t" : "int32_t";
}

std::string CHeader(const std::vector<std::string>& values, const std::vector<std::int64_t>& ints,
                    const TapExportFormat& format, const std::string& name) {
    const std::string count = std::to_string(values.size());
    // Tap size / 2 from 0 is the centre: 13 taps give tap 6.
    std::string text = "/* " + count + " taps written by Vellum; tap " +
                       std::to_string(values.size() / 2) +
                       " (from 0) meets the sample itself. */\n";
    // The include guard and macros are built from the name, which CIdentifierFor has made a valid
    // identifier.
    text += "#ifndef " + name + "_TAPS_H\n#define " + name + "_TAPS_H\n\n";
    text += "#include <stdint.h>\n\n";
    text += "#define " + name + "_TAPS " + count + "\n";
    if (format.integers) {
        text += "#define " + name + "_SHIFT " + std::to_string(format.fraction) + "\n";
    }
    text += std::string("\nstatic const ") + (format.integers ? SmallestIntType(ints) : "double") +
            " " + name + "[" + count + "] = {";
    // Twelve integers or four doubles per line; every value but the last takes a comma.
    const std::size_t perLine = format.integers ? 12 : 4;
    for (std::size_t t = 0; t < values.size(); ++t) {
        text += t % perLine == 0 ? "\n    " : " ";
        text += values[t] + (t + 1 < values.size() ? "," : "");
    }
    text += "\n};\n\n#endif\n";
    return text;
}

}  // namespace

bool ParseTapExportFormat(const std::string& text, TapExportFormat& format, std::string& why) {
    const std::size_t colon = text.find(':');
    // With no colon, npos makes the kind the whole text.
    const std::string kind = text.substr(0, colon);
    TapExportFormat parsed;
    if (kind == "txt") {
        parsed.format = TapFormat::kText;
    } else if (kind == "csv") {
        parsed.format = TapFormat::kCsv;
    } else if (kind == "c") {
        parsed.format = TapFormat::kC;
    } else if (kind == "coe") {
        parsed.format = TapFormat::kCoe;
    } else {
        why = "expects txt, csv, c or coe, optionally with :F for integers (c:8)";
        return false;
    }
    if (colon != std::string::npos) {
        const std::string digits = text.substr(colon + 1);
        int fraction = 0;
        // One or two digits, so "c:08" is F = 8. A non-digit sets ok false, whatever fraction then
        // holds.
        bool ok = !digits.empty() && digits.size() <= 2;
        for (char c : digits) {
            ok = ok && c >= '0' && c <= '9';
            fraction = fraction * 10 + (c - '0');
        }
        if (!ok || fraction > kMaxFixedFraction) {
            why = "expects :F with F from 0 to " + std::to_string(kMaxFixedFraction) +
                  " after the format";
            return false;
        }
        parsed.integers = true;
        parsed.fraction = fraction;
    }
    // The caller's format changes only on success.
    format = parsed;
    return true;
}

std::string CIdentifierFor(const std::string& path) {
    // When there is no slash, npos + 1 wraps to 0 and the whole path is kept. "out/lowpass.v2.h"
    // gives "lowpass.v2", then "lowpass_v2" below.
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    // A dot at position 0 is not taken as an extension: ".hidden" stays whole and becomes
    // "_hidden", then "taps_hidden".
    if (dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    for (char& c : name) {
        const bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        c = word ? c : '_';
    }
    // "3tap" becomes "taps_3tap"; an empty name becomes "taps_".
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) {
        name = "taps_" + name;
    } else if (name[0] == '_') {
        name = "taps" + name;  // names starting with "_" belong to the implementation
    }
    // The keyword check runs after the prefixes, so "int" becomes "int_taps".
    if (IsCKeyword(name)) {
        name += "_taps";
    }
    return name;
}

bool FormatTapExport(const std::vector<double>& taps, const TapExportFormat& format,
                     const std::string& name, std::string& text, std::string& why) {
    // Every tap is checked first, so on failure neither text nor integers have been formed.
    for (std::size_t t = 0; t < taps.size(); ++t) {
        if (!std::isfinite(taps[t])) {
            why = "tap " + std::to_string(t + 1) + " is not a finite number; nothing was written";
            return false;
        }
    }
    std::vector<std::int64_t> integers;
    if (format.integers && !ToIntegers(taps, format.fraction, integers, why)) {
        return false;
    }
    std::vector<std::string> values;
    for (std::size_t t = 0; t < taps.size(); ++t) {
        if (format.integers) {
            values.push_back(std::to_string(integers[t]));
        } else {
            // Text uses the same 17-digit exponent form as filter files. CSV, C and the coefdata
            // list use %.17g, also 17 significant digits.
            values.push_back(format.format == TapFormat::kText ? FormatTap(taps[t])
                                                               : FormatNumber("%.17g", taps[t]));
        }
    }
    // Text is cleared only once every check has passed; a failure above leaves the caller's text
    // as it was.
    text.clear();
    switch (format.format) {
        case TapFormat::kText:
            for (const std::string& value : values) {
                text += value + "\n";
            }
            break;
        case TapFormat::kCsv:
            for (std::size_t t = 0; t < values.size(); ++t) {
                // CSV puts all values on one line, commas between them, ended by a single line
                // feed.
                text += (t ? "," : "") + values[t];
            }
            text += "\n";
            break;
        case TapFormat::kC:
            text = CHeader(values, integers, format, name);
            break;
        case TapFormat::kCoe:
            // A radix=10 header, then the values one per line, separated by commas, with a
            // semicolon after the last.
            text = "; " + std::to_string(values.size()) + " taps written by Vellum\nradix=10;\n" +
                   "coefdata=\n";
            for (std::size_t t = 0; t < values.size(); ++t) {
                text += values[t] + (t + 1 < values.size() ? ",\n" : ";\n");
            }
            break;
    }
    return true;
}

}  // namespace vellum

// SPDX-License-Identifier: MIT
#include "core/design/design_params.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include "core/common/decimal_number.h"

namespace vellum {

namespace {

// One row of the type table: the enum value, the name used in design text, a title for display,
// and the parameter names the type accepts and requires.
struct TypeInfo {
    DesignType type;
    const char* name;
    const char* title;
    // Parameter names the type takes, and those it needs.
    std::vector<std::string> names;
    std::vector<std::string> required;
};

// Built once, on the first call; its order is the order of DesignTypes() and of the list in the
// unknown-type message. Lookups by name and by type assume each one appears once.
const std::vector<TypeInfo>& Types() {
    static const std::vector<TypeInfo> types = {
        {DesignType::kLowPass,
         "lowpass",
         "Low-pass (window method)",
         {"taps", "cutoff", "window", "beta"},
         {"taps", "cutoff"}},
        {DesignType::kHighPass,
         "highpass",
         "High-pass (window method)",
         {"taps", "cutoff", "window", "beta"},
         {"taps", "cutoff"}},
        {DesignType::kBandPass,
         "bandpass",
         "Band-pass (window method)",
         {"taps", "low", "high", "window", "beta"},
         {"taps", "low", "high"}},
        {DesignType::kBandStop,
         "bandstop",
         "Band-stop (window method)",
         {"taps", "low", "high", "window", "beta"},
         {"taps", "low", "high"}},
        {DesignType::kKaiserLowPass,
         "kaiser-lowpass",
         "Low-pass (Kaiser, from edges)",
         {"pass", "stop", "atten"},
         {"pass", "stop", "atten"}},
        {DesignType::kKaiserHighPass,
         "kaiser-highpass",
         "High-pass (Kaiser, from edges)",
         {"pass", "stop", "atten"},
         {"pass", "stop", "atten"}},
        {DesignType::kEquiripple,
         "equiripple",
         "Equiripple (Parks-McClellan)",
         {"taps", "bands", "gains", "weights"},
         {"taps", "bands", "gains"}},
        {DesignType::kBox, "box", "Box (moving average)", {"taps"}, {"taps"}},
        {DesignType::kGaussian, "gaussian", "Gaussian blur", {"sigma", "taps"}, {"sigma"}},
        {DesignType::kUnsharp,
         "unsharp",
         "Sharpen (unsharp mask)",
         {"sigma", "amount", "taps"},
         {"sigma", "amount"}},
    };
    return types;
}

// Linear search; a type not in the table gets the first row, the low-pass one.
const TypeInfo& InfoFor(DesignType type) {
    for (const TypeInfo& info : Types()) {
        if (info.type == type) {
            return info;
        }
    }
    return Types().front();
}

struct WindowInfo {
    WindowKind kind;
    const char* name;
    const char* title;
};

// Maps each window kind to its text name and display title; WindowKinds() follows this order.
constexpr std::array<WindowInfo, 5> kWindows = {{
    {WindowKind::kRect, "rect", "Rectangular"},
    {WindowKind::kHann, "hann", "Hann"},
    {WindowKind::kHamming, "hamming", "Hamming"},
    {WindowKind::kBlackman, "blackman", "Blackman"},
    {WindowKind::kKaiser, "kaiser", "Kaiser"},
}};

bool ParseNumber(const std::string& text, double& value) {
    return ParseDecimalWhole(text.data(), text.data() + text.size(), value);
}

// Splits on '/' and parses every piece, the last one running to the end of text: "0/0.2/0.25/0.5"
// gives four values. values is cleared first, and on failure it keeps the numbers before the bad
// piece.
bool ParseList(const std::string& text, std::vector<double>& values) {
    values.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = text.find('/', start);
        double value = 0.0;
        // When slash is npos, slash - start exceeds the remaining length, and substr clamps the
        // count to the rest of the string.
        if (!ParseNumber(text.substr(start, slash - start), value)) {
            return false;
        }
        values.push_back(value);
        if (slash == std::string::npos) {
            return true;
        }
        start = slash + 1;
    }
}

// Digits only, at most nine of them.
bool ParseTaps(const std::string& text, int& taps) {
    // At most nine digits keep the value below 10^9, within int, so the accumulation cannot
    // overflow; signs, spaces and decimal points are refused.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    taps = value;
    return true;
}

// Comma-separated names in table order, for the unknown-type message.
std::string TypeList() {
    std::string list;
    for (const TypeInfo& info : Types()) {
        list += list.empty() ? "" : ", ";
        list += info.name;
    }
    return list;
}

// One "name=value" into the parameters; false with `why` when the value is malformed.
bool ParseValue(const std::string& name, const std::string& value, DesignParams& params,
                std::string& why) {
    bool ok = true;
    if (name == "taps") {
        ok = ParseTaps(value, params.taps);
        // Evenness is checked before the general failure, so an even but well-formed count gets
        // its own message.
        if (ok && params.taps % 2 == 0) {
            why =
                "taps must be odd, so the centre tap meets the sample itself (" + value + " given)";
            return false;
        }
        if (!ok) {
            why = "taps expects an odd whole number";
            return false;
        }
    } else if (name == "window") {
        ok = false;
        // Exact, case-sensitive match against the table names.
        for (const WindowInfo& window : kWindows) {
            if (value == window.name) {
                params.window = window.kind;
                ok = true;
            }
        }
        if (!ok) {
            why = "window expects rect, hann, hamming, blackman or kaiser";
            return false;
        }
    } else if (name == "bands" || name == "gains" || name == "weights") {
        // The three list parameters share one parser and differ only in the field they fill.
        std::vector<double>& list =
            name == "bands" ? params.bands : (name == "gains" ? params.gains : params.weights);
        ok = ParseList(value, list);
    } else {
        double number = 0.0;
        ok = ParseNumber(value, number);
        // names and targets are parallel arrays: names[i] selects targets[i]. ParseDesign has
        // already checked the name against the type's list. The number is written even when
        // parsing fails, because a false return makes ParseDesign discard the whole parse.
        double* targets[] = {&params.cutoff, &params.low,      &params.high,
                             &params.beta,   &params.passEdge, &params.stopEdge,
                             &params.sigma,  &params.amount,   &params.attenuation};
        const char* names[] = {"cutoff", "low",   "high",   "beta", "pass",
                               "stop",   "sigma", "amount", "atten"};
        for (std::size_t i = 0; i < std::size(names); ++i) {
            if (name == names[i]) {
                *targets[i] = number;
            }
        }
    }
    // Lists and numbers share this message; taps and window have already returned with their own.
    if (!ok) {
        why = name + " expects " +
              (name == "bands" || name == "gains" || name == "weights" ? "numbers separated by /"
                                                                       : "a number");
    }
    return ok;
}

// Checks counts only; edge order and value ranges are checked at design time. Weights are compared
// only when given, since otherwise ParseDesign fills them in.
bool CheckLists(const DesignParams& params, bool weightsGiven, std::string& why) {
    if (params.bands.size() % 2 != 0) {
        why = "bands expects edges in pairs, two for each band";
        return false;
    }
    const std::size_t count = params.bands.size() / 2;
    if (params.gains.size() != count) {
        why = "gains expects one gain for each of the " + std::to_string(count) + " bands";
        return false;
    }
    if (weightsGiven && params.weights.size() != count) {
        why = "weights expects one weight for each of the " + std::to_string(count) + " bands";
        return false;
    }
    return true;
}

}  // namespace

const char* DesignTypeName(DesignType type) {
    return InfoFor(type).name;
}

const char* DesignTypeTitle(DesignType type) {
    return InfoFor(type).title;
}

// Falls back to the hamming name for a kind missing from the table.
const char* WindowName(WindowKind window) {
    for (const WindowInfo& info : kWindows) {
        if (info.kind == window) {
            return info.name;
        }
    }
    return "hamming";
}

const char* WindowTitle(WindowKind window) {
    for (const WindowInfo& info : kWindows) {
        if (info.kind == window) {
            return info.title;
        }
    }
    return "Hamming";
}

// Built once from the type table, so callers see types in the same order as the text names.
const std::vector<DesignType>& DesignTypes() {
    static const std::vector<DesignType> types = [] {
        std::vector<DesignType> list;
        for (const TypeInfo& info : Types()) {
            list.push_back(info.type);
        }
        return list;
    }();
    return types;
}

const std::vector<WindowKind>& WindowKinds() {
    static const std::vector<WindowKind> kinds = [] {
        std::vector<WindowKind> list;
        for (const WindowInfo& info : kWindows) {
            list.push_back(info.kind);
        }
        return list;
    }();
    return kinds;
}

const std::vector<std::string>& DesignParameterNames(DesignType type) {
    return InfoFor(type).names;
}

// DesignTakes checks the accepted names and DesignNeeds the required ones, each by a linear search
// of the type's row.
bool DesignTakes(DesignType type, const std::string& name) {
    const std::vector<std::string>& names = InfoFor(type).names;
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool DesignNeeds(DesignType type, const std::string& name) {
    const std::vector<std::string>& required = InfoFor(type).required;
    return std::find(required.begin(), required.end(), name) != required.end();
}

bool ParseDesignList(const std::string& text, std::vector<double>& values) {
    return ParseList(text, values);
}

// Parses "type:name=value,..." into a fresh DesignParams, so parameters not given keep their
// defaults rather than the caller's values, and params changes only on success;
// "lowpass:taps=31,cutoff=0.2" sets the type, taps and cutoff.
bool ParseDesign(const std::string& text, DesignParams& params, std::string& why) {
    const std::size_t colon = text.find(':');
    // Without a colon, the whole text is the type name and no parameters follow.
    const std::string typeName = text.substr(0, colon);
    const TypeInfo* info = nullptr;
    for (const TypeInfo& candidate : Types()) {
        if (typeName == candidate.name) {
            info = &candidate;
        }
    }
    if (!info) {
        why = "unknown design type \"" + typeName + "\" (one of " + TypeList() + ")";
        return false;
    }
    DesignParams parsed;
    parsed.type = info->type;
    std::set<std::string> given;
    if (colon != std::string::npos) {
        const std::string rest = text.substr(colon + 1);
        std::size_t start = 0;
        // Each comma-separated item is checked in turn: the name is known to the type, a value is
        // present, the name has not been seen before, and the value parses. The first failure
        // returns with why. A trailing comma yields an empty item whose empty name is unknown.
        while (true) {
            const std::size_t comma = rest.find(',', start);
            const std::string item = rest.substr(start, comma - start);
            const std::size_t equals = item.find('=');
            const std::string name = item.substr(0, equals);
            bool known = false;
            for (const std::string& allowed : info->names) {
                known = known || name == allowed;
            }
            if (!known) {
                why = std::string(info->name) + " has no parameter \"" + name + "\"";
                return false;
            }
            // A missing '=' and an empty value after it both count as no value.
            if (equals == std::string::npos || equals + 1 == item.size()) {
                why = name + " has no value";
                return false;
            }
            if (!given.insert(name).second) {
                why = name + " is given twice";
                return false;
            }
            if (!ParseValue(name, item.substr(equals + 1), parsed, why)) {
                return false;
            }
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
    }
    // Required names are checked after all items, so the message names the first missing one in
    // table order.
    for (const std::string& name : info->required) {
        if (!given.count(name)) {
            why = std::string(info->name) + " needs " + name + "=";
            return false;
        }
    }
    // beta and window=kaiser must come together: window=kaiser without beta, or beta with any
    // other window, is refused. When neither is given, the check is skipped.
    if (given.count("window") || given.count("beta")) {
        const bool kaiser = parsed.window == WindowKind::kKaiser;
        if (kaiser && !given.count("beta")) {
            why = "window=kaiser needs beta=";
            return false;
        }
        if (!kaiser && given.count("beta")) {
            why = "beta goes with window=kaiser only";
            return false;
        }
    }
    // List counts are checked before weights are defaulted, so a wrong gains count is reported
    // rather than padded.
    if (parsed.type == DesignType::kEquiripple &&
        !CheckLists(parsed, given.count("weights") != 0, why)) {
        return false;
    }
    if (parsed.type == DesignType::kEquiripple && !given.count("weights")) {
        // Omitted weights become 1.0 for every band, one per gain.
        parsed.weights.assign(parsed.gains.size(), 1.0);
    }
    params = parsed;
    return true;
}

std::string ShortestNumber(double value) {
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back as the same double, so 0.1
    // gives "0.1"; 64 chars hold the shortest form of any double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatDesign(const DesignParams& params) {
    std::string text = std::string(DesignTypeName(params.type)) + ":";
    // add puts a comma before every pair except the first, which follows the colon; text is never
    // empty here, since it begins with the type name and ':'.
    auto add = [&text](const std::string& name, const std::string& value) {
        if (text.back() != ':') {
            text += ",";
        }
        text += name + "=" + value;
    };
    auto list = [](const std::vector<double>& values) {
        std::string joined;
        for (double value : values) {
            joined += (joined.empty() ? "" : "/") + ShortestNumber(value);
        }
        return joined;
    };
    // beta is written only for the Kaiser window, matching ParseDesign's rule that beta goes with
    // window=kaiser only.
    auto addWindow = [&] {
        add("window", WindowName(params.window));
        if (params.window == WindowKind::kKaiser) {
            add("beta", ShortestNumber(params.beta));
        }
    };
    switch (params.type) {
        case DesignType::kLowPass:
        case DesignType::kHighPass:
            add("taps", std::to_string(params.taps));
            add("cutoff", ShortestNumber(params.cutoff));
            addWindow();
            break;
        case DesignType::kBandPass:
        case DesignType::kBandStop:
            add("taps", std::to_string(params.taps));
            add("low", ShortestNumber(params.low));
            add("high", ShortestNumber(params.high));
            addWindow();
            break;
        case DesignType::kKaiserLowPass:
        case DesignType::kKaiserHighPass:
            add("pass", ShortestNumber(params.passEdge));
            add("stop", ShortestNumber(params.stopEdge));
            add("atten", ShortestNumber(params.attenuation));
            break;
        // Weights are always written, so a parsed design whose weights were defaulted comes back
        // with explicit 1s.
        case DesignType::kEquiripple:
            add("taps", std::to_string(params.taps));
            add("bands", list(params.bands));
            add("gains", list(params.gains));
            add("weights", list(params.weights));
            break;
        case DesignType::kBox:
            add("taps", std::to_string(params.taps));
            break;
        case DesignType::kGaussian:
        case DesignType::kUnsharp:
            add("sigma", ShortestNumber(params.sigma));
            if (params.type == DesignType::kUnsharp) {
                add("amount", ShortestNumber(params.amount));
            }
            // taps is written only when positive, since 0 stands for the count DesignPicture
            // derives from sigma, and taps is optional for these types.
            if (params.taps > 0) {
                add("taps", std::to_string(params.taps));
            }
            break;
    }
    return text;
}

}  // namespace vellum

// SPDX-License-Identifier: MIT
#include "logic/design/design_names.h"

#include <algorithm>

namespace vellum {

std::string DesignFileName(const DesignParams& params) {
    // The text form is "type:name=value,name=value"; its values are the name.
    const std::string text = FormatDesign(params);
    const std::size_t colon = text.find(':');
    std::string name = text.substr(0, colon);
    std::size_t at = colon;
    while (at != std::string::npos) {
        const std::size_t equals = text.find('=', at);
        if (equals == std::string::npos) {
            break;
        }
        const std::size_t comma = text.find(',', equals);
        name += "-" + text.substr(equals + 1, comma == std::string::npos ? std::string::npos
                                                                         : comma - equals - 1);
        at = comma;
    }
    std::replace(name.begin(), name.end(), '/', '_');
    return name + ".txt";
}

std::string DesignShortTitle(DesignType type, int taps) {
    // The title without its parenthesis: "Low-pass (window method)" is "Low-pass".
    const std::string title = DesignTypeTitle(type);
    const std::size_t bracket = title.find(" (");
    return title.substr(0, bracket) + " " + std::to_string(taps) + " taps";
}

}  // namespace vellum

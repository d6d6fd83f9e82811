// SPDX-License-Identifier: MIT
#include "logic/filter/filter_name.h"

#include "core/common/utf8_text.h"

// Lengths are counted in characters, so a name with accented letters is not
// shortened early and never cut inside a character.
std::string ShortenFilterName(const std::string& name) {
    constexpr std::size_t kShown = 60;
    constexpr std::size_t kShortestTail = 20;
    const std::size_t length = CharacterCount(name);
    if (length <= kShown) {
        return name;
    }
    const std::string lastSixty = WithoutFirstCharacters(name, length - kShown);
    const std::size_t separator = lastSixty.find_first_of("/\\");
    if (separator != std::string::npos &&
        CharacterCount(std::string_view(lastSixty).substr(separator)) >= kShortestTail) {
        return "..." + lastSixty.substr(separator);
    }
    return "..." + lastSixty;
}

// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the project reader, as Load Project does: the same
// bytes once through the filter reader and once through the setting lines.
// Whatever the settings read, writing them and reading the result again must
// give the same switches.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/filter/filter_spec.h"
#include "core/project/project_file.h"

using namespace vellum;

namespace {

ProjectSettings Resolve(const ProjectSettingsRead& read) {
    ProjectSettings settings;
    const auto take = [](const std::optional<bool>& value, int& target) {
        if (value) {
            target = *value ? 1 : 0;
        }
    };
    take(read.rgb, settings.rgb);
    take(read.r, settings.r);
    take(read.g, settings.g);
    take(read.b, settings.b);
    take(read.y, settings.y);
    take(read.u, settings.u);
    take(read.v, settings.v);
    take(read.eraseUnchecked, settings.eraseUnchecked);
    take(read.horizontal, settings.horizontal);
    settings.originalWeight = read.originalWeight.value_or(settings.originalWeight);
    settings.filteredWeight = read.filteredWeight.value_or(settings.filteredWeight);
    return settings;
}

bool SameSwitches(const ProjectSettings& a, const ProjectSettings& b) {
    return a.rgb == b.rgb && a.r == b.r && a.g == b.g && a.b == b.b && a.y == b.y && a.u == b.u &&
           a.v == b.v && a.eraseUnchecked == b.eraseUnchecked && a.horizontal == b.horizontal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FilterSpec spec;
    spec.ReadMemory(data, size, "fuzz.vlp");

    ProjectSettingsRead read;
    ParseProjectSettings(reinterpret_cast<const char*>(data), size, read);
    const ProjectSettings settings = Resolve(read);

    const std::string text = FormatProjectFile(settings, spec.GetCoefficients(), spec.GetLength());
    ProjectSettingsRead again;
    ParseProjectSettings(text.data(), text.size(), again);
    if (!SameSwitches(settings, Resolve(again))) {
        std::abort();
    }
    // The written file reads back as a filter of the same length.
    FilterSpec reread;
    reread.ReadMemory(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), "again");
    if (reread.GetLength() != spec.GetLength()) {
        std::abort();
    }
    return 0;
}

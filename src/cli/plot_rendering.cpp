// SPDX-License-Identifier: MIT
#include "cli/plot_rendering.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "cli/plot_module.h"
#include "core/response/plot_painting.h"

namespace vellum {

namespace {

// The entry points of the loaded painting module. A non-null `render` marks the module as loaded.
struct PlotModule {
    RenderPlotPngFunction render = nullptr;
    EndPlotPaintingFunction end = nullptr;
};

PlotModule g_module;

// The module's place relative to the runner's own folder, the same in the
// build tree and in an installed tree.
std::filesystem::path ModulePath() {
    std::error_code error;
    // If the link cannot be read, `self` is empty and only the module's bare name is returned.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return self.parent_path() / VELLUM_PLOT_MODULE;
}

// The module is loaded at most once, and its handle is never closed on success, so the two stored
// function pointers stay valid. RTLD_NOW makes unresolved symbols fail here rather than at the
// first paint.
bool LoadModule(std::string& why) {
    if (g_module.render != nullptr) {
        return true;
    }
    const std::filesystem::path path = ModulePath();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        why = error != nullptr ? error : "cannot load " + path.string();
        return false;
    }
    auto render = reinterpret_cast<RenderPlotPngFunction>(dlsym(handle, kRenderPlotPngSymbol));
    auto end = reinterpret_cast<EndPlotPaintingFunction>(dlsym(handle, kEndPlotPaintingSymbol));
    // A library without both entry points is closed again and left unused.
    if (render == nullptr || end == nullptr) {
        why = path.string() + " is not the runner's painting module";
        dlclose(handle);
        return false;
    }
    g_module = {render, end};
    return true;
}

// Carries the curves and sizes through the module's plain `void*` context to PaintRequest.
struct PlotRequest {
    CurveData& curves;
    int width;
    int height;
};

void PaintRequest(void* context, PlotCanvas& canvas) {
    const PlotRequest& request = *static_cast<PlotRequest*>(context);
    PaintFrequencyPlot(request.curves, request.width, request.height, canvas);
}

}  // namespace

bool RenderFrequencyPlotPng(CurveData& curves, int width, int height,
                            std::vector<std::uint8_t>& png, std::string& why) {
    if (!LoadModule(why)) {
        return false;
    }
    PlotRequest request{curves, width, height};
    // `request` lives on this stack frame, which outlasts the module's call to PaintRequest.
    if (!g_module.render(width, height, PaintRequest, &request, &png)) {
        why = "the picture could not be painted";
        return false;
    }
    return true;
}

// Does nothing when no plot was ever asked for, since the module was then never loaded.
void EndPlotPainting() {
    if (g_module.end != nullptr) {
        g_module.end();
    }
}

}  // namespace vellum

// SPDX-License-Identifier: MIT
// Writes the seed corpora of the fuzz targets: the hostile and unusual files
// of the tests and a few well-formed files of every kind.
//   fuzz_seeds OUTPUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/picture/picture_formats.h"
#include "core/project/project_file.h"
#include "support/hostile_files.h"

using namespace vellum;

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUTPUT_FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1];

    const fs::path pictures = out / "fuzz_picture";
    // Large seeds slow every run that starts from them; smaller files of
    // the same kind stand in for them.
    for (const HostileFile& file : HostilePictureFiles()) {
        if (file.bytes.size() <= 4096) {
            Write(pictures, file.name, file.bytes);
        }
    }
    Write(pictures, "jpeg_20_scans.jpg", JpegWithScans(20));
    Write(pictures, "tiff_40_bogus_tags.tif", TiffWithBogusTags(40));
    Write(pictures, "small_progressive.jpg", SmallJpeg(true));
    // Plain PNG files, which the quick reader takes: every row filter, RGB
    // and RGBA, the image data in one chunk or cut into several.
    for (const bool rgba : {false, true}) {
        for (int filter = 0; filter <= 5; ++filter) {
            for (const std::size_t split :
                 {std::size_t{1} << 20, std::size_t{40}, std::size_t{7}}) {
                PlainPngSpec spec;
                spec.rgba = rgba;
                spec.filter = filter;
                spec.split = split;
                Write(pictures,
                      std::string("plain_") + (rgba ? "rgba" : "rgb") + "_filter" +
                          std::to_string(filter) + "_split" + std::to_string(split) + ".png",
                      PlainPng(spec));
            }
        }
    }
    // One small file of every format the reader recognises.
    for (const PictureFormat& format : PictureFormats()) {
        const Bytes sample = SamplePictureFile(format.name);
        if (sample.empty()) {
            std::fprintf(stderr, "fuzz_seeds: no sample of %s\n", format.name);
            return 1;
        }
        Write(pictures, std::string("small_") + format.name, sample);
    }

    const double taps[] = {0.25, 0.5, 0.25};
    ProjectSettings settings;
    settings.rgb = 0;
    settings.originalWeight = 0.05f;
    const Bytes project = Text(FormatProjectFile(settings, taps, 3));
    for (const char* target : {"fuzz_filter_file", "fuzz_project_file"}) {
        const fs::path folder = out / target;
        for (const HostileFile& file : HostileTextFiles()) {
            Write(folder, file.name, file.bytes);
        }
        Write(folder, "lowpass_crlf.txt", Text("; low pass\r\n0.25\r\n0.5\r\n0.25\r\n"));
        Write(folder, "project.vlp", project);
    }

    // Tap lists: the first two bytes choose the bits, fraction bits, rounding
    // and whether the sum is kept.
    const fs::path tapLists = out / "fuzz_tap_list";
    Write(tapLists, "list", Text("\x08\x88; taps\n-3, 12, 40 # x\n12 -3 // y\n"));
    Write(tapLists, "coe", Text("\x0a\x08radix=10;\ncoefdata=\n1,\n2,\n1;\n"));
    Write(tapLists, "c", Text("\x10\x8c/* c */ static const int16_t f[3] = {1, -2, 1};\n"));

    const fs::path steps = out / "fuzz_steps";
    // Each byte picks an action (its value modulo 16), the next ones its
    // arguments; see fuzz_steps.cpp.
    Write(steps, "filter_effects_saves",
          Bytes{0, 0, 1, 0, 15, 13, 14, 5, 3, 6, 1, 7, 10, 20, 30, 4, 1, 9, 1, 10, 1, 11, 3, 15});
    Write(steps, "huge_filter_weights_history",
          Bytes{0,  1,  1,  1,  2,  1,  2,  17, 15, 8,  0, 200, 11, 1, 15,
                13, 13, 13, 13, 13, 14, 14, 14, 14, 14, 2, 14,  12, 3, 77});
    return 0;
}

// SPDX-License-Identifier: MIT
// Writes every hostile picture file into a folder, with `expected.tsv`
// saying what each should do, for the Python module's tests:
//   write_hostile_pictures FOLDER
// Each line of expected.tsv: name, then "refused", "loads" or "either", the
// width, the height, the top-left pixel as 0xAARRGGBB in hexadecimal (its
// alpha compared only when not 0) and the text a refusal's reason holds.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/hostile_files.h"

using namespace vellum;

namespace {

const char* ExpectName(Expect expect) {
    switch (expect) {
        case Expect::kPictureRefused:
            return "refused";
        case Expect::kPictureLoads:
            return "loads";
        default:
            return "either";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_hostile_pictures FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::ofstream expected(folder / "expected.tsv");
    for (const HostileFile& file : HostilePictureFiles()) {
        std::ofstream out(folder / file.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()),
                  static_cast<std::streamsize>(file.bytes.size()));
        char topLeft[16];
        std::snprintf(topLeft, sizeof topLeft, "%08x", file.topLeft);
        expected << file.name << '\t' << ExpectName(file.expect) << '\t' << file.width << '\t'
                 << file.height << '\t' << topLeft << '\t' << file.reasonHas << '\n';
    }
    return expected ? 0 : 1;
}

// SPDX-License-Identifier: MIT
// Runs vellum-cli (or a script that calls it) through the test kit's process
// runner, with its settings in the test's own folder, and writes small test
// pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/picture/bitmap.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/picture_files.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace vellum {

class CliTest : public ::testing::Test {
  protected:
    // Runs vellum-cli with the arguments.
    RunResult Run(const std::vector<std::string>& args, const RunSetting& setting = {}) {
        return RunProgram(VELLUM_CLI_PATH, args, setting);
    }

    // Runs a program, its settings and output in the test's folder, which is
    // also its working folder unless the setting names another.
    RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const RunSetting& setting = {}) {
        return vellum::RunProgram(program, args, m_dir, setting);
    }

    static std::string Text(const std::string& path) {
        const auto bytes = ReadBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    std::string WritePicture(const std::string& name, int width, int height, int seed = 0) {
        Bitmap bitmap;
        bitmap.Create(width, height, 32, false);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = bitmap.GetRowTable()[y];
            for (int x = 0; x < width; ++x) {
                row[4 * x + 0] = static_cast<std::uint8_t>((x * 41 + y * 3 + seed) % 256);
                row[4 * x + 1] = static_cast<std::uint8_t>((x * 7 + y * y * 19) % 256);
                row[4 * x + 2] = static_cast<std::uint8_t>((250 - x * 5 - y * 13 + 512) % 256);
                row[4 * x + 3] = 255;
            }
        }
        const std::string path = m_dir.File(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WritePictureFile(path, EncodeBmp, bitmap);
        return path;
    }

    static std::vector<std::uint8_t> Pixels(const Bitmap& bitmap) {
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < bitmap.GetHeight(); ++y) {
            const std::uint8_t* row = bitmap.GetRowTable()[y];
            pixels.insert(pixels.end(), row, row + 4 * bitmap.GetWidth());
        }
        return pixels;
    }

    static void Read(const std::string& path, Bitmap& bitmap) {
        PictureReader().ReadFile(path, bitmap);
    }

    TempDir m_dir;
};

}  // namespace vellum

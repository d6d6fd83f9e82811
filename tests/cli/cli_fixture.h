// SPDX-License-Identifier: MIT
// Runs vellum-cli (or a script that calls it) as a separate process, with its
// settings in the test's own folder, and writes small test pictures.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/picture/bitmap.h"
#include "core/picture/image_files.h"
#include "support/temp_dir.h"

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// How a process is started beyond its arguments.
struct RunSetting {
    std::vector<std::pair<std::string, std::string>> environment;
    std::string folder;           // the working folder; empty: the test's own
    bool terminalStderr = false;  // standard error on a pseudo-terminal
};

class CliTest : public ::testing::Test {
  protected:
    // Runs vellum-cli with the arguments.
    RunResult Run(const std::vector<std::string>& args, const RunSetting& setting = {}) {
        return RunProgram(VELLUM_CLI_PATH, args, setting);
    }

    RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const RunSetting& setting = {}) {
        const std::string outPath = m_dir.File("stdout.txt");
        const std::string errPath = m_dir.File("stderr.txt");
        const std::string config = m_dir.File("config");
        int terminal = -1;
        int terminalSide = -1;
        if (setting.terminalStderr &&
            openpty(&terminal, &terminalSide, nullptr, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return {};
        }
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = setting.terminalStderr
                                ? terminalSide
                                : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            dup2(err, 2);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            for (const auto& [name, value] : setting.environment) {
                setenv(name.c_str(), value.c_str(), 1);
            }
            if (chdir(setting.folder.empty() ? m_dir.Path().c_str() : setting.folder.c_str()) !=
                0) {
                _exit(126);
            }
            std::vector<std::string> copies = args;
            copies.insert(copies.begin(), program);
            std::vector<char*> argv;
            for (std::string& arg : copies) {
                argv.push_back(arg.data());
            }
            argv.push_back(nullptr);
            execvp(program.c_str(), argv.data());
            _exit(127);
        }
        RunResult result;
        if (setting.terminalStderr) {
            close(terminalSide);
            result.err = DrainTerminal(terminal);
            close(terminal);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = Text(outPath);
        if (!setting.terminalStderr) {
            result.err = Text(errPath);
        }
        return result;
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
        bitmap.SaveAsBmp(path);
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

  private:
    // Everything the process writes to the terminal until it closes it.
    static std::string DrainTerminal(int terminal) {
        std::string text;
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(terminal, buffer, sizeof buffer);
            if (got <= 0) {
                return text;  // EIO once the last writer has gone
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
};

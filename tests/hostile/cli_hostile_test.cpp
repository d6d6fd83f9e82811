// SPDX-License-Identifier: MIT
// Every hostile file through vellum-cli: a refused file ends the run with
// status 1 and the program's message on standard error, and leaves every
// file as it was; a file that must load loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/cli_runner.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

namespace vellum {

namespace fs = std::filesystem;

namespace {

// Inputs live in m_dir and outputs in m_out, so nothing a run writes enters the snapshot of
// inputs.
class HostileCli : public ::testing::Test {
  protected:
    // Runs vellum-cli with the arguments; its settings and output go to m_out.
    RunResult Run(std::vector<std::string> args) {
        return RunProgram(VELLUM_CLI_PATH, std::move(args), m_out);
    }

    std::map<std::string, FileBytes> Files() const {
        // Files() maps the path of each regular file directly in m_dir to its bytes, without
        // walking subfolders. It is taken before and after the runs to show that no input changed.
        std::map<std::string, FileBytes> files;
        for (const auto& entry : fs::directory_iterator(m_dir.Path())) {
            if (entry.is_regular_file()) {
                files[entry.path().string()] = ReadBytes(entry.path().string());
            }
        }
        return files;
    }

    TempDir m_dir;  // the files the runs read
    TempDir m_out;  // what the runs write
};

}  // namespace

TEST_F(HostileCli, RefusedFilesEndTheRunWithTheMessage) {
    // Every hostile file is written before the snapshot, so the final comparison covers each of
    // them.
    for (const HostileFile& file : HostilePictureFiles()) {
        m_dir.Write(file.name, file.bytes);
    }
    for (const HostileFile& file : HostileTextFiles()) {
        m_dir.Write(file.name, file.bytes);
    }
    const auto before = Files();
    for (const HostileFile& file : HostilePictureFiles()) {
        if (file.expect != Expect::kPictureRefused) {
            continue;
        }
        SCOPED_TRACE(file.name);
        // Each refused picture gets its own run with a save, and the saved file must not appear.
        const RunResult run = Run({"--load", m_dir.File(file.name), "--save", m_out.File("x.bmp")});
        EXPECT_EQ(run.status, 1);
        // rfind with position 0 tests that the error starts with the name and the decoder line.
        // Requiring more than one further character means the decoder's reason is not empty.
        const std::string start = "Error decoding " + file.name + " Decoder error: ";
        EXPECT_EQ(run.err.rfind(start, 0), 0u) << run.err;
        EXPECT_GT(run.err.size(), start.size() + 1) << run.err;
        EXPECT_FALSE(fs::exists(m_out.File("x.bmp")));
    }
    for (const HostileFile& file : HostileTextFiles()) {
        SCOPED_TRACE(file.name);
        if (file.expect == Expect::kFilterRefused) {
            const RunResult run = Run({"--filter", m_dir.File(file.name)});
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "Invalid filter specification\n");
        } else if (file.expect == Expect::kProjectLoads) {
            const RunResult run = Run({"--load-project", m_dir.File(file.name)});
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
        }
    }
    // A device that never reaches its end and a folder must both be refused like a bad picture.
    for (const char* special : {"/dev/zero", "/tmp"}) {
        const RunResult run = Run({"--load", special});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("Error decoding ", 0), 0u) << run.err;
    }
    // Comparing the maps checks every path and every byte.
    EXPECT_TRUE(Files() == before) << "a file read was changed";
}

TEST_F(HostileCli, UnusualPicturesLoadAndSave) {
    // The filter uses plain \n line ends and three taps summing to 1.
    const std::string filter = m_dir.Write("lowpass.txt", "0.25\n0.5\n0.25\n");
    for (const HostileFile& file : HostilePictureFiles()) {
        if (file.expect != Expect::kPictureLoads) {
            continue;
        }
        SCOPED_TRACE(file.name);
        // Each unusual picture runs the whole chain: load, filter, apply, a median of 3 and a save
        // as PNG. Standard error must hold only the save notice.
        const RunResult run = Run({"--load", m_dir.Write(file.name, file.bytes), "--filter", filter,
                                   "--apply", "--median", "3", "--save", m_out.File("out.png")});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "Picture saved as PNG\n");
    }
}

}  // namespace vellum

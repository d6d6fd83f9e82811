// SPDX-License-Identifier: MIT
// The recipes of docs/many-machines.md: the GNU parallel one run on this
// machine alone (-S :), the Slurm one run as one array task would run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli/cli_fixture.h"
#include "core/picture/codecs/signatures.h"

namespace vellum {

namespace fs = std::filesystem;

namespace {

const std::string kRecipes = std::string(VELLUM_SOURCE_DIR) + "/docs/many-machines/";

class ManyMachinesTest : public CliTest {
  protected:
    void SetUp() override {
        WritePicture("photos/a.bmp", 8, 6, 1);
        WritePicture("photos/b.bmp", 8, 6, 2);
        WritePicture("photos/sub/c.bmp", 7, 5, 3);
        m_dir.Write("photos/broken.bmp", std::string(kBmpSignature) + " not a picture");
        m_dir.Write("f.txt", "0.25\n0.5\n0.25\n");
        ASSERT_EQ(
            Run({"--filter", "f.txt", "--yuv", "--channels", "Y", "--save-project", "recipe.vlp"})
                .status,
            0);
        m_dir.Write("list.txt",
                    "photos/a.bmp\nphotos/broken.bmp\nphotos/b.bmp\nphotos/sub/c.bmp\n");
        // What one batch on this machine saves.
        ASSERT_EQ(Run({"--batch", "expected", "--format", "png", "--load-project", "recipe.vlp",
                       "--apply", "--", "photos/a.bmp", "photos/b.bmp", "photos/sub/c.bmp"})
                      .status,
                  0);
    }

    // vellum-cli is found on the PATH, as on every machine of a recipe, and
    // GNU parallel keeps its own files in the test's folder.
    RunSetting WithCliOnPath(
        std::vector<std::pair<std::string, std::string>> more = {},
        const std::string& cliFolder = fs::path(VELLUM_CLI_PATH).parent_path().string()) {
        more.emplace_back("PATH", cliFolder + ":" + std::getenv("PATH"));
        more.emplace_back("HOME", m_dir.File("home"));
        return RunSetting{more, "", false};
    }

    // A folder whose vellum-cli cannot run a batch at all.
    std::string BrokenCliFolder() {
        fs::create_directories(m_dir.File("broken-cli"));
        m_dir.Write("broken-cli/vellum-cli",
                    "#!/bin/sh\necho 'vellum-cli: cannot start' >&2\nexit 2\n");
        fs::permissions(m_dir.File("broken-cli/vellum-cli"), fs::perms::owner_all);
        return m_dir.File("broken-cli");
    }

    void ExpectTheBatchOutputs(const std::string& folder) {
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            ASSERT_TRUE(fs::exists(m_dir.File(folder + "/" + name))) << name;
            EXPECT_EQ(ReadBytes(m_dir.File(folder + "/" + name)),
                      ReadBytes(m_dir.File(std::string("expected/") + name)))
                << name;
        }
        EXPECT_FALSE(fs::exists(m_dir.File(folder + "/broken.png")));
    }
};

}  // namespace

TEST_F(ManyMachinesTest, GnuParallelRecipeRunsOnThisMachine) {
    ASSERT_EQ(RunProgram("sh", {"-c", "command -v parallel"}).status, 0)
        << "GNU parallel is missing: scripts/install-deps installs it";
    const RunResult run =
        RunProgram("bash", {kRecipes + "parallel-batch.sh", "list.txt", "recipe.vlp", "out", ":"},
                   WithCliOnPath({{"PER_JOB", "2"}, {"FORMAT", "png"}}));
    EXPECT_EQ(run.status, 1) << run.err;
    ExpectTheBatchOutputs("out");
    const std::string failures = Text(m_dir.File("out/failures.txt"));
    EXPECT_EQ(failures.rfind("photos/broken.bmp: Error decoding broken.bmp", 0), 0u) << failures;
    EXPECT_EQ(std::count(failures.begin(), failures.end(), '\n'), 1);
    // Nothing else is left in OUTDIR, and the inputs are where they were.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(m_dir.File("out"))) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 4);
    EXPECT_TRUE(fs::exists(m_dir.File("photos/sub/c.bmp")));
    for (const auto& entry : fs::directory_iterator(m_dir.Path())) {
        EXPECT_EQ(entry.path().filename().string().find("vellum-parts"), std::string::npos);
    }

    // A batch that cannot run at all, or a job that never comes back from a
    // machine that cannot be reached, leaves a line for each of its pictures.
    const RunResult notRun =
        RunProgram("bash", {kRecipes + "parallel-batch.sh", "list.txt", "recipe.vlp", "out3", ":"},
                   WithCliOnPath({{"PER_JOB", "3"}}, BrokenCliFolder()));
    EXPECT_EQ(notRun.status, 1);
    EXPECT_NE(notRun.err.find("vellum-cli: cannot start"), std::string::npos) << notRun.err;
    EXPECT_EQ(Text(m_dir.File("out3/failures.txt")),
              "photos/a.bmp: not processed: vellum-cli ended with status 2\n"
              "photos/broken.bmp: not processed: vellum-cli ended with status 2\n"
              "photos/b.bmp: not processed: vellum-cli ended with status 2\n"
              "photos/sub/c.bmp: not processed: vellum-cli ended with status 2\n");
    const RunResult unreachable =
        RunProgram("bash",
                   {kRecipes + "parallel-batch.sh", "list.txt", "recipe.vlp", "out4",
                    "1/ssh -F none -o BatchMode=yes -p 1 127.0.0.1"},
                   WithCliOnPath({{"PER_JOB", "3"}}));
    EXPECT_EQ(unreachable.status, 1);
    EXPECT_EQ(Text(m_dir.File("out4/failures.txt")),
              "photos/a.bmp: not processed: its job did not come back\n"
              "photos/broken.bmp: not processed: its job did not come back\n"
              "photos/b.bmp: not processed: its job did not come back\n"
              "photos/sub/c.bmp: not processed: its job did not come back\n");

    // Names that would meet in OUTDIR are refused before anything runs.
    WritePicture("other/a.bmp", 4, 4);
    m_dir.Write("twice.txt", "photos/a.bmp\nother/a.bmp\n");
    const RunResult twice =
        RunProgram("bash", {kRecipes + "parallel-batch.sh", "twice.txt", "recipe.vlp", "out2", ":"},
                   WithCliOnPath());
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.err.find("same output:\na.bmp\n"), std::string::npos) << twice.err;
    EXPECT_FALSE(fs::exists(m_dir.File("out2")));
}

TEST_F(ManyMachinesTest, SlurmScriptParsesAndRunsAsOneArrayTask) {
    EXPECT_EQ(RunProgram("bash", {"-n", kRecipes + "slurm-batch.sbatch"}).status, 0);

    // What sbatch would give the task: its number, the job's, its processors.
    fs::create_directory(m_dir.File("chunks"));
    m_dir.Write("chunks/part.0003",
                "photos/a.bmp\nphotos/broken.bmp\nphotos/gone.bmp\nphotos/b.bmp\n");
    m_dir.Write("chunks/part.0004", "photos/sub/c.bmp\n");
    fs::create_directory(m_dir.File("scratch"));
    for (const char* task : {"3", "4"}) {
        const RunResult run = RunProgram("bash", {kRecipes + "slurm-batch.sbatch"},
                                         WithCliOnPath({{"SLURM_ARRAY_TASK_ID", task},
                                                        {"SLURM_ARRAY_JOB_ID", "77"},
                                                        {"SLURM_CPUS_PER_TASK", "2"},
                                                        {"TMPDIR", m_dir.File("scratch")}}));
        if (std::string(task) == "3") {
            EXPECT_EQ(run.status, 1);
            // Two processors: the lines come in the order the pictures end.
            for (const char* line : {"photos/broken.bmp: Error decoding broken.bmp",
                                     "photos/gone.bmp: Error decoding gone.bmp"}) {
                EXPECT_NE(("\n" + run.err).find(std::string("\n") + line), std::string::npos)
                    << run.err;
            }
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2);
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
        }
    }
    // The outputs have come back (BMP, as the names ask).
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
        EXPECT_TRUE(fs::exists(m_dir.File(std::string("out/") + name))) << name;
    }
    EXPECT_TRUE(fs::is_empty(m_dir.File("scratch")));

    // A batch that cannot run at all: its message on standard output (the
    // task's .out file), a failure line for each picture.
    const RunResult notRun = RunProgram("bash", {kRecipes + "slurm-batch.sbatch"},
                                        WithCliOnPath({{"SLURM_ARRAY_TASK_ID", "3"},
                                                       {"SLURM_ARRAY_JOB_ID", "78"},
                                                       {"TMPDIR", m_dir.File("scratch")}},
                                                      BrokenCliFolder()));
    EXPECT_EQ(notRun.status, 2);
    EXPECT_EQ(notRun.out, "vellum-cli: cannot start\n");
    EXPECT_EQ(notRun.err,
              "photos/a.bmp: not processed: vellum-cli ended with status 2\n"
              "photos/broken.bmp: not processed: vellum-cli ended with status 2\n"
              "photos/gone.bmp: not processed: vellum-cli ended with status 2\n"
              "photos/b.bmp: not processed: vellum-cli ended with status 2\n");
    EXPECT_TRUE(fs::is_empty(m_dir.File("scratch")));
}

TEST_F(ManyMachinesTest, TheGuideShowsTheScriptsThatAreTested) {
    const std::string guide = Text(std::string(VELLUM_SOURCE_DIR) + "/docs/many-machines.md");
    for (const char* script : {"parallel-batch.sh", "slurm-batch.sbatch"}) {
        EXPECT_NE(guide.find(Text(kRecipes + script)), std::string::npos) << script;
    }
}

}  // namespace vellum

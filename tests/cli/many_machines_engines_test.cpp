// SPDX-License-Identifier: MIT
// The recipes of docs/many-machines.md on the real engines, run as the guide
// tells a user to try them on one machine: the Slurm array job submitted to a
// one-node Slurm started for the test, the GNU parallel recipe through an ssh
// server started for the test. The scripts that start the daemons stop them
// and remove their files whatever happens; where a daemon cannot start here
// the test is skipped saying what was missing, and fails instead where CI is
// set, as there they must run.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "cli/cli_fixture.h"
#include "core/picture/codecs/signatures.h"

namespace vellum {

namespace fs = std::filesystem;

namespace {

const std::string kSource = VELLUM_SOURCE_DIR;
// The daemons' scripts end with this when they cannot start here.
constexpr int kCannotStart = 77;
// The longest a recipe may run before the test gives up and shows the logs.
constexpr int kTimeLimitSeconds = 240;

// What the guide tells a user to run, from the folder that holds the pictures.
const std::string kSlurmCommands = R"(
    rm -rf chunks && mkdir -p chunks logs && split -d -a 4 -l 2 list.txt chunks/part.
    job=$(sbatch --parsable --wait --cpus-per-task=1 --array=0-$(( $(ls chunks | wc -l) - 1 )) docs/many-machines/slurm-batch.sbatch)
    cat logs/"$job"_*.failures > failures.txt)";
const std::string kParallelCommands = R"(
    PER_JOB=2 docs/many-machines/parallel-batch.sh list.txt recipe.vlp out "1/$SSHLOGIN")";

const std::string kSshdLog = "\"$LOCAL_SSHD_DIR\"/sshd.log";

const std::vector<std::string> kPictures = {"photos/a.bmp", "photos/broken.bmp",
                                            "photos/sub dir/b c.bmp", "photos/d.bmp",
                                            "photos/sub dir/e.bmp"};

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
    }
    return names;
}

// Every running process whose command line or environment names the path:
// a daemon started for the test and left behind.
std::string ProcessesNaming(const std::string& path) {
    std::string found;
    std::error_code ended;
    for (const auto& entry : fs::directory_iterator("/proc", ended)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos ||
            pid == std::to_string(getpid())) {
            continue;
        }
        for (const char* part : {"/cmdline", "/environ"}) {
            std::error_code error;
            const std::string file = entry.path().string() + part;
            if (!fs::exists(file, error)) {
                continue;
            }
            try {
                const auto bytes = ReadBytes(file);
                if (std::string(bytes.begin(), bytes.end()).find(path) != std::string::npos) {
                    found += pid + " ";
                    break;
                }
            } catch (...) {
                // The process ended while it was read.
            }
        }
    }
    return found;
}

class ManyMachinesEnginesTest : public CliTest {
  protected:
    void SetUp() override {
        fs::create_directory(m_work);
        // The guide's paths, docs/many-machines/..., work from the pictures' folder.
        fs::create_directory_symlink(kSource + "/docs", m_work / "docs");
        fs::create_directory(m_dir.File("tmp"));
        fs::create_directory(m_dir.File("home"));
        std::string list;
        int seed = 0;
        for (const std::string& picture : kPictures) {
            if (picture.find("broken") != std::string::npos) {
                m_dir.Write("work place/" + picture, std::string(kBmpSignature) + " not a picture");
            } else {
                WritePicture("work place/" + picture, 9 + seed, 6, seed);
            }
            list += picture + "\n";
            ++seed;
        }
        m_dir.Write("work place/list.txt", list);
        m_dir.Write("work place/f.txt", "0.25\n0.5\n0.25\n");
        ASSERT_EQ(Run({"--filter", "f.txt", "--yuv", "--channels", "Y", "--vertical",
                       "--save-project", "recipe.vlp"},
                      InWork())
                      .status,
                  0);
        // What one batch on this machine makes of the same list.
        std::vector<std::string> batch = {"--batch",    "../expected", "--load-project",
                                          "recipe.vlp", "--apply",     "--"};
        batch.insert(batch.end(), kPictures.begin(), kPictures.end());
        const RunResult one = Run(batch, InWork());
        ASSERT_EQ(one.status, 1) << one.err;
        m_oneBatchFailures = one.err;
        ASSERT_EQ(m_oneBatchFailures.rfind("photos/broken.bmp: ", 0), 0u) << one.err;
        ASSERT_EQ(Names(m_dir.File("expected")).size(), kPictures.size() - 1);

        const passwd* user = getpwuid(getuid());
        m_loginHome = user != nullptr ? user->pw_dir : "/nonexistent";
    }

    // In the pictures' folder, vellum-cli on the PATH as on every machine of a
    // recipe, the temporary files below the test's folder.
    RunSetting InWork() const { return InFolder(m_work.string()); }
    RunSetting InFolder(const std::string& folder) const {
        const std::string cliFolder = fs::path(VELLUM_CLI_PATH).parent_path().string();
        return RunSetting{{{"PATH", cliFolder + ":" + std::getenv("PATH")},
                           {"TMPDIR", m_dir.File("tmp")},
                           {"HOME", m_dir.File("home")}},
                          folder,
                          false};
    }

    // Runs the guide's commands through a script that starts the daemons; a
    // run that takes longer than the time limit ends with the daemons' logs.
    RunResult OnOneMachine(const std::string& script, const std::string& commands,
                           const std::string& logs, const RunSetting& setting) {
        const std::string limit = std::to_string(kTimeLimitSeconds);
        const std::string bounded = "timeout " + limit + " bash -c \"$1\"; ran=$?;" +
                                    " if [ $ran -eq 124 ]; then echo 'no end within " + limit +
                                    " s; the logs:' >&2; tail -n 40 " + logs +
                                    " >&2; fi; exit $ran";
        return RunProgram(
            "bash",
            {kSource + "/docs/many-machines/" + script, "bash", "-c", bounded, "bounded", commands},
            setting);
    }

    // The daemons could not start: the test is skipped with their message,
    // or fails where CI is set.
    static void CannotStart(const RunResult& run) {
        if (std::getenv("CI") != nullptr) {
            ADD_FAILURE() << "the daemons must start where CI is set:\n" << run.err;
        } else {
            GTEST_SKIP() << run.err;
        }
    }

    void ExpectTheOneBatchOutputs(const std::set<std::string>& besides = {}) {
        std::set<std::string> expected = Names(m_dir.File("expected"));
        for (const std::string& name : expected) {
            EXPECT_EQ(ReadBytes((m_work / "out" / name).string()),
                      ReadBytes(m_dir.File("expected/" + name)))
                << name;
        }
        expected.insert(besides.begin(), besides.end());
        EXPECT_EQ(Names(m_work / "out"), expected);
    }

    void ExpectNothingLeft() {
        EXPECT_EQ(Names(m_dir.File("tmp")), std::set<std::string>{});
        EXPECT_EQ(ProcessesNaming(m_dir.Path().string()), "");
    }

    const fs::path m_work = m_dir.Path() / "work place";
    std::string m_oneBatchFailures;
    std::string m_loginHome;
};

}  // namespace

TEST_F(ManyMachinesEnginesTest, SlurmArrayJobOnAOneNodeSlurm) {
    const RunResult run = OnOneMachine("one-node-slurm.sh", kSlurmCommands,
                                       "\"$ONE_NODE_SLURM_DIR\"/*.log", InWork());
    if (run.status == kCannotStart) {
        CannotStart(run);
        return;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectTheOneBatchOutputs();
    EXPECT_EQ(Text((m_work / "failures.txt").string()), m_oneBatchFailures);
    // Three tasks of two, two and one pictures: a failure file each, and
    // nothing else written by them.
    EXPECT_EQ(Names(m_work / "logs").size(), 6u);
    for (const std::string& name : Names(m_work / "logs")) {
        if (name.ends_with(".out")) {
            EXPECT_EQ(Text((m_work / "logs" / name).string()), "") << name;
        }
    }
    ExpectNothingLeft();
}

TEST_F(ManyMachinesEnginesTest, GnuParallelRecipeThroughAnSshServer) {
    const std::set<std::string> loginFilesBefore = Names(m_loginHome + "/.parallel/tmp");
    const RunResult run = OnOneMachine("local-sshd.sh", kParallelCommands, kSshdLog, InWork());
    if (run.status == kCannotStart) {
        CannotStart(run);
        return;
    }
    // One picture failed, so the recipe ends with status 1.
    EXPECT_EQ(run.status, 1) << run.err;
    ExpectTheOneBatchOutputs({"failures.txt"});
    EXPECT_EQ(Text((m_work / "out/failures.txt").string()), m_oneBatchFailures);
    // The pictures went out and the outputs came back: the other login's
    // folders are gone, and so is what the recipe kept here meanwhile.
    EXPECT_EQ(Names(m_loginHome + "/.parallel/tmp"), loginFilesBefore);
    for (const std::string& name : Names(m_work)) {
        EXPECT_EQ(name.find("vellum-parts"), std::string::npos) << name;
    }
    ExpectNothingLeft();
}

// On a home shared by every machine the remote login's home can be the very
// folder the recipe starts from: the pictures sent out, the recipe and the
// outputs are then the same files on both sides, and must all survive.
TEST_F(ManyMachinesEnginesTest, GnuParallelRecipeFromTheRemoteLoginsHomeKeepsItsFiles) {
    const std::string name = m_dir.Path().filename().string();
    const fs::path below = fs::path(m_loginHome) / name;
    std::error_code error;
    if (!fs::create_directories(below / "photos", error)) {
        GTEST_SKIP() << "no folder of the test's own in the login's home " << m_loginHome;
    }
    struct RemovedAtTheEnd {
        fs::path path;
        ~RemovedAtTheEnd() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removed{below};
    fs::copy_file(m_work / "photos/a.bmp", below / "photos/a.bmp");
    fs::copy_file(m_work / "recipe.vlp", below / "recipe.vlp");
    m_dir.Write("home list.txt", name + "/photos/a.bmp\n");
    fs::copy_file(m_dir.File("home list.txt"), below / "list.txt");

    const RunResult run =
        OnOneMachine("local-sshd.sh",
                     kSource + "/docs/many-machines/parallel-batch.sh " + name + "/list.txt " +
                         name + "/recipe.vlp " + name + "/out \"1/$SSHLOGIN\"",
                     kSshdLog, InFolder(m_loginHome));
    if (run.status == kCannotStart) {
        CannotStart(run);
        return;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes((below / "photos/a.bmp").string()),
              ReadBytes((m_work / "photos/a.bmp").string()));
    EXPECT_EQ(ReadBytes((below / "recipe.vlp").string()),
              ReadBytes((m_work / "recipe.vlp").string()));
    ASSERT_TRUE(fs::exists(below / "out/a.bmp"));
    EXPECT_EQ(ReadBytes((below / "out/a.bmp").string()), ReadBytes(m_dir.File("expected/a.bmp")));
}

TEST_F(ManyMachinesEnginesTest, TheGuideGivesTheCommandsThatAreTested) {
    const std::string guide = Text(kSource + "/docs/many-machines.md");
    EXPECT_NE(guide.find("one-node-slurm.sh bash -c '" + kSlurmCommands + "'"), std::string::npos);
    EXPECT_NE(guide.find("local-sshd.sh bash -c '" + kParallelCommands + "'"), std::string::npos);
}

}  // namespace vellum

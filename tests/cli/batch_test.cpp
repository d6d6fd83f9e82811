// SPDX-License-Identifier: MIT
// vellum-cli --batch end to end: output names, failures, usage errors, and
// outputs that do not depend on the number of jobs.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "cli/cli_fixture.h"
#include "core/picture/codecs/signatures.h"

namespace vellum {

namespace fs = std::filesystem;

namespace {

// CliTest with helpers for reading outputs and listing folders.
class BatchTest : public CliTest {
  protected:
    FileBytes Bytes(const std::string& path) { return ReadBytes(path); }

    // Returns a folder's file names sorted, so the tests do not depend on the order the directory
    // gives. std::filesystem throws if the folder does not exist.
    std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Watches a folder for names that appear in it (made or renamed into it).
class FolderWatch {
  public:
    // The descriptor is non-blocking, so a read never hangs. It watches for names created in the
    // folder or moved into it, which also catches a file written under a temporary name and then
    // renamed.
    explicit FolderWatch(const std::string& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // This fails the test at once if the folder could not be watched.
        EXPECT_GE(inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    }
    ~FolderWatch() { close(m_fd); }

    // Calls `seen` with each name that appeared, in order, until it returns
    // true or `milliseconds` pass without one.
    void Follow(const std::function<bool(const std::string&)>& seen, int milliseconds) {
        // The buffer is aligned for inotify_event, because events are read by casting positions
        // inside it.
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            pollfd ready{m_fd, POLLIN, 0};
            // A timeout or an error ends the loop. A timeout of 0 only drains events already
            // queued, and a negative timeout waits without limit.
            if (poll(&ready, 1, milliseconds) <= 0) {
                return;
            }
            // One read may return several events, each a header followed by event->len bytes of
            // name padding.
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events with len 0 carry no name and are skipped without calling seen.
                if (event->len > 0 && seen(event->name)) {
                    return;
                }
                // Steps over the header and its name to the next event in the buffer.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

  private:
    // The inotify descriptor from the constructor, closed by the destructor.
    int m_fd;
};

}  // namespace

// Checks batch output names, that each output matches a single run and that --format overrides
// every extension.
TEST_F(BatchTest, EachPictureIsSavedAsASeparateRunWouldSaveIt) {
    // The reader knows a picture by its content, so BMP bytes can stand under
    // any name; the name alone decides the output's.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"a.bmp", "a.bmp"}, {"b.JPEG", "b.jpg"},    {"c.tiff", "c.tif"},
        {"d.pcx", "d.png"}, {"e", "e.png"},         {"f.tar.gz", "f.tar.png"},
        {"g.Png", "g.png"}, {"sub/h.jpg", "h.jpg"}, {".hidden", ".hidden.png"},
    };
    // The chain mixes a filter, channel and direction settings, weights, an effect and an undo.
    // Any state leaking between pictures would change the bytes.
    std::vector<std::string> args = {"--batch",    "out",    "--filter",   "f.txt",      "--yuv",
                                     "--channels", "YV",     "--vertical", "--original", "0.25",
                                     "--apply",    "--swap", "rb",         "--median",   "3",
                                     "--undo",     "--"};
    m_dir.Write("f.txt", "0.25\n0.5\n0.25\n");
    int seed = 0;
    for (const auto& [input, output] : names) {
        // The seed grows by 17 for each picture, so no two inputs are alike.
        WritePicture(input, 9, 6, seed += 17);
        args.push_back(input);
    }
    // An older output is replaced.
    fs::create_directory(m_dir.File("out"));
    // A file already under an output's name must be replaced, not cause a failure.
    m_dir.Write("out/a.bmp", "old");

    const RunResult run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    std::vector<std::string> expectedNames;
    for (const auto& [input, output] : names) {
        expectedNames.push_back(output);
    }
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(FilesIn(m_dir.File("out")), expectedNames);

    // Each output is byte for byte what a run of its own saves, so no setting
    // of one picture's dialog reaches the next.
    for (const auto& [input, output] : names) {
        // The single run saves under the output's extension, so both runs use the same encoder.
        const std::string alone = m_dir.File("alone." + fs::path(output).extension().string());
        const RunResult single = Run({"--load", input, "--filter", "f.txt", "--yuv", "--channels",
                                      "YV", "--vertical", "--original", "0.25", "--apply", "--swap",
                                      "rb", "--median", "3", "--undo", "--save", alone});
        ASSERT_EQ(single.status, 0) << single.err;
        EXPECT_EQ(Bytes(m_dir.File("out/" + output)), Bytes(alone)) << input;
    }

    // --format decides every extension.
    const RunResult tiffs = Run({"--batch", "tiffs", "--format", "tif", "--", "a.bmp", "b.JPEG"});
    EXPECT_EQ(tiffs.status, 0) << tiffs.err;
    EXPECT_EQ(FilesIn(m_dir.File("tiffs")), (std::vector<std::string>{"a.tif", "b.tif"}));
}

// Checks that a failing picture gives one line and that the batch goes on to the rest.
TEST_F(BatchTest, AFailingPictureIsOneLineAndTheBatchGoesOn) {
    WritePicture("good1.bmp", 4, 4);
    WritePicture("wide.bmp", 5, 4);
    WritePicture("good2.bmp", 4, 4, 99);
    WritePicture("mix.bmp", 4, 4, 50);
    // This file begins like a PNG but holds nothing decodable, so it fails as a decoding error,
    // not as a missing file.
    m_dir.Write("broken.png", std::string(kPngSignature) + "\r\n\x1a\n not really");
    // With one job, failures are reported in input order. --mix with the 4x4 mix.bmp makes the 5x4
    // wide.bmp fail on a size mismatch.
    const RunResult run =
        Run({"--batch", "out", "--jobs", "1", "--original", "0.5", "--filtered", "0.5", "--mix",
             "mix.bmp", "--", "good1.bmp", "missing.bmp", "wide.bmp", "broken.png", "good2.bmp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Only the failure lines, in picture order with one job, and no success
    // messages.
    std::vector<std::string> lines;
    std::string line;
    // Splits stderr into lines. The test expects every line, including the last, to end with a
    // newline.
    for (char c : run.err) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    ASSERT_EQ(lines.size(), 3u) << run.err;
    EXPECT_EQ(lines[0].rfind("missing.bmp: Error decoding missing.bmp Decoder error: ", 0), 0u);
    EXPECT_EQ(lines[1], "wide.bmp: Dimensions of pictures don't match");
    EXPECT_EQ(lines[2].rfind("broken.png: Error decoding broken.png Decoder error: ", 0), 0u);
    // Only the two good pictures produced output. No failing picture leaves a file.
    EXPECT_EQ(FilesIn(m_dir.File("out")), (std::vector<std::string>{"good1.bmp", "good2.bmp"}));

    // A step file that cannot be read fails every picture with the dialog's
    // own message.
    const RunResult noFilter =
        Run({"--batch", "out2", "--filter", "nothing.txt", "--", "good1.bmp", "good2.bmp"});
    // The jobs count is not fixed here, so the two lines are looked for anywhere, in either order.
    EXPECT_EQ(noFilter.status, 1);
    EXPECT_EQ(
        noFilter.err.find("good1.bmp: Invalid filter specification\n") != std::string::npos &&
            noFilter.err.find("good2.bmp: Invalid filter specification\n") != std::string::npos,
        true)
        << noFilter.err;
    EXPECT_TRUE(FilesIn(m_dir.File("out2")).empty());
}

// Checks that a designed filter gives the same output for every picture as a single run does, and
// that a failing design fails each picture.
TEST_F(BatchTest, ADesignedFilterIsTheSameForEveryPicture) {
    WritePicture("a.bmp", 9, 7, 1);
    WritePicture("b.bmp", 9, 7, 2);
    RunResult run = Run({"--batch", "out", "--design", "gaussian:sigma=1.2", "blur.txt", "--apply",
                         "--", "a.bmp", "b.bmp"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"a.bmp", "b.bmp"}) {
        ASSERT_EQ(Run({"--load", name, "--design", "gaussian:sigma=1.2", "alone.txt", "--apply",
                       "--save", "alone.bmp"})
                      .status,
                  0);
        EXPECT_EQ(Bytes(m_dir.File(std::string("out/") + name)), Bytes(m_dir.File("alone.bmp")));
    }
    // The filter file that the batch wrote matches the one a single run writes.
    EXPECT_EQ(Bytes(m_dir.File("blur.txt")), Bytes(m_dir.File("alone.txt")));

    // A design that cannot be made fails each picture with its reason.
    run = Run({"--batch", "out2", "--jobs", "1", "--design", "lowpass:taps=31,cutoff=0.7",
               "bad.txt", "--", "a.bmp", "b.bmp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "a.bmp: The cutoff must lie between 0 and 0.5 cycles/sample (0.7 given).\n"
              "b.bmp: The cutoff must lie between 0 and 0.5 cycles/sample (0.7 given).\n");
    EXPECT_TRUE(FilesIn(m_dir.File("out2")).empty());
}

// The design is made and its file written once for the whole batch, not
// once a picture from several threads.
TEST_F(BatchTest, ADesignIsWrittenOnceForTheWholeBatch) {
    // Six pictures on three jobs, so several workers run at once.
    std::vector<std::string> args = {"--batch",  "out",      "--jobs",
                                     "3",        "--design", "gaussian:sigma=1.2",
                                     "blur.txt", "--apply",  "--"};
    for (int i = 0; i < 6; ++i) {
        args.push_back("p" + std::to_string(i) + ".bmp");
        WritePicture(args.back(), 9, 7, i);
    }
    // The watch starts before the run, so every creation of blur.txt during it is queued and can
    // be counted afterwards.
    FolderWatch watch(m_dir.Path().string());
    const RunResult run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    int writes = 0;
    // A timeout of 0 drains the events already queued. Returning false makes Follow read all of
    // them.
    watch.Follow(
        [&](const std::string& name) {
            // Counts each time blur.txt was created or moved into the folder. Exactly one shows
            // the design was written once.
            writes += name == "blur.txt";
            return false;
        },
        0);
    EXPECT_EQ(writes, 1);
}

// A failed save's line carries the reason after the message.
TEST_F(BatchTest, AFailedSaveLineEndsWithItsReason) {
    WritePicture("a.bmp", 4, 4);
    WritePicture("b.bmp", 4, 4);
    // A folder named a.png blocks a's save. b's save must still go through.
    fs::create_directories(m_dir.File("out/a.png"));
    const RunResult run = Run({"--batch", "out", "--format", "png", "--", "a.bmp", "b.bmp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "a.bmp: Error saving a.png: a folder of that name exists\n");
    EXPECT_TRUE(fs::is_regular_file(m_dir.File("out/b.png")));
}

// Ctrl+C (or SIGTERM, SIGHUP) while a picture is being saved: its temporary
// file goes, every output under its own name is whole, and the batch ends by
// the signal.
TEST_F(BatchTest, AnInterruptLeavesNoTemporaryFile) {
    // The pictures are large so that saving takes long enough for a temporary file to be seen.
    std::vector<std::string> pictures;
    for (int i = 0; i < 6; ++i) {
        pictures.push_back("p" + std::to_string(i) + ".bmp");
        WritePicture(pictures.back(), 2000, 1500, i);
    }
    // All inputs are the same size, so the size of a whole BMP output can be taken from p0.bmp.
    const auto whole = fs::file_size(m_dir.File("p0.bmp"));
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string out = "out" + std::to_string(signal);
        std::vector<std::string> args = {"--batch", out, "--jobs", "2", "--format", "bmp", "--"};
        args.insert(args.end(), pictures.begin(), pictures.end());
        fs::create_directory(m_dir.File(out));
        FolderWatch watch(m_dir.File(out));
        bool sent = false;
        RunSetting setting;
        // Runs while the program is alive, with its process id. It waits up to 60 s for a name
        // beginning ".vellum-" and sends the signal as soon as one appears.
        setting.whileRunning = [&](pid_t pid) {
            watch.Follow(
                [&](const std::string& name) {
                    if (name.rfind(".vellum-", 0) != 0) {
                        return false;
                    }
                    sent = kill(pid, signal) == 0;
                    return true;
                },
                60000);
        };
        const RunResult run = Run(args, setting);
        ASSERT_TRUE(sent) << "no temporary file was seen";
        // The program must end by the signal itself, not by an exit status.
        EXPECT_EQ(run.signal, signal) << run.status << run.err;
        // No temporary name is left, and each output that exists has the full size.
        for (const std::string& name : FilesIn(m_dir.File(out))) {
            EXPECT_NE(name.rfind(".vellum-", 0), 0u) << name;
            EXPECT_EQ(fs::file_size(m_dir.File(out + "/" + name)), whole) << name;
        }
    }
}

// Usage errors must exit with 2, show the usage text and touch no picture.
TEST_F(BatchTest, UsageErrorsExitWithTwoBeforeAnyPicture) {
    WritePicture("in/x.bmp", 4, 4);
    WritePicture("in/x.png", 4, 4);
    WritePicture("other/x.bmp", 4, 4);
    m_dir.Write("f.txt", "0.25\n0.5\n0.25\n");
    struct Case {
        std::vector<std::string> args;
        const char* says;  // part of the message
    };
    // Each case pairs its arguments with part of the expected message.
    const std::vector<Case> cases = {
        {{"--batch"}, "--batch expects OUTDIR"},
        {{"--batch", "out", "in/x.bmp"}, "needs -- and then the pictures"},
        {{"--batch", "out", "--apply", "--"}, "no picture given"},
        {{"--batch", "out", "--jobs", "0", "--", "in/x.bmp"}, "--jobs expects"},
        {{"--batch", "out", "--jobs"}, "--jobs expects"},
        {{"--batch", "out", "--format", "gif", "--", "in/x.bmp"}, "--format expects"},
        {{"--batch", "out", "--median", "4", "--", "in/x.bmp"}, "--median expects"},
        {{"--batch", "out", "--frobnicate", "--", "in/x.bmp"}, "unknown step --frobnicate"},
        {{"--batch", "out", "--load", "in/x.png", "--", "in/x.bmp"}, "--load cannot be"},
        {{"--batch", "out", "--reload", "--", "in/x.bmp"}, "--reload cannot be"},
        {{"--batch", "out", "--save", "y.bmp", "--", "in/x.bmp"}, "--save cannot be"},
        {{"--batch", "out", "--clipboard", "y.dib", "--", "in/x.bmp"}, "--clipboard cannot be"},
        {{"--batch", "out", "--save-project", "p.vlp", "--", "in/x.bmp"},
         "--save-project cannot be"},
        {{"--batch", "out", "--response", "r.csv", "--", "in/x.bmp"}, "--response cannot be"},
        {{"--batch", "out", "--plot", "p.png", "9", "9", "--", "in/x.bmp"}, "--plot cannot be"},
        {{"--batch", "out", "--", "in/x.bmp", "other/x.bmp"},
         "in/x.bmp and other/x.bmp would both be saved as out/x.bmp"},
        {{"--batch", "out", "--", "in/x.bmp", "in/x.bmp"}, "would both be saved"},
        {{"--batch", "in", "--", "in/x.bmp"}, "in/x.bmp would be saved over itself"},
        {{"--batch", "./in/", "--format", "png", "--", "in//x.png"},
         "in//x.png would be saved over itself"},
        {{"--batch", "in", "--format", "png", "--", "other/x.bmp", "in/x.png"},
         "the output in/x.png of other/x.bmp would replace in/x.png"},
        {{"--batch", "in", "--format", "png", "--filter", "in/x.png", "--", "other/x.bmp"},
         "would replace"},
        {{"--batch", "out", "--", "in/"}, "in/ names no file"},
        {{"--batch", "out", "--design", "box:taps=3", "f.txt", "--filter", "f.txt", "--",
          "in/x.bmp"},
         "--design writes f.txt, which the batch also reads elsewhere"},
        {{"--batch", "out", "--design", "box:taps=3", "in/x.png", "--", "in/x.png"},
         "--design writes in/x.png"},
        {{"--load", "in/x.bmp", "--batch", "out"}, "--batch must come first"},
    };
    for (const Case& c : cases) {
        const RunResult run = Run(c.args);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: vellum-cli "), std::string::npos) << run.err;
    }
    // No case created the output folder or changed the inputs.
    EXPECT_FALSE(fs::exists(m_dir.File("out")));
    EXPECT_EQ(FilesIn(m_dir.File("in")), (std::vector<std::string>{"x.bmp", "x.png"}));
    EXPECT_EQ(FilesIn(m_dir.File("other")), (std::vector<std::string>{"x.bmp"}));
}

// The outputs must not depend on --jobs.
TEST_F(BatchTest, OutputsAreTheSameWhateverTheNumberOfJobs) {
    // Pictures large enough for a pass to be split over two threads: with one
    // job each picture's passes use both, with two jobs one each.
    std::vector<std::string> pictures;
    for (int i = 0; i < 4; ++i) {
        pictures.push_back("p" + std::to_string(i) + ".bmp");
        WritePicture(pictures.back(), 512 + i, 384, i * 31);
    }
    // A 15-tap filter with negative taps, applied along both directions, gives values that are
    // sensitive to the order of computation.
    m_dir.Write("f.txt",
                "-0.01\n0.02\n-0.03\n0.05\n-0.08\n0.12\n0.2\n0.46\n0.2\n0.12\n-0.08\n0.05\n"
                "-0.03\n0.02\n-0.01\n");
    // Each run gets VELLUM_THREADS=2 in its environment.
    const RunSetting twoThreads{{{"VELLUM_THREADS", "2"}}, "", false};
    for (const char* jobs : {"1", "2"}) {
        // JPEG output makes the encoder part of the comparison too.
        std::vector<std::string> args = {"--batch",  std::string("out") + jobs,
                                         "--jobs",   jobs,
                                         "--format", "jpg",
                                         "--filter", "f.txt",
                                         "--yuv",    "--vertical",
                                         "--apply",  "--horizontal",
                                         "--rgb",    "--apply",
                                         "--"};
        args.insert(args.end(), pictures.begin(), pictures.end());
        const RunResult run = Run(args, twoThreads);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    for (int i = 0; i < 4; ++i) {
        const std::string name = "p" + std::to_string(i) + ".jpg";
        EXPECT_EQ(Bytes(m_dir.File("out1/" + name)), Bytes(m_dir.File("out2/" + name))) << name;
    }
}

// On a terminal, the batch prints progress and a summary.
TEST_F(BatchTest, OnATerminalProgressAndASummaryAreShown) {
    WritePicture("a.bmp", 4, 4);
    WritePicture("b.bmp", 4, 4);
    RunSetting terminal;
    // Makes the program's stderr look like a terminal, which turns on the progress line and the
    // summary.
    terminal.terminalStderr = true;
    const RunResult run = Run({"--batch", "out", "--", "a.bmp", "missing.bmp", "b.bmp"}, terminal);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("0 of 3 done, 0 failed"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("missing.bmp: Error decoding"), std::string::npos) << run.err;
    // The summary counts 2 saved and 1 failed out of the three inputs.
    EXPECT_NE(run.err.find("2 saved, 1 failed, 0:0"), std::string::npos) << run.err;
}

}  // namespace vellum

// SPDX-License-Identifier: MIT
#include "support/cli_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/kit_failure.h"

namespace vellum {

namespace {

// Reads the whole file. The result is empty when the file is empty.
std::string FileText(const std::string& path) {
    const auto bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Everything the process writes to the terminal until it closes it.
std::string DrainTerminal(int terminal) {
    // read returns -1 with EIO on the master side of a pseudo-terminal once every slave descriptor
    // has closed. That ends the loop, as end of file does.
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

}  // namespace

// Forks and runs `program` with stdin from /dev/null, stdout to a file in `scratch`, and stderr to
// a file or to a pseudo-terminal. It waits for the program and returns its exit status or signal
// and both outputs.
RunResult RunProgram(const std::string& program, std::vector<std::string> args,
                     const TempDir& scratch, const RunSetting& setting) {
    const std::string outPath = scratch.File("stdout.txt");
    const std::string errPath = scratch.File("stderr.txt");
    const std::string config = scratch.File("config");
    int terminal = -1;
    int terminalSide = -1;
    // A pseudo-terminal is opened only when the program must see a terminal on stderr. If none can
    // be had, an empty result is returned.
    if (setting.terminalStderr &&
        openpty(&terminal, &terminalSide, nullptr, nullptr, nullptr) != 0) {
        KitFailure("no pseudo-terminal");
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = setting.terminalStderr
                            ? terminalSide
                            : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Config is kept inside the scratch directory. The setting's own variables are applied
        // afterwards and can override it.
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        for (const auto& [name, value] : setting.environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        const std::string folder =
            setting.folder.empty() ? scratch.Path().string() : setting.folder;
        if (chdir(folder.c_str()) != 0) {
            // 126 when the folder cannot be entered and 127 when exec fails, so the caller can
            // tell these apart in `status`.
            _exit(126);
        }
        // Copies the program name and takes the arguments by value, so data() yields the mutable
        // char* that execvp needs.
        std::string name = program;
        std::vector<char*> argv = {name.data()};
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        execvp(name.c_str(), argv.data());
        _exit(127);
    }
    RunResult run;
    if (setting.terminalStderr) {
        // The parent closes its copy of the slave first, or the drain would never see EIO.
        // Draining happens before whileRunning, so with a terminal the hook runs only after the
        // program has closed it.
        close(terminalSide);
        run.err = DrainTerminal(terminal);
        close(terminal);
    }
    if (setting.whileRunning) {
        setting.whileRunning(pid);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // status is -1 when the program did not exit normally. signal is 0 unless a signal killed it.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.out = FileText(outPath);
    if (!setting.terminalStderr) {
        run.err = FileText(errPath);
    }
    return run;
}

}  // namespace vellum

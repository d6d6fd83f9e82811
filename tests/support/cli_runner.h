// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace vellum {

// How a run of a program ended: its exit status (-1 when it did not exit)
// and what it wrote on standard output and standard error.
struct RunResult {
    int status = -1;
    int signal = 0;  // the signal that ended it, 0 when it exited
    std::string out;
    std::string err;
};

// How a process is started beyond its arguments.
struct RunSetting {
    std::vector<std::pair<std::string, std::string>> environment;
    std::string folder;           // the working folder; empty: the scratch folder
    bool terminalStderr = false;  // standard error on a pseudo-terminal
    // Called with the process id once it runs, before it is waited for.
    std::function<void(pid_t)> whileRunning = nullptr;
};

// Runs the program (looked up on the PATH when the name has no slash) with
// the arguments and standard input empty, and waits for it. Its settings
// live in `scratch` (as XDG_CONFIG_HOME), and so do the files its output goes
// to, so a run reads no settings of the user's.
RunResult RunProgram(const std::string& program, std::vector<std::string> args,
                     const TempDir& scratch, const RunSetting& setting = {});

}  // namespace vellum

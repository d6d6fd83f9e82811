// SPDX-License-Identifier: MIT
#include "cli/batch_run.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/batch_progress.h"
#include "cli/headless_ui.h"
#include "cli/session.h"
#include "core/common/file_io.h"
#include "core/common/thread_pool.h"
#include "logic/app/control_ids.h"
#include "logic/app/memory_settings_store.h"
#include "logic/app/message_line.h"
#include "logic/app/registry_key.h"

namespace vellum {

namespace {

constexpr int kAllSaved = 0;
constexpr int kSomeFailed = 1;
constexpr int kCannotStart = 2;

// The default file names as a separate run would find them when it starts.
MemorySettingsStore CopyDefaults(SettingsStore& stored) {
    MemorySettingsStore copy;
    if (!stored.KeyExists(kDefaultsKeyPath)) {
        return copy;
    }
    copy.CreateKey(kDefaultsKeyPath, "");
    for (const char* name : {kDefaultMediaValue, kDefaultFilterValue, kDefaultProjectValue}) {
        std::string value;
        if (stored.QueryString(kDefaultsKeyPath, name, value)) {
            copy.SetString(kDefaultsKeyPath, name, value);
        }
    }
    return copy;
}

// The first message of the last action that is not a success message.
std::optional<std::string> Refusal(Session& session) {
    std::optional<std::string> refusal;
    for (const std::string& message : session.Ui().TakeMessages()) {
        if (!refusal && !IsSuccessMessage(message)) {
            refusal = MessageOnOneLine(message);
        }
    }
    return refusal;
}

// Load, the steps, save, on a dialog of its own; the reason when the picture
// fails.
std::optional<std::string> RunOnePicture(const BatchPlan& plan, const BatchPicture& picture,
                                         const MemorySettingsStore& defaults) {
    MemorySettingsStore settings(defaults);
    Session session(settings);
    session.Ui().SetPrintMessages(false);
    if (!AnyStepRestores(plan.steps)) {
        session.Dialog().SkipUndoCopies();
    }
    session.ClickWithFile(kIdLoadPicture, picture.input);
    if (std::optional<std::string> refusal = Refusal(session)) {
        return refusal;
    }
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const ParsedStep& step = plan.steps[i];
        if (LastApplyOfPlanes(plan.steps, i)) {  // the save that follows reads none
            session.Dialog().KeepNoPlanesAfterNextApply();
        }
        const bool ran = step.def->run(session, step.args);
        if (std::optional<std::string> refusal = Refusal(session)) {
            return refusal;
        }
        if (!ran) {
            return std::string(step.def->name) + " failed";
        }
    }
    session.ClickWithFile(kIdSavePicture, picture.output);
    return Refusal(session);
}

std::optional<std::string> RunOnePictureSafely(const BatchPlan& plan, const BatchPicture& picture,
                                               const MemorySettingsStore& defaults) {
    try {
        return RunOnePicture(plan, picture, defaults);
    } catch (const std::exception& error) {
        return std::string(error.what());  // such as no memory for a dialog
    }
}

}  // namespace

int RunBatch(const BatchPlan& plan, SettingsStore& stored) {
    std::error_code error;
    std::filesystem::create_directories(plan.outDir, error);
    if (error || !std::filesystem::is_directory(plan.outDir)) {
        std::fprintf(stderr, "vellum-cli: cannot make the folder %s: %s\n", plan.outDir.c_str(),
                     error ? error.message().c_str() : "a file of that name exists");
        return kCannotStart;
    }
    const MemorySettingsStore defaults = CopyDefaults(stored);
    for (const std::string& file : plan.readOnceFiles) {
        ReadOnceFromNowOn(file);
    }

    // The processors are shared out: the pictures in hand at once times the
    // threads of each picture's passes stay within the threads one run uses.
    const int processors = ThreadCount();
    const int total = static_cast<int>(plan.pictures.size());
    int jobs = plan.jobs > 0 ? plan.jobs : processors;
    jobs = jobs < total ? jobs : total;
    SetThreadCount(processors / jobs > 1 ? processors / jobs : 1);

    BatchProgress progress(stderr, total, isatty(STDERR_FILENO) == 1);
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int index = next.fetch_add(1); index < total; index = next.fetch_add(1)) {
            const BatchPicture& picture = plan.pictures[static_cast<std::size_t>(index)];
            progress.PictureDone(picture.input, RunOnePictureSafely(plan, picture, defaults));
        }
    };
    std::vector<std::thread> helpers;
    for (int helper = 1; helper < jobs; ++helper) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the system gives no more threads: fewer jobs take the pictures
        }
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    progress.Finish();
    ForgetReadOnceFiles();
    SetThreadCount(0);
    return progress.Failed() == 0 ? kAllSaved : kSomeFailed;
}

}  // namespace vellum

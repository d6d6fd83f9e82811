// SPDX-License-Identifier: MIT
// The signal handler may only use what is safe in a handler: lock-free
// atomics, unlink, nanosleep and raise. The stretches and the registry are
// built so that the handler never waits on a lock and never reads a path
// that is being changed: every change of the registry happens inside a
// stretch, and the handler sweeps only when no stretch is running; a stretch
// that starts after the interrupt stops before it touches anything.
#include "core/common/interrupt_cleanup.h"

#include <atomic>
#include <cstddef>

#if defined(__unix__) || defined(__APPLE__)
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace vellum {

namespace {

// Enough for every thread of the largest batch and more.
constexpr std::size_t kSlots = 1024;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<const char*> g_slots[kSlots];
std::atomic<int> g_stretches{0};
std::atomic<bool> g_ending{false};

static_assert(sizeof(sigset_t) <= 16 * sizeof(unsigned long) &&
                  alignof(sigset_t) <= alignof(unsigned long),
              "UninterruptedStretch keeps a sigset_t");

sigset_t TheSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

extern "C" void OnInterrupt(int signal) {
    g_ending.store(true);
    // Stretches are short (a file created, renamed or removed, or a write
    // into the file itself); none of them runs on this thread.
    while (g_stretches.load() > 0) {
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    for (std::atomic<const char*>& slot : g_slots) {
        if (const char* path = slot.load()) {
            unlink(path);
        }
    }
    // The action is the default one again (SA_RESETHAND), and the signal is
    // not held back here (SA_NODEFER): this ends the program.
    raise(signal);
}

}  // namespace

void CleanUpTemporaryFilesOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_mask = TheSignals();
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (const int signal : kSignals) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
            sigaction(signal, &action, nullptr);
        }
    }
}

UninterruptedStretch::UninterruptedStretch() {
    const sigset_t set = TheSignals();
    pthread_sigmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(m_held));
    g_stretches.fetch_add(1);
    if (g_ending.load()) {
        // The handler is sweeping on another thread and ends the program.
        g_stretches.fetch_sub(1);
        for (;;) {
            pause();
        }
    }
}

UninterruptedStretch::~UninterruptedStretch() {
    g_stretches.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(m_held), nullptr);
}

int RegisterTemporaryFile(const char* path) {
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const char* empty = nullptr;
        if (g_slots[slot].compare_exchange_strong(empty, path)) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

void ForgetTemporaryFile(int slot) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < kSlots) {
        g_slots[slot].store(nullptr);
    }
}

}  // namespace vellum

#else  // no such signals: nothing to clean up

namespace vellum {

void CleanUpTemporaryFilesOnInterrupt() {}
UninterruptedStretch::UninterruptedStretch() : m_held{} {}
UninterruptedStretch::~UninterruptedStretch() = default;
int RegisterTemporaryFile(const char*) {
    return -1;
}
void ForgetTemporaryFile(int) {}

}  // namespace vellum

#endif

// SPDX-License-Identifier: MIT
#include "core/common/thread_pool.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace vellum {

namespace {

constexpr int kMaxThreads = 64;

// Samples in a part worth a thread of its own: below this the hand-over
// costs more than it saves.
constexpr std::size_t kSamplesPerPart = 1 << 16;

int DefaultThreadCount() {
    if (const char* text = std::getenv("VELLUM_THREADS")) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value >= 1 && value <= kMaxThreads) {
            return static_cast<int>(value);
        }
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    if (hardware == 0) {
        return 1;
    }
    return hardware > kMaxThreads ? kMaxThreads : static_cast<int>(hardware);
}

std::atomic<int> g_override{0};

// Set while this thread runs a part: a ParallelFor from inside a part runs
// its parts right here, since the caller's pool is busy with the outer job.
thread_local bool t_inPart = false;

// Runs one part with t_inPart set; true when it threw, the exception then in
// `error` unless an earlier one is there.
bool RunPart(const std::function<void(int)>& work, int part, std::exception_ptr& error) {
    const bool outer = t_inPart;
    t_inPart = true;
    bool threw = false;
    try {
        work(part);
    } catch (...) {
        threw = true;
        if (!error) {
            error = std::current_exception();
        }
    }
    t_inPart = outer;
    return threw;
}

// Every part on this thread, in order; the first exception afterwards, as
// the pool does it.
void RunHere(int parts, const std::function<void(int)>& work) {
    std::exception_ptr error;
    for (int part = 0; part < parts; ++part) {
        RunPart(work, part, error);
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

// Workers sleep until a job is posted, take parts from a shared counter and
// count the finished parts; the caller takes parts as well and then waits.
class Pool {
  public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& worker : m_workers) {
            worker.join();
        }
    }

    void Run(int parts, int threads, const std::function<void(int)>& work) {
        std::lock_guard<std::mutex> serial(m_runMutex);
        const int helpers = StartWorkers(threads - 1);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_work = &work;
            m_parts = parts;
            m_next.store(0);
            m_finished = 0;
            m_helpers = helpers;
            ++m_generation;
        }
        m_wake.notify_all();
        const int finished = TakeParts();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_finished += finished;
        m_done.wait(lock, [&] { return m_finished == m_parts && m_busy == 0; });
        // Workers that wake late must not join a job that is over.
        m_helpers = 0;
        m_work = nullptr;
        if (m_error) {
            std::exception_ptr error = std::move(m_error);
            m_error = nullptr;
            lock.unlock();
            std::rethrow_exception(error);
        }
    }

  private:
    // Returns how many of `count` workers there are. When the system gives
    // no more threads, the job runs on those it has, the caller's at least.
    int StartWorkers(int count) {
        while (static_cast<int>(m_workers.size()) < count) {
            try {
                m_workers.emplace_back([this] { WorkerLoop(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        return std::min(static_cast<int>(m_workers.size()), count);
    }

    int TakeParts() {
        int finished = 0;
        for (int part = m_next.fetch_add(1); part < m_parts; part = m_next.fetch_add(1)) {
            // Nothing may leave a worker thread: the first error waits for
            // the caller, which throws it once every part is over.
            std::exception_ptr error;
            if (RunPart(*m_work, part, error)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_error) {
                    m_error = error;
                }
            }
            ++finished;
        }
        return finished;
    }

    void WorkerLoop() {
        unsigned long long seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock,
                        [&] { return m_stopping || (m_generation != seen && m_helpers > 0); });
            if (m_stopping) {
                return;
            }
            seen = m_generation;
            --m_helpers;
            ++m_busy;
            lock.unlock();
            const int finished = TakeParts();
            lock.lock();
            --m_busy;
            m_finished += finished;
            if (m_finished == m_parts && m_busy == 0) {
                m_done.notify_all();
            }
        }
    }

    std::mutex m_runMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_workers;
    const std::function<void(int)>* m_work = nullptr;
    std::atomic<int> m_next{0};
    int m_parts = 0;
    int m_finished = 0;
    int m_helpers = 0;
    int m_busy = 0;
    std::exception_ptr m_error;
    unsigned long long m_generation = 0;
    bool m_stopping = false;
};

// Each calling thread has workers of its own, so callers on several threads
// run their passes side by side instead of waiting for each other. The pool
// is made on the thread's first parallel call and ends with the thread.
struct PoolOfThisThread {
    Pool* pool = nullptr;
    ~PoolOfThisThread() { delete pool; }
};
thread_local PoolOfThisThread t_pool;

// Pools a forked child took over from its parent, kept reachable so that a
// leak checker does not count them.
std::vector<Pool*>* g_forgottenPools = nullptr;

// A child of fork() has only the thread that called it: its pool's workers,
// and whatever they held locked, were not copied. Joining them at exit
// would wait forever, so the child forgets that pool, never touching its
// locks or threads, and starts a fresh one on its first parallel call.
void ForgetPoolInChild() {
    if (t_pool.pool != nullptr) {
        if (g_forgottenPools == nullptr) {
            g_forgottenPools = new (std::nothrow) std::vector<Pool*>;
        }
        try {
            if (g_forgottenPools != nullptr) {
                g_forgottenPools->push_back(t_pool.pool);
            }
        } catch (const std::bad_alloc&) {
            // Left unreachable then; no harm beyond a leak checker's note.
        }
        t_pool.pool = nullptr;
    }
}

// This thread's pool; null when there is no memory for one.
Pool* ThePool() {
    static const bool forkHandled = pthread_atfork(nullptr, nullptr, ForgetPoolInChild) == 0;
    (void)forkHandled;
    if (t_pool.pool == nullptr) {
        t_pool.pool = new (std::nothrow) Pool;
    }
    return t_pool.pool;
}

}  // namespace

int ThreadCount() {
    const int forced = g_override.load();
    if (forced > 0) {
        return forced;
    }
    static const int fallback = DefaultThreadCount();
    return fallback;
}

void SetThreadCount(int count) {
    g_override.store(count > 0 && count <= kMaxThreads ? count : 0);
}

void ParallelFor(int parts, const std::function<void(int part)>& work) {
    if (parts <= 0) {
        return;
    }
    const int threads = ThreadCount() < parts ? ThreadCount() : parts;
    Pool* pool = threads <= 1 || t_inPart ? nullptr : ThePool();
    if (pool == nullptr) {
        RunHere(parts, work);
        return;
    }
    pool->Run(parts, threads, work);
}

void SplitWork(std::size_t total, std::size_t samplesPerUnit, std::size_t grain,
               const std::function<void(std::size_t first, std::size_t count)>& work) {
    const std::size_t wanted = total * samplesPerUnit / kSamplesPerPart;
    const std::size_t units = (total + grain - 1) / grain;
    std::size_t parts = static_cast<std::size_t>(ThreadCount());
    parts = parts < wanted ? parts : wanted;
    parts = parts < units ? parts : units;
    if (parts <= 1) {
        work(0, total);
        return;
    }
    ParallelFor(static_cast<int>(parts), [&](int part) {
        const std::size_t first = units * part / parts * grain;
        std::size_t end = units * (part + 1) / parts * grain;
        end = end < total ? end : total;
        if (first < end) {
            work(first, end - first);
        }
    });
}

}  // namespace vellum

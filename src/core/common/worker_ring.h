// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vellum {

// One worker thread beside the calling thread, the two taking numbered items
// (rows, bands) 0, 1, 2, ... in order from one counter, so each item is done
// by exactly one of them. The users keep their own counts (what has arrived,
// which slots of their ring may be filled again) and read or change them
// only inside the callbacks below, which run under the ring's lock. The
// calling thread never waits for a worker that lags (on a busy machine it
// may wait long for a processor): it claims the next item and does it itself.
//
// No method throws or holds the lock when it returns, so a caller may leave
// through a longjmp between any two calls; Stop, which the destructor calls
// too, then ends and joins the worker.
class WorkerRing {
  public:
    WorkerRing() = default;
    WorkerRing(const WorkerRing&) = delete;
    WorkerRing& operator=(const WorkerRing&) = delete;
    ~WorkerRing() { Stop(); }

    // Counts items from 0 again, `items` in all. Not while a worker runs.
    void Begin(int items) noexcept;

    // Runs `work` on the worker thread; false when no thread can be had, and
    // the calling thread then claims every item itself.
    bool StartWorker(std::function<void()> work) noexcept;
    bool HasWorker() const noexcept { return m_worker.joinable(); }

    // For the worker: the next item once `canClaim(next)` holds, or -1 after
    // Stop or when every item is claimed. While it cannot claim, the worker
    // sleeps until woken with `wakeWhen(next)` true, which may ask for more
    // than `canClaim` so that a thread slow to wake is woken less often.
    template <class CanClaim, class WakeWhen>
    int WaitToClaim(CanClaim canClaim, WakeWhen wakeWhen) noexcept {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stopping && m_claimed < m_items && !canClaim(m_claimed)) {
            // The calling thread may claim the last items meanwhile.
            m_changed.wait(
                lock, [&] { return m_stopping || m_claimed >= m_items || wakeWhen(m_claimed); });
        }
        if (m_stopping || m_claimed >= m_items) {
            return -1;
        }
        return m_claimed++;
    }

    // For the calling thread: the next item if `canClaim(next)` holds now,
    // else -1.
    template <class CanClaim>
    int TryClaim(CanClaim canClaim) noexcept {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_claimed >= m_items || !canClaim(m_claimed)) {
            return -1;
        }
        return m_claimed++;
    }

    // For the calling thread: waits until `done()` holds (-1) or the next
    // item can be claimed (the item), whichever comes first.
    template <class Done, class CanClaim>
    int ClaimUnless(Done done, CanClaim canClaim) noexcept {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto claimable = [&] { return m_claimed < m_items && canClaim(m_claimed); };
        m_changed.wait(lock, [&] { return done() || claimable(); });
        if (done()) {
            return -1;
        }
        return m_claimed++;
    }

    // For the calling thread, which wants `item` now: false when `ready()`
    // says the worker has it done; else `item` and every item before it
    // count as claimed, so the worker goes on after them, and true.
    template <class Ready>
    bool TakeOver(int item, Ready ready) noexcept {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (ready()) {
            return false;
        }
        if (m_claimed <= item) {
            m_claimed = item + 1;
        }
        return true;
    }

    // Runs `change()` under the lock (an item done, a slot released, an item
    // arrived); when it returns true, the other thread is woken.
    template <class Change>
    void Update(Change change) noexcept {
        bool wake;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            wake = change();
        }
        if (wake) {
            m_changed.notify_all();
        }
    }

    // Waits until the worker has returned (once every item is claimed).
    void Join() noexcept;

    // Ends the worker after its current item and joins it.
    void Stop() noexcept;

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_items = 0;
    int m_claimed = 0;
    bool m_stopping = false;
    std::thread m_worker;
};

}  // namespace vellum

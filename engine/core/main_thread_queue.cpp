/*
 * Hands work from any thread to the one that drains. Post appends under the mutex, and Drain runs
 * what has gathered, reporting an exception to the log and going on.
 */
#include "engine/core/main_thread_queue.h"

#include <exception>
#include <string>

#include "engine/core/check.h"
#include "engine/core/log.h"

namespace aha {

void MainThreadQueue::Post(std::function<void()> continuation) {
    std::lock_guard lock(mutex);
    pending.push_back(std::move(continuation));
}

int MainThreadQueue::Drain() {
    // Continuations touch game state that only the main thread may touch.
    std::thread::id self = std::this_thread::get_id();
    std::thread::id expected{};
    // The first Drain claims the queue for its thread. Later the exchange fails and loads the
    // stored id into `expected`, which must equal `self`.
    if (!drainThread.compare_exchange_strong(expected, self) &&
        !AHA_CHECK(expected == self,
                   "MainThreadQueue::Drain called off the main thread; Post() "
                   "from workers and let the frame loop drain"))
        return 0;
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex);
        // Swapping lets continuations run unlocked, so they may call Post; that work waits for the
        // next Drain.
        batch.swap(pending);
    }
    for (auto& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            log::Error(std::string("main-thread continuation threw: ") + e.what());
        }
    }
    return static_cast<int>(batch.size());
}

bool MainThreadQueue::Empty() const {
    std::lock_guard lock(mutex);
    return pending.empty();
}

}  // namespace aha

#pragma once
// A thread-safe queue of continuations that the frame loop runs on the main thread.
// Services finish work on worker threads and Post() the part that touches game state here, so
// everything the game sees happens on the main thread.

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace aha {

class MainThreadQueue {
public:
    // Any thread. The continuation runs during the next Drain() on the main thread.
    void Post(std::function<void()> continuation);
    // Main thread. Runs everything posted before the call; work posted while draining waits for
    // the next frame, so a continuation that re-posts itself cannot stall a frame. The first
    // Drain names the main thread; a Drain on any other thread is a failed check that runs
    // nothing (the work waits for the main thread's next Drain) and returns 0.
    int Drain();
    bool Empty() const;

private:
    mutable std::mutex mutex;
    std::vector<std::function<void()>> pending;
    std::atomic<std::thread::id> drainThread{};  // none until the first Drain
};

}  // namespace aha

#pragma once
// A thread-safe queue of continuations that the frame loop runs on the main thread.
// Services finish work on worker threads and Post() the part that touches game state here, so
// everything the game sees happens on the main thread.

#include <functional>
#include <mutex>
#include <vector>

namespace aha {

class MainThreadQueue {
public:
    // Any thread. The continuation runs during the next Drain() on the main thread.
    void Post(std::function<void()> continuation);
    // Main thread. Runs everything posted before the call; work posted while draining waits for
    // the next frame, so a continuation that re-posts itself cannot stall a frame.
    int Drain();
    bool Empty() const;

private:
    mutable std::mutex mutex;
    std::vector<std::function<void()>> pending;
};

}  // namespace aha

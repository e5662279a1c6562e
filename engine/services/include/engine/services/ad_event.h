#pragma once
// A multicast notification of an ad SDK: handlers are attached with += (or Add) and all run, in
// the order they were attached, when the SDK raises it. Raising copies the list first, so a
// handler may attach another without disturbing the call in progress.
//
// Every ad SDK in this layer raises its events on the main thread only: a provider whose platform
// calls back on another thread posts the raise to the World's MainThreadQueue.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace aha::services {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    void Add(Handler handler) {
        if (handler) handlers.push_back(std::move(handler));
    }
    AdEvent& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    void Raise(Args... args) const {
        std::vector<Handler> copy = handlers;
        for (const Handler& h : copy) h(args...);
    }
    size_t HandlerCount() const { return handlers.size(); }
    void Clear() { handlers.clear(); }

private:
    std::vector<Handler> handlers;
};

}  // namespace aha::services

#pragma once
// A list of listeners that a UI control calls when something happens to it (a click, a changed
// value). Listeners run in the order they were added.
//
// Invoking is safe against listeners that add or remove listeners (or destroy the control's
// object) while it runs: it calls the list as it was when Invoke began, so additions and removals
// take effect from the next Invoke.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace aha::ui {

using ListenerId = int;

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener. An empty function is ignored (id 0).
    ListenerId AddListener(Listener fn) {
        if (!fn) return 0;
        ListenerId id = ++lastId;
        entries.push_back(std::make_shared<Entry>(Entry{id, std::move(fn)}));
        return id;
    }
    void RemoveListener(ListenerId id) {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if ((*it)->Id == id) {
                entries.erase(it);
                return;
            }
        }
    }
    void RemoveAllListeners() { entries.clear(); }
    int ListenerCount() const { return static_cast<int>(entries.size()); }

    void Invoke(Args... args) const {
        // Shared entries keep each listener alive even if the event itself goes away mid-call.
        std::vector<std::shared_ptr<Entry>> snapshot = entries;
        for (const auto& e : snapshot) e->Fn(args...);
    }

private:
    struct Entry {
        ListenerId Id;
        Listener Fn;
    };
    std::vector<std::shared_ptr<Entry>> entries;
    ListenerId lastId = 0;
};

}  // namespace aha::ui

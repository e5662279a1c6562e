#pragma once
// The input dispatcher: every frame while play runs it finds the zone under the pointer and feeds
// the current gesture to the zone it began on.

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "game/flow/single_instance.h"
#include "game/flow/zone_controller.h"

namespace aha {
class PointerInput;
}

namespace aha::game {

// A multicast hook: every subscriber runs, in subscription order.
class MulticastAction {
public:
    // Subscribes `fn` until Remove; returns its id (never 0, never reused). Any time.
    int Add(std::function<void()> fn) {
        slots.push_back({nextId, std::move(fn)});
        return nextId++;
    }
    // Unsubscribes; an unknown id does nothing. Safe from inside Invoke (the current call still
    // runs the subscribers it started with).
    void Remove(int id) {
        std::erase_if(slots, [id](const Slot& s) { return s.Id == id; });
    }
    bool Empty() const { return slots.empty(); }
    // Runs every subscriber once, in subscription order, over the list as it was at the call.
    void Invoke() const {
        std::vector<Slot> copy = slots;  // a subscriber may unsubscribe while we call
        for (const Slot& s : copy) s.Fn();
    }

private:
    struct Slot {
        int Id;
        std::function<void()> Fn;
    };
    std::vector<Slot> slots;
    int nextId = 1;
};

class PlayerController final : public Singleton<PlayerController> {
    AHA_COMPONENT(PlayerController)
public:
    // Run when a press starts a gesture with no zone held, and when a gesture that began on a
    // zone ends.
    MulticastAction PauseTutorial;
    MulticastAction ResumeTutorial;

    // The zone the current gesture began on (it gets the whole gesture), or nullptr between
    // gestures and once that zone is destroyed.
    ZoneController* CurrentZone() const { return curZone.Get(); }

protected:
    void Start() override;
    void Update() override;

private:
    // The pointer's position on the main camera's plane (z = 0); none without a main camera.
    std::optional<Vec3> PointerWorldPoint(const PointerInput& pointer);
    // The zone with the greatest ZoneId among the "Zone" colliders at `world`; the earlier hit
    // wins a tie. nullptr when none, or without a position.
    ZoneController* FindZoneUnderPointer(std::optional<Vec3> world);
    // Hands curZone (which must be set) the frame's pointer and runs its input.
    void FeedCurrentZone(PointerPhase phase, std::optional<Vec3> world);

    Handle<ZoneController> curZone;
    int raycastMask = 0;
};

}  // namespace aha::game

#pragma once
// The tween manager: owns every top-level tween and advances them once per frame.
//
// One per World, as a service, advanced by a system in FramePhase::AfterRoutines (after delayed
// calls and routines, before skeletons): Install() at scene assembly, or Of() which installs it
// on first use. Each pass moves every live tween by the frame's scaled delta × TimeScale × the
// tween's own time scale. Tweens created during a pass (in a callback, say) first move in the
// next pass; kills requested during a pass stop the tween at once but fire OnKill and free it
// at the end of the pass. Destroying the manager drops its tweens without firing callbacks
// (the world is going away).
//
// Shortcuts for transforms live in transform_tweens.h; generic object tweens in tweens.h.

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/tween/path_tweener.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/value_tweener.h"

namespace aha {
class World;
}

namespace aha::tween {

class TweenManager {
public:
    // A manager outside any world: call Update() yourself (tools, benchmarks, pure tests).
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Registers a new manager as the world's service and its frame system; replaces (and so
    // destroys) any previous one.
    static TweenManager& Install(World& world);
    // The world's manager, installed on first use.
    static TweenManager& Of(World& world);

    // Global time scale for every tween, on top of the world's time scale.
    float TimeScale = 1;

    // Tweens `getter`'s value to `end` over `duration` seconds. The getter and setter run only
    // while `target` is alive. `label` (a literal) names the tween in log lines.
    template <TweenValue T>
    TweenHandle To(TweenTarget target, std::type_identity_t<std::function<T()>> getter,
                   std::type_identity_t<std::function<void(T)>> setter, T end, float duration,
                   const char* label = "To") {
        return Add(std::make_shared<ValueTweener<T>>(*this, std::move(target), std::move(getter),
                                                     std::move(setter), end, duration, label));
    }
    // Tweens a position along `waypoints` (see PathTweener).
    TweenHandle ToPath(TweenTarget target, PathTweener::Getter getter, PathTweener::Setter setter,
                       std::vector<Vec3> waypoints, float duration, PathOptions options = {},
                       const char* label = "Path");
    // An empty sequence; fill it before the next pass.
    SequenceHandle CreateSequence();

    // Kills every top-level tween whose target or id is `target`, completing each first when
    // `complete`. Tweens inside sequences are not found by their own target. Returns the count.
    int KillTweensOf(const TweenTarget& target, bool complete = false);
    int KillById(const TweenId& id, bool complete = false);
    int KillAll(bool complete = false);
    // Top-level tweens alive (playing or paused).
    int ActiveCount() const;
    bool IsTweening(const TweenTarget& target) const;

    // One frame pass with the frame's scaled delta, seconds.
    void Update(float dt);
    bool InPass() const { return inPass; }

    // Called by Tween when it is killed.
    void OnTweenKilled(std::shared_ptr<Tween> tween);

private:
    TweenHandle Add(const std::shared_ptr<Tween>& tween);
    int KillMatching(const std::function<bool(const Tween&)>& match, bool complete);

    std::vector<std::shared_ptr<Tween>> active;        // top level, in creation order
    std::vector<std::shared_ptr<Tween>> pendingKills;  // killed during the pass, OnKill owed
    bool inPass = false;
    std::function<void()> detach;  // removes the world system
};

}  // namespace aha::tween

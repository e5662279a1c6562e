/*
 * Keeps the running tweens in one list, advances them once per Update and kills them by target, id
 * or all together. Tweens that have a parent stay out of the pass, the counts and the kills. A
 * kill made during a pass is queued by OnTweenKilled and its events fire after the loop; outside a
 * pass they fire at once. Dead entries leave the list only at the end of Update.
 */
#include "engine/tween/tween_manager.h"

#include <utility>

namespace aha::tween {

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
    // Install sets this to remove its frame system, whose callback refers to this manager and must
    // not run after it is gone. It is empty when the manager was made without a world.
    if (detach) detach();
}

TweenHandle TweenManager::Add(const std::shared_ptr<Tween>& tween) {
    active.push_back(tween);
    return TweenHandle(tween);
}

TweenHandle TweenManager::ToPath(TweenTarget target, PathTweener::Getter getter,
                                 PathTweener::Setter setter, std::vector<Vec3> waypoints,
                                 float duration, PathOptions options, const char* label) {
    return Add(std::make_shared<PathTweener>(*this, std::move(target), std::move(getter),
                                             std::move(setter), std::move(waypoints), duration,
                                             options, label));
}

SequenceHandle TweenManager::CreateSequence() {
    auto sequence = std::make_shared<Sequence>(*this);
    active.push_back(sequence);
    return SequenceHandle(sequence);
}

void TweenManager::Update(float dt) {
    inPass = true;
    // Only the tweens that exist now: those created by callbacks wait for the next pass.
    const size_t count = active.size();
    // Indexed on purpose: a callback may add a tween, and the push_back can reallocate the vector
    // and invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        Tween* t = active[i].get();  // stays alive: nothing is freed before the pass ends
        // An entry killed or given a parent earlier in this pass is still listed until the erase
        // below.
        if (t->killed || t->parent) continue;
        // The scales multiply: a dt of 0.02 with TimeScale 0.5 and a tween scale of 2 advances the
        // tween by 0.02.
        t->Advance(static_cast<double>(dt) * TimeScale * t->timeScale);
    }
    inPass = false;
    // OnKill callbacks may kill more tweens; those are outside the pass and fire at once.
    std::vector<std::shared_ptr<Tween>> killedNow;
    killedNow.swap(pendingKills);
    for (const auto& t : killedNow) t->FireKillEvents();
    // Runs after the loop, which relies on raw pointers and fixed indexes. A tween taken over by a
    // parent is dropped here too.
    std::erase_if(active, [](const std::shared_ptr<Tween>& t) { return t->killed || t->parent; });
}

void TweenManager::OnTweenKilled(std::shared_ptr<Tween> tween) {
    if (inPass) {
        pendingKills.push_back(std::move(tween));
    } else {
        tween->FireKillEvents();
    }
}

// Collects the matches before killing any, since a kill can run callbacks that change the active
// list. The shared pointers keep the collected tweens alive meanwhile. The result counts the kills
// made by this loop, not those made by callbacks.
int TweenManager::KillMatching(const std::function<bool(const Tween&)>& match, bool complete) {
    std::vector<std::shared_ptr<Tween>> found;
    for (const auto& t : active) {
        if (!t->killed && !t->parent && match(*t)) found.push_back(t);
    }
    int count = 0;
    for (const auto& t : found) {
        if (t->killed) continue;  // a callback of an earlier kill got there first
        t->Kill(complete);
        ++count;
    }
    return count;
}

int TweenManager::KillTweensOf(const TweenTarget& target, bool complete) {
    if (target.IsEmpty()) return 0;
    const void* key = target.Key();
    // A tween also matches when its id was built from the target's key, even if its own target is
    // something else.
    TweenId asId = TweenId::FromKey(key);
    return KillMatching([&](const Tween& t) { return t.Target().Key() == key || t.Id() == asId; },
                        complete);
}

int TweenManager::KillById(const TweenId& id, bool complete) {
    if (id.IsEmpty()) return 0;
    return KillMatching([&](const Tween& t) { return t.Id() == id; }, complete);
}

int TweenManager::KillAll(bool complete) {
    return KillMatching([](const Tween&) { return true; }, complete);
}

// Tests each entry instead of using the list's size, because killed and nested tweens linger there
// until a pass ends.
int TweenManager::ActiveCount() const {
    int n = 0;
    for (const auto& t : active) n += !t->killed && !t->parent;
    return n;
}

bool TweenManager::IsTweening(const TweenTarget& target) const {
    if (target.IsEmpty()) return false;
    for (const auto& t : active) {
        if (!t->killed && !t->parent && t->Target().Key() == target.Key()) return true;
    }
    return false;
}

}  // namespace aha::tween

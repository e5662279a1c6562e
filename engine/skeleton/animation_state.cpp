// AnimationState: tracks, queues, crossfades and the event queue.
//
// Sections: entries and names · setting and queueing · Update · Apply · clearing · events.
//
// Every track holds a current entry, a chain of older entries still fading out under it
// (mixingFrom) and a queue of entries waiting to take over (next). Events are never delivered in
// the middle of a change: they are queued and delivered by Drain() once the state is consistent
// again, which is what makes it safe for a handler to set animations.

#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton.h"

namespace aha::skeleton {

namespace {

// Time sums of float frame steps land a hair short of exact values (60 × 1/60 s); an animation
// counts as finished that close to its end so its Complete is not a frame late.
constexpr double kEndTolerance = 1e-5;

// A very short loop under a long step would otherwise flood the queue with Complete events.
constexpr int kMaxCompletesPerApply = 100;

}  // namespace

const char* TrackEventName(TrackEvent event) {
    switch (event) {
        case TrackEvent::Start:
            return "Start";
        case TrackEvent::Interrupt:
            return "Interrupt";
        case TrackEvent::End:
            return "End";
        case TrackEvent::Complete:
            return "Complete";
        case TrackEvent::Dispose:
            return "Dispose";
    }
    return "?";
}

float TrackEntry::AnimationTime() const {
    double length = static_cast<double>(AnimationEnd) - AnimationStart;
    double played = std::max(0.0, TrackTime);
    if (length <= 0) return AnimationStart;
    double offset = Loop ? std::fmod(played, length) : std::min(played, length);
    return AnimationStart + static_cast<float>(offset);
}

// ---- entries and names ----

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> source)
    : data(std::move(source)) {
    if (!data) data = std::make_shared<SkeletonData>();
    mixes = data->Mixes;
}

AnimationState::~AnimationState() = default;

const Animation* AnimationState::FindAnimationOrLog(std::string_view name,
                                                    const char* operation) const {
    const Animation* animation = data->FindAnimation(name);
    if (!animation) {
        log::Error("skeleton: " + data->Name + ": " + operation + ": no animation named \"" +
                   std::string(name) + "\"");
    }
    return animation;
}

bool AnimationState::CheckTrack(int track, const char* operation) const {
    if (track >= 0 && track < kMaxTracks) return true;
    log::Error("skeleton: " + data->Name + ": " + operation + ": track " + std::to_string(track) +
               " is out of range 0.." + std::to_string(kMaxTracks - 1));
    return false;
}

void AnimationState::SetMix(std::string_view from, std::string_view to, float seconds) {
    const Animation* a = FindAnimationOrLog(from, "SetMix");
    const Animation* b = FindAnimationOrLog(to, "SetMix");
    if (a && b) mixes.Set(a->Index, b->Index, seconds);
}

float AnimationState::GetMix(const Animation& from, const Animation& to) const {
    return mixes.Get(from.Index, to.Index);
}

TrackEntry* AnimationState::NewEntry(int track, const Animation& animation, bool loop,
                                     const TrackEntry* last) {
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = &animation;
    entry->trackIndex = track;
    entry->Loop = loop;
    entry->AnimationEnd = animation.Duration;
    entry->MixDuration = last ? GetMix(*last->animation, animation) : 0;
    entries.push_back(std::move(entry));
    return entries.back().get();
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks.size()) return nullptr;
    return tracks[static_cast<size_t>(track)];
}

// ---- setting and queueing ----

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const Animation* animation = FindAnimationOrLog(name, "SetAnimation");
    return animation ? SetAnimation(track, *animation, loop) : nullptr;
}

TrackEntry* AnimationState::SetAnimation(int track, const Animation& animation, bool loop) {
    if (!CheckTrack(track, "SetAnimation")) return nullptr;
    if (tracks.size() <= static_cast<size_t>(track)) tracks.resize(static_cast<size_t>(track) + 1);
    bool interrupt = true;
    if (TrackEntry* current = tracks[static_cast<size_t>(track)]) {
        DisposeQueued(current->next);
        current->next = nullptr;
        interrupt = !DropUnapplied(track);
    }
    TrackEntry* entry = NewEntry(track, animation, loop, tracks[static_cast<size_t>(track)]);
    SetCurrent(track, entry, interrupt);
    Drain();
    return entry;
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    const Animation* animation = FindAnimationOrLog(name, "AddAnimation");
    return animation ? AddAnimation(track, *animation, loop, delay) : nullptr;
}

TrackEntry* AnimationState::AddAnimation(int track, const Animation& animation, bool loop,
                                         float delay) {
    if (!CheckTrack(track, "AddAnimation")) return nullptr;
    if (tracks.size() <= static_cast<size_t>(track)) tracks.resize(static_cast<size_t>(track) + 1);
    TrackEntry* last = tracks[static_cast<size_t>(track)];
    while (last && last->next) last = last->next;
    TrackEntry* entry = NewEntry(track, animation, loop, last);
    if (!last) {
        SetCurrent(track, entry, true);
        entry->Delay = std::max(delay, 0.0f);
        Drain();
        return entry;
    }
    last->next = entry;
    if (delay <= 0) {
        // "When the previous entry ends": its duration, or the end of the cycle a loop is in.
        double length = static_cast<double>(last->AnimationEnd) - last->AnimationStart;
        double end = length;
        if (last->Loop && length > 0)
            end = std::max(1.0, std::ceil(last->TrackTime / length)) * length;
        delay = std::max(0.0f, delay + static_cast<float>(end) - entry->MixDuration);
    }
    entry->Delay = delay;
    return entry;
}

// An entry that was never applied has shown nothing, so there is nothing to fade from: it ends at
// once and the entries it was fading from keep fading under its successor. Returns whether the
// current entry of `track` was dropped (its chain was then interrupted already).
bool AnimationState::DropUnapplied(int track) {
    TrackEntry* current = tracks[static_cast<size_t>(track)];
    if (!current || current->applied) return false;
    tracks[static_cast<size_t>(track)] = current->mixingFrom;
    current->mixingFrom = nullptr;
    Queue(current, TrackEvent::Interrupt);
    Queue(current, TrackEvent::End);
    Queue(current, TrackEvent::Dispose);
    return true;
}

void AnimationState::SetCurrent(int track, TrackEntry* entry, bool interrupt) {
    TrackEntry* from = tracks[static_cast<size_t>(track)];
    tracks[static_cast<size_t>(track)] = entry;
    if (from) {
        if (interrupt) Queue(from, TrackEvent::Interrupt);
        entry->mixingFrom = from;
        entry->MixTime = 0;
    }
    Queue(entry, TrackEvent::Start);
}

// ---- Update ----

void AnimationState::Update(float dt) {
    if (!draining) {
        std::erase_if(entries, [](const std::unique_ptr<TrackEntry>& e) { return e->disposed; });
    }
    float delta = dt * TimeScale;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i]) UpdateTrack(static_cast<int>(i), delta);
    }
    Drain();
}

void AnimationState::UpdateTrack(int track, float delta) {
    TrackEntry* current = tracks[static_cast<size_t>(track)];
    if (current->Delay > 0) {
        current->Delay -= delta;
        if (current->Delay > 0) return;
        delta = -current->Delay;
        current->Delay = 0;
    }
    // Entries fading out keep playing while they fade.
    for (TrackEntry* to = current; to->mixingFrom; to = to->mixingFrom) {
        TrackEntry* from = to->mixingFrom;
        from->TrackTime += static_cast<double>(delta) * from->TimeScale;
        to->MixTime += delta;
    }
    current->TrackTime += static_cast<double>(delta) * current->TimeScale;

    // Queued entries whose moment has come take over; one long step may pass several.
    while (TrackEntry* next = current->next) {
        if (current->TrackTime + kEndTolerance < next->Delay) break;
        double overshoot = std::max(0.0, current->TrackTime - next->Delay);  // current's time
        double seconds = current->TimeScale > 0 ? overshoot / current->TimeScale : 0;
        current->next = nullptr;
        next->Delay = 0;
        bool interrupt = !DropUnapplied(track);
        SetCurrent(track, next, interrupt);
        next->TrackTime = seconds * next->TimeScale;
        next->MixTime = static_cast<float>(seconds);
        current = next;
    }
}

// ---- Apply ----

bool AnimationState::Apply(Skeleton& skeleton) {
    bool appliedAny = false;
    for (size_t i = 0; i < tracks.size(); ++i) {
        TrackEntry* current = tracks[i];
        if (!current || current->Delay > 0) continue;
        appliedAny = true;
        ApplyEntry(*current, skeleton, current->Alpha);
        if (!current->next && current->TrackTime >= current->TrackEnd) {
            EndChain(current);
            tracks[i] = nullptr;
        }
    }
    Drain();
    return appliedAny;
}

void AnimationState::ApplyEntry(TrackEntry& entry, Skeleton& skeleton, float alpha) {
    float weight = 1;
    if (entry.mixingFrom) {
        // The outgoing pose goes down first; the incoming one blends over it by the fade's
        // progress, so the two meet without a jump at either end.
        ApplyEntry(*entry.mixingFrom, skeleton, alpha);
        if (entry.MixDuration > 0) weight = std::min(1.0f, entry.MixTime / entry.MixDuration);
    }
    ApplyOptions options{.Alpha = alpha * weight, .Discrete = alpha > 0 && weight >= 0.5f};
    entry.animation->Apply(skeleton, entry.AnimationTime(), options);
    entry.applied = true;
    QueueCompletions(entry);
    if (entry.mixingFrom && weight >= 1) {
        EndChain(entry.mixingFrom);
        entry.mixingFrom = nullptr;
    }
}

void AnimationState::QueueCompletions(TrackEntry& entry) {
    double length = static_cast<double>(entry.AnimationEnd) - entry.AnimationStart;
    int reached = 1;  // an empty range is complete as soon as it is shown
    if (length > 0 && !entry.Loop) {
        reached = entry.TrackTime + kEndTolerance >= length ? 1 : 0;
    } else if (length > 0) {
        double cycles = std::floor((entry.TrackTime + kEndTolerance) / length);
        reached = static_cast<int>(std::min(cycles, 1e9));
    }
    // Counting cycles rather than comparing times is what makes a held non-looping entry (and a
    // loop switched off later) never complete again.
    int fresh = std::min(reached - entry.completedCycles, kMaxCompletesPerApply);
    for (int i = 0; i < fresh; ++i) Queue(&entry, TrackEvent::Complete);
    entry.completedCycles = std::max(entry.completedCycles, reached);
}

// ---- clearing ----

void AnimationState::DisposeQueued(TrackEntry* entry) {
    // Queued entries never started, so they only learn that they are done with.
    for (; entry; entry = entry->next) Queue(entry, TrackEvent::Dispose);
}

void AnimationState::EndChain(TrackEntry* entry) {
    while (entry) {
        TrackEntry* older = entry->mixingFrom;
        entry->mixingFrom = nullptr;
        Queue(entry, TrackEvent::End);
        Queue(entry, TrackEvent::Dispose);
        entry = older;
    }
}

void AnimationState::ClearTrack(int track) {
    TrackEntry* current = GetCurrent(track);
    if (!current) return;
    DisposeQueued(current->next);
    current->next = nullptr;
    EndChain(current);
    tracks[static_cast<size_t>(track)] = nullptr;
    Drain();
}

void AnimationState::ClearTracks() {
    bool wasDraining = draining;
    draining = true;  // one delivery for all tracks, after every track is empty
    for (size_t i = 0; i < tracks.size(); ++i) ClearTrack(static_cast<int>(i));
    draining = wasDraining;
    Drain();
}

// ---- events ----

AnimationState::ListenerId AnimationState::AddListener(Listener listener) {
    listeners.push_back({nextListenerId, std::move(listener)});
    return nextListenerId++;
}

void AnimationState::RemoveListener(ListenerId id) {
    for (ListenerSlot& slot : listeners) {
        if (slot.Id == id) slot.Fn = nullptr;  // erased after delivery, never under a running loop
    }
    if (!draining) std::erase_if(listeners, [](const ListenerSlot& s) { return !s.Fn; });
}

void AnimationState::Queue(TrackEntry* entry, TrackEvent event) {
    if (event == TrackEvent::Dispose) entry->disposed = true;
    events.push_back({entry, event});
}

namespace {

TrackEntry::Handler& HandlerFor(TrackEntry& entry, TrackEvent event) {
    switch (event) {
        case TrackEvent::Start:
            return entry.OnStart;
        case TrackEvent::Interrupt:
            return entry.OnInterrupt;
        case TrackEvent::End:
            return entry.OnEnd;
        case TrackEvent::Complete:
            return entry.OnComplete;
        case TrackEvent::Dispose:
            break;
    }
    return entry.OnDispose;
}

}  // namespace

void AnimationState::Drain() {
    // A handler that calls back into the state queues more events; they are delivered by this same
    // loop, after the current one, instead of by a nested delivery.
    if (draining) return;
    draining = true;
    for (size_t i = 0; i < events.size(); ++i) {
        QueuedEvent queued = events[i];
        TrackEntry& entry = *queued.Entry;
        // Copies: a handler may reassign itself or add listeners while it runs.
        if (TrackEntry::Handler handler = HandlerFor(entry, queued.Event)) handler(entry);
        for (size_t k = 0; k < listeners.size(); ++k) {
            if (Listener listener = listeners[k].Fn) listener(entry, queued.Event);
        }
        if (queued.Event == TrackEvent::Dispose) {
            // Handlers often capture their owner; release them with the entry's last event.
            entry.OnStart = entry.OnInterrupt = entry.OnEnd = entry.OnComplete = nullptr;
            entry.OnDispose = nullptr;
        }
    }
    events.clear();
    draining = false;
    std::erase_if(listeners, [](const ListenerSlot& s) { return !s.Fn; });
}

}  // namespace aha::skeleton

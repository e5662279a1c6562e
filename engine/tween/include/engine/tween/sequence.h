#pragma once
// A sequence: a timeline of tweens, callbacks and empty intervals, itself a tween.
//
// Build the content before the sequence first updates; later edits are refused with a warning.
// A nested tween belongs to the sequence: its delay becomes a time offset, an infinite loop
// count plays once, autoKill is off, and it cannot be paused, restarted or killed on its own
// (its own callbacks still fire). Its start values are read when the playhead first reaches
// it; Restart loops of the sequence rewind to those values, they are not read again.
//
// Playback: going forward, each nested tween the playhead reaches is shown at its own local
// time, in start-time order, and each callback fires once per loop when the playhead reaches
// it. Yoyo sequences play the whole timeline backwards on odd loops, nested tweens in reverse
// order, and fire callbacks only going forward. The duration of one loop is the latest end of
// any item (or interval).

#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace aha::tween {

class Sequence final : public Tween {
public:
    explicit Sequence(TweenManager& owner);
    bool IsSequence() const override { return true; }

    // Each returns false and logs a warning when refused (sequence started or nested, tween
    // dead, started, already nested, or the sequence itself or one of its ancestors).
    // Places `tween` at the current end.
    bool Append(const std::shared_ptr<Tween>& tween);
    // Places `tween` at the start time of the last tween appended, joined, inserted or prepended.
    bool Join(const std::shared_ptr<Tween>& tween);
    // Places `tween` at `time` seconds.
    bool Insert(float time, const std::shared_ptr<Tween>& tween);
    // Places `tween` at 0 and moves everything else later by its length (delay included).
    bool Prepend(const std::shared_ptr<Tween>& tween);
    bool AppendInterval(float seconds);
    bool PrependInterval(float seconds);
    // A callback at the current end, or at `time` seconds.
    bool AppendCallback(TweenCallback fn);
    bool InsertCallback(float time, TweenCallback fn);

    int ItemCount() const { return static_cast<int>(items.size()); }

protected:
    bool ReadStartValues() override { return true; }
    bool Apply(const TweenProgress& before, const TweenProgress& after, const Notify& notify,
               uint32_t revision) override;
    bool Rewind() override;
    void FireKillEvents() override;

private:
    struct Item {
        double Start = 0;
        double Length = 0;
        std::shared_ptr<Tween> Child;  // empty for a callback
        TweenCallback Callback;
        bool Fired = false;  // callback already fired in this loop
    };

    bool Editable(const char* op) const;
    bool Adopt(const std::shared_ptr<Tween>& tween, const char* op);
    void Place(Item item);
    void Shift(double seconds);
    static double LocalTime(const Item& item, double playheadAt);
    double PlayheadFor(const TweenProgress& progress) const;
    bool MovePlayhead(double to, uint32_t revision, const Notify& notify);
    bool Touch(Tween& child, double local, uint32_t revision, const Notify& notify);
    bool RewindContent();

    std::vector<Item> items;  // sorted by Start; equal starts keep insertion order
    double lastStart = 0;
    double playhead = 0;
    int playLeg = 0;  // the loop the playhead is in
};

}  // namespace aha::tween

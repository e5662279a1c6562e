#pragma once
// The zone contract every puzzle kind fulfils. The level turns a zone on and off and hears its
// result through OnZoneEndCheck; the input dispatcher hands it the pointer of the frame
// (FeedPointer), on the press, on held frames and once after the release.
//
// What every kind shares lives here, once: whether the zone is on, the hint's switch, the
// colliders that follow the on state (the touch area the dispatcher finds the zone by, and the
// pass boxes) and the pointer as the dispatcher classified it. A kind says in its constructor how
// its colliders and its hint follow the zone, and keeps only its own gesture rules.

#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/flow/game_types.h"

namespace aha::physics {
class BoxCollider2D;
class Collider2D;
}  // namespace aha::physics

namespace aha::game {

// Where the pointer is in its gesture this frame, as the input dispatcher sees it.
enum class PointerPhase {
    Press,    // went down this frame
    Held,     // down since an earlier frame
    Release,  // not down: the call after the release
};

// The pointer as the dispatcher hands it to the zone it feeds. Read during CheckUserInput.
struct ZonePointer {
    PointerPhase Phase = PointerPhase::Release;
    Vec3 WorldPoint;                 // on the main camera's plane, z = 0; (0, 0, 0) without camera
    bool OverUserInterface = false;  // over an interface element that takes pointer events
    Handle<GameObject> OverObject;   // the topmost such element's object, if any
};

class ZoneController : public BaseUIComp {
    AHA_ABSTRACT_COMPONENT(ZoneController)
public:
    int ZoneId = 0;
    std::function<void(bool cleared, int zoneId)> OnZoneEndCheck;
    Handle<GameObject> Hint;
    Handle<GameObject> Bg;
    // The touch area of the kinds that name it in their template (draw, draw-path, erase); the
    // other kinds leave it unset. Not owned.
    Handle<physics::Collider2D> CheckZone;

    // Makes the zone ready for input: shows Bg, runs SetRaycastMask, marks it on, enables its
    // touch area and pass boxes and, for kinds whose hint follows the zone, shows Hint when
    // IsHintOn and hides it otherwise. Called by the level, on or off; a kind that overrides it
    // calls this first.
    virtual void TurnOnZone(bool IsHintOn);
    // Hides Bg, marks the zone off, disables its touch area and pass boxes and, for kinds whose
    // hint follows the zone, hides Hint. Called by the level at any time; a kind that overrides it
    // calls this first.
    virtual void TurnOffZone();
    // Runs the kind's gesture rules on Pointer(). Called by the dispatcher (through FeedPointer)
    // whether or not the zone is on; a direct call sees the pointer last fed.
    virtual void CheckUserInput() = 0;
    // Keeps `pointer` as this frame's pointer and runs CheckUserInput on it. Called by the input
    // dispatcher once per frame of a gesture; the report it may make can destroy the zone.
    void FeedPointer(const ZonePointer& pointer);
    // The pointer last fed (a release with no position before the first).
    const ZonePointer& Pointer() const { return fedPointer; }

    // Shows Hint if it is set; any time, whatever the on state.
    void TurnOnHint();
    // Hides Hint if it is set; any time, whatever the on state.
    void TurnOffHint();

    // Between TurnOnZone and TurnOffZone; false before the first TurnOnZone.
    bool IsOn() const { return zoneOn; }
    // A gesture of this zone is in progress (what that means is the kind's).
    bool Touched() const { return IsTouched; }

    // Names the fields every kind's template may set (ZoneId, Hint, Bg, InZoneCheck); a kind
    // calls it before naming its own. Called by the template loader and tools.
    void Visit(FieldVisitor& v) override;

    // The pass-area boxes, for tools (the level validator); any time, entries may read as none.
    const std::vector<Handle<physics::BoxCollider2D>>& PassBoxes() const { return InZoneCheck; }

protected:
    // Which colliders are switched with the on state.
    enum class TouchArea {
        // CheckZone and the pass boxes of InZoneCheck: the stroke kinds, whose templates name
        // their touch area.
        CheckZoneAndPassBoxes,
        // The "Zone" colliders on the zone object's direct children, which is what the input
        // dispatcher finds a zone by. Switched so that an idle zone takes no gesture meant for
        // the level's current one (the dispatcher prefers the greater ZoneId).
        ZoneChildren,
    };
    // Whether turning the zone on and off switches Hint.
    enum class HintRule {
        FollowsZone,  // shown on turn-on when asked for, hidden on turn-off
        LeftAsIs,     // only the level (TurnOnHint) and the kind's own rules switch it
    };
    // Each kind passes its rules once; they do not change for the zone's life.
    ZoneController(TouchArea area, HintRule rule) : touchArea(area), hintRule(rule) {}

    virtual void SetRaycastMask() = 0;
    virtual void CheckPassZone() = 0;
    void Start() override;

    std::vector<Handle<physics::BoxCollider2D>> InZoneCheck;
    bool IsTouched = false;
    int raycastMask = 0;
    bool IsClear = false;

private:
    void SetHintShown(bool shown);
    // Enables or disables the colliders that TouchArea names, those that are still there.
    void SetCollidersEnabled(bool on);

    const TouchArea touchArea;
    const HintRule hintRule;
    bool zoneOn = false;
    ZonePointer fedPointer;
};

}  // namespace aha::game

#pragma once
// The scan zone: the player sweeps a scanning tool, held 1.5 world units above the finger, over
// the picture. Once the tool has rested over hidden points for 0.6 s in all, the point under it
// is found and its item (ItemFly) flies to the next free slot. The last find hides the play
// objects and reports the zone cleared; the zone never reports a failed attempt.
//
// The resting time is shared by every point and survives moving off a point and releasing the
// tool; only a find sets it back to 0. A find happens on the first held frame over a point in
// which the counted time is already at least 0.6 s, never in the frame that brings it there.

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "game/flow/zone_controller.h"

namespace aha::physics {
class Collider2D;
}

namespace aha::game {

class ScanZoneController final : public ZoneController {
    AHA_COMPONENT(ScanZoneController)
public:
    // The scanning tool. It follows the finger while held and goes back to where it was at the
    // press when the finger lifts.
    Handle<Transform> ScanItem;
    // The hidden points: colliders on the layer "PassPoint", each on an object that also carries
    // an ItemFly and a Canvas. A found point's collider is disabled for good. Only these
    // colliders count; other "PassPoint" colliders under the tool are not this zone's points.
    std::vector<Handle<physics::Collider2D>> PointWin;
    // The slots found items fly to, in the order of finding. The first PointWin-count entries
    // are shown when the zone is turned on (hide them in the template).
    std::vector<Handle<GameObject>> Box;

    // Turning on and off switches the touch area (the "Zone" colliders on its direct children)
    // and leaves the hint as it is: a zone that is not (or no longer) playing neither finds
    // points nor takes gestures from the zones under it.
    ScanZoneController() : ZoneController(TouchArea::ZoneChildren, HintRule::LeftAsIs) {}

    // Press (while on) lifts the tool above the finger, held frames (while on) move it and count
    // the resting time over points and find them, the release returns the tool, on or off.
    // Called by the dispatcher; reports once, at the last find.
    void CheckUserInput() override;
    // Shows the first PointWin-count slots of Box. Called when the zone is turned on; any time.
    void showBox();

    // Names the template's fields, the base's first. Called by the template loader and tools.
    void Visit(FieldVisitor& v) override;

    // State, for tests and tools, any time: points found, seconds rested since the last find,
    // whether a find is held until the release, whether the tool is held, and where the tool
    // was at the press.
    int NumPointPass() const { return numPointPass; }
    float RestTime() const { return time; }
    bool IsPass() const { return Pass; }
    bool ToolHeld() const { return IsClear; }
    Vec3 OriginScanToolPos() const { return originScanToolPos; }
    // Points that must be found for the zone to clear: the distinct live entries of PointWin.
    // Any time; counted afresh on each call.
    int PointsToFind() const;

    static constexpr float kOvertime = 0.6f;
    static constexpr Vec3 kOffSet{0, 1.5f, 0};

protected:
    void SetRaycastMask() override;
    void CheckPassZone() override;

private:
    void Press(Vec3 finger);
    void Hold(Vec3 finger);
    void Release();
    // Where the tool is scanning: the tool itself, or where it would be when the template gave
    // none, so the level stays playable.
    Vec3 ScanPoint(Vec3 finger) const;
    void MoveTool(Vec3 finger);
    // The topmost enabled collider of PointWin containing `p`, or nullptr.
    physics::Collider2D* PointUnder(Vec2 p);
    bool IsOwnPoint(const physics::Collider2D* collider) const;
    void Find(physics::Collider2D& point);
    // Logs what in the template would keep the zone from being solved as designed.
    void ReportBadData() const;
    std::string Describe() const;

    int numPointPass = 0;
    float time = 0;  // seconds the tool has rested over points since the last find
    const float overtime = kOvertime;
    bool Pass = false;
    Handle<GameObject> playZone;
    Handle<GameObject> hideBase;
    Vec3 originScanToolPos;
    const Vec3 offSet = kOffSet;
};

}  // namespace aha::game

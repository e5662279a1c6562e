#pragma once
// A decorative slide: every time it is enabled, the element jumps to pos1 (as an anchored
// position) and glides to pos2 (as a local position) and back, linearly, forever. Set in the
// resource that carries it; it has no operations of its own.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace aha::game {

class MovingObject final : public Component {
    AHA_COMPONENT(MovingObject)
public:
    Handle<Transform> trans;  // the moving element; must be a rect transform
    float time = 0;           // seconds of one leg (pos1 → pos2); above 0
    Vec3 pos1{};              // start; x and y are the anchored position, canvas units
    Vec3 pos2{};              // end, local position

    void Visit(FieldVisitor& v) override;

protected:
    void OnEnable() override;
};

}  // namespace aha::game

#pragma once
// What the zones read of the pointer: its state this frame, its world position on the main
// camera's plane (z = 0) and whether it is over a user-interface element that takes pointer events.

#include "engine/core/math.h"

namespace aha {
class World;
}

namespace aha::game {

struct ZonePointer {
    bool Pressed = false;  // went down this frame
    bool Held = false;     // down (this frame or earlier)
    Vec3 WorldPoint;       // z = 0
    bool OverUserInterface = false;
};

ZonePointer ReadZonePointer(World& world);

}  // namespace aha::game

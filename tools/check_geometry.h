#pragma once
// Geometry the validator's checks share: where a collider is and what it covers, in world space
// and in the level's own canvas units.

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/collider_2d.h"

namespace aha::tools {

// The centre of a collider's shape in world space: where a stroke or a test finds it.
inline Vec3 ColliderCentre(const physics::Collider2D& collider) {
    return collider.GetTransform().TransformPoint(Vec3{collider.Offset.x, collider.Offset.y, 0});
}

// Whether a world point lies inside a box collider, turned and scaled with its object. The test
// runs in the box's own frame; a hair of slack keeps a point drawn exactly on the edge inside, as
// the physics queries do.
inline bool InsideBox(const physics::BoxCollider2D& box, Vec3 world) {
    Vec3 local = box.GetTransform().InverseTransformPoint(world);
    constexpr float kSlack = 1e-3f;
    return std::fabs(local.x - box.Offset.x) <= box.Size.x * 0.5f + kSlack &&
           std::fabs(local.y - box.Offset.y) <= box.Size.y * 0.5f + kSlack;
}

// Points on a collider's outline in world space: a box's corners, eight points round a circle,
// the centre of any other shape.
inline std::vector<Vec3> ColliderOutline(const physics::Collider2D& collider) {
    const Transform& t = collider.GetTransform();
    Vec2 o = collider.Offset;
    std::vector<Vec3> out;
    if (auto* box = dynamic_cast<const physics::BoxCollider2D*>(&collider)) {
        Vec2 h{box->Size.x * 0.5f, box->Size.y * 0.5f};
        for (Vec2 c : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
            out.push_back(t.TransformPoint(Vec3{o.x + c.x, o.y + c.y, 0}));
    } else if (auto* circle = dynamic_cast<const physics::CircleCollider2D*>(&collider)) {
        for (int k = 0; k < 8; ++k) {
            float a = static_cast<float>(k) * 0.785398163f;
            out.push_back(t.TransformPoint(
                Vec3{o.x + circle->Radius * std::cos(a), o.y + circle->Radius * std::sin(a), 0}));
        }
    } else {
        out.push_back(ColliderCentre(collider));
    }
    return out;
}

// What an object covers, in world space: its collider's outline when it has one, else the corners
// of its rect.
inline std::vector<Vec3> ObjectOutline(const GameObject& object) {
    if (auto* collider = object.GetComponent<physics::Collider2D>())
        return ColliderOutline(*collider);
    Vec3 corners[4];
    object.GetTransform().WorldCorners(corners);
    return {corners[0], corners[1], corners[2], corners[3]};
}

}  // namespace aha::tools

/*
 * Builds objects with a layer, a position and a collider in a test's world, and reduces query
 * results to object names that can be compared with a list. The world owns what is spawned and the
 * caller gets a reference. The box and circle helpers go through the plain one first, so the
 * collider is added to an object already in place.
 */
#pragma once
// Small helpers that build collider scenes for the physics tests.

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"

namespace aha::physics::test {

using Strings = std::vector<std::string>;

inline GameObject& Spawn(World& world, const char* name, Vec2 position, int layer,
                         GameObject* parent = nullptr) {
    GameObject& object = world.CreateObject(name, parent);
    object.Layer = layer;
    // The position is local: with a parent given, the parent's own pose applies on top of it.
    object.GetTransform().SetLocalPosition(Vec3(position));
    return object;
}

inline GameObject& SpawnBox(World& world, const char* name, Vec2 position, Vec2 size, int layer,
                            GameObject* parent = nullptr) {
    GameObject& object = Spawn(world, name, position, layer, parent);
    object.AddComponent<BoxCollider2D>(size);
    return object;
}

inline GameObject& SpawnCircle(World& world, const char* name, Vec2 position, float radius,
                               int layer, GameObject* parent = nullptr) {
    GameObject& object = Spawn(world, name, position, layer, parent);
    object.AddComponent<CircleCollider2D>(radius);
    return object;
}

// Object names of the hits, in result order.
inline std::vector<std::string> Names(const std::vector<Hit2D>& hits) {
    std::vector<std::string> names;
    // One name for each hit, so an object with two hit colliders appears twice.
    names.reserve(hits.size());
    for (const Hit2D& hit : hits) names.push_back(hit.Object->Name);
    return names;
}

}  // namespace aha::physics::test

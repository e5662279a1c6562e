#pragma once
// The World's 2D physics service: colliders by layer, point and circle queries.
//
// Each enabled collider on an active object is a static sensor body in a Box2D world; nothing is
// ever simulated. Before each query the service compares every collider's layer and shape fields,
// re-reads the world pose (position, z rotation, lossy scale) of the objects whose transform or an
// ancestor's changed since (Transform::ChangedSince; nothing at all when no transform in the World
// changed), moves the bodies whose object moved and rebuilds the shapes whose scale or fields
// changed, so a query sees the scene as it is now.
//
// Result order (every query): increasing Distance (always 0 for overlaps and zero-direction
// casts), then the object drawn on top first (later in the hierarchy's depth-first order, the
// order World::ForEachObject visits and the renderer draws), then, for colliders on the same
// object, the order of the components on it. A collider is reported at most once per query.
//
// Geometry is exact: a point on an outline is inside, and Box2D's 0.01 polygon skin is not
// counted, so a circle 0.005 away from a box does not overlap it.

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/layers.h"

namespace aha {
class GameObject;
class World;
}  // namespace aha

namespace aha::physics {

class Collider2D;

struct Hit2D {
    // The collider and its object. Plain pointers: valid for the rest of the frame (destruction is
    // deferred to its end); keep a Handle to hold on to one longer.
    Collider2D* Collider = nullptr;
    GameObject* Object = nullptr;
    // Overlaps: the query point (point queries) or the collider's point nearest the circle's
    // centre, the centre itself when it is inside (circle queries). Casts: where the moving
    // circle or ray first touches the collider.
    Vec2 Point;
    // Casts with a direction: the collider's outward normal at Point, or −direction when the cast
    // starts inside. Zero for overlaps.
    Vec2 Normal;
    // Casts: travel along the direction until the first touch. 0 for overlaps.
    float Distance = 0;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    // Colliders still registered drop out (they are registered again when re-enabled).
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The World's service, created and registered on first use.
    static PhysicsWorld& Of(World& world);

    // ---- queries (all synchronise first unless AutoSyncTransforms is off) ----
    // Every collider on a layer of `layerMask` that contains `point` (world units).
    std::vector<Hit2D> OverlapPoint(Vec2 point, int layerMask = kAllLayers);
    // Every collider on a layer of `layerMask` that overlaps the circle (touching counts). A
    // negative or non-finite radius is logged and finds nothing.
    std::vector<Hit2D> OverlapCircle(Vec2 centre, float radius, int layerMask = kAllLayers);
    // The colliders a ray from `origin` meets within `distance`, nearest first; colliders that
    // contain the origin come first at distance 0. A zero direction asks only for the colliders
    // that contain the origin (distance is then ignored). An infinite distance is capped at
    // kMaxCastDistance.
    std::vector<Hit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kMaxCastDistance,
                                  int layerMask = kAllLayers);
    // The same for a circle of `radius` swept from `origin`; a zero direction asks for the
    // colliders overlapping the circle at the origin. Bad arguments (not finite, a negative radius)
    // are logged and find nothing; a negative distance is logged and taken as 0.
    std::vector<Hit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction,
                                     float distance = kMaxCastDistance, int layerMask = kAllLayers);

    // Brings every registered collider up to date with its object and fields. The queries call
    // it themselves while AutoSyncTransforms is on.
    void SyncTransforms();
    // Off: queries use the poses of the last SyncTransforms (or of registration), for a caller
    // that runs many queries over a scene it knows to be still.
    bool AutoSyncTransforms = true;

    // Colliders registered now: enabled, on objects active in the hierarchy (a collider with bad
    // data counts, though no query finds it).
    int ColliderCount() const;

    static constexpr float kMaxCastDistance = 1e6f;

    // ---- used by Collider2D ----
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace aha::physics

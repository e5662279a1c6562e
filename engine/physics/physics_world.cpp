// PhysicsWorld: Box2D bodies for colliders, synchronisation, exact narrow phase, result order.
//
// Sections: proxies · synchronisation · candidate search · result order · queries.
//
// Box2D serves as the broadphase (its dynamic tree, through static sensor bodies) and as the store
// of each collider's convex pieces. It never decides an answer: its polygon tests count a 0.01
// skin, so every candidate is tested again by the exact functions of shape_queries.h.

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include <box2d/box2d.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/shape_queries.h"

namespace aha::physics {
namespace {

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}
bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The pose of a collider's object as the physics world last applied it.
struct Pose {
    Vec2 Position;
    float Rotation = 0;  // degrees
    Vec2 Scale{1, 1};
    bool operator==(const Pose&) const = default;
};

Pose ReadPose(const GameObject& object) {
    const Transform& t = object.GetTransform();
    Affine2 m = t.LocalToWorld();
    return {{m.tx, m.ty}, t.Rotation(), t.LossyScale().xy()};
}

bool Finite(const Pose& p) {
    return Finite(p.Position) && std::isfinite(p.Rotation) && Finite(p.Scale);
}

// One registered collider. Owned by the physics world through a stable pointer, which its
// fixtures carry as user data.
struct Proxy {
    Collider2D* Collider = nullptr;
    b2Body* Body = nullptr;
    Pose Applied;
    int Layer = 0;
    bool Fresh = true;     // not placed yet: the next Sync applies pose and shape whatever they are
    bool PoseBad = false;  // the object's pose is not finite: reported, body disabled
    bool LayerReported = false;
    // The world's transform count when the pose was last read: the object is read again only when
    // it or an ancestor changed after that.
    uint64_t PoseReadAt = 0;
    // Per-query bookkeeping: a collider with several pieces is reported once.
    uint32_t Stamp = 0;
    size_t HitIndex = 0;
};

}  // namespace

struct PhysicsWorld::Impl {
    b2World Box2D{b2Vec2(0, 0)};
    std::vector<std::unique_ptr<Proxy>> Proxies;
    uint32_t Stamp = 0;
    // Box2D queues every moved or created proxy for pair finding, which only a step drains.
    bool PendingMoves = false;
    // The world's transform count at the last full synchronisation: while it has not moved, no
    // pose can have changed and the poses are not looked at.
    uint64_t SyncedAt = 0;
    bool EverSynced = false;

    void Rebuild(Proxy& proxy);
    // `posesMayHaveChanged` false: no transform changed since the last sync, so only layers and
    // shape fields are compared.
    void Sync(Proxy& proxy, bool posesMayHaveChanged = true);
    void FlushMoves();
    // Synchronises (unless asked not to), collects every collider whose piece passes `test`
    // among the candidates in `box`, and sorts them.
    template <class Test>
    std::vector<Hit2D> Run(PhysicsWorld& owner, const b2AABB& box, int mask, const Test& test);
    // RaycastAll (radius 0) and CircleCastAll; `query` names the caller in log lines.
    std::vector<Hit2D> Cast(PhysicsWorld& owner, const char* query, Vec2 origin, float radius,
                            Vec2 direction, float distance, int mask);
};

// ---------------------------------------------------------------------------------------------
// Proxies

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    for (auto& proxy : impl->Proxies) {
        proxy->Collider->physics = nullptr;
        proxy->Collider->proxyIndex = -1;
    }
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (PhysicsWorld* existing = world.GetService<PhysicsWorld>()) return *existing;
    return world.SetService(std::make_unique<PhysicsWorld>());
}

void PhysicsWorld::Add(Collider2D& collider) {
    if (collider.physics == this) return;
    if (collider.physics) collider.physics->Remove(collider);
    auto proxy = std::make_unique<Proxy>();
    proxy->Collider = &collider;
    b2BodyDef def;
    def.type = b2_staticBody;
    proxy->Body = impl->Box2D.CreateBody(&def);
    collider.physics = this;
    collider.proxyIndex = static_cast<int>(impl->Proxies.size());
    impl->Proxies.push_back(std::move(proxy));
    // Placed at once, so that a query with AutoSyncTransforms off finds it too.
    impl->Sync(*impl->Proxies.back());
}

void PhysicsWorld::Remove(Collider2D& collider) {
    if (collider.physics != this) return;
    auto& list = impl->Proxies;
    size_t index = static_cast<size_t>(collider.proxyIndex);
    impl->Box2D.DestroyBody(list[index]->Body);
    if (index + 1 != list.size()) {
        list[index] = std::move(list.back());
        list[index]->Collider->proxyIndex = static_cast<int>(index);
    }
    list.pop_back();
    collider.physics = nullptr;
    collider.proxyIndex = -1;
}

int PhysicsWorld::ColliderCount() const {
    return static_cast<int>(impl->Proxies.size());
}

// ---------------------------------------------------------------------------------------------
// Synchronisation

void PhysicsWorld::Impl::Rebuild(Proxy& proxy) {
    while (b2Fixture* f = proxy.Body->GetFixtureList()) proxy.Body->DestroyFixture(f);
    ColliderGeometry geometry = proxy.Collider->BuildGeometry(proxy.Applied.Scale);
    b2FixtureDef def;
    def.isSensor = true;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&proxy);
    for (const auto& polygon : geometry.Polygons) {
        // Filled directly rather than through b2PolygonShape::Set, which welds close points,
        // recomputes the hull and asserts on a degenerate outline (a zero scale makes one).
        b2PolygonShape shape;
        shape.m_count = static_cast<int32>(std::min<size_t>(polygon.size(), b2_maxPolygonVertices));
        b2Vec2 centroid(0, 0);
        for (int32 i = 0; i < shape.m_count; ++i) {
            shape.m_vertices[i] = ToB2(polygon[static_cast<size_t>(i)]);
            centroid += shape.m_vertices[i];
        }
        for (int32 i = 0; i < shape.m_count; ++i) {
            b2Vec2 edge = shape.m_vertices[(i + 1) % shape.m_count] - shape.m_vertices[i];
            shape.m_normals[i] = b2Cross(edge, 1.0f);
            shape.m_normals[i].Normalize();
        }
        shape.m_centroid = (1.0f / static_cast<float>(shape.m_count)) * centroid;
        def.shape = &shape;
        proxy.Body->CreateFixture(&def);
    }
    for (const auto& circle : geometry.Circles) {
        b2CircleShape shape;
        shape.m_p = ToB2(circle.Centre);
        shape.m_radius = circle.Radius;
        def.shape = &shape;
        proxy.Body->CreateFixture(&def);
    }
    PendingMoves = true;
}

void PhysicsWorld::Impl::Sync(Proxy& proxy, bool posesMayHaveChanged) {
    const GameObject& object = proxy.Collider->GetGameObject();
    if (object.Layer != proxy.Layer) {
        proxy.Layer = object.Layer;
        proxy.LayerReported = false;
    }
    if ((proxy.Layer < 0 || proxy.Layer >= kLayerCount) && !proxy.LayerReported) {
        proxy.LayerReported = true;
        log::Error(proxy.Collider->Describe() + " is on layer " + std::to_string(proxy.Layer) +
                   ", outside 0..31; no query finds it until its object's layer is fixed");
    }
    bool shapeChanged = proxy.Collider->RefreshShape();
    // Reading a world pose walks the hierarchy (and a rect's layout up it); most frames move
    // nothing a collider sits on, so an unchanged object keeps the pose applied last.
    bool mayHaveMoved = proxy.Fresh || (posesMayHaveChanged &&
                                        object.GetTransform().ChangedSince(proxy.PoseReadAt));
    if (!mayHaveMoved && !shapeChanged) return;
    proxy.PoseReadAt = object.GetWorld().TransformChanges();
    Pose pose = ReadPose(object);
    if (!Finite(pose)) {
        if (!proxy.PoseBad) {
            log::Error(proxy.Collider->Describe() +
                       ": the object's world position, rotation or scale is not a finite number; "
                       "no query finds it until the object is moved back");
            proxy.Body->SetEnabled(false);
            proxy.PoseBad = true;
        }
        return;
    }
    if (proxy.PoseBad) {
        proxy.Body->SetEnabled(true);
        proxy.PoseBad = false;
        proxy.Fresh = true;
    }
    bool rebuild = proxy.Fresh || shapeChanged || !(pose.Scale == proxy.Applied.Scale);
    bool moved =
        !(pose.Position == proxy.Applied.Position) || pose.Rotation != proxy.Applied.Rotation;
    proxy.Fresh = false;
    if (moved || rebuild) {
        proxy.Applied = pose;
        proxy.Body->SetTransform(ToB2(pose.Position), pose.Rotation * kDegToRad);
        PendingMoves = true;
    }
    if (rebuild) Rebuild(proxy);
}

void PhysicsWorld::Impl::FlushMoves() {
    // Without a step Box2D's move buffer only grows. A zero-length step finds pairs (static
    // sensors make no contacts), empties the buffer and simulates nothing.
    if (!PendingMoves) return;
    Box2D.Step(0.0f, 0, 0);
    PendingMoves = false;
}

void PhysicsWorld::SyncTransforms() {
    if (impl->Proxies.empty()) return;
    uint64_t changes = impl->Proxies.front()->Collider->GetWorld().TransformChanges();
    bool posesMayHaveChanged = !impl->EverSynced || changes != impl->SyncedAt;
    for (auto& proxy : impl->Proxies) impl->Sync(*proxy, posesMayHaveChanged);
    impl->SyncedAt = changes;
    impl->EverSynced = true;
    impl->FlushMoves();
}

// ---------------------------------------------------------------------------------------------
// Candidate search

namespace {

// One convex piece or circle of a collider in its body's frame, copied out of Box2D.
struct Piece {
    std::array<Vec2, b2_maxPolygonVertices> Points{};
    size_t Count = 0;  // 0 for a circle
    Vec2 Centre;
    float Radius = 0;

    explicit Piece(const b2Fixture& fixture) {
        const b2Shape* shape = fixture.GetShape();
        if (shape->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            Count = static_cast<size_t>(polygon->m_count);
            for (size_t i = 0; i < Count; ++i) Points[i] = FromB2(polygon->m_vertices[i]);
        } else {
            const auto* circle = static_cast<const b2CircleShape*>(shape);
            Centre = FromB2(circle->m_p);
            Radius = circle->m_radius;
        }
    }
    Nearest NearestTo(Vec2 p) const {
        return Count ? NearestOnConvex({Points.data(), Count}, p)
                     : NearestOnCircle(Centre, Radius, p);
    }
    std::optional<SweepHit> Sweep(Vec2 origin, Vec2 dir, float radius, float maxDistance) const {
        return Count ? SweepConvex({Points.data(), Count}, origin, dir, radius, maxDistance)
                     : SweepCircle(Centre, Radius, origin, dir, radius, maxDistance);
    }
};

// A piece's answer in its body's frame. Gap orders the pieces of one collider in an overlap
// query, so that the reported point is that of the nearest piece.
struct LocalHit {
    float Distance = 0;
    Vec2 Point;
    Vec2 Normal;
    float Gap = 0;
};

bool InMask(int layer, int mask) {
    return layer >= 0 && layer < kLayerCount && (static_cast<unsigned>(mask) & (1u << layer)) != 0;
}

template <class Test>
class Collector final : public b2QueryCallback {
public:
    Collector(int layerMask, uint32_t queryStamp, const Test& pieceTest, std::vector<Hit2D>& out,
              std::vector<float>& outGaps)
        : mask(layerMask), stamp(queryStamp), test(pieceTest), hits(out), gaps(outGaps) {}

    bool ReportFixture(b2Fixture* fixture) override {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): Box2D keeps user data as a uintptr_t
        auto* proxy = reinterpret_cast<Proxy*>(fixture->GetUserData().pointer);
        if (!InMask(proxy->Layer, mask)) return true;
        const b2Transform& xf = fixture->GetBody()->GetTransform();
        std::optional<LocalHit> local = test(Piece(*fixture), xf);
        if (!local) return true;
        Hit2D hit{proxy->Collider, &proxy->Collider->GetGameObject(),
                  FromB2(b2Mul(xf, ToB2(local->Point))), FromB2(b2Mul(xf.q, ToB2(local->Normal))),
                  local->Distance};
        if (proxy->Stamp != stamp) {
            proxy->Stamp = stamp;
            proxy->HitIndex = hits.size();
            hits.push_back(hit);
            gaps.push_back(local->Gap);
            return true;
        }
        Hit2D& kept = hits[proxy->HitIndex];
        float& keptGap = gaps[proxy->HitIndex];
        if (hit.Distance < kept.Distance ||
            (hit.Distance == kept.Distance && local->Gap < keptGap)) {
            kept = hit;
            keptGap = local->Gap;
        }
        return true;
    }

private:
    int mask;
    uint32_t stamp;
    const Test& test;
    std::vector<Hit2D>& hits;
    std::vector<float>& gaps;
};

b2AABB Bounds(Vec2 a, Vec2 b, float margin) {
    margin += kBoundaryTolerance;
    b2AABB box;
    box.lowerBound = {std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin};
    box.upperBound = {std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin};
    return box;
}

// ---------------------------------------------------------------------------------------------
// Result order

std::vector<int> HierarchyPath(const GameObject& object) {
    std::vector<int> path;
    for (const GameObject* o = &object; o; o = o->Parent())
        path.push_back(o->GetTransform().GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

int ComponentIndex(const Collider2D& collider) {
    const auto& components = collider.GetGameObject().Components();
    for (size_t i = 0; i < components.size(); ++i) {
        if (components[i].get() == &collider) return static_cast<int>(i);
    }
    return 0;
}

// Nearest first; then the object drawn on top first: depth-first order is the lexicographic
// order of sibling-index paths (an ancestor's path is a prefix of, and so before, its
// descendants'), read backwards; then component order on the object.
void SortHits(std::vector<Hit2D>& hits) {
    if (hits.size() < 2) return;
    struct Keyed {
        Hit2D Hit;
        std::vector<int> Path;
        int Component = 0;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(hits.size());
    for (const Hit2D& hit : hits)
        keyed.push_back({hit, HierarchyPath(*hit.Object), ComponentIndex(*hit.Collider)});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.Hit.Distance != b.Hit.Distance) return a.Hit.Distance < b.Hit.Distance;
        if (a.Path != b.Path) {
            return std::lexicographical_compare(b.Path.begin(), b.Path.end(), a.Path.begin(),
                                                a.Path.end());
        }
        return a.Component < b.Component;
    });
    for (size_t i = 0; i < hits.size(); ++i) hits[i] = keyed[i].Hit;
}

std::string Format(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Queries

template <class Test>
std::vector<Hit2D> PhysicsWorld::Impl::Run(PhysicsWorld& owner, const b2AABB& box, int mask,
                                           const Test& test) {
    if (owner.AutoSyncTransforms) owner.SyncTransforms();
    if (++Stamp == 0) {
        for (auto& proxy : Proxies) proxy->Stamp = 0;
        Stamp = 1;
    }
    std::vector<Hit2D> hits;
    std::vector<float> gaps;
    Collector<Test> collector(mask, Stamp, test, hits, gaps);
    Box2D.QueryAABB(&collector, box);
    SortHits(hits);
    return hits;
}

std::vector<Hit2D> PhysicsWorld::OverlapPoint(Vec2 point, int layerMask) {
    if (!Finite(point)) {
        log::Error("OverlapPoint: the point " + FormatVec2(point) +
                   " is not a finite number; nothing is found");
        return {};
    }
    auto test = [point](const Piece& piece, const b2Transform& xf) -> std::optional<LocalHit> {
        Vec2 local = FromB2(b2MulT(xf, ToB2(point)));
        if (piece.NearestTo(local).Distance > 0) return std::nullopt;
        return LocalHit{0, local, {}, 0};
    };
    return impl->Run(*this, Bounds(point, point, 0), layerMask, test);
}

std::vector<Hit2D> PhysicsWorld::OverlapCircle(Vec2 centre, float radius, int layerMask) {
    if (!Finite(centre) || !std::isfinite(radius) || radius < 0) {
        log::Error("OverlapCircle: centre " + FormatVec2(centre) + " and radius " + Format(radius) +
                   " must be finite and the radius not negative; nothing is found");
        return {};
    }
    auto test = [centre, radius](const Piece& piece,
                                 const b2Transform& xf) -> std::optional<LocalHit> {
        Nearest nearest = piece.NearestTo(FromB2(b2MulT(xf, ToB2(centre))));
        if (nearest.Distance > radius + kBoundaryTolerance) return std::nullopt;
        return LocalHit{0, nearest.Point, {}, nearest.Distance};
    };
    return impl->Run(*this, Bounds(centre, centre, radius), layerMask, test);
}

std::vector<Hit2D> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                            int layerMask) {
    return impl->Cast(*this, "RaycastAll", origin, 0, direction, distance, layerMask);
}

std::vector<Hit2D> PhysicsWorld::CircleCastAll(Vec2 origin, float radius, Vec2 direction,
                                               float distance, int layerMask) {
    return impl->Cast(*this, "CircleCastAll", origin, radius, direction, distance, layerMask);
}

std::vector<Hit2D> PhysicsWorld::Impl::Cast(PhysicsWorld& owner, const char* query, Vec2 origin,
                                            float radius, Vec2 direction, float distance,
                                            int mask) {
    if (!Finite(origin) || !Finite(direction) || !std::isfinite(radius) || radius < 0) {
        log::Error(std::string(query) + ": origin " + FormatVec2(origin) + ", direction " +
                   FormatVec2(direction) + " and radius " + Format(radius) +
                   " must be finite and the radius not negative; nothing is found");
        return {};
    }
    // No direction: what lies under the point or circle, the form every zone uses.
    float length = direction.Length();
    if (length == 0) return owner.OverlapCircle(origin, radius, mask);
    if (std::isnan(distance) || distance < 0) {
        log::Error(std::string(query) + ": distance " + Format(distance) +
                   " must not be negative; 0 is used");
        distance = 0;
    }
    distance = std::min(distance, kMaxCastDistance);
    Vec2 dir = direction / length;
    auto test = [origin, dir, radius, distance](const Piece& piece,
                                                const b2Transform& xf) -> std::optional<LocalHit> {
        Vec2 localOrigin = FromB2(b2MulT(xf, ToB2(origin)));
        Vec2 localDir = FromB2(b2MulT(xf.q, ToB2(dir)));
        std::optional<SweepHit> hit = piece.Sweep(localOrigin, localDir, radius, distance);
        if (!hit) return std::nullopt;
        return LocalHit{hit->Distance, hit->Point, hit->Normal, 0};
    };
    return Run(owner, Bounds(origin, origin + dir * distance, radius), mask, test);
}

}  // namespace aha::physics

#pragma once
// Position, rotation and scale of a scene object relative to its parent, plain or rect.
//
// A plain transform stores its local position. A rect transform (user-interface objects) stores
// anchors, pivot, anchored position and size delta; its local position is derived from them and
// the parent's rect, so children follow when a parent resizes. Rotation is about z, in degrees;
// z of positions is carried through unchanged by rotation. A Transform lives inside its
// GameObject and dies with it; handles to it share the object's liveness.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace aha {

class GameObject;

struct RectLayout {
    Vec2 AnchorMin{0.5f, 0.5f};
    Vec2 AnchorMax{0.5f, 0.5f};
    Vec2 Pivot{0.5f, 0.5f};
    Vec2 AnchoredPosition{0, 0};
    Vec2 SizeDelta{100, 100};
};

class Transform {
public:
    explicit Transform(GameObject& object) : owner(object) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return owner; }
    const std::shared_ptr<Liveness>& LivenessToken() const;

    // Hierarchy (children are owned by the GameObject; these are views).
    Transform* Parent() const;
    int ChildCount() const;
    Transform* GetChild(int index) const;
    // First direct child with this name, or nullptr. A '/'-separated path descends.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Moves under `parent` (nullptr: to the root). With worldPositionStays the world pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& ancestor) const;

    // Local space.
    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 p);
    float LocalRotation() const { return localRotation; }
    void SetLocalRotation(float degrees) {
        localRotation = degrees;
        Touch();
    }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalScale(Vec3 s) {
        localScale = s;
        Touch();
    }

    // World space.
    Vec3 Position() const;
    void SetPosition(Vec3 p);
    float Rotation() const;
    void SetRotation(float degrees);
    Vec3 LossyScale() const;
    Affine2 LocalMatrix() const;
    Affine2 LocalToWorld() const;
    Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().Apply(world); }

    // Rect transform. MakeRect() converts a plain transform, keeping its local position.
    bool IsRect() const { return isRect; }
    void MakeRect();
    const RectLayout& Layout() const { return rect; }
    Vec2 AnchorMin() const { return rect.AnchorMin; }
    Vec2 AnchorMax() const { return rect.AnchorMax; }
    Vec2 Pivot() const { return rect.Pivot; }
    Vec2 AnchoredPosition() const { return rect.AnchoredPosition; }
    Vec2 SizeDelta() const { return rect.SizeDelta; }
    void SetAnchorMin(Vec2 v) {
        rect.AnchorMin = v;
        Touch();
    }
    void SetAnchorMax(Vec2 v) {
        rect.AnchorMax = v;
        Touch();
    }
    void SetPivot(Vec2 v) {
        rect.Pivot = v;
        Touch();
    }
    void SetAnchoredPosition(Vec2 v) {
        rect.AnchoredPosition = v;
        Touch();
    }
    void SetSizeDelta(Vec2 v) {
        rect.SizeDelta = v;
        Touch();
    }
    // All five layout fields at once.
    void SetLayout(const RectLayout& layout) {
        rect = layout;
        Touch();
    }
    // Size in local units: parent size × (anchorMax − anchorMin) + sizeDelta (sizeDelta alone
    // when the parent is not a rect).
    Vec2 Size() const;
    // The rect in this object's local space: its minimum corner is −pivot × size.
    Rect LocalRect() const;
    // The four world-space corners: bottom-left, top-left, top-right, bottom-right.
    void WorldCorners(Vec3 out[4]) const;

    // The World's transform count (World::TransformChanges) when this transform's own fields or
    // parent last changed; 0 before any change. A world pose depends on the object's own stamp
    // and its ancestors', so a cache of poses (the physics world's) re-reads an object only when
    // one of them is newer than its copy.
    uint64_t ChangeStamp() const { return changeStamp; }
    // True when this transform or an ancestor changed after `stamp`.
    bool ChangedSince(uint64_t stamp) const;

private:
    friend class World;  // stamps a change of parent

    Vec2 ParentRectReference() const;  // the anchor reference point in the parent's local space
    void Touch();                      // stamps a change of the local pose or layout

    GameObject& owner;
    Vec3 localPosition{};
    float localRotation = 0;
    Vec3 localScale{1, 1, 1};
    bool isRect = false;
    float rectZ = 0;  // z of a rect transform's local position
    RectLayout rect;
    uint64_t changeStamp = 0;
};

}  // namespace aha

/*
 * Places an object in its parent's space, either by a plain local position or, once MakeRect has
 * run, by anchors relative to the parent's rect. World values are not cached: each query walks up
 * the parents, and world setters convert into the parent's space before storing. Touch stamps a
 * change on this transform alone, and ChangedSince finds changes above it by walking up. Hierarchy
 * changes go through World, which owns the tree.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace aha {

const std::shared_ptr<Liveness>& Transform::LivenessToken() const {
    return owner.LivenessToken();
}

Transform* Transform::Parent() const {
    return owner.parent ? &owner.parent->transform : nullptr;
}

int Transform::ChildCount() const {
    return owner.ChildCount();
}

Transform* Transform::GetChild(int index) const {
    GameObject* child = owner.Child(index);
    return child ? &child->transform : nullptr;
}

// Follows a path such as "a/b" one child name at a time, inactive children included. The first
// match at each level is final: if two children are called "a" and only the second has "b", the
// result is null. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : current->owner.children) {
            if (child->Name == part) {
                next = &child->transform;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (!owner.parent) {
        const auto& roots = owner.world->Roots();
        for (size_t i = 0; i < roots.size(); ++i) {
            if (roots[i].get() == &owner) return static_cast<int>(i);
        }
        return 0;
    }
    const auto& siblings = owner.parent->children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == &owner) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!owner.parent) return;  // root order is creation order
    auto& siblings = owner.parent->children;
    int from = GetSiblingIndex();
    // Clamping lets SetAsLastSibling pass a huge index.
    int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    auto moved = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    // `to` is the index in the finished list. Moving A from 0 to 2 in A, B, C, D first leaves B,
    // C, D, then gives B, C, A, D.
    siblings.insert(siblings.begin() + to, std::move(moved));
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

void Transform::Touch() {
    changeStamp = owner.world->NoteTransformChange();
}

// An ancestor's change counts too, as it moves this transform in the world without touching its
// own stamp.
bool Transform::ChangedSince(uint64_t stamp) const {
    for (const Transform* t = this; t; t = t->Parent()) {
        if (t->changeStamp > stamp) return true;
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // World values must be read before Reparent, since they are computed through the old parent
    // chain.
    Vec3 worldPos = Position();
    float worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    owner.world->Reparent(owner, parent ? &parent->owner : nullptr);
    if (worldPositionStays) {
        Vec3 parentScale = parent ? parent->LossyScale() : Vec3::One();
        // World scale 2 under a parent of scale 4 becomes local 0.5. An axis where the parent's
        // scale is zero keeps the world number, avoiding a division by zero.
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                      safeDiv(worldScale.z, parentScale.z)};
        SetRotation(worldRot);
        SetPosition(worldPos);
    }
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->Parent()) {
        if (t == &ancestor) return true;
    }
    return false;
}

Vec2 Transform::ParentRectReference() const {
    const Transform* parent = Parent();
    if (!parent || !parent->isRect) return {0, 0};
    Rect pr = parent->LocalRect();
    // Stretched anchors are reduced to one point by the pivot. With a parent 200 wide and pivot
    // 0.5, its rect starts at -100; both anchors at 1 put the reference at 100, so an anchored x
    // of -10 means local x 90.
    Vec2 anchor{Lerp(rect.AnchorMin.x, rect.AnchorMax.x, rect.Pivot.x),
                Lerp(rect.AnchorMin.y, rect.AnchorMax.y, rect.Pivot.y)};
    return {pr.x + pr.width * anchor.x, pr.y + pr.height * anchor.y};
}

Vec3 Transform::LocalPosition() const {
    if (!isRect) return localPosition;
    Vec2 p = ParentRectReference() + rect.AnchoredPosition;
    return {p.x, p.y, rectZ};
}

void Transform::SetLocalPosition(Vec3 p) {
    if (!isRect) {
        localPosition = p;
    } else {
        // Inverse of LocalPosition, so a rect reads back the position it was given.
        rect.AnchoredPosition = p.xy() - ParentRectReference();
        rectZ = p.z;
    }
    Touch();
}

Affine2 Transform::LocalMatrix() const {
    return Affine2::Trs(LocalPosition(), localRotation, localScale);
}

Affine2 Transform::LocalToWorld() const {
    Affine2 m = LocalMatrix();
    for (const Transform* p = Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
    return m;
}

Vec3 Transform::Position() const {
    return LocalToWorld().Apply(Vec3{0, 0, 0});
}

void Transform::SetPosition(Vec3 p) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->WorldToLocal().Apply(p) : p);
}

float Transform::Rotation() const {
    float r = localRotation;
    // Angles are added without wrapping: 300 under 90 reads as 390.
    for (const Transform* p = Parent(); p; p = p->Parent()) r += p->localRotation;
    return r;
}

void Transform::SetRotation(float degrees) {
    const Transform* parent = Parent();
    localRotation = degrees - (parent ? parent->Rotation() : 0.0f);
    Touch();
}

// Multiplies scales axis by axis up the chain and takes no account of rotations between the
// levels.
Vec3 Transform::LossyScale() const {
    Vec3 s = localScale;
    for (const Transform* p = Parent(); p; p = p->Parent()) {
        s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
    }
    return s;
}

void Transform::MakeRect() {
    if (isRect) return;
    // Read before `isRect` flips, because from then on positions are stored in the anchored
    // fields.
    Vec3 p = localPosition;
    isRect = true;
    SetLocalPosition(p);  // stamps the change
}

Vec2 Transform::Size() const {
    if (!isRect) return {0, 0};
    const Transform* parent = Parent();
    Vec2 parentSize = parent && parent->isRect ? parent->Size() : Vec2{0, 0};
    // Anchors 0 to 1 under a parent 200 wide with a size delta of -20 give 180. When the anchors
    // coincide, or the parent is no rect, the size is the delta alone.
    return {parentSize.x * (rect.AnchorMax.x - rect.AnchorMin.x) + rect.SizeDelta.x,
            parentSize.y * (rect.AnchorMax.y - rect.AnchorMin.y) + rect.SizeDelta.y};
}

Rect Transform::LocalRect() const {
    Vec2 size = Size();
    return {-rect.Pivot.x * size.x, -rect.Pivot.y * size.y, size.x, size.y};
}

// Corners run from minimum x and y to maximum y, then maximum x and y, then back to minimum y.
void Transform::WorldCorners(Vec3 out[4]) const {
    Rect r = LocalRect();
    Affine2 m = LocalToWorld();
    out[0] = m.Apply(Vec3{r.x, r.y, 0});
    out[1] = m.Apply(Vec3{r.x, r.y + r.height, 0});
    out[2] = m.Apply(Vec3{r.x + r.width, r.y + r.height, 0});
    out[3] = m.Apply(Vec3{r.x + r.width, r.y, 0});
}

}  // namespace aha

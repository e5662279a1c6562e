/*
 * Builds ready-made tweens for a transform's position, scale, anchored position and paths. The
 * functions pass a getter and a setter through Make or Axis, or straight to ToPath, on the manager
 * of the transform's world. The lambdas hold a plain reference to the transform, which is also the
 * tween's target, so they rely on the target check made before they are called. The anchored
 * functions first ask RequireRect and return an empty handle when it refuses.
 */
#include "engine/tween/transform_tweens.h"

#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"

namespace aha::tween {
namespace {

TweenManager& ManagerOf(Transform& t) {
    return TweenManager::Of(t.GetGameObject().GetWorld());
}

template <class T, class Get, class Set>
TweenHandle Make(Transform& t, Get get, Set set, T to, float duration, const char* label) {
    // T is named explicitly because the getter and setter arrive as plain lambdas, from which To
    // does not deduce it.
    return ManagerOf(t).To<T>(TweenTarget(t), std::move(get), std::move(set), to, duration, label);
}

// One axis of a vector value: the getter reads it, the setter reads the whole vector again and
// writes back only that axis.
template <class V, class Read, class Write>
TweenHandle Axis(Transform& t, int axis, float to, float duration, const char* label, Read read,
                 Write write) {
    // Returns a reference into the caller's vector, so the same lambda serves for reading and for
    // writing one axis.
    auto component = [](V& v, int i) -> float& {
        if constexpr (std::is_same_v<V, Vec2>) {
            return i == 0 ? v.x : v.y;
        } else {
            return i == 0 ? v.x : (i == 1 ? v.y : v.z);
        }
    };
    // read and write are captured by value, since the tween outlives this call and its parameters.
    return Make<float>(
        t,
        [&t, read, axis, component] {
            V v = read(t);
            return component(v, axis);
        },
        [&t, read, write, axis, component](float value) {
            // Reads the vector afresh at each write, so MoveX and MoveY can run together on one
            // transform. With axis 1 and value 9, a current (1, 2, 3) is written back as (1, 9,
            // 3).
            V v = read(t);
            component(v, axis) = value;
            write(t, v);
        },
        to, duration, label);
}

Vec3 ReadPosition(const Transform& t) {
    return t.Position();
}
void WritePosition(Transform& t, Vec3 v) {
    t.SetPosition(v);
}
Vec3 ReadLocal(const Transform& t) {
    return t.LocalPosition();
}
void WriteLocal(Transform& t, Vec3 v) {
    t.SetLocalPosition(v);
}
Vec2 ReadAnchored(const Transform& t) {
    return t.AnchoredPosition();
}
void WriteAnchored(Transform& t, Vec2 v) {
    t.SetAnchoredPosition(v);
}

bool RequireRect(const Transform& t, const char* op) {
    // The check comes before a tween is made, so on failure the manager is not touched and the log
    // names the operation and the object.
    if (t.IsRect()) return true;
    log::Error(std::string("tween ") + op + ": '" + t.GetGameObject().Name +
               "' has no rect transform; no tween made");
    return false;
}

}  // namespace

TweenHandle Move(Transform& t, Vec3 to, float duration) {
    // Writes all three axes at each step, so unlike the single-axis forms it overwrites changes
    // made to the others meanwhile.
    return Make<Vec3>(
        t, [&t] { return t.Position(); }, [&t](Vec3 v) { t.SetPosition(v); }, to, duration, "Move");
}
TweenHandle MoveX(Transform& t, float to, float duration) {
    return Axis<Vec3>(t, 0, to, duration, "MoveX", ReadPosition, WritePosition);
}
TweenHandle MoveY(Transform& t, float to, float duration) {
    return Axis<Vec3>(t, 1, to, duration, "MoveY", ReadPosition, WritePosition);
}
TweenHandle MoveZ(Transform& t, float to, float duration) {
    return Axis<Vec3>(t, 2, to, duration, "MoveZ", ReadPosition, WritePosition);
}

TweenHandle LocalMove(Transform& t, Vec3 to, float duration) {
    return Make<Vec3>(
        t, [&t] { return t.LocalPosition(); }, [&t](Vec3 v) { t.SetLocalPosition(v); }, to,
        duration, "LocalMove");
}
TweenHandle LocalMoveX(Transform& t, float to, float duration) {
    return Axis<Vec3>(t, 0, to, duration, "LocalMoveX", ReadLocal, WriteLocal);
}
TweenHandle LocalMoveY(Transform& t, float to, float duration) {
    return Axis<Vec3>(t, 1, to, duration, "LocalMoveY", ReadLocal, WriteLocal);
}
TweenHandle LocalMoveZ(Transform& t, float to, float duration) {
    return Axis<Vec3>(t, 2, to, duration, "LocalMoveZ", ReadLocal, WriteLocal);
}

TweenHandle Scale(Transform& t, Vec3 to, float duration) {
    return Make<Vec3>(
        t, [&t] { return t.LocalScale(); }, [&t](Vec3 v) { t.SetLocalScale(v); }, to, duration,
        "Scale");
}
TweenHandle Scale(Transform& t, float to, float duration) {
    // One factor for all axes: 2 becomes (2, 2, 2).
    return Scale(t, Vec3{to, to, to}, duration);
}

TweenHandle AnchorPos(Transform& t, Vec2 to, float duration) {
    if (!RequireRect(t, "AnchorPos")) return {};
    return Make<Vec2>(
        t, [&t] { return t.AnchoredPosition(); }, [&t](Vec2 v) { t.SetAnchoredPosition(v); }, to,
        duration, "AnchorPos");
}
TweenHandle AnchorPosX(Transform& t, float to, float duration) {
    if (!RequireRect(t, "AnchorPosX")) return {};
    // Axis 0 is x and 1 is y; for a Vec2 the accessor treats anything but 0 as y.
    return Axis<Vec2>(t, 0, to, duration, "AnchorPosX", ReadAnchored, WriteAnchored);
}
TweenHandle AnchorPosY(Transform& t, float to, float duration) {
    if (!RequireRect(t, "AnchorPosY")) return {};
    return Axis<Vec2>(t, 1, to, duration, "AnchorPosY", ReadAnchored, WriteAnchored);
}

TweenHandle Path(Transform& t, std::vector<Vec3> waypoints, float duration, PathOptions options) {
    // The waypoints are in the space of Position(), the same one the getter and setter use.
    return ManagerOf(t).ToPath(
        TweenTarget(t), [&t] { return t.Position(); }, [&t](Vec3 v) { t.SetPosition(v); },
        std::move(waypoints), duration, options, "Path");
}
TweenHandle LocalPath(Transform& t, std::vector<Vec3> waypoints, float duration,
                      PathOptions options) {
    // Here the waypoints are local positions, so the path moves along with the parent.
    return ManagerOf(t).ToPath(
        TweenTarget(t), [&t] { return t.LocalPosition(); }, [&t](Vec3 v) { t.SetLocalPosition(v); },
        std::move(waypoints), duration, options, "LocalPath");
}

int KillTweensOf(Transform& t, bool complete) {
    // Looks the manager up without going through Of, so a kill does not install one; with no
    // manager there is nothing to kill and the count is 0.
    TweenManager* manager = t.GetGameObject().GetWorld().GetService<TweenManager>();
    return manager ? manager->KillTweensOf(TweenTarget(t), complete) : 0;
}

}  // namespace aha::tween

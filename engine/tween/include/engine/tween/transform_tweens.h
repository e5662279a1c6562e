#pragma once
// Tween shortcuts on transforms. The target is the transform: the tween dies with its object
// and KillTweensOf(transform) finds it. Durations in seconds; positions in the transform's
// units (world or local as named); the start value is read when the tween starts.

#include <vector>

#include "engine/core/transform.h"
#include "engine/tween/path_tweener.h"
#include "engine/tween/tween_handle.h"

namespace aha::tween {

// World position.
TweenHandle Move(Transform& t, Vec3 to, float duration);
// One world axis; the other axes are read again at every update, so changes made to them
// meanwhile survive.
TweenHandle MoveX(Transform& t, float to, float duration);
TweenHandle MoveY(Transform& t, float to, float duration);
TweenHandle MoveZ(Transform& t, float to, float duration);
// Local position, and one local axis (same rule for the other axes).
TweenHandle LocalMove(Transform& t, Vec3 to, float duration);
TweenHandle LocalMoveX(Transform& t, float to, float duration);
TweenHandle LocalMoveY(Transform& t, float to, float duration);
TweenHandle LocalMoveZ(Transform& t, float to, float duration);
// Local scale, per axis or uniform.
TweenHandle Scale(Transform& t, Vec3 to, float duration);
TweenHandle Scale(Transform& t, float to, float duration);
// A rect transform's anchored position (canvas units), and one axis of it. On a plain
// transform this logs an error and returns an empty handle.
TweenHandle AnchorPos(Transform& t, Vec2 to, float duration);
TweenHandle AnchorPosX(Transform& t, float to, float duration);
TweenHandle AnchorPosY(Transform& t, float to, float duration);
// Along waypoints in world space, or in the parent's space (local position).
TweenHandle Path(Transform& t, std::vector<Vec3> waypoints, float duration,
                 PathOptions options = {});
TweenHandle LocalPath(Transform& t, std::vector<Vec3> waypoints, float duration,
                      PathOptions options = {});

// Kills the tweens on this transform (or with it as id); returns the count.
int KillTweensOf(Transform& t, bool complete = false);

}  // namespace aha::tween

#pragma once
// A path through waypoints, walked at constant speed.
//
// Linear paths are straight segments; Catmull-Rom paths are a uniform Catmull-Rom spline through
// every waypoint. Before the first waypoint the spline uses the second one as its ghost point
// (not a mirror of it); after the last it uses last + (last − previous). Positions are asked by
// fraction of the path's length, so a linear ease moves at constant speed on both kinds: an
// arc-length table of (waypoints × resolution) samples maps length to the spline's own
// parameter, interpolated linearly between samples.

#include <vector>

#include "engine/core/math.h"

namespace aha::tween {

enum class PathType { Linear, CatmullRom };

// Only matters for orientation along the path, which we do not drive; kept so that call sites
// say what they mean. Positions are the same in both modes.
enum class PathMode { Full3D, Planar };

// Waypoints closer than this (in the path's own units) count as the same point.
constexpr float kPathSamePointDistance = 1e-3f;

class TweenPath {
public:
    TweenPath() = default;
    // `resolution` is the number of table samples per waypoint for Catmull-Rom paths (at least
    // 1); Linear paths are measured exactly and ignore it.
    TweenPath(std::vector<Vec3> waypoints, PathType type, int resolution = 10);

    // The point at `fraction` of the length (clamped to [0, 1]). An empty path gives (0, 0, 0).
    Vec3 Evaluate(float fraction) const;
    // The point at the spline's own parameter u in [0, 1], split equally between segments (so
    // waypoint k sits at u = k / (count − 1)). Not constant speed.
    Vec3 EvaluateRaw(float u) const;

    float Length() const { return length; }
    PathType Type() const { return type; }
    const std::vector<Vec3>& Waypoints() const { return waypoints; }

private:
    Vec3 SegmentPoint(int segment, float u) const;

    std::vector<Vec3> waypoints;
    PathType type = PathType::Linear;
    // Linear: cumulative length at each waypoint. Catmull-Rom: cumulative length at each table
    // sample, the samples being evenly spaced in the raw parameter.
    std::vector<float> cumulative;
    float length = 0;
};

// The waypoints a path tween really walks: `current` first, unless it already sits on the first
// waypoint (then the list is unchanged).
std::vector<Vec3> WithStartPoint(Vec3 current, std::vector<Vec3> waypoints);

}  // namespace aha::tween

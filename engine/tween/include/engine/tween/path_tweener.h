#pragma once
// A tween of a position along a path through waypoints.
//
// At startup the current position (read through the getter) is put before the waypoints
// unless it already sits on the first one; the path is then fixed for the tween's life
// (Restart and Restart loops go back to its first point). Eased progress is a fraction of the
// path's length, clamped to the path's ends: overshooting curves wait at the ends.

#include <functional>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/tween/tween_path.h"

namespace aha::tween {

struct PathOptions {
    PathType Type = PathType::Linear;
    PathMode Mode = PathMode::Full3D;
    int Resolution = 10;  // arc-length samples per waypoint (Catmull-Rom)
};

class PathTweener final : public Tween {
public:
    using Getter = std::function<Vec3()>;
    using Setter = std::function<void(Vec3)>;

    PathTweener(TweenManager& owner, TweenTarget target, Getter getter, Setter setter,
                std::vector<Vec3> waypoints, float duration, PathOptions options,
                const char* label);

    // Waypoints are offsets from the start position.
    void SetRelative(bool relative) override;
    void SetSnapping(bool snapping) override;

    // The path being walked; empty before startup.
    const TweenPath& GetPath() const { return path; }

protected:
    bool ReadStartValues() override;
    bool Apply(const TweenProgress& before, const TweenProgress& after, const Notify& notify,
               uint32_t revision) override;
    bool Rewind() override;

private:
    bool Show(const TweenProgress& progress);

    Getter getter;
    Setter setter;
    std::vector<Vec3> waypoints;
    PathOptions options;
    TweenPath path;
    bool relative = false;
    bool snapping = false;
};

}  // namespace aha::tween

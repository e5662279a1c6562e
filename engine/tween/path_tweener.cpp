/*
 * Drives a Vec3 along a path through a getter and a setter. ReadStartValues reads the current
 * value at startup and builds the path from it and the waypoints. Apply and Rewind then both go
 * through Show, which turns a progress into an eased point and writes it. Show needs the built
 * path, so startup has to come first.
 */
#include "engine/tween/path_tweener.h"

#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/tween/value_tweener.h"

namespace aha::tween {

PathTweener::PathTweener(TweenManager& owner, TweenTarget tweenTarget, Getter get, Setter set,
                         std::vector<Vec3> points, float seconds, PathOptions pathOptions,
                         const char* name)
    : Tween(owner, std::move(tweenTarget), seconds, name),
      getter(std::move(get)),
      setter(std::move(set)),
      waypoints(std::move(points)),
      options(pathOptions) {
    if (waypoints.empty()) {
        log::Warning(std::string("tween ") + label +
                     ": a path without waypoints stays where it is");
    }
}

void PathTweener::SetRelative(bool value) {
    // The offset is baked into the path's points, so a later change could not reach them.
    if (valuesRead) {
        log::Warning(std::string("tween ") + label +
                     ": SetRelative after the path was built; ignored");
        return;
    }
    relative = value;
}

void PathTweener::SetSnapping(bool value) {
    snapping = value;
}

bool PathTweener::ReadStartValues() {
    Vec3 current;
    if (!Guarded("the getter", [&] { current = getter(); })) return false;
    std::vector<Vec3> points = waypoints;
    if (relative) {
        for (Vec3& p : points) p += current;
    }
    path = TweenPath(WithStartPoint(current, std::move(points)), options.Type, options.Resolution);
    return true;
}

bool PathTweener::Show(const TweenProgress& progress) {
    if (!CheckTarget()) return false;
    // A backward leg runs the path in reverse: a fraction of 0.25 becomes 0.75.
    float linear = IsBackwardLeg(progress.Leg) ? 1 - progress.Fraction : progress.Fraction;
    Vec3 p = path.Evaluate(EvaluateEase(ease, linear, easeParams));
    if (loopType == LoopType::Incremental && progress.Leg > 0 && !path.Waypoints().empty()) {
        // Each finished leg moves the path on by its end minus its start, so leg 2 is shifted by
        // two laps.
        Vec3 lap = path.Waypoints().back() - path.Waypoints().front();
        p += lap * static_cast<float>(progress.Leg);
    }
    if (snapping) p = detail::Snap(p);
    return Guarded("the setter", [&] { setter(p); });
}

bool PathTweener::Apply(const TweenProgress&, const TweenProgress& after, const Notify&, uint32_t) {
    return Show(after);
}

bool PathTweener::Rewind() {
    return Show({});
}

}  // namespace aha::tween

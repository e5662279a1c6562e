/*
 * Samples a path through waypoints by distance travelled, so equal steps of the fraction cover
 * about equal lengths. The constructor builds a table of running lengths, with one entry per
 * waypoint for linear paths and one per sample for curves. Evaluate finds the distance in that
 * table and turns it back into a position, using EvaluateRaw for curves.
 */
#include "engine/tween/tween_path.h"

#include <algorithm>
#include <utility>

namespace aha::tween {

TweenPath::TweenPath(std::vector<Vec3> points, PathType pathType, int resolution)
    : waypoints(std::move(points)), type(pathType) {
    int count = static_cast<int>(waypoints.size());
    if (count < 2) return;
    if (type == PathType::Linear) {
        cumulative.reserve(waypoints.size());
        cumulative.push_back(0);
        for (int i = 1; i < count; ++i) {
            cumulative.push_back(cumulative.back() +
                                 Vec3::Distance(waypoints[i - 1], waypoints[i]));
        }
    } else {
        // Four waypoints at resolution 10 give 40 samples and 41 table entries; a resolution below
        // 1 counts as 1.
        int samples = count * std::max(1, resolution);
        cumulative.reserve(static_cast<size_t>(samples) + 1);
        cumulative.push_back(0);
        Vec3 previous = EvaluateRaw(0);
        for (int i = 1; i <= samples; ++i) {
            Vec3 p = EvaluateRaw(static_cast<float>(i) / static_cast<float>(samples));
            cumulative.push_back(cumulative.back() + Vec3::Distance(previous, p));
            previous = p;
        }
    }
    length = cumulative.back();
}

// Catmull-Rom interpolation between b and c, with the outer points a and d shaping the bend. The
// curve passes through the waypoints: u = 0 gives b and u = 1 gives c. The segment must have a
// waypoint after it.
Vec3 TweenPath::SegmentPoint(int segment, float u) const {
    int last = static_cast<int>(waypoints.size()) - 1;
    const Vec3& b = waypoints[segment];
    const Vec3& c = waypoints[segment + 1];
    Vec3 a = segment > 0 ? waypoints[segment - 1] : waypoints[1];
    // The last segment has no following waypoint, so d continues the line from b through c: 2 and
    // 5 give 8.
    Vec3 d = segment + 2 <= last ? waypoints[segment + 2] : c + (c - waypoints[segment]);
    float u2 = u * u, u3 = u2 * u;
    return ((-a + b * 3 - c * 3 + d) * u3 + (a * 2 - b * 5 + c * 4 - d) * u2 + (-a + c) * u +
            b * 2) *
           0.5f;
}

Vec3 TweenPath::EvaluateRaw(float u) const {
    if (waypoints.empty()) return {};
    int segments = static_cast<int>(waypoints.size()) - 1;
    if (segments == 0) return waypoints[0];
    float scaled = Clamp01(u) * static_cast<float>(segments);
    // With 5 waypoints, u = 0.625 scales to 2.5, which is segment 2 at local 0.5. At u = 1 the
    // minimum keeps the last segment, with local 1, instead of reading past the end.
    int segment = std::min(static_cast<int>(scaled), segments - 1);
    float local = scaled - static_cast<float>(segment);
    if (type == PathType::Linear)
        return Vec3::Lerp(waypoints[segment], waypoints[segment + 1], local);
    return SegmentPoint(segment, local);
}

Vec3 TweenPath::Evaluate(float fraction) const {
    if (waypoints.empty()) return {};
    // Coinciding waypoints leave no distance to search or divide by.
    if (length <= 0) return waypoints[0];
    float target = Clamp01(fraction) * length;
    // First entry past the target: the target lies between entries i − 1 and i.
    auto it = std::upper_bound(cumulative.begin() + 1, cumulative.end() - 1, target);
    int i = static_cast<int>(it - cumulative.begin());
    float span = cumulative[i] - cumulative[i - 1];
    float local = span > 0 ? (target - cumulative[i - 1]) / span : 0;
    if (type == PathType::Linear) return Vec3::Lerp(waypoints[i - 1], waypoints[i], local);
    int samples = static_cast<int>(cumulative.size()) - 1;
    // Entry k was measured at u = k / samples, so a position between two entries converts straight
    // back to the raw parameter.
    float u = (static_cast<float>(i - 1) + local) / static_cast<float>(samples);
    return EvaluateRaw(u);
}

// Adds the current position in front unless the path already starts there, within the tolerance,
// which avoids a tiny first segment.
std::vector<Vec3> WithStartPoint(Vec3 current, std::vector<Vec3> waypoints) {
    if (waypoints.empty() || Vec3::Distance(current, waypoints.front()) > kPathSamePointDistance) {
        waypoints.insert(waypoints.begin(), current);
    }
    return waypoints;
}

}  // namespace aha::tween

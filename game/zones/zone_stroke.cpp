/*
 * Grows a drawn line point by point, with lastPoint standing in when there is no line or it is
 * empty.
 */
#include "game/zones/zone_stroke.h"

#include <cmath>
#include <vector>

#include "engine/render/line_renderer.h"

namespace aha::game {

void ZoneStroke::Begin(render::LineRenderer* line, Vec3 p) {
    // The start goes in twice, giving a zero-length segment before the pointer moves.
    if (line) line->SetPositions(std::vector<Vec3>{p, p});
    lastPoint = p;
}

std::optional<float> ZoneStroke::Extend(render::LineRenderer* line, Vec3 p) {
    Vec3 last = line && line->PositionCount() > 0 ? line->GetPosition(line->PositionCount() - 1)
                                                  : lastPoint;
    float dx = p.x - last.x, dy = p.y - last.y;
    // A skipped point leaves the last one in place, so slow moves add up until they count.
    if (dx * dx + dy * dy < kSamePointSquared) return std::nullopt;
    if (line) line->AddPosition(p);
    lastPoint = p;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace aha::game

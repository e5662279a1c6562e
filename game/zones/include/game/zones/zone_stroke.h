#pragma once
// The finger's stroke on one of the gameplay controller's shared lines (DrawLine, EraseLine), as
// the draw, draw-path and erase zones keep it. The line may be missing (a scene without it) or
// emptied under the stroke (the erase tutorial draws on the same line); the stroke then goes on
// from its own last point, so that its length and tests stay right.

#include <optional>

#include "engine/core/math.h"

namespace aha::render {
class LineRenderer;
}

namespace aha::game {

class ZoneStroke {
public:
    // Moves closer than this (squared, world units) add neither a point nor length.
    static constexpr float kSamePointSquared = 1e-10f;

    // Starts the stroke at `p`: the line, if any, holds `p` twice. Called on the press.
    void Begin(render::LineRenderer* line, Vec3 p);

    // Extends the stroke to `p` and returns the length added (in x and y), or nothing when `p`
    // is the stroke's last point, which then leaves line and stroke as they were. Called on held
    // frames after Begin.
    std::optional<float> Extend(render::LineRenderer* line, Vec3 p);

private:
    Vec3 lastPoint;
};

}  // namespace aha::game

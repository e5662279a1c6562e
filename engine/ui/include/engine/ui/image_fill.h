#pragma once
// The part of an image a Filled image shows: a mesh cut down to its fill region.
//
// The region is defined in the rect's normalised space (0..1 on both axes), so a radial fill of
// a non-square rect sweeps its angle in that space: at a quarter of a Radial360 the edge reaches
// a corner whatever the aspect. Clipping interpolates position, colour and uv together, so a
// sprite keeps its texture mapping and a vector shape keeps its outline.

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace aha::ui {

enum class ImageType { Simple, Filled };

// Origins, by method:
//   Horizontal  0 Left, 1 Right                     (grows away from the origin side)
//   Vertical    0 Bottom, 1 Top
//   Radial90    0 BottomLeft, 1 TopLeft, 2 TopRight, 3 BottomRight   (pivot in that corner)
//   Radial180   0 Bottom, 1 Left, 2 Top, 3 Right    (pivot at the middle of that edge)
//   Radial360   0 Bottom, 1 Right, 2 Top, 3 Left    (pivot at the centre, starting towards it)
// Radial fills sweep clockwise or counter-clockwise from their start edge.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

struct FillSettings {
    FillMethod Method = FillMethod::Radial360;
    int Origin = 0;
    bool Clockwise = true;
    float Amount = 1;  // clamped to [0, 1]
};

// Appends to `out` the triangles of `mesh` (positions in the space of `rect`) that lie in the
// fill region of `rect`. Amount 1 copies the mesh; amount 0 appends nothing.
void AppendFilled(const render::Mesh& mesh, Rect rect, const FillSettings& fill, render::Mesh& out);

}  // namespace aha::ui

#pragma once
// Stroking a polyline of some width into triangles.
//
// Every segment is its own quad and every corner gets a wedge on its outer side (miter, bevel or
// round), so the stroke has no cracks at corners however short the segments are (a finger drag
// makes many segments shorter than the line is wide). On the inner side of a corner the quads
// overlap: an opaque stroke is exact; a see-through one shows the overlaps darker unless it is
// drawn inside a layer at full alpha and the layer given the opacity (LineRenderer does that).

#include <span>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace aha::render {

enum class LineJoin { Miter, Bevel, Round };
enum class LineCap { Butt, Square, Round };

struct StrokeStyle {
    float Width = 1;  // full width, in the points' units
    LineJoin Join = LineJoin::Miter;
    LineCap Cap = LineCap::Butt;  // ends of an open line; a closed loop has none
    float MiterLimit = 4;         // miter length over width beyond which a miter is bevelled
    int RoundSegments = 8;        // per half turn, for round joins and caps (at least 1)
    bool Closed = false;          // joins the last point back to the first
};

// Appends the stroke. Repeated consecutive points are skipped; a line that collapses to a single
// point draws a dot with round or square caps and nothing with butt caps.
void AppendPolyline(Mesh& mesh, std::span<const Vec2> points, const StrokeStyle& style,
                    aha::Color color = aha::Color::White());

}  // namespace aha::render

#pragma once
// A stroked polyline on an object: the shared stroke lines that the draw and erase puzzles feed,
// and any line art.
//
// Points are in world units when UseWorldSpace (the object's transform is then ignored), else in
// the object's local units; z is ignored. Width is in the same units as the points. A colour
// with alpha below 1 is applied to the stroke as a whole (no darker overlaps at corners).

#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/drawable.h"
#include "engine/render/mesh.h"
#include "engine/render/polyline.h"

namespace aha::render {

class LineRenderer final : public Component, public Drawable {
    AHA_COMPONENT(LineRenderer)
public:
    std::vector<Vec3> Points;
    float Width = 0.1f;
    aha::Color Color = aha::Color::White();
    bool UseWorldSpace = true;
    bool Loop = false;                // joins the last point back to the first
    LineJoin Join = LineJoin::Round;  // a finger stroke turns smoothly
    LineCap Cap = LineCap::Round;     // and a press alone leaves a dot

    void Visit(FieldVisitor& v) override;

    int PositionCount() const { return static_cast<int>(Points.size()); }
    // Grows with points at the origin or drops points from the end.
    void SetPositionCount(int count);
    // Out-of-range indices log an error: the read gives the origin, the write is ignored.
    Vec3 GetPosition(int index) const;
    void SetPosition(int index, Vec3 position);
    void SetPositions(std::span<const Vec3> positions) {
        Points.assign(positions.begin(), positions.end());
    }
    void AddPosition(Vec3 position) { Points.push_back(position); }

    // The stroke's triangles in the points' space, opaque in Color's rgb; `pixelsPerUnit`
    // decides how round the joins and caps are.
    void BuildMesh(Mesh& out, float pixelsPerUnit) const;
    void Draw(DrawContext& context) override;

private:
    Mesh mesh;
};

}  // namespace aha::render

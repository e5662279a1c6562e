/*
 * Loads a skeleton, plays its animation and draws the resulting pose on the canvas. Awake fetches
 * the data through the shared cache and SetSkeletonData builds a fresh skeleton and animation
 * state from it. Each frame that is not frozen, Update passes a scaled delta to Advance, which
 * moves time, applies the animation and refreshes world matrices. DrawPose then walks the draw
 * list, gathering shapes in one reused mesh and flushing it whenever a sprite has to come between
 * them.
 */
#include "engine/skeleton/skeleton_graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/draw_context.h"
#include "engine/render/polyline.h"
#include "engine/render/renderer.h"
#include "engine/render/shapes.h"
#include "engine/render/view.h"
#include "engine/skeleton/skeleton_data_cache.h"
#include "engine/ui/sprite_library.h"

namespace aha::skeleton {

namespace {

Color Multiply(Color p, Color q) {
    return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a};
}

// Attachments are centred on their own origin: a 10 by 4 attachment gives the rect (-5, -2, 10,
// 4).
Rect CentredRect(const Attachment& a) {
    return {-a.Width * 0.5f, -a.Height * 0.5f, a.Width, a.Height};
}

// Tessellates a shape attachment in its own space. `pixelsPerUnit` (target pixels per attachment
// unit) decides how finely curves are cut. Returns false when a polygon cannot be filled.
bool AppendShape(render::Mesh& mesh, const Attachment& a, Color color, float pixelsPerUnit) {
    switch (a.Kind) {
        case AttachmentKind::Rectangle:
            render::AppendRect(mesh, CentredRect(a), color);
            return true;
        case AttachmentKind::RoundedRectangle: {
            // A quarter of the circle's segments goes to each corner. Integer division would turn
            // 3 segments into 0, so at least 1 is kept.
            int quarter = std::max(1, render::CircleSegments(a.Radius * pixelsPerUnit) / 4);
            render::AppendRoundedRect(mesh, CentredRect(a), a.Radius, quarter, color);
            return true;
        }
        case AttachmentKind::Ellipse: {
            // The longer half-axis sets the fineness: a 40 by 10 ellipse is cut like a circle of
            // radius 20.
            float radius = std::max(a.Width, a.Height) * 0.5f;
            render::AppendEllipse(mesh, {0, 0}, {a.Width * 0.5f, a.Height * 0.5f},
                                  render::CircleSegments(radius * pixelsPerUnit), color);
            return true;
        }
        case AttachmentKind::Polygon:
            return render::AppendPolygon(mesh, a.Points, color);
        case AttachmentKind::Polyline:
            // Round joins and caps: hand-drawn strokes in level art have no sharp ends.
            render::AppendPolyline(mesh, a.Points,
                                   {.Width = a.LineWidth,
                                    .Join = render::LineJoin::Round,
                                    .Cap = render::LineCap::Round},
                                   color);
            return true;
        // DrawPose draws sprites itself before it gets here, so nothing is added and no failure is
        // reported.
        case AttachmentKind::Sprite:
            break;
    }
    return true;
}

}  // namespace

void SkeletonGraphic::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v("SkeletonDataPath", SkeletonDataPath);
    v("StartingAnimation", StartingAnimation);
    v("StartingLoop", StartingLoop);
    v("TimeScale", TimeScale);
    v("Freeze", Freeze);
    v("UseUnscaledTime", UseUnscaledTime);
    v("SkeletonScale", SkeletonScale);
}

void SkeletonGraphic::Awake() {
    const std::string& name = GetGameObject().Name;
    if (SkeletonDataPath.empty()) {
        log::Error("SkeletonGraphic '" + name + "': no SkeletonDataPath; nothing is drawn");
        return;
    }
    // Get may return nullptr; SetSkeletonData accepts that and builds an empty skeleton and state.
    SetSkeletonData(SkeletonDataCache::Of(GetWorld()).Get(SkeletonDataPath, name));
}

// The old skeleton and state are destroyed here, so references taken from GetSkeleton or
// GetAnimationState must be fetched again afterwards.
void SkeletonGraphic::SetSkeletonData(const std::shared_ptr<const SkeletonData>& data) {
    hasData = data != nullptr;
    skeleton = std::make_unique<Skeleton>(data);
    state = std::make_unique<AnimationState>(data);
    // The set holds attachment addresses from the old data, and new data could reuse them.
    reportedPolygons.clear();
    if (hasData && !StartingAnimation.empty() &&
        state->SetAnimation(0, StartingAnimation, StartingLoop)) {
        state->Apply(*skeleton);
        skeleton->UpdateWorldTransforms();
    }
}

void SkeletonGraphic::Update() {
    if (Freeze) return;
    const Time& time = GetWorld().GetTime();
    Advance((UseUnscaledTime ? time.UnscaledDeltaTime : time.DeltaTime) * TimeScale);
}

void SkeletonGraphic::Advance(float dt) {
    // The order matters: time advances first, Apply poses the bones for that time, and world
    // matrices are derived last from the new pose.
    state->Update(dt);
    state->Apply(*skeleton);
    skeleton->UpdateWorldTransforms();
}

Affine2 SkeletonGraphic::SkeletonToLocal() const {
    return Affine2::Trs({0, 0, 0}, 0, {SkeletonScale, SkeletonScale, 1});
}

void SkeletonGraphic::FlushShapes(render::Renderer& renderer, const Affine2& localToView) {
    // The vertices are already in this object's local space, so the model matrix needs no bone
    // transform.
    if (!shapes.Empty()) renderer.Draw(shapes, {.Model = localToView});
    shapes.Clear();
}

void SkeletonGraphic::DrawGraphic(render::DrawContext& context) {
    // During the pass the renderer's view maps world units, so local → world is local → view.
    DrawPose(context.GetRenderer(), GetTransform().LocalToWorld());
}

void SkeletonGraphic::DrawPose(render::Renderer& renderer, const Affine2& localToView) {
    std::span<const DrawItem> items = BuildDrawList();
    if (items.empty()) return;
    aha::Color tint = DrawColor();
    float pixelsPerLocalUnit = render::PixelsPerUnit(renderer.View() * localToView);
    shapes.Clear();
    for (const DrawItem& item : items) {
        const Attachment& a = *item.Attachment;
        aha::Color color = Multiply(item.Color, tint);
        // Invisible items are skipped before the sprite branch, so a fully transparent sprite does
        // not split a run of shapes.
        if (color.a <= 0) continue;
        if (a.Kind == AttachmentKind::Sprite) {
            // Shapes gathered so far lie beneath this sprite and must be drawn first. Two shapes,
            // a sprite and another shape make three draws.
            FlushShapes(renderer, localToView);
            render::TextureId texture =
                ui::SpriteLibrary::Of(GetWorld()).Texture(renderer, a.Image, GetGameObject().Name);
            // The quad is given in attachment space, so item.World goes into the model matrix
            // here, while shapes get it applied to their vertices.
            renderer.DrawQuad(
                CentredRect(a),
                {.Texture = texture, .Tint = color, .Model = localToView * item.World});
            continue;
        }
        // Shapes are cut in attachment space, then moved into local space so that consecutive
        // shapes share one draw.
        size_t first = shapes.Vertices.size();
        // The square root of the determinant is the average scale: factors 4 and 9 give 36, hence
        // 6. Mirrored bones have a negative determinant, which fabs keeps out of the root.
        float pixelsPerUnit = pixelsPerLocalUnit * std::sqrt(std::fabs(item.World.Determinant()));
        // The insert runs only after a failed fill and succeeds once per attachment, so a bad
        // polygon is logged once and not every frame.
        if (!AppendShape(shapes, a, color, pixelsPerUnit) && reportedPolygons.insert(&a).second) {
            log::Error("SkeletonGraphic '" + GetGameObject().Name + "': polygon '" + a.Name +
                       "' of slot '" +
                       skeleton->Slots()[static_cast<size_t>(item.SlotIndex)].Data->Name +
                       "' cannot be filled (too few distinct points, or an outline that crosses "
                       "itself); it is not drawn");
        }
        // Starting at `first` leaves the vertices of earlier shapes alone; they have already been
        // moved.
        for (size_t i = first; i < shapes.Vertices.size(); ++i) {
            shapes.Vertices[i].Position = item.World.Apply(shapes.Vertices[i].Position);
        }
    }
    // Draws the shapes that follow the last sprite, or all of them when there was none.
    FlushShapes(renderer, localToView);
}

void RegisterSkeletonComponents(ComponentRegistry& registry) {
    registry.Register<SkeletonGraphic>();
}

}  // namespace aha::skeleton

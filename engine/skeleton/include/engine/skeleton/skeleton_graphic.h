#pragma once
// A skeleton drawn inside the user-interface canvas: the level's illustrated scene.
//
// The object's rect transform sizes the graphic for raycasts (its whole rect counts, like any
// graphic); the skeleton's origin sits at the object's pivot and one skeleton unit is
// SkeletonScale canvas units, y up. At Awake the data named by SkeletonDataPath is loaded (shared
// through SkeletonDataCache), the skeleton is put in its setup pose and StartingAnimation, if
// any, is set on track 0 with StartingLoop and applied, so the first frame already shows it.
// Every Update (unless Freeze) advances the state by the frame's scaled delta × TimeScale (the
// unscaled delta with UseUnscaledTime), applies it and updates world transforms; the state's
// events are raised there, inside Update.
//
// It is drawn by the scene pass like every canvas graphic, in hierarchy order.
//
// A path that does not load logs an error and leaves an empty skeleton and state: every call
// stays safe, SetAnimation logs its own error, and nothing is drawn.

#include <memory>
#include <string>
#include <unordered_set>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/draw_list.h"
#include "engine/skeleton/skeleton.h"
#include "engine/ui/graphic.h"

namespace aha {
class ComponentRegistry;
namespace render {
class DrawContext;
class Renderer;
}  // namespace render
}  // namespace aha

namespace aha::skeleton {

class SkeletonGraphic final : public ui::Graphic {
    AHA_COMPONENT(SkeletonGraphic)
public:
    std::string SkeletonDataPath;   // resource path of the skeleton file
    std::string StartingAnimation;  // set on track 0 at Awake; empty: none
    bool StartingLoop = true;
    float TimeScale = 1;  // multiplies the frame's delta
    bool Freeze = false;  // no updates: the pose and the state's time stand still
    bool UseUnscaledTime = false;
    float SkeletonScale = 1;  // canvas units per skeleton unit

    void Visit(FieldVisitor& v) override;

    // Valid from Awake on (empty before, or when the data did not load).
    Skeleton& GetSkeleton() { return *skeleton; }
    AnimationState& GetAnimationState() { return *state; }
    bool HasData() const { return hasData; }

    // Replaces the data (a new skeleton and state in the setup pose, then the starting
    // animation). Awake calls it with the data of SkeletonDataPath; code and tests may call it.
    void SetSkeletonData(const std::shared_ptr<const SkeletonData>& data);

    // What Update does: advance by `dt` seconds (already scaled), apply, update world transforms.
    void Advance(float dt);

    // Skeleton space → this object's local space.
    Affine2 SkeletonToLocal() const;
    // The draw list of the current pose in this object's local space.
    std::span<const DrawItem> BuildDrawList() {
        return drawList.Build(*skeleton, SkeletonToLocal());
    }

    // Draws the current pose. `localToView` maps this object's local space into the renderer's
    // current view space. Shapes are batched into one draw per run of consecutive shapes; each
    // sprite is its own draw, so draw order is kept exactly. The scene pass calls it through
    // DrawGraphic with the object's local-to-world matrix.
    void DrawPose(render::Renderer& renderer, const Affine2& localToView);

protected:
    void Awake() override;
    void Update() override;
    void DrawGraphic(render::DrawContext& context) override;

private:
    void FlushShapes(render::Renderer& renderer, const Affine2& localToView);

    std::unique_ptr<Skeleton> skeleton = std::make_unique<Skeleton>(nullptr);
    std::unique_ptr<AnimationState> state = std::make_unique<AnimationState>(nullptr);
    bool hasData = false;
    DrawList drawList;
    render::Mesh shapes;  // reused between draws
    std::unordered_set<const Attachment*> reportedPolygons;
};

// Registers SkeletonGraphic with the template loader's registry.
void RegisterSkeletonComponents(ComponentRegistry& registry);

}  // namespace aha::skeleton

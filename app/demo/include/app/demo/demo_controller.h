#pragma once
// The demo scene's conductor (Scenes/Demo): wires the scene's parts to the engine features they
// show off and drives the ones a template cannot describe on its own.
//
//   - Button click: plays a synthesised chime, fires the particle bursts and flies the badge along
//     a Catmull-Rom path (growing with OutBack), fades it out at the far end and pops it back in
//     at home. A click while the badge is flying starts the flight again from home.
//   - Energy bar: a filled image whose fill amount tweens back and forth between EnergyRange,
//     with its percentage written into EnergyLabel.
//   - Scratch card: a render texture, made at Start (and again when the screen changes size), is
//     the target of ScratchCamera; the camera sees only ScratchLine's layer. The cover image is
//     cut away by a raw image showing that texture. ScratchLine is drawn as a zig-zag that grows
//     over ScratchSeconds; a press that starts on the cover adds a new stroke that follows the
//     pointer, so the user can scratch the rest.
//
// Every reference is optional: a missing one logs one error at Start and its feature stays off.

#include <vector>

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture_id.h"
#include "engine/tween/tween_handle.h"

namespace aha::audio {
class AudioSource;
}
namespace aha::render {
class LineRenderer;
}
namespace aha::ui {
class Button;
class Image;
class ParticleBurst;
class Text;
}  // namespace aha::ui

namespace aha::app {

class DemoController final : public Component {
    AHA_COMPONENT(DemoController)
public:
    // ---- celebration ----
    Handle<ui::Button> PlayButton;
    Handle<ui::Image> Badge;
    // Waypoints after the badge's home, in the badge's parent space (canvas units).
    std::vector<Vec2> BadgePath;
    float FlightSeconds = 1.2f;
    float FlightScale = 1.4f;  // how big the badge grows while it flies
    std::vector<Handle<ui::ParticleBurst>> Bursts;
    Handle<audio::AudioSource> ChimeSource;
    // ---- energy bar ----
    Handle<ui::Image> EnergyBar;
    Handle<ui::Text> EnergyLabel;
    Vec2 EnergyRange{0.2f, 0.9f};  // fill amounts the bar swings between
    float EnergySeconds = 2.5f;    // one swing
    // ---- scratch card ----
    Handle<ui::Image> ScratchCover;
    Handle<render::LineRenderer> ScratchLine;  // world units, on the scratch camera's layer
    Handle<Camera> ScratchCamera;
    float ScratchSeconds = 1;
    // The scripted stroke, in the cover's normalised rect space ((0, 0) bottom-left).
    std::vector<Vec2> ScratchZigZag;

    void Visit(FieldVisitor& v) override;

    // What a click does; the button's listener calls it.
    void Celebrate();
    int Celebrations() const { return celebrations; }
    bool IsCelebrating() const { return flight.IsActive(); }
    // The badge's home, in its parent's space.
    Vec2 BadgeHome() const { return badgeHome; }
    // The scripted stroke in world units, whole (ScratchLine shows a growing part of it).
    const std::vector<Vec3>& ScriptedStroke() const { return scriptedStroke; }
    // Strokes the pointer has added.
    int UserStrokes() const { return static_cast<int>(userStrokes.size()); }
    render::TextureId ScratchTexture() const { return scratchTexture; }

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void ReportMissing();
    void MakeChime();
    void StartEnergy();
    void EnsureScratchTexture();
    void BuildScriptedStroke();
    void GrowScriptedStroke();
    void FollowPointer();
    void AddScratchPoint(render::LineRenderer& stroke, Vec3 at);
    void WriteEnergyLabel();

    tween::SequenceHandle flight;
    Vec2 badgeHome;
    int celebrations = 0;
    int clickListener = 0;
    render::TextureId scratchTexture;
    int textureWidth = 0, textureHeight = 0;
    std::vector<Vec3> scriptedStroke;
    float scratchTime = 0;
    std::vector<Handle<render::LineRenderer>> userStrokes;
    bool scratching = false;
    int lastPercent = -1;
};

}  // namespace aha::app

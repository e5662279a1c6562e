#include "app/demo/demo_controller.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "chime.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/pointer_input.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_service.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"

namespace aha::app {

namespace {

constexpr int kChimeRate = 44100;
// A finger moves a few pixels between frames even when it means to stay: closer points than this
// (world units, about 4 canvas units) only make the stroke heavier.
constexpr float kMinScratchStep = 0.02f;
// How far (world units, about 2 canvas units) a point may sit off the straight line through its
// neighbours and still be dropped.
constexpr float kStraightTolerance = 0.01f;
// Past this many points the cover is long gone; more would only slow the frame down.
constexpr size_t kMaxScratchPoints = 6000;

float PathLength(const std::vector<Vec3>& points) {
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += Vec3::Distance(points[i - 1], points[i]);
    return length;
}

}  // namespace

void DemoController::Visit(FieldVisitor& v) {
    v("PlayButton", PlayButton);
    v("Badge", Badge);
    v("BadgePath", BadgePath);
    v("FlightSeconds", FlightSeconds);
    v("FlightScale", FlightScale);
    v("Bursts", Bursts);
    v("ChimeSource", ChimeSource);
    v("EnergyBar", EnergyBar);
    v("EnergyLabel", EnergyLabel);
    v("EnergyRange", EnergyRange);
    v("EnergySeconds", EnergySeconds);
    v("ScratchCover", ScratchCover);
    v("ScratchLine", ScratchLine);
    v("ScratchCamera", ScratchCamera);
    v("ScratchSeconds", ScratchSeconds);
    v("ScratchZigZag", ScratchZigZag);
}

void DemoController::Start() {
    ReportMissing();
    if (Badge) badgeHome = Badge->GetTransform().LocalPosition().xy();
    if (PlayButton) clickListener = PlayButton->OnClick.AddListener([this] { Celebrate(); });
    MakeChime();
    StartEnergy();
    EnsureScratchTexture();
}

void DemoController::ReportMissing() {
    std::string missing;
    auto check = [&missing](bool present, const char* name) {
        if (present) return;
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    check(static_cast<bool>(PlayButton), "PlayButton");
    check(static_cast<bool>(Badge), "Badge");
    check(static_cast<bool>(ChimeSource), "ChimeSource");
    check(static_cast<bool>(EnergyBar), "EnergyBar");
    check(static_cast<bool>(ScratchCover), "ScratchCover");
    check(static_cast<bool>(ScratchLine), "ScratchLine");
    check(static_cast<bool>(ScratchCamera), "ScratchCamera");
    if (missing.empty()) return;
    log::Error("DemoController '" + GetGameObject().Name + "': no " + missing +
               "; those parts of the demo stay still");
}

void DemoController::MakeChime() {
    audio::AudioSystem* audio = GetWorld().GetService<audio::AudioSystem>();
    if (!audio || !ChimeSource) return;
    std::vector<float> samples = SynthesiseChime(kChimeRate);
    ChimeSource->SetClip(audio->CreateClip("Demo/Chime", samples, kChimeRate));
}

void DemoController::StartEnergy() {
    if (!EnergyBar) return;
    EnergyBar->SetFillAmount(EnergyRange.x);
    ui::FillAmount(*EnergyBar, EnergyRange.y, EnergySeconds)
        .SetEase(tween::Ease::InOutSine)
        .SetLoops(-1, tween::LoopType::Yoyo);
    WriteEnergyLabel();
}

void DemoController::WriteEnergyLabel() {
    if (!EnergyBar || !EnergyLabel) return;
    int percent = static_cast<int>(std::lround(EnergyBar->FillAmount() * 100));
    if (percent == lastPercent) return;
    lastPercent = percent;
    EnergyLabel->Value = std::to_string(percent) + "%";
}

void DemoController::EnsureScratchTexture() {
    if (!ScratchCamera) return;
    render::Renderer* renderer = render::FindRenderer(GetWorld());
    if (!renderer) return;
    // The texture stands for the screen pixel for pixel, so a window that changes size needs a
    // new one; otherwise the stroke would land off its mark on the cover.
    Screen screen = Screen::Of(GetWorld());
    if (scratchTexture && renderer->IsLive(scratchTexture) && screen.Width == textureWidth &&
        screen.Height == textureHeight) {
        return;
    }
    if (scratchTexture) renderer->DestroyTexture(scratchTexture);
    scratchTexture = render::CreateRenderTexture(GetWorld(), {screen.Width, screen.Height});
    textureWidth = screen.Width;
    textureHeight = screen.Height;
    ScratchCamera->TargetTexture = scratchTexture.ToInt();
    ScratchCamera->SetTargetSize(screen.Width, screen.Height);
}

void DemoController::Update() {
    EnsureScratchTexture();
    // The cover's place in the world is known once its canvas has been laid out, which the
    // event system's pass has done by the first Update.
    if (scriptedStroke.empty()) BuildScriptedStroke();
    GrowScriptedStroke();
    FollowPointer();
}

void DemoController::LateUpdate() {
    // After the frame's tweens, so the label reads what the bar shows.
    WriteEnergyLabel();
}

void DemoController::BuildScriptedStroke() {
    if (!ScratchCover || ScratchZigZag.size() < 2) return;
    const Transform& cover = ScratchCover->GetTransform();
    Rect r = cover.LocalRect();
    for (Vec2 p : ScratchZigZag) {
        Vec3 local{r.x + p.x * r.width, r.y + p.y * r.height, 0};
        Vec3 world = cover.TransformPoint(local);
        scriptedStroke.push_back({world.x, world.y, 0});
    }
}

void DemoController::GrowScriptedStroke() {
    if (!ScratchLine || scriptedStroke.size() < 2 || scratchTime >= ScratchSeconds) return;
    scratchTime += GetWorld().GetTime().DeltaTime;
    float reach = ScratchSeconds > 0 ? Clamp01(scratchTime / ScratchSeconds) : 1.0f;
    float left = reach * PathLength(scriptedStroke);
    std::vector<Vec3> shown{scriptedStroke.front()};
    for (size_t i = 1; i < scriptedStroke.size() && left > 0; ++i) {
        Vec3 a = scriptedStroke[i - 1], b = scriptedStroke[i];
        float segment = Vec3::Distance(a, b);
        if (segment <= left) {
            shown.push_back(b);
        } else {
            shown.push_back(Vec3::Lerp(a, b, left / segment));
        }
        left -= segment;
    }
    ScratchLine->SetPositions(shown);
}

void DemoController::FollowPointer() {
    PointerInput* pointer = GetWorld().GetService<PointerInput>();
    Camera* camera = Camera::Main(GetWorld());
    if (!pointer || !camera || !ScratchCover || !ScratchLine) return;
    Vec3 at = camera->ScreenToWorldPoint(Vec3(pointer->Position()));
    at.z = 0;
    size_t points = ScratchLine->Points.size();
    for (const auto& stroke : userStrokes) {
        if (stroke) points += stroke->Points.size();
    }
    if (pointer->PressedThisFrame() && ScratchCover->IsActiveAndEnabled() &&
        ScratchCover->ContainsScreenPoint(pointer->Position()) && points < kMaxScratchPoints) {
        // Each press is a stroke of its own: one line through every press would also scratch
        // the straight jumps between them.
        GameObject& strokes = ScratchLine->GetGameObject();
        GameObject& object =
            GetWorld().CreateObject("Scratch " + std::to_string(userStrokes.size() + 1), &strokes);
        object.Layer = strokes.Layer;
        render::LineRenderer& stroke = object.AddComponent<render::LineRenderer>();
        stroke.Width = ScratchLine->Width;
        stroke.Color = ScratchLine->Color;
        stroke.Join = ScratchLine->Join;
        stroke.Cap = ScratchLine->Cap;
        stroke.UseWorldSpace = true;
        stroke.AddPosition(at);
        userStrokes.emplace_back(&stroke);
        scratching = true;
    } else if (scratching && pointer->Held() && !userStrokes.empty() &&
               points < kMaxScratchPoints) {
        if (render::LineRenderer* stroke = userStrokes.back().Get()) AddScratchPoint(*stroke, at);
    }
    if (!pointer->Held()) scratching = false;
}

void DemoController::AddScratchPoint(render::LineRenderer& stroke, Vec3 at) {
    std::vector<Vec3>& p = stroke.Points;
    if (Vec3::Distance(p.back(), at) < kMinScratchStep) return;
    // A drag that keeps its direction moves the stroke's end instead of adding a corner: fewer
    // points to stroke every frame, and no joins for the software rasteriser to crack open.
    if (p.size() >= 2) {
        Vec2 a = p[p.size() - 2].xy(), b = p.back().xy(), c = at.xy();
        Vec2 ac = c - a;
        float length = ac.Length();
        float offLine = length > 0 ? std::fabs(ac.x * (b - a).y - ac.y * (b - a).x) / length : 0;
        if (offLine < kStraightTolerance && Vec2::Dot(b - a, c - b) > 0) {
            p.back() = at;
            return;
        }
    }
    stroke.AddPosition(at);
}

void DemoController::Celebrate() {
    ++celebrations;
    if (ChimeSource && ChimeSource->Clip()) ChimeSource->PlayOneShot(ChimeSource->Clip());
    for (const auto& burst : Bursts) {
        if (burst) burst->Play();
    }
    if (!Badge) return;
    if (flight.IsActive()) flight.Kill();

    ui::Image& badge = *Badge;
    Transform& t = badge.GetTransform();
    float z = t.LocalPosition().z;
    t.SetLocalPosition({badgeHome.x, badgeHome.y, z});
    t.SetLocalScale(Vec3::One());
    badge.Color.a = 1;
    std::vector<Vec3> waypoints;
    for (Vec2 p : BadgePath) waypoints.push_back({p.x, p.y, z});

    tween::PathOptions curve;
    curve.Type = tween::PathType::CatmullRom;
    const float fadeSeconds = 0.3f, popSeconds = 0.45f;
    flight = tween::CreateSequence(GetWorld());
    flight.SetTarget(t)
        .Append(
            tween::LocalPath(t, waypoints, FlightSeconds, curve).SetEase(tween::Ease::InOutSine))
        .Join(tween::Scale(t, FlightScale, FlightSeconds * 0.5f).SetEase(tween::Ease::OutBack))
        // At the far end it swells and fades like a popped bubble ...
        .Append(ui::Fade(badge, 0, fadeSeconds))
        .Join(tween::Scale(t, FlightScale * 1.3f, fadeSeconds).SetEase(tween::Ease::OutQuad))
        // ... and grows back at home, overshooting a little so the eye catches it.
        .AppendCallback([&t, z, home = badgeHome] {
            t.SetLocalPosition({home.x, home.y, z});
            t.SetLocalScale({0.01f, 0.01f, 1});
        })
        .Append(tween::Scale(t, 1, popSeconds).SetEase(tween::Ease::OutBack))
        .Join(ui::Fade(badge, 1, popSeconds * 0.5f));
}

void DemoController::OnDestroy() {
    // The flight's callback holds the badge, not this controller, but a flight outliving the
    // demo would still move a badge nobody conducts any more.
    if (flight.IsActive()) flight.Kill();
    if (PlayButton && clickListener) PlayButton->OnClick.RemoveListener(clickListener);
    render::Renderer* renderer = render::FindRenderer(GetWorld());
    if (renderer && scratchTexture) renderer->DestroyTexture(scratchTexture);
    if (ScratchCamera) ScratchCamera->TargetTexture = 0;
}

}  // namespace aha::app

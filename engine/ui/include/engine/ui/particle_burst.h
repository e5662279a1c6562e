#pragma once
// A burst of particles drawn in the canvas: Play() throws Count particles out at once from the
// object's pivot, each with its own lifetime, speed, direction and spin drawn from the World's
// random source, so a seeded run repeats exactly. They fall under Gravity, blend from the start
// to the end colour and size over their life, and disappear at its end.
//
// Units are the canvas's: positions and sizes in canvas units (in this object's local space, so
// the burst moves with its object), speeds in units per second, gravity in units per second².
// Angles are degrees, 0 pointing right and 90 up. Time is the World's scaled delta unless
// UseUnscaledTime. Particles do not catch the pointer (RaycastTarget off by default).

#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/ui/graphic.h"

namespace aha::ui {

enum class ParticleShape { Circle, Square, Star };

struct Particle {
    Vec2 Position;           // local canvas units from the pivot
    Vec2 Velocity;           // units per second
    float Rotation = 0;      // degrees
    float AngularSpeed = 0;  // degrees per second
    float Age = 0;           // seconds since the burst
    float Lifetime = 1;      // seconds

    float Progress() const { return Lifetime > 0 ? Clamp01(Age / Lifetime) : 1; }
};

class ParticleBurst final : public Graphic {
    AHA_COMPONENT(ParticleBurst)
public:
    ParticleBurst() { RaycastTarget = false; }

    int Count = 20;
    Vec2 Lifetime{0.6f, 1.0f};  // seconds, min..max
    Vec2 Speed{300, 600};       // canvas units per second, min..max
    float Direction = 90;       // centre of the spread, degrees
    float SpreadAngle = 360;    // full width of the cone, degrees
    Vec2 Gravity{0, -1500};     // canvas units per second²
    aha::Color StartColor = aha::Color::White();
    aha::Color EndColor{1, 1, 1, 0};
    float StartSize = 24;  // canvas units, diameter (circle) or width (square, star)
    float EndSize = 8;
    Vec2 AngularSpeed{0, 0};  // degrees per second, min..max
    ParticleShape Shape = ParticleShape::Circle;
    bool PlayOnEnable = true;
    bool UseUnscaledTime = false;

    void Visit(FieldVisitor& v) override;

    // Restarts the burst from the start: the live particles vanish and Count new ones leave.
    void Play();
    // Removes every particle at once.
    void Clear();
    // True while any particle of the last burst is alive.
    bool IsPlaying() const { return !particles.empty(); }
    const std::vector<Particle>& Particles() const { return particles; }
    // Advances the particles by `dt` seconds (the frame does this in Update).
    void Simulate(float dt);

    // Appends every live particle's shape to `mesh` (local units, colours baked in, Color and
    // Tint applied). `pixelsPerUnit` chooses how round the circles are.
    void AppendMesh(render::Mesh& mesh, float pixelsPerUnit) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void DrawGraphic(render::DrawContext& context) override;

private:
    std::vector<Particle> particles;
};

}  // namespace aha::ui

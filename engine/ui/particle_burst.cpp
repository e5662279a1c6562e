/*
 * Simulates a one-shot burst on the CPU and draws it as a single mesh. Play() fills the particle
 * list, Update() passes the frame's delta to Simulate(), which moves the particles and removes the
 * expired ones, and DrawGraphic() rebuilds the mesh from those left. Particles store only their
 * motion and age; size and colour are worked out from the age at draw time, so changing those
 * fields affects a burst already in flight.
 */
#include "engine/ui/particle_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/draw_context.h"
#include "engine/render/shapes.h"
#include "enum_field.h"

namespace aha::ui {

void ParticleBurst::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v("Count", Count);
    v("Lifetime", Lifetime);
    v("Speed", Speed);
    v("Direction", Direction);
    v("SpreadAngle", SpreadAngle);
    v("Gravity", Gravity);
    v("StartColor", StartColor);
    v("EndColor", EndColor);
    v("StartSize", StartSize);
    v("EndSize", EndSize);
    v("AngularSpeed", AngularSpeed);
    v("Shape", Shape);
    v("PlayOnEnable", PlayOnEnable);
    v("UseUnscaledTime", UseUnscaledTime);
}

namespace {

// A range whose ends came in swapped is still a range.
float FromRange(Random& random, Vec2 range) {
    float lo = std::min(range.x, range.y), hi = std::max(range.x, range.y);
    return random.Range(lo, hi);
}

}  // namespace

void ParticleBurst::Play() {
    particles.clear();
    int count = Count;
    if (count < 0 || count > 10000) {
        log::Error("ParticleBurst '" + GetGameObject().Name + "': Count " + std::to_string(count) +
                   " is outside 0..10000; clamped");
        // Only the local copy is clamped; the Count field keeps its value, so the error is logged
        // again at each Play().
        count = std::clamp(count, 0, 10000);
    }
    Random& random = GetWorld().GetRandom();
    particles.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The cone is centred on Direction: with Direction 90, SpreadAngle 60 and a random value
        // of 0.25, the angle is 90 - 0.25 * 60 = 75 degrees.
        Particle p;
        // Each particle draws its values in a fixed order, so one seed gives one burst.
        float angle = Direction + (random.Value() - 0.5f) * SpreadAngle;
        float speed = FromRange(random, Speed);
        p.Lifetime = std::max(0.0f, FromRange(random, Lifetime));
        p.AngularSpeed = FromRange(random, AngularSpeed);
        p.Rotation = random.Range(0.0f, 360.0f);
        float rad = angle * kDegToRad;
        p.Velocity = {std::cos(rad) * speed, std::sin(rad) * speed};
        // A particle with no lifetime is dropped only after all its draws, so it uses up as many
        // random values as the others and those after it stay the same.
        if (p.Lifetime > 0) particles.push_back(p);
    }
}

void ParticleBurst::Clear() {
    particles.clear();
}

void ParticleBurst::Simulate(float dt) {
    // A zero delta, as when scaled time stands still, leaves the burst frozen as it is.
    if (dt <= 0) return;
    for (Particle& p : particles) {
        p.Age += dt;
        // Semi-implicit Euler: velocity first, so a fixed step gives the same arc every run.
        p.Velocity += Gravity * dt;
        // Uses the velocity just updated: rising at 300 under gravity -1500 with a step of 0.02 s,
        // the speed becomes 270 and the particle climbs 5.4 units.
        p.Position += p.Velocity * dt;
        p.Rotation += p.AngularSpeed * dt;
    }
    // Removal comes after the ages advance, so whatever is left to draw has a progress below 1.
    // The survivors keep their order, and so their place in the mesh.
    std::erase_if(particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
}

void ParticleBurst::Awake() {
    CheckEnumField(Shape, 3, ParticleShape::Circle, kTypeName, GetGameObject(), "Shape",
                   "0 Circle, 1 Square, 2 Star");
}

void ParticleBurst::OnEnable() {
    // Play() clears the list first, so enabling the object again restarts the burst instead of
    // adding to it.
    if (PlayOnEnable) Play();
}

void ParticleBurst::Update() {
    const Time& time = GetWorld().GetTime();
    Simulate(UseUnscaledTime ? time.UnscaledDeltaTime : time.DeltaTime);
}

namespace {

// Adds one centre vertex and `count` rim vertices, then one triangle per rim edge. The outline
// must be visible from its centre, or the triangles would overlap or spill outside it.
void AppendRotatedPolygonFan(render::Mesh& mesh, Vec2 centre, const Vec2* outline, int count,
                             float rotationDeg, float scale, aha::Color color) {
    float r = rotationDeg * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    // Indices are offset by the vertices already there, because all the particles of a burst share
    // one mesh.
    int base = static_cast<int>(mesh.Vertices.size());
    mesh.Vertices.push_back({centre, color, {0.5f, 0.5f}});
    for (int i = 0; i < count; ++i) {
        Vec2 o = outline[i] * scale;
        Vec2 p{centre.x + o.x * cs - o.y * sn, centre.y + o.x * sn + o.y * cs};
        // The uv comes from the outline before scaling and rotation, so it turns with the shape
        // and stays within 0..1.
        mesh.Vertices.push_back({p, color, {outline[i].x + 0.5f, outline[i].y + 0.5f}});
    }
    for (int i = 0; i < count; ++i) {
        // The modulo closes the fan: for a square with base 0, the last triangle is 0, 4, 1.
        mesh.Indices.insert(mesh.Indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % count});
    }
}

// Unit outlines (width 1, centred): a square and a five-pointed star, whose fan from the centre
// is exact because every point of a star sees its centre.
struct Outlines {
    Vec2 Square[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    Vec2 Star[10];
    Outlines() {
        for (int i = 0; i < 10; ++i) {
            // Even points are the tips and odd ones the notches. Starting at 90 degrees puts the
            // first tip straight up, the next notch is at 126, and so on counter-clockwise.
            float radius = i % 2 == 0 ? 0.5f : 0.2f;
            float a = (90 + i * 36) * kDegToRad;
            Star[i] = {std::cos(a) * radius, std::sin(a) * radius};
        }
    }
};

}  // namespace

void ParticleBurst::AppendMesh(render::Mesh& mesh, float pixelsPerUnit) const {
    static const Outlines kOutlines;
    aha::Color tint = DrawColor();
    for (const Particle& p : particles) {
        float t = p.Progress();
        // With the default sizes, a particle halfway through its life is 16 units wide. A size
        // that reaches zero or below is skipped, so a negative EndSize makes particles vanish
        // early rather than turn inside out.
        float size = std::max(0.0f, Lerp(StartSize, EndSize, t));
        if (size <= 0) continue;
        aha::Color c = aha::Color::Lerp(StartColor, EndColor, t);
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        switch (Shape) {
            case ParticleShape::Square:
                AppendRotatedPolygonFan(mesh, p.Position, kOutlines.Square, 4, p.Rotation, size, c);
                break;
            case ParticleShape::Star:
                AppendRotatedPolygonFan(mesh, p.Position, kOutlines.Star, 10, p.Rotation, size, c);
                break;
            case ParticleShape::Circle:
            default: {
                // The segment count follows the radius in pixels: size 24 at 2 pixels per unit
                // asks for a circle of radius 24 pixels.
                int segments = render::CircleSegments(size * 0.5f * pixelsPerUnit);
                render::AppendEllipse(mesh, p.Position, {size * 0.5f, size * 0.5f}, segments, c);
                break;
            }
        }
    }
}

void ParticleBurst::DrawGraphic(render::DrawContext& context) {
    if (particles.empty()) return;
    render::Mesh mesh;
    AppendMesh(mesh, context.PixelsPerUnit(GetTransform()));
    context.DrawMesh(mesh, GetTransform());
}

}  // namespace aha::ui

/*
 * Gives tests a ready set of components whose Visit methods pass each field's name, with a
 * reference to the field, to a FieldVisitor, so one method serves both reading values out and
 * writing them in. Derived kinds pass on their base's fields as well as their own. Separately, the
 * hook recorder appends to one list shared by all its instances, so the order of calls across
 * several objects can be compared. A registry learns the concrete kinds through one registration
 * call.
 */
#pragma once
// Small components for the template tests, covering every field kind the format supports, an
// abstract base with two kinds under it, and a recorder of life-cycle hooks.

#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace aha::test {

enum class Mood { Calm, Angry, Sleepy };

// A plain struct rather than a component: its own Visit lets it be nested as a single record or as
// a list element, and its Marker puts an object reference inside that record.
struct Spot {
    Vec2 At;
    int Weight = 1;
    Handle<GameObject> Marker;
    void Visit(FieldVisitor& v) {
        v("At", At);
        v("Weight", Weight);
        v("Marker", Marker);
    }
};

class Zone : public Component {
    AHA_ABSTRACT_COMPONENT(Zone)
public:
    float Radius = 1;
    void Visit(FieldVisitor& v) override { v("Radius", Radius); }
};

class RoundZone final : public Zone {
    AHA_COMPONENT(RoundZone)
public:
    int Sides = 0;
    void Visit(FieldVisitor& v) override {
        // The base goes first, so Radius comes before Sides; without this call Radius would not
        // reach the visitor.
        Zone::Visit(v);
        v("Sides", Sides);
    }
};

// Adds no fields and inherits Visit, so a visitor sees Radius alone.
class SquareZone final : public Zone {
    AHA_COMPONENT(SquareZone)
};

class Everything final : public Component {
    AHA_COMPONENT(Everything)
public:
    bool Flag = false;
    // Several defaults here are neither zero nor empty, so a field left untouched can be told from
    // one that was set to zero or cleared.
    int Count = 7;
    float Speed = 1.5f;
    std::string Label = "default";
    Vec2 Offset{9, 9};
    Vec3 Point{9, 9, 9};
    Color Tint = Color::White();
    Mood Feeling = Mood::Calm;
    Handle<GameObject> Target;
    Handle<Transform> Anchor;
    Handle<Zone> MainZone;
    Handle<RoundZone> Round;
    Handle<Everything> Peer;
    std::vector<Handle<Zone>> Zones;
    std::vector<int> Steps{100};
    std::vector<Vec2> Path;
    std::vector<bool> Toggles;
    std::vector<std::string> Names;
    std::vector<Color> Palette;
    Spot Home;
    // Starts with one element (At 8,8, Weight 4, no Marker), which shows whether loading a list
    // replaces the default contents or adds to them.
    std::vector<Spot> Spots{Spot{{8, 8}, 4, {}}};

    void Visit(FieldVisitor& v) override {
        v("Flag", Flag);
        v("Count", Count);
        v("Speed", Speed);
        v("Label", Label);
        v("Offset", Offset);
        v("Point", Point);
        v("Tint", Tint);
        v("Feeling", Feeling);
        v("Target", Target);
        v("Anchor", Anchor);
        v("MainZone", MainZone);
        v("Round", Round);
        v("Peer", Peer);
        v("Zones", Zones);
        v("Steps", Steps);
        v("Path", Path);
        v("Toggles", Toggles);
        v("Names", Names);
        v("Palette", Palette);
        v("Home", Home);
        v("Spots", Spots);
    }
};

// Writes "<object name>.<hook>" into Lines() for every hook it receives.
class HookRecorder final : public Component {
    AHA_COMPONENT(HookRecorder)
public:
    // The list lives as long as the process and nothing here empties it, so lines from an earlier
    // test remain until a caller clears it through the returned reference.
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { Lines().push_back(GetGameObject().Name + "." + hook); }
};

// Zone is left out because it is abstract; only kinds that can be created are registered.
inline void RegisterTestComponents(ComponentRegistry& registry) {
    registry.Register<Everything>();
    registry.Register<RoundZone>();
    registry.Register<SquareZone>();
    registry.Register<HookRecorder>();
}

inline int CountObjects(const World& world) {
    int n = 0;
    world.ForEachObject([&](GameObject&) { ++n; });
    return n;
}

}  // namespace aha::test

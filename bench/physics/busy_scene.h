#pragma once
// 1,000 colliders laid out like a busy level: boxes, circles and concave polygons on rect objects
// five levels under a canvas-scaled root, ten under each zone, on layers 6..10, plus 256 probe
// points over the screen. Shared by the physics benchmarks and the measuring program.

#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/polygon_collider_2d.h"

namespace aha::physics {

struct BusyScene {
    static constexpr int kColliders = 1000;
    static constexpr float kUnit = 10.0f / 1920;  // world units per canvas unit

    World world;
    std::vector<GameObject*> objects;
    std::vector<Vec2> probes;

    BusyScene() {
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.GetTransform().MakeRect();
        canvas.GetTransform().SetSizeDelta({1080, 1920});
        canvas.GetTransform().SetLocalScale({kUnit, kUnit, 1});
        // The depth of a level's items in the game: canvas → layer → screen → level → zone → item.
        GameObject* level = &canvas;
        for (const char* name : {"Menu", "Gameplay", "Level"}) {
            level = &world.CreateObject(name, level);
            level->GetTransform().MakeRect();
            level->GetTransform().SetAnchorMin({0, 0});
            level->GetTransform().SetAnchorMax({1, 1});
            level->GetTransform().SetSizeDelta({0, 0});
        }
        Random& random = world.GetRandom();
        GameObject* group = nullptr;
        for (int i = 0; i < kColliders; ++i) {
            if (i % 10 == 0) {
                group = &world.CreateObject("zone", level);
                group->GetTransform().MakeRect();
            }
            GameObject& o = world.CreateObject("item", group);
            o.GetTransform().MakeRect();
            o.GetTransform().SetAnchoredPosition(
                {random.Range(-540.0f, 540.0f), random.Range(-960.0f, 960.0f)});
            o.GetTransform().SetLocalRotation(random.Range(0.0f, 360.0f));
            o.Layer = random.Range(6, 11);
            switch (i % 3) {
                case 0:
                    o.AddComponent<BoxCollider2D>(
                        Vec2{random.Range(20.0f, 120.0f), random.Range(20.0f, 120.0f)});
                    break;
                case 1:
                    o.AddComponent<CircleCollider2D>(random.Range(10.0f, 60.0f));
                    break;
                case 2:
                    o.AddComponent<PolygonCollider2D>(std::vector<Vec2>{
                        {-40, -40}, {40, -40}, {40, 40}, {0, 0}, {-40, 40}});  // concave
                    break;
            }
            objects.push_back(&o);
        }
        for (int i = 0; i < 256; ++i)
            probes.push_back({random.Range(-2.8f, 2.8f), random.Range(-5.0f, 5.0f)});
    }
};

}  // namespace aha::physics

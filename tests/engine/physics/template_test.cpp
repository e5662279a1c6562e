// Colliders built from a template: registered types, fields through Visit, layers by name.

#include <gtest/gtest.h>

#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/assets/template_loader.h"
#include "engine/core/log.h"
#include "engine/physics/physics_components.h"
#include "tests/engine/assets/temp_assets.h"
#include "tests/engine/physics/physics_test_scene.h"

namespace aha::physics::test {
namespace {

// Laid out so that hand-picked points tell the shapes apart. The box covers x 0 to 2 and y 0 to 1
// (centre 1,0 plus offset 0,0.5), the circle sits in its middle, and the polygon is a 2 by 2
// square with a notch cut from the top down to 1,1. One layer is given by number, the others by
// name.
constexpr const char* kLevel = R"({
  "objects": [{
    "name": "level",
    "children": [
      { "name": "area", "layer": "PassBox", "transform": { "position": [1, 0] },
        "components": [{ "type": "BoxCollider2D", "fields": { "Size": [2, 1], "Offset": [0, 0.5] } }] },
      { "name": "check", "layer": "PassPoint", "transform": { "position": [1, 0.5] },
        "components": [{ "type": "CircleCollider2D", "fields": { "Radius": 0.25, "IsTrigger": true } }] },
      { "name": "zone", "layer": 8,
        "components": [{ "type": "PolygonCollider2D",
                         "fields": { "Points": [[0, 0], [2, 0], [2, 2], [1, 1], [0, 2]] } }] },
      { "name": "off", "layer": "PassBox",
        "components": [{ "type": "BoxCollider2D", "enabled": false, "fields": { "Size": [9, 9] } }] }
    ]
  }]
})";

TEST(PhysicsTemplates, CollidersLoadWithTheirFieldsAndNamedLayers) {
    aha::test::TempAssets assets;
    assets.Write("Levels/Colliders.json", kLevel);
    ComponentRegistry registry;
    RegisterPhysicsComponents(registry);
    Resources resources(assets.Root());
    TemplateOptions options;
    options.Layers = TemplateLayerNames();
    TemplateLoader loader(registry, resources, options);
    World world;
    LogCapture log;
    ASSERT_NE(loader.Instantiate(world, "Levels/Colliders"), nullptr);
    // The capture starts before Instantiate, so a complaint about a type, field or layer while
    // loading would show up here.
    EXPECT_TRUE(log.Lines().empty());
    PhysicsWorld& physics = PhysicsWorld::Of(world);

    // The point lies in all three enabled shapes. The expected order is the reverse of the
    // template's, and the list is compared in order.
    EXPECT_EQ(Names(physics.OverlapPoint({1, 0.5f}, LayerMask("PassBox", "PassPoint", "Zone"))),
              (Strings{"zone", "check", "area"}));
    EXPECT_EQ(Names(physics.OverlapPoint({1.9f, 0.9f}, LayerMask("PassBox"))), Strings{"area"});
    // Without the offset the box would span y -0.5 to 0.5 and be hit.
    EXPECT_EQ(Names(physics.OverlapPoint({1, -0.1f})), Strings{}) << "the box is offset up";
    // A convex hull of the points would contain this one; the real outline ends at y 1 where x is
    // 1.
    EXPECT_EQ(Names(physics.OverlapPoint({1, 1.5f})), Strings{}) << "in the notch of the outline";
    // At x 1.9 the notch edge is at y 1.9, so 1.5 is inside the polygon but above the box.
    EXPECT_EQ(Names(physics.OverlapPoint({1.9f, 1.5f})), Strings{"zone"});
    EXPECT_EQ(Names(physics.OverlapPoint({0.05f, 1.9f}, LayerMask("Zone"))), Strings{"zone"});
    EXPECT_TRUE(world.Find("check")->GetComponent<CircleCollider2D>()->IsTrigger);
    // A 9 by 9 box around the origin reaches 4.5 each way and would cover this point if it were
    // enabled.
    EXPECT_EQ(Names(physics.OverlapPoint({-3, 3})), Strings{}) << "the disabled collider stays out";
}

TEST(PhysicsTemplates, TheLoaderTakesThePhysicsLayerTable) {
    std::vector<aha::LayerName> names = TemplateLayerNames();
    ASSERT_EQ(names.size(), 10u);
    for (const aha::LayerName& layer : names)
        EXPECT_EQ(LayerIndex(layer.Name), layer.Index) << layer.Name;
    std::vector<aha::LayerName> loaderDefault = DefaultLayerNames();
    ASSERT_EQ(loaderDefault.size(), names.size()) << "the loader's stand-in table matches ours";
    // Compared by position, so both tables must also agree on order.
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(loaderDefault[i].Name, names[i].Name);
        EXPECT_EQ(loaderDefault[i].Index, names[i].Index);
    }
}

}  // namespace
}  // namespace aha::physics::test

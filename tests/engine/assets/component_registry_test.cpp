/*
 * Checks the registry that turns a type name into a new component. The tests fill a fresh
 * registry, through the shared helper or with a hand-written factory, then ask for kinds by name
 * and look at what comes back. Nothing carries over between tests, since each one builds its own
 * registry.
 */
#include <gtest/gtest.h>

#include "engine/assets/component_registry.h"
#include "test_components.h"

namespace aha {
namespace {

TEST(ComponentRegistry, CreatesRegisteredTypesByNameAndNothingElse) {
    ComponentRegistry registry;
    test::RegisterTestComponents(registry);
    EXPECT_TRUE(registry.Has("RoundZone"));
    EXPECT_FALSE(registry.Has("Zone")) << "abstract bases are field types, not registered kinds";
    EXPECT_FALSE(registry.Has("roundzone")) << "names are case-sensitive";

    std::unique_ptr<Component> made = registry.Create("RoundZone");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<test::RoundZone*>(made.get()), nullptr);
    EXPECT_STREQ(made->TypeName(), "RoundZone");
    // The first component is still held by `made` while the temporary exists, so equal addresses
    // could not come from reused memory.
    EXPECT_NE(registry.Create("RoundZone").get(), made.get()) << "a new component each time";
    EXPECT_EQ(registry.Create("Nope"), nullptr);
}

TEST(ComponentRegistry, ListsNamesSortedAndIgnoresARepeatedRegistration) {
    ComponentRegistry registry;
    test::RegisterTestComponents(registry);
    test::RegisterTestComponents(registry);  // two modules sharing a type register it twice
    EXPECT_EQ(registry.Names(),
              (std::vector<std::string>{"Everything", "HookRecorder", "RoundZone", "SquareZone"}));
    EXPECT_EQ(registry.Size(), 4u);
}

class Tuned final : public Component {
    AHA_COMPONENT(Tuned)
public:
    explicit Tuned(int v) : Value(v) {}
    int Value;
};

TEST(ComponentRegistry, TakesAFactoryForComponentsWithConstructorArguments) {
    ComponentRegistry registry;
    // The lambda supplies the 7, because Tuned has no default constructor that a registry could
    // call by itself.
    registry.Register(Tuned::kTypeName, typeid(Tuned), [] { return std::make_unique<Tuned>(7); });
    auto made = registry.Create("Tuned");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<Tuned&>(*made).Value, 7);
}

}  // namespace
}  // namespace aha

/*
 * Checks how single-instance managers behave across Worlds and within one, for three forms: first
 * created wins, last created wins, and the Singleton base. Spawn puts one of each on a shared
 * root, so a first-wins copy that destroys its root takes the other two with it. Ins() names no
 * World: during a frame it answers for the World being stepped, which is why FirstWins records it
 * in Update, and outside a frame for the latest World.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "game/flow/single_instance.h"

namespace aha::game {
namespace {

// One manager of each single-instance form; each notes what Ins() answered in its Update.
class FirstWins final : public Component {
    AHA_COMPONENT(FirstWins)
public:
    FirstWins* Seen = nullptr;

protected:
    void Awake() override { SingleInstance<FirstWins>::RegisterFirst(this); }
    void OnDestroy() override { SingleInstance<FirstWins>::Unregister(this); }
    void Update() override { Seen = SingleInstance<FirstWins>::Ins(); }
};

class LastWins final : public Component {
    AHA_COMPONENT(LastWins)
protected:
    void Awake() override { SingleInstance<LastWins>::Register(this); }
    void OnDestroy() override { SingleInstance<LastWins>::Unregister(this); }
};

// Has no Awake or OnDestroy of its own; the Singleton base does the registering.
class Generic final : public Singleton<Generic> {
    AHA_COMPONENT(Generic)
};

struct Managers {
    FirstWins* First;
    LastWins* Last;
    Generic* Single;
};

// The pointers are raw and dangle once the root is destroyed, so tests that expect this keep a
// Handle as well.
Managers Spawn(World& world, const char* name) {
    GameObject& root = world.CreateObject(name);
    return {&root.AddComponent<FirstWins>(), &root.AddComponent<LastWins>(),
            &root.AddComponent<Generic>()};
}

// Two live Worlds (two rigs, a tool beside the game) once shared one process-wide slot: the
// second World's first-wins manager destroyed itself, and Ins() answered the other World's.
TEST(SingleInstance, EachWorldKeepsItsOwnInstances) {
    World a;
    Managers inA = Spawn(a, "a");
    auto b = std::make_unique<World>();
    Managers inB = Spawn(*b, "b");
    Handle<FirstWins> firstB(inB.First);
    a.Step(1.0f / 60);
    b->Step(1.0f / 60);
    ASSERT_TRUE(firstB) << "the second World's manager survives";
    EXPECT_EQ(inA.First->Seen, inA.First);
    EXPECT_EQ(inB.First->Seen, inB.First);
    EXPECT_EQ(SingleInstance<LastWins>::In(a), inA.Last);
    EXPECT_EQ(SingleInstance<LastWins>::In(*b), inB.Last);
    EXPECT_EQ(Generic::Ins(), inB.Single) << "outside any frame: the latest World";

    // With b gone, a is the latest World left, so Ins() outside a frame must fall back to its
    // instances.
    b.reset();
    a.Step(1.0f / 60);
    EXPECT_EQ(inA.First->Seen, inA.First) << "tearing one World down leaves the other's alone";
    EXPECT_EQ(Generic::Ins(), inA.Single);
    EXPECT_EQ(SingleInstance<LastWins>::Ins(), inA.Last);
}

TEST(SingleInstance, InsideOneWorldTheThreeFormsKeepTheirRules) {
    World world;
    Managers first = Spawn(world, "first");
    Handle<GameObject> secondRoot;
    {
        // The scope keeps second's raw pointers from being used after the step that destroys them;
        // only the handle leaves it.
        Managers second = Spawn(world, "second");
        secondRoot = Handle<GameObject>(&second.First->GetGameObject());
        EXPECT_EQ(SingleInstance<LastWins>::Ins(), second.Last) << "last created wins";
        EXPECT_EQ(Generic::Ins(), second.Single);
    }
    world.Step(1.0f / 60);
    EXPECT_FALSE(secondRoot) << "a later first-wins copy destroys its own root";
    EXPECT_EQ(SingleInstance<FirstWins>::Ins(), first.First);
    // The slot is not handed back to first.Last, although that instance is still alive.
    EXPECT_EQ(SingleInstance<LastWins>::Ins(), nullptr) << "the destroyed one reads as none";
    world.UnloadScene();
    EXPECT_EQ(SingleInstance<FirstWins>::Ins(), first.First) << "survives scene loads";
}

}  // namespace
}  // namespace aha::game

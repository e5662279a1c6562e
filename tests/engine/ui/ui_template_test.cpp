/*
 * Loads a card from a template in the test fixtures and compares its components with the expected
 * values, then clicks its button to show that the parts work together. Component types are
 * registered before the loader runs, and the captured log must stay empty, so a complaint during
 * loading fails the test. A second test covers enum numbers that have no name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/assets/template_loader.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "tests/engine/ui/ui_fixture.h"

namespace aha::ui {
namespace {

// Finds a component by a slash-separated path below root. EXPECT is used because the ASSERT macros
// don't compile in a function that returns a value. Callers must pass a path that exists, to an
// object with a T.
template <class T>
T& On(GameObject& root, const char* path) {
    Transform* t = root.GetTransform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    T* c = t ? t->GetGameObject().GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
}

TEST(UiTemplate, EveryFieldLandsWhereTheTemplateSaysAndThePiecesWork) {
    test::UiScene scene;
    Resources resources(std::string(AHA_TEST_FIXTURES) + "/ui");
    ComponentRegistry registry;
    RegisterUiComponents(registry);
    TemplateLoader loader(registry, resources);
    LogCapture log;
    GameObject* card = loader.Instantiate(scene.world, "UI/Card");
    // If loading fails, the first captured log line becomes the failure message.
    ASSERT_NE(card, nullptr) << (log.Lines().empty() ? "" : log.Lines().front().Text);
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(card->GetComponent<Canvas>()->SortingOrder, 2);

    Image& picture = On<Image>(*card, "Picture");
    RawImage& mask = On<RawImage>(*card, "EraseMask");
    EXPECT_EQ(picture.Sprite, "wide.png");
    EXPECT_TRUE(picture.PreserveAspect);
    // 192/255 is about 0.753, and the tolerance is tight enough to reject a plain 0.75.
    EXPECT_NEAR(picture.Color.a, 192 / 255.0f, 1e-4f);
    EXPECT_EQ(picture.Type, ImageType::Filled);
    EXPECT_EQ(picture.FillMethod, FillMethod::Horizontal);
    EXPECT_EQ(picture.FillOrigin, 1);
    EXPECT_FLOAT_EQ(picture.FillAmount(), 0.75f);
    // A reference between two components of the template must arrive as the instance made for this
    // card, even though the mask is disabled.
    EXPECT_EQ(picture.CutOutBy.Get(), &mask);
    EXPECT_FALSE(mask.Enabled());
    EXPECT_EQ(mask.UvRect, (Rect{0.25f, 0, 0.5f, 1}));

    Image& star = On<Image>(*card, "Star");
    EXPECT_EQ(star.Shape, ImageShape::Polygon);
    EXPECT_EQ(star.Points.size(), 3u);
    EXPECT_FALSE(star.RaycastTarget);

    Button& ok = On<Button>(*card, "OkButton");
    EXPECT_NEAR(ok.PressedColor.r, 128 / 255.0f, 1e-4f);
    Text& label = On<Text>(*card, "OkButton/Label");
    EXPECT_EQ(label.Value, "OK");
    EXPECT_EQ(label.Alignment, TextAnchor::MiddleCenter);
    EXPECT_TRUE(label.Bold);

    InputField& field = On<InputField>(*card, "NameField");
    EXPECT_EQ(field.Text(), "Ann");
    EXPECT_EQ(field.CharacterLimit, 12);
    // No frame has run since loading, so the starting text must already have reached the shown
    // text and hidden the placeholder.
    EXPECT_EQ(On<Text>(*card, "NameField/Text").Value, "Ann");
    EXPECT_FALSE(On<Text>(*card, "NameField/Placeholder").Enabled());

    ParticleBurst& confetti = On<ParticleBurst>(*card, "Confetti");
    EXPECT_EQ(confetti.Count, 12);
    EXPECT_EQ(confetti.Shape, ParticleShape::Star);
    EXPECT_FALSE(confetti.IsPlaying());

    int clicks = 0;
    ok.OnClick.AddListener([&] { ++clicks; });
    scene.Frame();
    // Press and release fall in separate frames but make one click.
    scene.Tap(scene.Centre(ok.GetGameObject()));
    EXPECT_EQ(clicks, 1);
}

TEST(UiTemplate, UnknownEnumNumbersAreReportedAndReplaced) {
    test::UiScene scene;
    GameObject& o = scene.world.CreateObject("odd", &scene.canvas->GetGameObject());
    o.SetActive(false);  // Awake waits, as it does for a template under construction
    Image& image = o.AddComponent<Image>();
    image.Shape = static_cast<ImageShape>(9);
    image.FillMethod = static_cast<FillMethod>(-1);
    LogCapture log;
    o.SetActive(true);
    // Activation runs Awake, which puts a known value in place of each bad number; the log message
    // keeps the number that was set.
    EXPECT_EQ(image.Shape, ImageShape::Rectangle);
    EXPECT_EQ(image.FillMethod, FillMethod::Radial360);
    EXPECT_TRUE(log.Contains("Image 'odd': Shape 9 is not one of 0 Rectangle"));
    EXPECT_TRUE(log.Contains("Image 'odd': FillMethod -1 is not one of"));
}

}  // namespace
}  // namespace aha::ui

#pragma once
// A small scene for UI tests: a main camera, a 1080 × 1920 screen, a root canvas, pointer input
// as a World service and the event system; helpers to add rect objects and to press, move and
// release the pointer over them frame by frame.

#include <memory>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/pointer_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace aha::ui::test {

constexpr float kFrame = 1.0f / 60.0f;

class UiScene {
public:
    explicit UiScene(int width = 1080, int height = 1920) {
        SetScreen(width, height);
        GameObject& cam = world.CreateObject("Main Camera");
        cam.GetTransform().SetLocalPosition({0, 0, -10});
        camera = &cam.AddComponent<Camera>();
        camera->IsMain = true;
        GameObject& root = world.CreateObject("Canvas");
        root.GetTransform().MakeRect();
        canvas = &root.AddComponent<Canvas>();
        pointer = &world.SetService(std::make_unique<PointerInput>());
        events = &EventSystem::Install(world);
    }

    void SetScreen(int width, int height) {
        world.SetService(std::make_unique<Screen>(Screen{width, height}));
    }

    // A rect object under `parent` (the canvas when none), laid out as `layout` says.
    GameObject& Rect(const std::string& name, const RectLayout& layout,
                     GameObject* parent = nullptr) {
        GameObject& o = world.CreateObject(name, parent ? parent : &canvas->GetGameObject());
        Transform& t = o.GetTransform();
        t.MakeRect();
        t.SetLayout(layout);
        return o;
    }

    // Where a point of `object`'s local rect space lands on the screen, in pixels.
    Vec2 ScreenPoint(const GameObject& object, Vec2 local = {0, 0}) const {
        Vec3 w = object.GetTransform().TransformPoint(Vec3{local, 0});
        return camera->WorldToScreenPoint(w).xy();
    }
    Vec2 Centre(const GameObject& object) const {
        return ScreenPoint(object, object.GetTransform().LocalRect().Center());
    }

    // One frame: the input's start of frame, then the World's step (event system included).
    void Frame() {
        pointer->BeginFrame();
        world.Step(kFrame);
    }
    void Press(Vec2 screen) {
        pointer->Down(screen);
        Frame();
    }
    void Move(Vec2 screen) {
        pointer->Move(screen);
        Frame();
    }
    void Release(Vec2 screen) {
        pointer->Up(screen);
        Frame();
    }
    void Tap(Vec2 screen) {
        Press(screen);
        Release(screen);
    }

    World world;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    PointerInput* pointer = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace aha::ui::test

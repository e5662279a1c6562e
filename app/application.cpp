#include "app/application.h"

#include "engine/core/log.h"

namespace aha::app {

struct Application::Impl {};

Application::Application(AppOptions opts)
    : options(std::move(opts)), world(std::make_unique<World>(options.Seed)),
      impl(std::make_unique<Impl>()) {}

Application::~Application() = default;

bool Application::Boot() {
    if (OnBooted) OnBooted(*this);
    return true;
}

float Application::FrameDt() {
    if (options.FixedDt > 0) return options.FixedDt;
    return 1.0f / 60.0f;
}

void Application::StepFrame() {
    ++frame;
    world->Step(FrameDt());
    if (OnFrameEnd) OnFrameEnd(*this);
    if (options.Frames > 0 && frame >= options.Frames) quit = true;
}

int Application::Run() {
    while (!quit) StepFrame();
    return exitCode;
}

void Application::Quit(int code) {
    quit = true;
    exitCode = code;
}

}  // namespace aha::app

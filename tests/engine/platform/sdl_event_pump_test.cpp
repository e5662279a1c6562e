// The event pump's back action: Escape and a phone's back key each give one back press; a key
// held down (SDL's repeats) gives no more.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/sdl_event_pump.h"

namespace aha {
namespace {

void PushKey(SDL_Keycode key, Uint8 repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
}

TEST(SdlEventPump, EscapeAndTheBackKeyPressBackOncePerPress) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    int backs = 0;
    SdlEventSinks sinks;
    sinks.Back = [&] { ++backs; };
    SdlEventPump pump(std::move(sinks));
    PushKey(SDLK_ESCAPE, 0);
    PushKey(SDLK_ESCAPE, 1);
    PushKey(SDLK_ESCAPE, 1);
    PushKey(SDLK_AC_BACK, 0);
    PushKey(SDLK_a, 0);
    pump.Poll();
    EXPECT_EQ(backs, 2);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace aha

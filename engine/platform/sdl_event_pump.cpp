/*
 * Drains SDL's event queue and hands each event to the matching sink: pointer, pause, focus, text,
 * edit keys or back. Mouse and finger positions are converted to screen coordinates before they
 * reach PointerInput, which decides which pointer counts. Pause state and the quit request are
 * kept between calls, so Poll can run once per frame. Sinks that are not set are skipped.
 */
#include "engine/platform/sdl_event_pump.h"

#include <SDL.h>

#include "engine/platform/pointer_input.h"

namespace aha {

void SdlEventPump::Pause(bool value) {
    // Minimising and going to the background can both report the same pause; only a change gets
    // through. The release is queued before the pause sink runs.
    if (paused == value) return;
    paused = value;
    // A finger held when the app goes away must not stay held when it comes back.
    if (value && sinks.Pointer) sinks.Pointer->Cancel();
    if (sinks.Pause) sinks.Pause(value);
}

bool SdlEventPump::Poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop goes on, so events queued behind the quit are still delivered; Poll
                // does not clear the flag afterwards.
                quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                Pause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                Pause(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        Pause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        Pause(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (sinks.Focus) sinks.Focus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The button may be let go over another window, where no release reaches
                        // us. Losing focus does not pause by itself.
                        if (sinks.Pointer) sinks.Pointer->Cancel();
                        if (sinks.Focus) sinks.Focus(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: {
                // Touches also arrive as synthesised mouse events; the finger events below
                // carry them, so these copies are dropped.
                Uint32 which = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
                // This break leaves the switch, not the loop: the event is dropped and polling
                // goes on.
                if (which == SDL_TOUCH_MOUSEID || !sinks.Pointer || !sinks.WindowToScreen) break;
                // Motion events have no button field, so the type is tested first.
                if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) break;
                Vec2 window =
                    e.type == SDL_MOUSEMOTION
                        ? Vec2{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}
                        : Vec2{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                Vec2 p = sinks.WindowToScreen(window);
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    sinks.Pointer->Down(p);
                } else if (e.type == SDL_MOUSEBUTTONUP) {
                    sinks.Pointer->Up(p);
                } else {
                    sinks.Pointer->Move(p);
                }
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                if (!sinks.Pointer || !sinks.NormalizedToScreen) break;
                // SDL gives finger positions as fractions of the window, mouse positions in window
                // coordinates, hence two converters.
                Vec2 p = sinks.NormalizedToScreen({e.tfinger.x, e.tfinger.y});
                // The id lets PointerInput ignore a second finger while the first is down.
                auto finger = static_cast<std::int64_t>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) {
                    sinks.Pointer->Down(p, PointerSource::Touch, finger);
                } else if (e.type == SDL_FINGERUP) {
                    sinks.Pointer->Up(p, PointerSource::Touch, finger);
                } else {
                    sinks.Pointer->Move(p, PointerSource::Touch, finger);
                }
                break;
            }
            case SDL_TEXTINPUT:
                if (sinks.TextInput) sinks.TextInput(e.text.text);
                break;
            case SDL_KEYDOWN:
                // Repeats are let through here, so holding Backspace keeps deleting.
                if (e.key.keysym.sym == SDLK_BACKSPACE && sinks.Edit)
                    sinks.Edit(EditKey::Backspace);
                if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                    sinks.Edit)
                    sinks.Edit(EditKey::Enter);
                // A held key repeats; one press is one back action.
                if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) &&
                    e.key.repeat == 0) {
                    // One press reaches both sinks, Edit first.
                    if (sinks.Edit) sinks.Edit(EditKey::Escape);
                    if (sinks.Back) sinks.Back();
                }
                break;
            default:
                break;
        }
    }
    return !quit;
}

}  // namespace aha

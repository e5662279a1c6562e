#pragma once
// SDL_mixer's entry points as this module calls them: opened with dlopen on desktop (see
// sdl_audio_device.cpp), linked in the browser build. Private to engine/audio.

#include <SDL_mixer.h>

#include <string>

namespace aha::audio {

// Each member has the name and type of the SDL_mixer function it points to.
#define AHA_MIXER_FUNCTIONS(X)  \
    X(Mix_Init)                 \
    X(Mix_Quit)                 \
    X(Mix_OpenAudioDevice)      \
    X(Mix_CloseAudio)           \
    X(Mix_QuerySpec)            \
    X(Mix_AllocateChannels)     \
    X(Mix_HaltChannel)          \
    X(Mix_LoadWAV_RW)           \
    X(Mix_FreeChunk)            \
    X(Mix_RegisterEffect)       \
    X(Mix_UnregisterAllEffects) \
    X(Mix_PlayChannelTimed)     \
    X(Mix_Pause)                \
    X(Mix_Resume)               \
    X(Mix_Playing)              \
    X(Mix_SetPostMix)

struct MixerApi {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the second `name` is the member being declared
#define AHA_MIXER_MEMBER(name) decltype(&::name) name = nullptr;
    AHA_MIXER_FUNCTIONS(AHA_MIXER_MEMBER)
#undef AHA_MIXER_MEMBER
    std::string Error;  // why SDL_mixer cannot be used; empty when every member is set
};

// The library, loaded by the first caller on any thread; the same answer every time after.
const MixerApi& Mixer();

}  // namespace aha::audio

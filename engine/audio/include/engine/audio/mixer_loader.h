#pragma once
// Mixer assets from JSON, e.g. assets/Audio/Mixer.json:
//
//     {
//       "name": "MainMix",
//       "groups": [
//         { "path": "Master", "volume": 0 },
//         { "path": "Master/Music", "volume": 0 },
//         { "path": "Master/SFX" }
//       ],
//       "exposed": [
//         { "name": "MusicVol", "group": "Master/Music" },
//         { "name": "SFXVol", "group": "Master/SFX" }
//       ]
//     }
//
// "name" is optional (default: the source name given to the loader). "groups" lists full paths in
// creation order (which is FindMatchingGroups' order), each parent before its children; "Master"
// always exists, listing it only sets its volume. "volume" is dB (default 0, clamped to −80 … +20).
// "exposed" binds parameters to group volumes. Unknown keys are ignored.
//
// Errors name the source, the JSON pointer, what was expected and what was found, and yield
// nullptr: a broken mixer asset never produces half a mixer.

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/mixer.h"

namespace aha::audio {

// `sourceName` appears in error lines and is the default mixer name.
std::shared_ptr<Mixer> ParseMixer(std::string_view json, const std::string& sourceName);

}  // namespace aha::audio

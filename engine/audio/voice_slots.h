#pragma once
// The slot table of a device that keeps its voices itself (null, deferred). Private to
// engine/audio.

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"

namespace aha::audio {

// The first slot of `slots` free for a new voice of clip `name`, growing the table up to
// kMaxVoices; none, with one warning, when every slot is busy. A slot has an `Active` flag.
template <typename Slot>
std::optional<size_t> FreeSlot(std::vector<Slot>& slots, const std::string& name) {
    size_t index = 0;
    while (index < slots.size() && slots[index].Active) ++index;
    if (index < slots.size()) return index;
    if (slots.size() >= static_cast<size_t>(kMaxVoices)) {
        log::Warning("audio: all " + std::to_string(kMaxVoices) + " voices are busy; '" + name +
                     "' is not played");
        return std::nullopt;
    }
    slots.emplace_back();
    return index;
}

}  // namespace aha::audio

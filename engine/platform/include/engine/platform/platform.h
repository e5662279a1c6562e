#pragma once
// What differs between the platforms the game runs on, in one place. Each platform has one file
// that implements everything declared here: platform_desktop.cpp (Linux desktop, headless and
// offscreen runs), platform_web.cpp (the browser build); a phone port adds its own file of the
// same kind (see docs/porting.md). CMake picks the file; nothing else in the engine or the game
// asks which platform it is on.

#include <functional>
#include <memory>
#include <string>

namespace aha {

class KeyValueStore;
class UrlOpener;
class Vibrator;

// Lifecycle events the platform reports while the frame loop runs.
struct FrameLoopSinks {
    // The game went to the background (true) or came back (false): a hidden browser tab, a
    // phone's home button. Desktop windows report this through their event pump instead.
    std::function<void(bool paused)> Pause;
};

// Calls `step` once per displayed frame until it returns false, then returns `exitCode()`.
// Desktop: a plain loop. Web: the browser's animation-frame callback; the call does not return
// (the page keeps running after main), and the exit code is reported to the page instead.
int RunFrameLoop(std::function<bool()> step, std::function<int()> exitCode, FrameLoopSinks sinks);

// The device's vibrator (for a window; tests and headless runs use NullVibrator).
std::unique_ptr<Vibrator> CreatePlatformVibrator();
// The system's way of opening an address (for a window).
std::unique_ptr<UrlOpener> CreatePlatformUrlOpener();

// The settings store as this platform keeps it durable. Desktop: `store` as it is (SQLite syncs
// every write to disk). Web: every acknowledged write is followed by a flush of the data folder
// to the browser's persistent storage.
std::unique_ptr<KeyValueStore> AdaptPlatformStore(std::unique_ptr<KeyValueStore> store);

// Where the platform shows the events log beside its file (none on desktop: the file is enough;
// web: the browser console, then a flush of the data folder).
std::function<void(const std::string& line)> PlatformEventEcho();

// Writes files of the data folder (event log, remote settings) out to persistent storage where
// the platform keeps them elsewhere; nothing on desktop.
void FlushDataFolder();

}  // namespace aha

#pragma once
// The primary pointer as the game reads it each frame: pressed this frame, held, released this
// frame, and where it is.
//
// A backend (SDL events, an input script, a test) feeds events as they happen; BeginFrame() at the
// start of each frame turns the queue into that frame's state. Only the primary pointer counts: the
// mouse's left button or the first finger down. Other fingers are ignored until the primary one
// lifts; a finger already down then does not take over, a new press does.
//
// Each frame shows at most one edge (a press or a release), so no gesture is lost when the frames
// come slower than the events: a tap whose press and release land in one frame is seen as pressed
// (and held) in that frame and released in the next. Everything queued after an unconsumed edge
// waits for the following frame, in order; so do moves after a release, so that the release
// frame's position is where the pointer was lifted.
//
// Positions are screen pixels with the origin at the bottom-left and y up (the engine's screen
// space; backends flip SDL's top-left coordinates). Main thread only.

#include "engine/core/math.h"

#include <cstdint>
#include <deque>

namespace aha {

enum class PointerEventKind { Down, Move, Up };
enum class PointerSource { Mouse, Touch };

struct PointerEvent {
    PointerEventKind Kind = PointerEventKind::Move;
    Vec2 Position;                                // screen pixels, bottom-left origin, y up
    PointerSource Source = PointerSource::Mouse;  // Mouse: the left button only
    std::int64_t FingerId = 0;                    // Touch only: the backend's id of the finger
};

class PointerInput {
public:
    // Backend side. Events that do not belong to the primary pointer are dropped here. Mouse
    // moves with no button down move the pointer (hover) while nothing is held.
    void Feed(const PointerEvent& event);
    void Down(Vec2 position, PointerSource source = PointerSource::Mouse, std::int64_t finger = 0);
    void Move(Vec2 position, PointerSource source = PointerSource::Mouse, std::int64_t finger = 0);
    void Up(Vec2 position, PointerSource source = PointerSource::Mouse, std::int64_t finger = 0);
    // Lifts the primary pointer where it last was (focus lost, app paused, touch cancelled), so
    // the game sees a release instead of a pointer held forever. Nothing happens when it is up.
    void Cancel();

    // Start of a frame, before anything reads the state below.
    void BeginFrame();

    // The pointer went down in this frame. Held() is true too.
    bool PressedThisFrame() const { return pressed && !covered; }
    // The pointer is down: pressed in this frame or an earlier one and not released.
    bool Held() const { return held && !covered; }
    // The pointer went up in this frame. Held() is false.
    bool ReleasedThisFrame() const { return released && !covered; }

    // A full-screen overlay (an ad, as a phone's ad activity) covers the game: while covered,
    // the three calls above read an idle pointer (a press in progress is seen as lifted), and
    // only the overlay reads the frame through the Uncovered calls. Position() is never hidden.
    void SetCovered(bool on) { covered = on; }
    bool IsCovered() const { return covered; }
    bool UncoveredPressedThisFrame() const { return pressed; }
    bool UncoveredHeld() const { return held; }
    bool UncoveredReleasedThisFrame() const { return released; }
    // Where the primary pointer is (or was last seen), screen pixels.
    Vec2 Position() const { return position; }

private:
    struct Queued {
        PointerEventKind Kind;
        Vec2 Position;
    };
    struct Identity {
        PointerSource Source = PointerSource::Mouse;
        std::int64_t FingerId = 0;
        bool operator==(const Identity& o) const {
            return Source == o.Source && (Source == PointerSource::Mouse || FingerId == o.FingerId);
        }
    };

    std::deque<Queued> queue;
    // The feed side's view: which pointer is down as of the last queued event.
    bool feedDown = false;
    Identity feedPrimary;
    Vec2 feedPosition;

    bool pressed = false;
    bool held = false;
    bool released = false;
    bool covered = false;
    Vec2 position;
};

}  // namespace aha

#include "engine/platform/pointer_input.h"

namespace aha {

void PointerInput::Feed(const PointerEvent& event) {
    Identity who{event.Source, event.FingerId};
    switch (event.Kind) {
        case PointerEventKind::Down:
            if (feedDown) return;  // a second finger, or a repeated press without its release
            feedDown = true;
            feedPrimary = who;
            break;
        case PointerEventKind::Move:
            if (feedDown ? !(who == feedPrimary) : event.Source != PointerSource::Mouse) return;
            break;
        case PointerEventKind::Up:
            if (!feedDown || !(who == feedPrimary)) return;
            feedDown = false;
            break;
    }
    feedPosition = event.Position;
    queue.push_back({event.Kind, event.Position});
}

void PointerInput::Down(Vec2 at, PointerSource source, std::int64_t finger) {
    Feed({PointerEventKind::Down, at, source, finger});
}

void PointerInput::Move(Vec2 at, PointerSource source, std::int64_t finger) {
    Feed({PointerEventKind::Move, at, source, finger});
}

void PointerInput::Up(Vec2 at, PointerSource source, std::int64_t finger) {
    Feed({PointerEventKind::Up, at, source, finger});
}

void PointerInput::Cancel() {
    if (!feedDown) return;
    Feed({PointerEventKind::Up, feedPosition, feedPrimary.Source, feedPrimary.FingerId});
}

void PointerInput::BeginFrame() {
    pressed = false;
    released = false;
    bool edgeSeen = false;
    while (!queue.empty()) {
        const Queued& event = queue.front();
        if (event.Kind != PointerEventKind::Move) {
            if (edgeSeen) break;  // one edge per frame; the rest waits for the next one
            edgeSeen = true;
            held = event.Kind == PointerEventKind::Down;
            pressed = held;
            released = !held;
        }
        position = event.Position;
        queue.pop_front();
        // A release frame shows where the pointer was lifted; later hover moves wait.
        if (released) break;
    }
}

}  // namespace aha

#pragma once
// The system's back action: Escape on a desktop, the back button on an Android phone. The event
// pump (or a test) pushes presses in; the screen manager takes them once per frame, so each
// press is handled exactly once. Main thread only.

namespace aha {

class BackButton {
public:
    void Press() { ++pending; }
    // The presses since the last call, and forgets them.
    int TakePresses() {
        int n = pending;
        pending = 0;
        return n;
    }

private:
    int pending = 0;
};

}  // namespace aha

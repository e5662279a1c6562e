#pragma once
// The system's back action: Escape on a desktop, the back button on an Android phone. The event
// pump (or a test) pushes presses in; the screen manager takes them once per frame, so each
// press is handled exactly once. While something above the game covers it (a full-screen ad),
// presses go to the cover instead, as an ad on a phone takes the back button. Main thread only.

namespace aha {

class BackButton {
public:
    void Press() { ++pending; }
    // The presses since the last call, and forgets them; none while covered.
    int TakePresses() { return covered ? 0 : Take(); }
    // What the cover reads instead: the presses while it is up.
    int TakeCoveredPresses() { return covered ? Take() : 0; }
    void SetCovered(bool on) { covered = on; }
    bool IsCovered() const { return covered; }

private:
    int Take() {
        int n = pending;
        pending = 0;
        return n;
    }

    int pending = 0;
    bool covered = false;
};

}  // namespace aha

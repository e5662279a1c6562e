#pragma once
// A tap on the mixed output (after every voice, group gain and clipping), accumulating its RMS and
// peak, so tests can hear what the speakers would get: a group at −80 dB is exactly silent,
// −6 dB is half the amplitude of 0 dB.
//
// Works only while an SDL device is open (HasOutput()); with the null device it reads nothing.
// One meter at a time: SDL_mixer has a single post-mix hook. Levels are relative to full scale
// (1.0 = the largest sample the output format holds), over all output channels.

#include <memory>

namespace aha::audio {

struct AudioLevels {
    double Rms = 0;
    double Peak = 0;
    long Frames = 0;  // output frames measured since the last Reset
};

class LevelMeter {
public:
    LevelMeter();  // installs the tap; logs an error when no SDL device is open or one is installed
    ~LevelMeter();  // removes it
    LevelMeter(const LevelMeter&) = delete;
    LevelMeter& operator=(const LevelMeter&) = delete;

    bool Installed() const;
    // Starts a new measurement. The buffer being mixed at the time of the call may still count
    // toward it; skip one buffer (see LevelMeter::Measure) when that matters.
    void Reset();
    AudioLevels Read() const;
    // Resets, lets one buffer pass (it may predate the call), then blocks until `seconds` of output
    // have been measured or `timeoutSeconds` of wall time have passed. For tests and tools.
    AudioLevels Measure(double seconds, double timeoutSeconds = 2.0);

    struct State;

private:
    std::unique_ptr<State> state;
};

}  // namespace aha::audio

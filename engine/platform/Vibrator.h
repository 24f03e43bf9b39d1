#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

namespace engine {

// The device's vibration motor. This base class has no motor: it records each
// request (the last kRecordLimit of them) and reports it on onPulse, which is
// how a run without haptic hardware still shows every pulse. Backends with a
// motor (SdlVibrator) override Play and Stop.
//
// Lengths are in milliseconds, amplitudes 1..255 (255 = full strength).
// Patterns advance in BeginFrame, on real time (Time::realtimeSinceStartup),
// so the vibrator is added to the runtime as a system. Main thread only.
class Vibrator : public EngineSystem {
public:
    static constexpr int kFullAmplitude = 255;
    // What Vibrate() without a length plays.
    static constexpr int kDefaultMilliseconds = 400;
    static constexpr size_t kRecordLimit = 64;

    struct Pulse {
        int milliseconds = 0;
        int amplitude = kFullAmplitude;
        bool played = false;  // false: no motor took it, it was only recorded
    };

    // Every pulse asked for, played or only recorded: (milliseconds, amplitude).
    static Event<int, int> onPulse;

    // Vibrates for `milliseconds`, replacing a pulse or pattern in progress. A
    // length below 0 counts as 0 and is still reported, so every request shows.
    // Amplitudes are clamped to 1..255.
    void Vibrate(int64_t milliseconds, int amplitude = kFullAmplitude);
    void Vibrate() { Vibrate(kDefaultMilliseconds); }
    // A pattern of alternating pause and vibration lengths in milliseconds,
    // starting with a pause. `repeat` is the index to loop back to at the end,
    // or -1 to play it once (an index outside the pattern, or a loop that
    // takes no time, also plays it once). Replaces what is in progress.
    void Vibrate(const std::vector<int64_t>& pattern, int repeat);
    // Stops any vibration and pattern.
    void Cancel();

    bool PatternRunning() const { return !_pattern.empty(); }
    // True when a motor or a rumbling controller is there to play pulses.
    virtual bool HasVibrator() { return false; }
    const std::deque<Pulse>& recorded() const { return _recorded; }

    void BeginFrame() override { Advance(); }

protected:
    // Plays one pulse; false when nothing could play it.
    virtual bool Play(int /*milliseconds*/, int /*amplitude*/) { return false; }
    virtual void Stop() {}

private:
    void Emit(int milliseconds, int amplitude);
    void Advance();

    std::deque<Pulse> _recorded;
    std::vector<int64_t> _pattern;
    int _repeat = -1;
    size_t _next = 0;   // the pattern entry that begins at _due
    double _due = 0.0;  // real time in seconds
};

}  // namespace engine

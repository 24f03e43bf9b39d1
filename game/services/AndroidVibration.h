#pragma once
#include <cstdint>
#include <vector>

namespace engine {
class Vibrator;
}

namespace Korvane::Zintaro {

// The bridge to the device's vibrator service. Every call goes to the engine's
// vibrator, which is obtained once, on first use: the one handed in by
// UseVibrator at set-up, or else a vibrator without a motor that only records
// (and reports) the pulses.
class AndroidVibration {
public:
    // Hands in the device's vibrator (not owned; it must outlive its use). Null
    // goes back to the recording one.
    static void UseVibrator(engine::Vibrator* vibrator);

    static void Vibrate(int64_t milliseconds);
    static void Vibrate();
    static void Vibrate(const std::vector<int64_t>& pattern, int repeat);
    static void Cancel();

    // Both answer true without asking the device.
    static bool HasVibrator() { return true; }
    static bool isAndroid() { return true; }

private:
    static engine::Vibrator& vibrator();
};

}  // namespace Korvane::Zintaro

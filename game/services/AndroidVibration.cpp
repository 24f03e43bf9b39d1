/*
 * Forwards vibration requests to one engine vibrator, chosen again on each call, so a change
 * through UseVibrator takes effect with the next request.
 */
#include "game/services/AndroidVibration.h"

#include "engine/platform/Vibrator.h"

namespace Korvane::Zintaro {

namespace {
engine::Vibrator* g_vibrator = nullptr;
}  // namespace

void AndroidVibration::UseVibrator(engine::Vibrator* vibrator) { g_vibrator = vibrator; }

engine::Vibrator& AndroidVibration::vibrator() {
    // Built on the first call, even when a vibrator was handed in, and kept for the rest of the
    // process.
    static engine::Vibrator recordingOnly;
    return g_vibrator ? *g_vibrator : recordingOnly;
}

void AndroidVibration::Vibrate(int64_t milliseconds) { vibrator().Vibrate(milliseconds); }
void AndroidVibration::Vibrate() { vibrator().Vibrate(); }
void AndroidVibration::Vibrate(const std::vector<int64_t>& pattern, int repeat) { vibrator().Vibrate(pattern, repeat); }
void AndroidVibration::Cancel() { vibrator().Cancel(); }

}  // namespace Korvane::Zintaro

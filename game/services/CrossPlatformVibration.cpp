/*
 * Turns an intensity into a pulse length and passes it to AndroidVibration while a cached flag is
 * on. Initialize fills the flag from the store and the toggle changes both together, so a tick
 * needs no store access.
 */
#include "game/services/CrossPlatformVibration.h"

#include "game/services/AndroidVibration.h"

namespace Korvane::Zintaro {

void CrossPlatformVibration::Initialize() { _isEnabled = StoredKeys::Get(StoredKeys::VIBRATION) == 1; }

void CrossPlatformVibration::TurnOnOffVibration() {
    _isEnabled = !_isEnabled;
    StoredKeys::Set(StoredKeys::VIBRATION, _isEnabled ? 1 : 0);
}

int CrossPlatformVibration::VibrationLength(VibrationIntensity feedback) {
    switch (feedback) {
        case VibrationIntensity::Selection: return 7;
        case VibrationIntensity::Light: return 13;
        case VibrationIntensity::Medium: return 20;
        case VibrationIntensity::Heavy: return 25;
    }
    // Reached by a value outside the cases above; SingleVibration still passes the 0 on.
    return 0;
}

void CrossPlatformVibration::SingleVibration(VibrationIntensity feedback) {
    if (!_isEnabled) return;
    AndroidVibration::Vibrate(VibrationLength(feedback));
}

}  // namespace Korvane::Zintaro

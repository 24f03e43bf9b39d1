#pragma once
#include <string_view>

#include "game/common/StoredKeys.h"
#include "game/common/VibrationIntensity.h"

namespace Korvane::Zintaro {

// The one entry point for haptic ticks: maps an intensity to a vibration
// length, honours the player's on/off setting and stores it.
class CrossPlatformVibration {
public:
    static constexpr std::string_view PLAYERPREFS_VIBRATION_KEY = StoredKeys::VIBRATION.name;

    // False until Initialize has run; ticks asked for before then are dropped.
    static bool IsEnabled() { return _isEnabled; }
    // Reads the stored setting: on when it is 1 (as it reads while absent).
    static void Initialize();
    // Flips the setting and stores 1 (now on) or 0 (now off).
    static void TurnOnOffVibration();
    // When on, vibrates for the intensity's length; when off, does nothing.
    static void SingleVibration(VibrationIntensity feedback);

    // Selection 7 ms, Light 13, Medium 20, Heavy 25; any other value 0.
    static int VibrationLength(VibrationIntensity feedback);

private:
    static inline bool _isEnabled = false;
};

}  // namespace Korvane::Zintaro

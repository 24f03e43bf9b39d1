#pragma once

namespace Korvane::Zintaro {

// How strong a haptic tick is; CrossPlatformVibration maps each to a length.
enum class VibrationIntensity : int { Selection = 0, Light = 1, Medium = 2, Heavy = 3 };

}  // namespace Korvane::Zintaro

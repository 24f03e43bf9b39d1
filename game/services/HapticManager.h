#pragma once

namespace Korvane::Zintaro {

// The interface for devices with a haptic engine. This game's platforms drive
// the vibrator through CrossPlatformVibration instead, so here every operation
// does nothing and IsSupported is false; the game does not call it.
class HapticManager {
public:
    enum class NotificationFeedback : int { Success = 0, Warning = 1, Error = 2 };
    enum class ImpactFeedback : int { Light = 0, Medium = 1, Heavy = 2 };

    static void Notification(NotificationFeedback) {}
    static void Impact(ImpactFeedback) {}
    static void Selection() {}
    static bool IsSupported() { return false; }
};

}  // namespace Korvane::Zintaro

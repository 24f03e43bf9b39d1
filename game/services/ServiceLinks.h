#pragma once

namespace Korvane::Zintaro {

// Fills the match's outlets to the device and publisher services (MatchLinks):
// haptics initialisation, haptic ticks and the player's cohort. Called when
// the main scene is assembled.
class ServiceLinks {
public:
    static void Install();
};

}  // namespace Korvane::Zintaro

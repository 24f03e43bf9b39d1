#include "game/services/ServiceLinks.h"

#include "engine/publisher/Pellmark.h"
#include "game/match/MatchLinks.h"
#include "game/services/CrossPlatformVibration.h"

namespace Korvane::Zintaro {

void ServiceLinks::Install() {
    MatchLinks::initializeHaptics = [] { CrossPlatformVibration::Initialize(); };
    MatchLinks::vibrate = [](int intensity) {
        CrossPlatformVibration::SingleVibration(static_cast<VibrationIntensity>(intensity));
    };
    MatchLinks::playerCohort = []() -> std::optional<std::string> {
        return engine::publisher::Pellmark::GetPlayerCohort();
    };
}

}  // namespace Korvane::Zintaro

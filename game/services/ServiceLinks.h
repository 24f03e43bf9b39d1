#pragma once
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "game/match/MatchLinks.h"

namespace Korvane::Zintaro {

// The device and publisher services as the match sees them: haptics
// (CrossPlatformVibration) and the player's cohort (the publisher library).
// A component of the main scene's managers, handed to the match's links.
class ServiceLinks : public engine::Behaviour, public HapticFeedback, public PlayerCohortSource {
public:
    void Initialize() override;
    void Vibrate(VibrationIntensity intensity) override;
    std::optional<std::string> PlayerCohort() const override;

    // Records what the services do in the event log: "haptic" {ms, amplitude}
    // for every pulse, "analytics" {line} for every analytics event,
    // "notification" {title, text} for every reminder shown and "language"
    // {code} for every change of language. Called when the main scene is
    // assembled; calling it again changes nothing.
    static void Install();
};

}  // namespace Korvane::Zintaro

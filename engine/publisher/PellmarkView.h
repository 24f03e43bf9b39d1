#pragma once
#include <string>
#include <vector>

#include "engine/publisher/PellmarkSettings.h"

namespace engine::publisher {

enum class OverlayKind { RewardedVideo, Interstitial };

// What a full-screen advert overlay shows at one moment.
struct OverlayState {
    OverlayKind kind = OverlayKind::RewardedVideo;
    std::string placement;          // rewarded videos: the game's placement name
    float durationSeconds = 0.0f;
    float remainingSeconds = 0.0f;  // the countdown, down to 0
    bool closeEnabled = false;      // whether the close button takes a press now
    // Rewarded videos: closing now forfeits the reward (the countdown has not ended).
    bool closeForfeitsReward = false;

    // The countdown as the overlay prints it: whole seconds, rounded up.
    int SecondsShown() const;
};

struct BannerState {
    int heightPixels = 0;
    std::string text;
};

struct ConsentState {
    bool analytics = false;
    bool personalisedAds = false;
};

struct CohortMenuState {
    std::vector<std::string> cohorts;  // the first is "" (no cohort)
    std::string current;
};

// Draws what the publisher services show: the advert overlay, the banner, the
// consent settings screen, the cohort debug menu and the cross-promotion tile.
// It decides nothing; its buttons call back into Pellmark (CloseOverlay,
// SetConsent, CloseGdprSettings, SelectCohort, CloseCohortDebugMenu,
// ClickCrossPromo). Every call comes on the main thread.
class PellmarkView {
public:
    virtual ~PellmarkView() = default;

    virtual void ShowOverlay(const OverlayState& state) = 0;
    // Once a frame while the overlay shows.
    virtual void UpdateOverlay(const OverlayState& state) = 0;
    virtual void HideOverlay() = 0;

    virtual void ShowBanner(const BannerState& state) = 0;

    virtual void ShowConsent(const ConsentState& state) = 0;
    virtual void UpdateConsent(const ConsentState& state) = 0;
    virtual void HideConsent() = 0;

    virtual void ShowCohortMenu(const CohortMenuState& state) = 0;
    virtual void HideCohortMenu() = 0;

    virtual void ShowCrossPromo(const CrossPromoGame& game) = 0;
    virtual void HideCrossPromo() = 0;
};

}  // namespace engine::publisher

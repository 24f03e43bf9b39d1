#pragma once
#include <optional>

#include "engine/publisher/PellmarkView.h"

namespace engine::publisher {

// A PellmarkView with no drawing: it keeps what would be on screen, so headless
// runs and tests can look at it (and press its buttons through Pellmark).
class HeadlessPellmarkView : public PellmarkView {
public:
    void ShowOverlay(const OverlayState& state) override;
    void UpdateOverlay(const OverlayState& state) override { overlay = state; }
    void HideOverlay() override { overlay.reset(); }
    void ShowBanner(const BannerState& state) override { banner = state; }
    void ShowConsent(const ConsentState& state) override { consent = state; }
    void UpdateConsent(const ConsentState& state) override { consent = state; }
    void HideConsent() override { consent.reset(); }
    void ShowCohortMenu(const CohortMenuState& state) override { cohortMenu = state; }
    void HideCohortMenu() override { cohortMenu.reset(); }
    void ShowCrossPromo(const CrossPromoGame& game) override { crossPromo = game; }
    void HideCrossPromo() override { crossPromo.reset(); }

    std::optional<OverlayState> overlay;
    std::optional<BannerState> banner;
    std::optional<ConsentState> consent;
    std::optional<CohortMenuState> cohortMenu;
    std::optional<CrossPromoGame> crossPromo;
    int overlaysShown = 0;
};

}  // namespace engine::publisher

#pragma once
#include "engine/core/Ref.h"
#include "engine/publisher/PellmarkView.h"
#include "engine/ui/UiBuilder.h"

namespace Korvane::Zintaro {

// Draws the publisher services with the UI toolkit: the full-screen advert
// overlay with its countdown and close button, the banner strip, the consent
// settings screen, the cohort debug menu and the cross-promotion tile. Its
// objects live on a canvas above every screen and survive scene loads; they
// are made on first use in the current world.
class PellmarkOverlayView : public engine::publisher::PellmarkView {
public:
    static constexpr int CANVAS_ORDER = 1000;

    void ShowOverlay(const engine::publisher::OverlayState& state) override;
    void UpdateOverlay(const engine::publisher::OverlayState& state) override;
    void HideOverlay() override;
    void ShowBanner(const engine::publisher::BannerState& state) override;
    void ShowConsent(const engine::publisher::ConsentState& state) override;
    void UpdateConsent(const engine::publisher::ConsentState& state) override;
    void HideConsent() override;
    void ShowCohortMenu(const engine::publisher::CohortMenuState& state) override;
    void HideCohortMenu() override;
    void ShowCrossPromo(const engine::publisher::CrossPromoGame& game) override;
    void HideCrossPromo() override;

    engine::Transform* root();

private:
    engine::Transform* Layer(engine::Ref<engine::GameObject>& slot, const char* name);
    void Clear(engine::Ref<engine::GameObject>& slot);

    engine::Ref<engine::Canvas> canvas_;
    engine::Ref<engine::GameObject> overlay_, banner_, consent_, cohorts_, promo_;
    engine::Ref<engine::Text> title_, countdown_, closeLabel_;
    engine::Ref<engine::Image> progress_;
    engine::Ref<engine::Button> close_;
    engine::Ref<engine::Text> analyticsState_, adsState_;
};

}  // namespace Korvane::Zintaro

#pragma once
#include "engine/animation/Tween.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/shop/PopupGemCounter.h"
#include "game/ui/framework/MView.h"
#include "game/ui/framework/UiPanelType.h"

namespace Korvane::Zintaro {

// After every match in a bonus world: the gems for the slots the player
// reached, five times as many for a video, then continue to the menu (no
// interstitial follows a bonus level).
class UiPanelWinBonusLevel : public MUI::MView<UiPanelType> {
public:
    static constexpr int RV_MULTIPLIER = 5;
    static constexpr float NO_THANKS_DELAY = 1.2f;
    static constexpr float CONTINUE_DELAY = 0.3f;
    static constexpr const char* VIDEO_PLACEMENT = "bonus_multiply";

    UiPanelType Type() const override { return UiPanelType::WinBonusLevel; }

    static engine::UiLayoutContract Contract();
    static const engine::UiHandlerTable<UiPanelWinBonusLevel>& Handlers();
    void OnLayoutBuilt(const engine::UiLayout& layout);

    void Show() override;
    void Hide() override;
    void Update() override;

    void OnMultiplyPressed();
    void OnNoThanksPressed();
    void OnContinuePressed();
    void OnRewardVideoCompleted(bool success);
    void MultiplyAndRewardGems();

    // The gems for reaching slot index `slots` of a bonus path.
    static int RewardForSlots(int slots);
    int Reward() const { return reward; }
    engine::Button* MultiplyButton() const { return multiplyBtn.get(); }
    engine::Button* NoThanksButton() const { return noThanks.get(); }
    engine::Button* ContinueButton() const { return continueBtn.get(); }
    PopupGemCounter* GemCounter() const { return gemCounter.get(); }

private:
    engine::Routine ShowNoThanksLater();
    engine::Routine OnRewardGemsCo(int amount);

    engine::Ref<engine::Text> rewardLabel;
    engine::Ref<engine::Button> multiplyBtn;
    engine::Ref<engine::Button> continueBtn;
    engine::Ref<engine::Button> noThanks;
    engine::Ref<PopupGemCounter> gemCounter;
    int reward = 0;
    // The gems are paid once a showing, whichever button pays them.
    bool _rewarded = false;
    engine::Sequence _labelPunch;
};

}  // namespace Korvane::Zintaro

#pragma once
#include <any>
#include <functional>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/shop/ChestReward.h"
#include "game/shop/RewardPopupData.h"
#include "game/ui/framework/Popups.h"

namespace Korvane::Zintaro {

class AchievementBasedShopItem;
class BaseShopItem;
class PopupGemCounter;

// The box itself: shows its prize as it opens and calls back at the end of its clip.
class PopupMysteryBoxChest : public engine::Behaviour {
public:
    // Raised as the box starts to open, with its prize.
    static inline engine::Event<const ChestReward&> onOpened;

    engine::Text* rewardGemText = nullptr;
    engine::Image* rewardGem = nullptr;
    engine::Image* rewardSkin = nullptr;
    engine::Animator* animator = nullptr;
    // Kept after it has run; the next Open replaces it.
    std::function<void()> onOpenedCallback;

    void Awake() override;
    void Open(const ChestReward& reward, const BaseShopItem* itemReward, std::function<void()> callback);
    void OnOpenAnimationDone();
    const ChestReward& Reward() const { return _reward; }

private:
    // The chest's own copy, so it does not depend on the caller's object after Open returns.
    ChestReward _reward;
};

// A box opened by one rewarded video: an item not yet owned, or gems when none is left.
class PopupMysteryBox : public BasePopup {
public:
    // Seconds before the player may leave without watching.
    static constexpr float CONTINUE_DELAY = 0.8f;
    static constexpr const char* VIDEO_PLACEMENT = "mysterybox";

    int gemsReward = 111;
    engine::Button* openBtn = nullptr;
    engine::Button* continueBtn = nullptr;
    PopupMysteryBoxChest* chest = nullptr;
    PopupGemCounter* gemCounter = nullptr;
    engine::Text* headerText = nullptr;
    // Names the prize once the box is open.
    engine::Text* rewardNameText = nullptr;
    // The close button's label: it declines the box until the box is open, then continues.
    engine::Text* continueBtnText = nullptr;
    MysteryBoxPopupData data;
    // Derived from `data` in Init and then used both for what the chest shows and for what is
    // granted, so the two agree.
    ChestReward reward;

    static engine::UiLayoutContract Contract();
    static const engine::UiHandlerTable<PopupMysteryBox>& Handlers();
    // Has to run before Init, which already uses the widgets found here.
    void OnLayoutBuilt(engine::GameObject* root);

    void Init(const std::any& initData, PopupManager* popupManager) override;
    void Update() override;
    void OnOpenPressed();
    void OnRewardVideoCompleted(bool success);
    void OnChestOpened();
    void ClosePopup();

    // The translated words naming a prize: the item's kind and name, or the gem amount.
    static std::string RewardName(const ChestReward& reward, const BaseShopItem* item);

private:
    engine::Routine ShowContinueLater();
};

// Today's offer: one rewarded video counts three towards a skin's watch-video achievement.
class PopupDailyDiscount : public BasePopup {
public:
    // Units of progress reported for one completed video, whatever the achievement's target is.
    static constexpr int VIDEO_PROGRESS = 3;
    static constexpr const char* VIDEO_PLACEMENT = "discount";

    engine::Button* openBtn = nullptr;
    engine::Text* continueBtnText = nullptr;
    engine::Image* icon = nullptr;
    engine::GameObject* unlockFx = nullptr;
    // The item is a plain pointer, so it must outlive the popup.
    DailyDiscountData data;

    static engine::UiLayoutContract Contract();
    static const engine::UiHandlerTable<PopupDailyDiscount>& Handlers();
    void OnLayoutBuilt(engine::GameObject* root);

    void Init(const std::any& initData, PopupManager* popupManager) override;
    void OnOpenPressed();
    void OnRewardVideoCompleted(bool success);
    void ClosePopup();
};

}  // namespace Korvane::Zintaro

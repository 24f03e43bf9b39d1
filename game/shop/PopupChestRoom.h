#pragma once
#include <any>
#include <array>
#include <deque>
#include <functional>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/shop/ChestReward.h"
#include "game/shop/RewardPopupData.h"
#include "game/ui/framework/Popups.h"

namespace Korvane::Zintaro {

class BaseShopItem;
class PopupChestRoom;
class PopupGemCounter;

// One chest of the room, on its button. Which prize it hides is decided when it opens.
class PopupChestRoomChest : public engine::Behaviour {
public:
    // Raised as a chest starts to open, with its prize.
    static inline engine::Event<const ChestReward&> onOpened;

    engine::Text* rewardGemText = nullptr;
    engine::Image* rewardGem = nullptr;
    engine::Image* rewardSkin = nullptr;
    engine::Button* button = nullptr;
    engine::Animator* animator = nullptr;
    PopupChestRoom* chestRoom = nullptr;

    void Awake() override;
    void OnOpenClicked();
    void Open(const ChestReward& reward);
    // The end of the opening clip.
    void OnOpenAnimationDone();
    const ChestReward& Reward() const { return _reward; }

private:
    ChestReward _reward;
};

// The three key icons: one shrinks away as each key is used; all grow back after a video.
class PopupChestRoomKeys : public engine::Behaviour {
public:
    static constexpr float KEY_USED_SECONDS = 0.07f;
    static constexpr float KEY_ADDED_SECONDS = 0.2f;

    engine::Transform* key1 = nullptr;
    engine::Transform* key2 = nullptr;
    engine::Transform* key3 = nullptr;
    std::array<engine::Transform*, 3> keys{};
    engine::Sequence addSequence;
    engine::Vector3 keyScaleStd{1.0f};

    void Awake() override;
    void OnKeyUsed(int keysLeft);
    void OnKeysAdded();
};

// The chest room: each key opens one chest of the player's choice; a video
// gives three more keys while closed chests remain; leaving spends every key.
class PopupChestRoom : public BasePopup {
public:
    static constexpr int KEYS_PER_VIDEO = 3;
    static constexpr float END_OF_KEYS_WAIT = 0.4f;
    static constexpr float CONTINUE_AFTER_MORE_KEYS = 0.8f;
    static constexpr const char* VIDEO_PLACEMENT = "chestroom";

    int gemRewardWhenNoSkin = 666;
    std::vector<ChestReward> rewards = {
        {ChestReward::RewardType::Skin, 1},  {ChestReward::RewardType::Gems, 10}, {ChestReward::RewardType::Gems, 10},
        {ChestReward::RewardType::Gems, 10}, {ChestReward::RewardType::Gems, 20}, {ChestReward::RewardType::Gems, 20},
        {ChestReward::RewardType::Gems, 25}, {ChestReward::RewardType::Gems, 50}, {ChestReward::RewardType::Gems, 100},
    };
    PopupGemCounter* gemCounter = nullptr;
    engine::Button* viewRewardVideoBtn = nullptr;
    engine::Button* continueBtn = nullptr;
    PopupChestRoomKeys* keysDisplay = nullptr;
    engine::Transform* chestParent = nullptr;
    engine::Image* headerTopPrizeIcon = nullptr;
    std::deque<engine::Ref<PopupChestRoomChest>> chestsOpening;
    std::deque<ChestReward> unclaimedRewards;
    ChestRoomPopupData data;

    // The layout file and what the code finds in it.
    static engine::UiLayoutContract Contract();
    static const engine::UiHandlerTable<PopupChestRoom>& Handlers();
    // Finds the fields and makes the chests and the key display of a built layout.
    void OnLayoutBuilt(engine::GameObject* root);

    void Init(const std::any& initData, PopupManager* popupManager) override;
    void Update() override;

    int Keys() const { return _keys; }
    const ChestReward* TopPrize() const;
    void AddToChestOpeningQueue(PopupChestRoomChest* chest);
    void OpenChest(PopupChestRoomChest* chest);
    void OnChestOpened();
    void OnMoreKeysPressed();
    void OnRewardVideoCompleted(bool success);
    void ClosePopup();

private:
    engine::Routine EndOfKeys();
    int _keys = 0;
};

}  // namespace Korvane::Zintaro

#pragma once
#include <functional>

namespace Korvane::Zintaro {

class BaseShopItem;
class AchievementBasedShopItem;

// What the reward popups opened after a win are given: the item they offer
// (none when there is nothing left to win) and what runs once they have closed.
struct ChestRoomPopupData {
    const BaseShopItem* topRewardItem = nullptr;  // none: the top prize becomes gems
    std::function<void()> onCloseCallback;
};

struct MysteryBoxPopupData {
    const BaseShopItem* rewardItem = nullptr;  // none: a box of gems
    std::function<void()> onCloseCallback;
};

struct DailyDiscountData {
    const AchievementBasedShopItem* discountedItem = nullptr;
    std::function<void()> onCloseCallback;
};

}  // namespace Korvane::Zintaro

#pragma once
#include <string>

#include "game/shop/BaseShopItem.h"

namespace Korvane::Zintaro {

// An item that the unlocking of one achievement unlocks.
class AchievementBasedShopItem : public BaseShopItem {
public:
    std::string achievementId;
};

}  // namespace Korvane::Zintaro

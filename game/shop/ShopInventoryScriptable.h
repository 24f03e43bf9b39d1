#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "game/shop/AchievementBasedShopItem.h"
#include "game/shop/BaseShopItem.h"
#include "game/shop/PurchasableShopItem.h"

namespace Korvane::Zintaro {

// The item catalogue, read from data/catalogue/items.json: one list of items,
// each with the rule by which it is unlocked ("unlock"), sorted here into the
// three lists the shop works with.
struct ShopInventoryScriptable {
    static constexpr std::string_view RESOURCE_PATH = "catalogue/items";
    static constexpr const char* DEFAULT_SKIN = "DefaultSkin";
    static constexpr const char* DEFAULT_BALL = "DefaultBall";

    // Unlocked by gem draws, chests and the mystery box, and the two default items.
    std::vector<BaseShopItem> manuallyUnlockedItems;
    std::vector<PurchasableShopItem> purchasableShopItems;
    std::vector<AchievementBasedShopItem> achievementItems;

    // Each item needs a unique id, a name, a type, a tag that fits its unlock
    // rule ("default": Untaged, "gemDraw": Common or Unique, "chestRoom":
    // UnlockedByChectRoomOrMysteryBox, "achievement": Untaged with an
    // achievementId, "purchase": a price of at least 1) and a look with a
    // description. "DefaultSkin" and "DefaultBall" must be there.
    static ShopInventoryScriptable FromJson(const nlohmann::json& doc, engine::DataReader& reader);
    // Through Resources (cached); none when the file is missing or faulty.
    static std::shared_ptr<const ShopInventoryScriptable> Load(std::string_view path = RESOURCE_PATH);
};

}  // namespace Korvane::Zintaro

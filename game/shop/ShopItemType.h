#pragma once
#include <optional>
#include <string_view>

namespace Korvane::Zintaro {

enum class ShopItemType { Skin = 0, Ball = 1 };

// An item's class for the random draws.
enum class ItemTag {
    Untaged = 0,                          // never drawn at random
    Common = 1,                           // common gem draws, the mystery box's common pool
    Unique = 2,                           // unique gem draws, the mystery box's unique pool
    UnlockedByChectRoomOrMysteryBox = 3,  // only the chest room's top prize
};

inline constexpr std::string_view ToString(ShopItemType type) { return type == ShopItemType::Skin ? "Skin" : "Ball"; }

inline constexpr std::string_view ToString(ItemTag tag) {
    switch (tag) {
        case ItemTag::Untaged: return "Untaged";
        case ItemTag::Common: return "Common";
        case ItemTag::Unique: return "Unique";
        case ItemTag::UnlockedByChectRoomOrMysteryBox: return "UnlockedByChectRoomOrMysteryBox";
    }
    return "";
}

inline std::optional<ShopItemType> ShopItemTypeFromName(std::string_view name) {
    if (name == "Skin") return ShopItemType::Skin;
    if (name == "Ball") return ShopItemType::Ball;
    return std::nullopt;
}

inline std::optional<ItemTag> ItemTagFromName(std::string_view name) {
    for (ItemTag tag : {ItemTag::Untaged, ItemTag::Common, ItemTag::Unique, ItemTag::UnlockedByChectRoomOrMysteryBox})
        if (ToString(tag) == name) return tag;
    return std::nullopt;
}

}  // namespace Korvane::Zintaro

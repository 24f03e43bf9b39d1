#pragma once
#include <string>

#include "game/shop/ShopItemType.h"

namespace Korvane::Zintaro {

// One item of the catalogue. The presentation builds its skin or ball template
// from the same itemId.
class BaseShopItem {
public:
    virtual ~BaseShopItem() = default;

    std::string itemId;    // unique over the whole catalogue; the key of its inventory entry
    std::string itemName;  // shown in the shop
    std::string icon;      // the icon the shop draws for it
    ShopItemType ItemType = ShopItemType::Skin;
    ItemTag Tag = ItemTag::Untaged;

    // Owned: the inventory holds it.
    bool IsUnlocked() const;
};

}  // namespace Korvane::Zintaro
